/*
 * Drives the two-step review flow, a request followed by a launch, by stepping a world frame by
 * frame. Each call hands back an operation that finishes on a later step, and the request's result
 * is what the launch takes. The static setters decide the error and the number of frames of a
 * step, so they have to be called before the operation they should affect.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/ReviewFlow.h"

namespace {

class ReviewFlowTest : public ::testing::Test {
protected:
    // Outcomes and counters belong to the process-wide flow, not to the fixture, so they are reset
    // on both sides of a test.
    void SetUp() override { engine::ReviewFlow::ResetHost(); }
    void TearDown() override { engine::ReviewFlow::ResetHost(); }
    engine::World world;
};

TEST_F(ReviewFlowTest, AStepCompletesOnALaterFrameAndAResultLaunchesOnce) {
    engine::ReviewFlow& flow = engine::ReviewFlow::Get();
    const auto request = flow.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone());
    world.Step(0.02f);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), engine::ReviewErrorCode::NoError);

    const auto first = flow.LaunchReviewFlow(request->Result());
    // The same result is spent by the launch above, even though no frame has passed between the
    // two calls.
    const auto again = flow.LaunchReviewFlow(request->Result());
    const auto stranger = flow.LaunchReviewFlow(engine::ReviewInfo{});
    world.Step(0.02f);
    EXPECT_EQ(first->Error(), engine::ReviewErrorCode::NoError);
    EXPECT_EQ(again->Error(), engine::ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(stranger->Error(), engine::ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(flow.CompletedLaunches(), 1);
}

TEST_F(ReviewFlowTest, TheHostChoosesEachStepsErrorAndHowManyFramesItTakes) {
    engine::ReviewFlow::SetRequestOutcome(engine::ReviewErrorCode::ServiceUnavailable, 3);
    engine::ReviewFlow& flow = engine::ReviewFlow::Get();
    const auto refused = flow.RequestReviewFlow();
    world.StepFrames(2, 0.02f);
    EXPECT_FALSE(refused->IsDone());
    // A pending operation also reads NoError, so the error means something only once IsDone is
    // true.
    EXPECT_EQ(refused->Error(), engine::ReviewErrorCode::NoError);
    world.Step(0.02f);
    ASSERT_TRUE(refused->IsDone());
    EXPECT_EQ(refused->Error(), engine::ReviewErrorCode::ServiceUnavailable);
    // A refused request gives nothing to launch.
    const auto launch = flow.LaunchReviewFlow(refused->Result());
    world.Step(0.02f);
    EXPECT_EQ(launch->Error(), engine::ReviewErrorCode::InvalidRequest);

    engine::ReviewFlow::SetRequestOutcome(engine::ReviewErrorCode::NoError);
    engine::ReviewFlow::SetLaunchOutcome(engine::ReviewErrorCode::NetworkError, 2);
    const auto request = flow.RequestReviewFlow();
    world.Step(0.02f);
    const auto failed = flow.LaunchReviewFlow(request->Result());
    world.Step(0.02f);
    EXPECT_FALSE(failed->IsDone());
    world.Step(0.02f);
    EXPECT_EQ(failed->Error(), engine::ReviewErrorCode::NetworkError);
    EXPECT_EQ(flow.Requests(), 2);
    // Launches counts both the call refused for lack of a result and the one that failed; neither
    // counts as completed.
    EXPECT_EQ(flow.Launches(), 2);
    EXPECT_EQ(flow.CompletedLaunches(), 0);
}

} // namespace
