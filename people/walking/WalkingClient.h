#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// Run when a walk ends.
using OnMoveDone = std::function<void()>;

// Walks a character over the navigation mesh through its agent and reports the arrival. Every
// walking character (clients, workers, guests, the tutorial's talkers) moves through it.
class WalkingClient : public engine::Behaviour {
public:
    static constexpr float ArriveDistance = 0.1f;
    static constexpr float ClosestSearchRadius = 5.0f;
    static constexpr float LookSeconds = 0.3f;

    engine::Handle<engine::NavMeshAgent> agent;
    engine::Tween tw;          // the straight-line walk of GoToLinear, while it runs
    float agentSpeed = 3.5f;   // metres per second, for GoToLinear only
    OnMoveDone moveDone;
    bool checkDestinationReached = false;

    // Walks only along a complete path; otherwise nothing changes and the answer is false.
    bool TryMove(glm::vec3 destination, OnMoveDone moveCompleted);
    // Falls back to the nearest mesh point within ClosestSearchRadius. The boolean is the answer:
    // on false `targetPosition` is the zero vector, which is also a valid point of a mesh.
    bool TryMoveToOrClosest(glm::vec3 destination, OnMoveDone moveCompleted, glm::vec3& targetPosition);
    // Straight to `dest` at agentSpeed ignoring the mesh, then the character is destroyed.
    void GoToLinear(glm::vec3 dest);
    void MoveInstant(glm::vec3 destination);
    // Ends the walk without its callback.
    void StopWalk();
    void LookTowards(glm::vec3 target);
    void DestroyMe();
    void CheckDestinationReached();

    engine::NavMeshAgent* Agent() { return agent.Get(); }
    // True while GoToLinear's tween runs.
    bool IsWalkingLinear() const { return tw.IsActive(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Tween look_; // the turn of LookTowards
};

} // namespace shopfloor
