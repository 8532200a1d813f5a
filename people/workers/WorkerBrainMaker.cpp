/*
 * Runs a maker's job cycle. A Waiting step picks the nearest chair that can be served and starts a
 * walk to it, arrival checks the chair again and begins work of a random length, and Making steps
 * add up time until the job ends and the next chair is sought. The target handle and the state
 * carry the job between these calls: every ending clears the handle and returns to Waiting.
 */
#include "people/workers/WorkerBrainMaker.h"

#include <limits>

#include <glm/geometric.hpp>

#include "designer/DesignerJobManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "people/services/MakerWorkerService.h"
#include "people/walking/WalkingClient.h"
#include "people/workers/WorkerNPC.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"

namespace shopfloor {

namespace {
constexpr float TurnToChairSeconds = 0.3f;
constexpr float AtPointDistance = 0.1f;
// A chair no walk reaches is looked for again this much later, not every step.
constexpr float RetryWalkSeconds = 1.0f;

Store* CurrentStore() {
    Environment* env = Environment::Instance();
    return env ? env->Store.Get() : nullptr;
}
} // namespace

WorkerBrainMaker::WorkerBrainMaker(WorkerNPC* npc, shopfloor::WorkerService* service, float actionTickDelay)
    : ChairWorkerBrain(npc, service, actionTickDelay) {}

const char* WorkerBrainMaker::ToString(State state) {
    switch (state) {
    case State::None:
        return "None";
    case State::Waiting:
        return "Waiting";
    case State::Walking:
        return "Walking";
    case State::Making:
        return "Making";
    case State::Leaving:
        return "Leaving";
    }
    return "";
}

std::string WorkerBrainMaker::GetStateString() const { return ToString(_state); }

void WorkerBrainMaker::ActionStep() {
    switch (_state) {
    case State::Making: {
        const DesignerJobManager* designer = DesignerJobManager::Instance();
        // While a house is being designed the step returns before any time is added, so the job is
        // held and later resumes with the progress it had.
        if (designer && designer->whileDesigningHouse) {
            return;
        }
        if (!targetChair) {
            // The chair went away under the worker: it is free again, unpaid.
            AbandonJob();
            return;
        }
        makingTime += _actionTickDelay;
        UpdateWorkProgress();
        // With a limit of 12 and a delay of 0.1 the job takes about 120 counted steps; steps
        // skipped above do not count.
        if (makingTime > maxMakingTime) {
            EndMaking();
        }
        break;
    }
    case State::Waiting:
        if (!targetChair && !TryFindChairAndStartWalkThere()) {
            WalkToWorkingSpot();
        }
        break;
    case State::None:
    case State::Walking:
    case State::Leaving:
        break;
    }
}

// Asked twice per job, when a chair is chosen and again on arrival, because the client, the player
// or another worker can change the answer during the walk.
bool WorkerBrainMaker::CanServe(const WorkingChairFurniture* chair) {
    return chair && chair->HasSittingClient() && chair->WaitForServe() && !chair->IsPlayerDoing() &&
           !chair->IsWorkerDoing();
}

bool WorkerBrainMaker::TryFindChairAndStartWalkThere() {
    Store* store = CurrentStore();
    if (!store || !_npc) {
        return false;
    }
    const glm::vec3 from = _npc->transform()->position();
    WorkingChairFurniture* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (WorkingChairFurniture* chair : store->GetChairFurniture()) {
        if (!engine::IsLive(chair) || !CanServe(chair)) {
            continue;
        }
        const float d = glm::distance(from, chair->transform()->position());
        // Strictly less, so the first of equally near chairs wins: with distances 4, 2.5 and 2.5
        // the second chair is kept.
        if (d < best) {
            best = d;
            nearest = chair;
        }
    }
    if (!nearest) {
        return false;
    }
    // The target must be set before TryStartMaking, which reads the chair from this handle.
    targetChair.Reset(nearest);
    spotWalkIssued_ = false;
    engine::Transform* point = nearest->GetWorkerPoint();
    // Already standing at the point, within 0.1, the worker starts without a walk. True is
    // returned even if TryStartMaking gives up, so the caller does not send the worker to its post
    // in the same step.
    if (point && glm::distance(from, point->position()) <= AtPointDistance) {
        TryStartMaking();
        return true;
    }
    const std::weak_ptr<bool> alive = AliveToken();
    auto arrived = [this, alive] {
        // An arrival counts only while still Walking; if the worker has begun to leave meanwhile,
        // it must not start a job.
        if (IsAlive(alive) && _state == State::Walking) {
            TryStartMaking();
        }
    };
    // The worker point is preferred; the chair's own position is tried when there is no point or
    // no walk to it starts.
    if ((point && _npc->StartWalk(point->position(), arrived)) ||
        _npc->StartWalk(nearest->transform()->position(), arrived)) {
        _state = State::Walking;
        return true;
    }
    // No walk reaches it: the chair is let go and looked for again later, so the worker is never
    // stuck holding a target it cannot reach.
    targetChair.Reset();
    _actionTickTimer = RetryWalkSeconds;
    return false;
}

// Either enters Making with the clock at zero and the walker off, or returns to Waiting without a
// target; it never leaves the worker in Walking.
void WorkerBrainMaker::TryStartMaking() {
    WorkingChairFurniture* chair = targetChair.Get();
    if (!chair || !_npc) {
        _state = State::Waiting;
        targetChair.Reset();
        return;
    }
    if (!chair->IsGrabbed() && CanServe(chair)) {
        _npc->TurnTowards(chair->transform()->position(), TurnToChairSeconds);
        _state = State::Making;
        makingTime = 0.0f;
        const auto* maker = dynamic_cast<const MakerWorkerService*>(workerService);
        // A service of another type still gives a working job, of 10 to 20 seconds.
        const float minTime = maker ? maker->MinTime : 10.0f;
        const float maxTime = maker ? maker->MaxTime : 20.0f;
        maxMakingTime = engine::Random::Range(minTime, maxTime);
        _npc->DisableWalking();
        _npc->PlayMakingAnimation();
        chair->OnStartWorking(false);
        _npc->SetWorkProgressorActive(true);
        _npc->UpdateWorkProgressorValue(0.0f);
        return;
    }
    _npc->StopWalk();
    _state = State::Waiting;
    targetChair.Reset();
    // Waits one full step delay before searching again, since the chair was just found unfit.
    _actionTickTimer = _actionTickDelay;
}

void WorkerBrainMaker::UpdateWorkProgress() { ShowProgress(makingTime, maxMakingTime); }

// Shared by paid and abandoned endings, so it does nothing to the chair beyond letting go of it.
void WorkerBrainMaker::FreeWorker() {
    if (_npc) {
        _npc->SetCanInteract(true);
        _npc->EnableWalking();
        _npc->PlayIdleAnimation();
        _npc->SetWorkProgressorActive(false);
    }
    targetChair.Reset();
    _state = State::Waiting;
}

void WorkerBrainMaker::EndMaking() {
    WorkingChairFurniture* chair = targetChair.Get();
    // A job ends (and pays) once.
    if (!chair) {
        return;
    }
    // The chair is told before FreeWorker clears the target. Once that is cleared, a second call
    // returns early and cannot pay again.
    chair->OnEndWorkingByWorker();
    FreeWorker();
    // The next chair is sought at once, without waiting for a step; a worker due home gets neither
    // a new job nor a walk to its post.
    if (!shouldGoHome && !TryFindChairAndStartWalkThere()) {
        WalkToWorkingSpot();
    }
}

void WorkerBrainMaker::AbandonJob() {
    FreeWorker();
    engine::Log::Info("Maker: the chair it served is gone; the job ends unpaid");
}

void WorkerBrainMaker::ElseInteractionWhileWorking() {
    if (_state != State::Making || !targetChair) {
        return;
    }
    const auto* maker = dynamic_cast<const MakerWorkerService*>(workerService);
    if (!maker) {
        engine::Log::Error("Maker: its service is no MakerWorkerService; no speed-up to offer");
        return;
    }
    // Remembers which job the offer was made for: if that one ends and a new one starts at another
    // chair, the condition is false and the new job is not cut short by it.
    const engine::Handle<WorkingChairFurniture> chairAsked = targetChair;
    OfferSpeedUp(
        maker->SpeedUpMakingPremiumPrice,
        [this, chairAsked] { return _state == State::Making && targetChair && targetChair == chairAsked; },
        [this] { EndMaking(); });
}

} // namespace shopfloor
