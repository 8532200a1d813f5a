#pragma once
#include <string>

#include "engine/core/Object.h"
#include "people/workers/IWorkerBrain.h"

namespace shopfloor {

class WorkingChairFurniture;

// Serves designer clients seated on the job chairs: walks to the nearest waiting one, works there
// for a random time and finishes the job, which pays the store.
class WorkerBrainMaker : public WorkerBrainBase {
public:
    enum class State { None = 0, Waiting = 1, Walking = 2, Making = 3, Leaving = 4 };

    WorkerBrainMaker(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay);

    State _state = State::None;
    engine::Handle<WorkingChairFurniture> targetChair;
    bool resetTargetRoom = false;
    float makingTime = 0.0f;
    float maxMakingTime = 0.0f;

    void BeforeDestroyed() override;
    void Pause() override;
    std::string GetStateString() const override;
    bool IsBusy() const override { return false; }
    bool CanLayOff() const override { return _state != State::Making; }
    // The premium speed-up offer while making.
    void ElseInteractionWhileWorking() override;

    void SetTargetChair(WorkingChairFurniture* chair);
    void UpdateWorkProgress();
    // Pays the chair's reward and frees the worker; nothing without a target.
    void EndMaking();

    static const char* ToString(State state);

protected:
    void EnterFirstState() override;
    bool IsLeaving() const override { return _state == State::Leaving; }
    bool TryLeave() override;
    void ActionStep() override;

private:
    // The nearest chair whose seated client waits and that the player is not serving; true when
    // one became the target and the worker is on its way (or started at once). A chosen chair no
    // walk starts to is let go again (false).
    bool TryFindChairAndStartWalkThere();
    void TryStartMaking();
    void WalkToWorkingSpot();
    // Walker on, idle, interactable, no target, Waiting, bar hidden.
    void FreeWorker();
    void AbandonJob();
    // The chair as it is now can be served by the worker.
    static bool CanServe(const WorkingChairFurniture* chair);

    // The last walk asked was to the working spot.
    bool spotWalkIssued_ = false;
};

} // namespace shopfloor
