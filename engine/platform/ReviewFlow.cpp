/*
 * Simulates an in-app review service that answers on a later frame. A request or launch hands back
 * an unfinished operation and queues a step that shares it; Tick, hooked to the world's early
 * update, fills in the outcome once the step's frame is reached. The outcomes are process-wide
 * settings, copied when the call is made, so changing them does not affect steps already queued.
 */
#include "engine/platform/ReviewFlow.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "engine/platform/DueSteps.h"

namespace engine {
namespace {

struct Outcome {
    ReviewErrorCode code = ReviewErrorCode::NoError;
    int frames = 1;
};

struct HostSettings {
    Outcome request;
    Outcome launch;
};

HostSettings& Host() {
    static HostSettings settings;
    return settings;
}

} // namespace

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError:
        return "NoError";
    case ReviewErrorCode::ServiceUnavailable:
        return "ServiceUnavailable";
    case ReviewErrorCode::NetworkError:
        return "NetworkError";
    case ReviewErrorCode::InvalidRequest:
        return "InvalidRequest";
    case ReviewErrorCode::InternalError:
        return "InternalError";
    }
    return "Unknown";
}

ReviewFlow::ReviewFlow() : world_(World::CurrentOrNull()) {
    // Without a world there is no hook, so Tick never runs and operations stay unfinished.
    if (world_) {
        hook_ = world_->AddHook(FramePhase::EarlyUpdate, [this] { Tick(); });
    }
}

ReviewFlow::~ReviewFlow() {
    if (world_) {
        world_->RemoveHook(hook_);
    }
}

void ReviewFlow::SetRequestOutcome(ReviewErrorCode code, int frames) { Host().request = {code, std::max(frames, 1)}; }

void ReviewFlow::SetLaunchOutcome(ReviewErrorCode code, int frames) { Host().launch = {code, std::max(frames, 1)}; }

void ReviewFlow::ResetHost() { Host() = HostSettings{}; }

std::shared_ptr<const ReviewRequestOperation> ReviewFlow::RequestReviewFlow() {
    ++requests_;
    auto operation = std::make_shared<ReviewRequestOperation>();
    const Outcome outcome = Host().request;
    if (outcome.code == ReviewErrorCode::NoError) {
        // Ids start at 1, which leaves 0 to mark a request that failed.
        operation->info_.id = nextId_++;
        unlaunched_.push_back(operation->info_.id);
    }
    // Asked in frame 100 with frames at 3, the step is due at frame 103.
    pending_.push_back({Time::frameCount + outcome.frames, outcome.code, operation, false});
    return operation;
}

std::shared_ptr<const ReviewLaunchOperation> ReviewFlow::LaunchReviewFlow(const ReviewInfo& info) {
    ++launches_;
    auto operation = std::make_shared<ReviewLaunchOperation>();
    Outcome outcome = Host().launch;
    auto it = std::find(unlaunched_.begin(), unlaunched_.end(), info.id);
    if (info.id == 0 || it == unlaunched_.end()) {
        outcome.code = ReviewErrorCode::InvalidRequest;
    } else {
        // The id is spent when the launch is asked for, so a launch that later ends in
        // NetworkError cannot be repeated with it.
        unlaunched_.erase(it);
    }
    pending_.push_back({Time::frameCount + outcome.frames, outcome.code, operation, true});
    return operation;
}

void ReviewFlow::Tick() {
    // The steps share ownership, so an operation can still be completed after its caller has
    // dropped it.
    std::vector<Step> due = TakeDueSteps(pending_, Time::frameCount);
    for (Step& p : due) {
        p.operation->error_ = p.error;
        p.operation->done_ = true;
        if (p.isLaunch && p.error == ReviewErrorCode::NoError) {
            ++completedLaunches_;
        }
    }
}

} // namespace engine
