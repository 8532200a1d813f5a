#pragma once
#include <string>

#include "engine/core/Object.h"
#include "people/workers/IWorkerBrain.h"

namespace shopfloor {

class WorkingChairFurniture;

// Stands by at its post; its chair cleaning is kept in shape but never finds a chair, so it never
// starts cleaning.
class WorkerBrainCleaner : public WorkerBrainBase {
public:
    enum class State { None = 0, Waiting = 1, Walking = 2, Cleaning = 3, Leaving = 4 };

    WorkerBrainCleaner(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay);

    State _state = State::None;
    engine::Handle<WorkingChairFurniture> targetChair;
    bool resetTargetRoom = false;
    float cleaningTime = 0.0f;
    // Never set, so it stays 0 (the progress reads 0 then).
    float maxCleaningTime = 0.0f;

    void BeforeDestroyed() override;
    void Pause() override;
    std::string GetStateString() const override;
    bool IsBusy() const override { return false; }
    bool CanLayOff() const override { return _state != State::Cleaning; }
    void ElseInteractionWhileWorking() override;

    void SetTargetChair(WorkingChairFurniture* chair);
    void UpdateWorkProgress();
    // Frees the worker; nothing without a target.
    void EndCleaning();
    // Walks to the nearest move point of the target chair a walk starts to, else to the chair.
    bool StartMoveToNewTargetChair();

    static const char* ToString(State state);

protected:
    void EnterFirstState() override;
    bool IsLeaving() const override { return _state == State::Leaving; }
    bool TryLeave() override;
    void ActionStep() override;

private:
    // Cleaning has no chairs to look for yet: both do nothing.
    bool TryFindChairToCleaningAndStartWalkThere() { return false; }
    void TryStartCleaningChair() {}
    void WalkToWorkingSpot();

    // The last walk asked was to the working spot.
    bool spotWalkIssued_ = false;
};

} // namespace shopfloor
