#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace engine {

// How a step of the in-app review flow ended.
enum class ReviewErrorCode { NoError = 0, ServiceUnavailable, NetworkError, InvalidRequest, InternalError };
std::string_view ReviewErrorCodeName(ReviewErrorCode code);

// The request's result, handed to the launch.
struct ReviewInfo {
    uint64_t id = 0;
};

// One step of the flow, in progress until a later frame.
class ReviewOperation {
public:
    bool IsDone() const { return done_; }
    // NoError until done.
    ReviewErrorCode Error() const { return error_; }

private:
    friend class ReviewFlow;
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
};

class ReviewRequestOperation : public ReviewOperation {
public:
    // Valid once done without an error.
    const ReviewInfo& Result() const { return info_; }

private:
    friend class ReviewFlow;
    ReviewInfo info_;
};

using ReviewLaunchOperation = ReviewOperation;

// The platform's in-app review flow: a request, then a launch with the request's result. Each step
// completes on a later frame with the error code the host (or a test) chose; whether a review form
// is shown is the platform's business, and the game learns nothing of the answer. A request's
// result launches once; launching it again, or a result this flow never gave, ends with
// InvalidRequest. One flow per world.
class ReviewFlow : public WorldService {
public:
    ReviewFlow();
    ~ReviewFlow() override;

    static ReviewFlow& Get() { return World::Current().Service<ReviewFlow>(); }

    std::shared_ptr<const ReviewRequestOperation> RequestReviewFlow();
    std::shared_ptr<const ReviewLaunchOperation> LaunchReviewFlow(const ReviewInfo& info);

    // Host settings, kept until ResetHost: each step ends with this code after this many frames
    // (at least 1).
    static void SetRequestOutcome(ReviewErrorCode code, int frames = 1);
    static void SetLaunchOutcome(ReviewErrorCode code, int frames = 1);
    static void ResetHost();

    // What the game asked for in this world.
    int Requests() const { return requests_; }
    int Launches() const { return launches_; }
    // Launches that ended without an error: the platform was free to show its form.
    int CompletedLaunches() const { return completedLaunches_; }
    int Pending() const { return static_cast<int>(pending_.size()); }

private:
    struct Step {
        int64_t dueFrame;
        ReviewErrorCode error;
        std::shared_ptr<ReviewOperation> operation;
        bool isLaunch;
    };

    void Tick();

    std::vector<Step> pending_;
    std::vector<uint64_t> unlaunched_;
    uint64_t nextId_ = 1;
    int requests_ = 0;
    int launches_ = 0;
    int completedLaunches_ = 0;
    World* world_ = nullptr;
    int hook_ = 0;
};

} // namespace engine
