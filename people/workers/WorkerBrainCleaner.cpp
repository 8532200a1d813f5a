/*
 * Steps a worker through a chair-cleaning job. Each action step in Cleaning adds the step delay to
 * a running time and ends the job once that passes the limit, while a Waiting step without a
 * target looks for a chair and, finding none, walks to the post. Timed endings and accepted
 * speed-ups both go through EndCleaning, and the target handle decides whether there is a job left
 * to end.
 */
#include "people/workers/WorkerBrainCleaner.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "people/services/CleanerWorkerService.h"
#include "people/walking/WalkingClient.h"
#include "people/workers/WorkerNPC.h"
#include "store/furniture/WorkingChairFurniture.h"

namespace shopfloor {

WorkerBrainCleaner::WorkerBrainCleaner(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay)
    : ChairWorkerBrain(npc, service, actionTickDelay) {}

const char* WorkerBrainCleaner::ToString(State state) {
    switch (state) {
    case State::None:
        return "None";
    case State::Waiting:
        return "Waiting";
    case State::Walking:
        return "Walking";
    case State::Cleaning:
        return "Cleaning";
    case State::Leaving:
        return "Leaving";
    }
    return "";
}

std::string WorkerBrainCleaner::GetStateString() const { return ToString(_state); }

void WorkerBrainCleaner::ActionStep() {
    switch (_state) {
    case State::Cleaning:
        cleaningTime += _actionTickDelay;
        UpdateWorkProgress();
        // The test is strict: with the limit at 0 and a delay of 0.1, the first step brings the
        // time to 0.1 and already ends the job.
        if (cleaningTime > maxCleaningTime) {
            EndCleaning();
        }
        break;
    case State::Waiting:
        if (!targetChair && !TryFindChairToCleaningAndStartWalkThere()) {
            WalkToWorkingSpot();
        }
        break;
    case State::None:
    case State::Walking:
    case State::Leaving:
        break;
    }
}

void WorkerBrainCleaner::UpdateWorkProgress() { ShowProgress(cleaningTime, maxCleaningTime); }

void WorkerBrainCleaner::EndCleaning() {
    // A job ends once.
    if (!targetChair) {
        return;
    }
    if (_npc) {
        _npc->SetCanInteract(true);
        _npc->EnableWalking();
        _npc->PlayIdleAnimation();
        _npc->SetWorkProgressorActive(false);
    }
    // Dropping the handle turns a repeated call into a no-op and lets the next Waiting step search
    // again.
    targetChair.Reset();
    _state = State::Waiting;
    if (!shouldGoHome) {
        WalkToWorkingSpot();
    }
}

bool WorkerBrainCleaner::StartMoveToNewTargetChair() {
    WorkingChairFurniture* chair = targetChair.Get();
    if (!chair || !_npc) {
        return false;
    }
    const glm::vec3 from = _npc->transform()->position();
    std::vector<engine::Transform*> points;
    for (const auto& handle : chair->GetMovePoints()) {
        if (engine::Transform* point = handle.Get()) {
            points.push_back(point);
        }
    }
    // Nearest point first, measured from where the worker stands now; the stable sort keeps the
    // chair's own order for points at equal distance.
    std::stable_sort(points.begin(), points.end(), [&from](const engine::Transform* a, const engine::Transform* b) {
        return glm::distance(from, a->position()) < glm::distance(from, b->position());
    });
    // The walk may finish after this brain is gone, so the callback checks the token before it
    // touches the captured this.
    const std::weak_ptr<bool> alive = AliveToken();
    auto arrived = [this, alive] {
        if (IsAlive(alive)) {
            TryStartCleaningChair();
        }
    };
    spotWalkIssued_ = false;
    for (engine::Transform* point : points) {
        if (_npc->StartWalk(point->position(), arrived)) {
            return true;
        }
    }
    return _npc->StartWalk(chair->transform()->position(), arrived);
}

void WorkerBrainCleaner::ElseInteractionWhileWorking() {
    if (_state != State::Cleaning || !targetChair) {
        return;
    }
    const auto* cleaner = dynamic_cast<const CleanerWorkerService*>(workerService);
    if (!cleaner) {
        engine::Log::Error("Cleaner: its service is no CleanerWorkerService; no speed-up to offer");
        return;
    }
    // The condition compares the current target with this copy, so it turns false once the job has
    // ended or another chair has become the target.
    const engine::Handle<WorkingChairFurniture> chairAsked = targetChair;
    OfferSpeedUp(
        cleaner->SpeedUpCleaningPremiumPrice,
        [this, chairAsked] { return _state == State::Cleaning && targetChair && targetChair == chairAsked; },
        [this] { EndCleaning(); });
}

} // namespace shopfloor
