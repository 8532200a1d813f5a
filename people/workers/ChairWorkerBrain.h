#pragma once
#include "engine/core/Object.h"
#include "people/walking/WalkingClient.h"
#include "people/workers/IWorkerBrain.h"
#include "people/workers/WorkerNPC.h"
#include "store/furniture/WorkingChairFurniture.h"

namespace shopfloor {

// What the maker and the cleaner share: a worker who waits at its spot, walks to a job chair,
// works there (the state `Working` of its own State) and comes back; it leaves only while waiting
// or walking, so a started job is finished first. State has None, Waiting, Walking and Leaving.
template <class State, State Working>
class ChairWorkerBrain : public WorkerBrainBase {
public:
    using WorkerBrainBase::WorkerBrainBase;

    State _state = State::None;
    engine::Handle<WorkingChairFurniture> targetChair;
    bool resetTargetRoom = false;

    void BeforeDestroyed() override {
        if (_state == Working && targetChair) {
            EndWork();
        }
    }
    void Pause() override {
        pause = true;
        _state = State::Waiting;
        targetChair.Reset();
        spotWalkIssued_ = false;
    }
    bool IsBusy() const override { return false; }
    bool CanLayOff() const override { return _state != Working; }
    void SetTargetChair(WorkingChairFurniture* chair) { targetChair.Reset(chair); }

protected:
    // Ends the job at the target chair; nothing without a target.
    virtual void EndWork() = 0;

    void EnterFirstState() override { _state = State::Waiting; }
    bool IsLeaving() const override { return _state == State::Leaving; }
    bool TryLeave() override {
        if ((_state != State::Waiting && _state != State::Walking) || !shouldGoHome) {
            return false;
        }
        _state = State::Leaving;
        if (_npc) {
            _npc->GoHome();
        }
        return true;
    }
    void WalkToWorkingSpot() {
        if (!_npc) {
            return;
        }
        // One walk to the spot at a time: re-asking every step would only repath the same walk.
        const WalkingClient* walker = _npc->_walkingClient.Get();
        if (spotWalkIssued_ && walker && walker->checkDestinationReached) {
            return;
        }
        spotWalkIssued_ = _npc->StartWalkToHiredPoint();
    }
    // The progress bar at time over its maximum (0 while there is none).
    void ShowProgress(float time, float maxTime) {
        if (_npc) {
            _npc->UpdateWorkProgressorValue(maxTime > 0.0f ? time / maxTime : 0.0f);
        }
    }

    // The last walk asked was to the working spot.
    bool spotWalkIssued_ = false;
};

} // namespace shopfloor
