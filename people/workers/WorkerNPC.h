#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "store/Interactable.h"

namespace engine {
class Outline;
}

namespace shopfloor {

class BuyWorkerScreen;
class IWorkerBrain;
class WalkingClient;
class WorkerModel;
class WorkerService;
class WorkProgressor;

// A worker's life stage.
enum class WorkerState { LookingForJob = 0, Working = 1, GoingHome = 2 };

// Filled once by the spawner when the character is made.
struct WorkerNPCBaseData {
    int32_t Seed = 0;
    shopfloor::WorkerService* WorkerService = nullptr;
    float WorkSpeed = 1.0f;
    glm::vec3 HomePosition{0.0f};
    engine::Handle<engine::Transform> LookingForJobPosition;
    engine::Handle<engine::Transform> HiredPosition;
};

// A hired helper or a hire candidate: walks between its spots, shows the hire marker and the
// progress bar, runs its job's brain while working and answers the player's taps (hire, lay off,
// or the job's own offer).
class WorkerNPC : public Interactable {
public:
    static constexpr float OriginReachDistance = 0.01f;
    static constexpr float HiredReachDistance = 0.1f;
    static constexpr float TurnSeconds = 0.3f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<WalkingClient> _walkingClient;
    engine::Handle<WorkerModel> _workerModel;
    engine::Handle<engine::Outline> _outline;
    engine::Handle<engine::GameObject> _availableToHireObject;
    engine::Handle<WorkProgressor> _workProgressor;

    // ---- State ------------------------------------------------------------------------------
    WorkerNPCBaseData _baseData;
    std::unique_ptr<IWorkerBrain> _brain;
    WorkerState State = WorkerState::LookingForJob;

    engine::Event<WorkerNPC*> WorkerStartedGoHome;
    engine::Event<WorkerNPC*> WorkerWentHome;
    engine::Event<WorkerNPC*> WorkerWasHired;

    WorkerNPC();
    ~WorkerNPC() override;

    float WorkSpeed() const { return _baseData.WorkSpeed; }
    // Read-outs for the inspector.
    std::string brainState() const;
    std::string service() const;

    // ---- Interactable -----------------------------------------------------------------------
    void ShowOutlineImpl(bool flag) override;
    void OnInteractionAction(InteractionSystem* source) override;
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    bool CanBeInteracted(InteractionSystem* source) override;
    void Update() override;

    void Awake() override;
    void OnDestroy() override;

    // ---- Lifecycle --------------------------------------------------------------------------
    void Setup(const WorkerNPCBaseData& data, std::unique_ptr<IWorkerBrain> brain);
    void StartWork();
    void StartGoHome();
    void GoHome();
    void DestroyInstant();
    void OnServiceStop();

    // ---- Walking ----------------------------------------------------------------------------
    bool StartWalk(glm::vec3 destination, std::function<void()> reached);
    // False when no walk started; a candidate that needs no walk (already there, or no walk is
    // possible) is turned to its spot's facing and made interactable at once.
    bool StartWalkToOriginPoint();
    bool StartWalkToHiredPoint();
    void StopWalk();
    void DisableWalking();
    void EnableWalking();
    void SetCanInteract(bool value);

    shopfloor::WorkerService* GetService() const { return _baseData.WorkerService; }
    IWorkerBrain* Brain() const { return _brain.get(); }

    // Turns the character about its vertical axis to face `target` in `seconds` (a tween).
    void TurnTowards(glm::vec3 target, float seconds);

    // ---- Looks ------------------------------------------------------------------------------
    void PlayIdleAnimation();
    void PlayInteractionAnimation();
    void PlayCleaningAnimation();
    void PlayMakingAnimation();
    void SetWorkProgressorActive(bool visible);
    void UpdateWorkProgressorValue(float fraction);

    void ResetActionTimer();
    void ShowMessage(const std::string& text);
    // The hiring screen's callbacks.
    void OnCancelHire();
    void OnHire();

    // True while this character holds the interaction input locked for its hiring screen or its
    // lay-off dialog.
    bool HoldsInputLock() const { return inputLocked_; }

private:
    void TurnToFacing(engine::Transform* spot);
    void ReleaseInputLock();
    void OpenHiringScreen(WorkerService* service);
    void DropHiringScreenHandlers();
    void OpenLayoffDialog();
    void OnLayoffKeep();
    void OnLayoffAccept();

    engine::Tween turn_;
    bool inputLocked_ = false;
    bool hiringOpen_ = false;
    bool layoffOpen_ = false;
    bool leaving_ = false;
    engine::Event<WorkerNPC*>::Token goHomeToken_ = 0;
    uint64_t screenClosedToken_ = 0;
    engine::Handle<BuyWorkerScreen> hiringScreen_;
};

} // namespace shopfloor
