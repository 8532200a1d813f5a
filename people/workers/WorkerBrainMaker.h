#pragma once
#include <string>

#include "engine/core/Object.h"
#include "people/workers/ChairWorkerBrain.h"

namespace shopfloor {

class WorkingChairFurniture;

// The maker's states; Making is its work at a chair.
enum class WorkerBrainMakerState { None = 0, Waiting = 1, Walking = 2, Making = 3, Leaving = 4 };

// Serves designer clients seated on the job chairs: walks to the nearest waiting one, works there
// for a random time and finishes the job, which pays the store.
class WorkerBrainMaker : public ChairWorkerBrain<WorkerBrainMakerState, WorkerBrainMakerState::Making> {
public:
    using State = WorkerBrainMakerState;

    WorkerBrainMaker(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay);

    float makingTime = 0.0f;
    float maxMakingTime = 0.0f;

    std::string GetStateString() const override;
    // The premium speed-up offer while making.
    void ElseInteractionWhileWorking() override;

    void UpdateWorkProgress();
    // Pays the chair's reward and frees the worker; nothing without a target.
    void EndMaking();

    static const char* ToString(State state);

protected:
    void EndWork() override { EndMaking(); }
    void ActionStep() override;

private:
    // The nearest chair whose seated client waits and that the player is not serving; true when
    // one became the target and the worker is on its way (or started at once). A chosen chair no
    // walk starts to is let go again (false).
    bool TryFindChairAndStartWalkThere();
    void TryStartMaking();
    // Walker on, idle, interactable, no target, Waiting, bar hidden.
    void FreeWorker();
    void AbandonJob();
    // The chair as it is now can be served by the worker.
    static bool CanServe(const WorkingChairFurniture* chair);
};

} // namespace shopfloor
