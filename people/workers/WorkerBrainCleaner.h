#pragma once
#include <string>

#include "engine/core/Object.h"
#include "people/workers/ChairWorkerBrain.h"

namespace shopfloor {

class WorkingChairFurniture;

// The cleaner's states; Cleaning is its work at a chair.
enum class WorkerBrainCleanerState { None = 0, Waiting = 1, Walking = 2, Cleaning = 3, Leaving = 4 };

// Stands by at its post; its chair cleaning is kept in shape but never finds a chair, so it never
// starts cleaning.
class WorkerBrainCleaner : public ChairWorkerBrain<WorkerBrainCleanerState, WorkerBrainCleanerState::Cleaning> {
public:
    using State = WorkerBrainCleanerState;

    WorkerBrainCleaner(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay);

    float cleaningTime = 0.0f;
    // Never set, so it stays 0 (the progress reads 0 then).
    float maxCleaningTime = 0.0f;

    std::string GetStateString() const override;
    void ElseInteractionWhileWorking() override;

    void UpdateWorkProgress();
    // Frees the worker; nothing without a target.
    void EndCleaning();
    // Walks to the nearest move point of the target chair a walk starts to, else to the chair.
    bool StartMoveToNewTargetChair();

    static const char* ToString(State state);

protected:
    void EndWork() override { EndCleaning(); }
    void ActionStep() override;

private:
    // Cleaning has no chairs to look for yet: both do nothing.
    bool TryFindChairToCleaningAndStartWalkThere() { return false; }
    void TryStartCleaningChair() {}
};

} // namespace shopfloor
