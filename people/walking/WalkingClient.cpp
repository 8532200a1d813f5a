/*
 * Moves a character either along the navigation mesh with an agent or in a straight line with a
 * tween that destroys the character at its end. TryMove gives the agent a path and stores a
 * callback; Update then polls the agent and, on arrival, stops it and runs the callback. The two
 * ways must not run together, so GoToLinear drops the arrival check and switches the agent off
 * before its tween starts.
 */
#include "people/walking/WalkingClient.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<WalkingClient>("WalkingClient")
                              .Field("agentSpeed", &WalkingClient::agentSpeed);

constexpr float DefaultAgentSpeed = 3.5f;
constexpr float ShortestLinearWalk = 0.01f;
} // namespace

void WalkingClient::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    if (!agent) {
        engine::Log::Warning("WalkingClient '" + name() + "' has no navigation agent");
    }
}

void WalkingClient::OnEnable() {
    // A passer-by on its straight walk stays off the mesh until it is gone.
    if (agent && !tw.IsActive()) {
        agent->SetEnabled(true);
    }
}

void WalkingClient::OnDisable() {
    if (agent) {
        agent->SetEnabled(false);
    }
}

void WalkingClient::Update() { CheckDestinationReached(); }

void WalkingClient::OnDestroy() {
    // The completion callback captures this and both tweens work on this transform, so neither may
    // outlive the component.
    tw.Kill();
    look_.Kill();
}

bool WalkingClient::TryMove(glm::vec3 destination, OnMoveDone moveCompleted) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a || !a->isActiveAndEnabled()) {
        return false;
    }
    engine::NavMeshPath path;
    // A partial path is refused too, so the character never sets off towards a point it cannot
    // reach.
    if (!a->CalculatePath(destination, path) || path.status() != engine::NavMeshPathStatus::PathComplete) {
        return false;
    }
    if (!a->SetPath(path)) {
        return false;
    }
    // Set only once the agent has taken the path, so a refused move leaves an earlier callback in
    // place.
    checkDestinationReached = true;
    moveDone = std::move(moveCompleted);
    return true;
}

bool WalkingClient::TryMoveToOrClosest(glm::vec3 destination, OnMoveDone moveCompleted, glm::vec3& targetPosition) {
    // Passes a copy of the callback, because the second attempt below may still need it.
    if (TryMove(destination, moveCompleted)) {
        targetPosition = destination;
        return true;
    }
    glm::vec3 nearest(0.0f);
    if (engine::NavMesh::SamplePosition(destination, ClosestSearchRadius, nearest) &&
        TryMove(nearest, std::move(moveCompleted))) {
        targetPosition = nearest;
        return true;
    }
    // Only a filler value; the false result says there is no target.
    targetPosition = glm::vec3(0.0f);
    return false;
}

void WalkingClient::GoToLinear(glm::vec3 dest) {
    float speed = agentSpeed;
    // Written as a negation so that NaN is caught along with zero and negative speeds.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        engine::Log::Warning("WalkingClient '" + name() + "': agentSpeed " + std::to_string(agentSpeed) +
                             " is not a positive speed, walking at " + std::to_string(DefaultAgentSpeed));
        speed = DefaultAgentSpeed;
    }
    // The agent would put the character back on the mesh each frame and fight the tween.
    checkDestinationReached = false;
    if (agent) {
        agent->SetEnabled(false);
    }
    // An earlier straight walk would otherwise finish on its own and destroy the character too
    // soon.
    tw.Kill();
    const float distance = glm::distance(transform()->position(), dest);
    // The minimum keeps the duration above zero: a character already at dest with speed 2 gets
    // 0.01 / 2 = 0.005 seconds, and the tween still completes and removes it.
    const float duration = std::max(distance, ShortestLinearWalk) / speed;
    tw = engine::Tween::Move(transform(), dest, duration).SetEase(engine::Ease::Linear).OnComplete([this] { DestroyMe(); });
}

void WalkingClient::MoveInstant(glm::vec3 destination) {
    engine::NavMeshAgent* a = agent.Get();
    // An active agent has to be warped, since it holds its own position on the mesh. If the warp
    // fails, the transform is not set directly either.
    if (a && a->isActiveAndEnabled()) {
        if (!a->Warp(destination)) {
            engine::Log::Warning("WalkingClient '" + name() + "': no navigation mesh near the point to move to");
        }
        return;
    }
    transform()->SetPosition(destination);
}

// Cancels a walk on the mesh without running its callback; a straight walk is not affected.
void WalkingClient::StopWalk() {
    moveDone = nullptr;
    checkDestinationReached = false;
    if (agent && agent->isActiveAndEnabled()) {
        agent->ResetPath();
    }
}

void WalkingClient::LookTowards(glm::vec3 target) {
    glm::vec3 flat = target - transform()->position();
    flat.y = 0.0f;
    glm::quat facing(1.0f, 0.0f, 0.0f, 0.0f);
    // A target at, directly above or directly below the character leaves no direction, and
    // normalizing a zero vector would give NaN. The character then turns to the identity rotation.
    if (glm::dot(flat, flat) > 1e-8f) {
        facing = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // Two turns at once would both write the rotation.
    look_.Kill();
    look_ = engine::Tween::RotateQuaternion(transform(), facing, LookSeconds);
}

void WalkingClient::DestroyMe() { engine::Destroy(gameObject()); }

void WalkingClient::CheckDestinationReached() {
    if (!checkDestinationReached) {
        return;
    }
    engine::NavMeshAgent* a = agent.Get();
    // A path being computed anew after the mesh changed has no distance to trust yet.
    if (!a || !a->isActiveAndEnabled() || a->pathPending() || a->remainingDistance() >= ArriveDistance) {
        return;
    }
    a->ResetPath();
    // Without its path the agent would coast on for a while; an arrived character stands still
    // where it arrived (at a queue place, a shelf, a chair).
    a->Warp(transform()->position());
    // Cleared before the callback, because a TryMove made inside it sets the flag again for the
    // next walk.
    checkDestinationReached = false;
    if (moveDone) {
        // Copied: the callback may start the next walk, which replaces moveDone.
        OnMoveDone done = moveDone;
        done();
    }
}

} // namespace shopfloor
