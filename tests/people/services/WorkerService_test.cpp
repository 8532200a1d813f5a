/*
 * Follows worker services into the store world, where a hire has to produce a living worker. The
 * first test takes one hire from a night purchase through the morning to its lay-off, stepping the
 * world so that the workers can act. The second checks how the manager finds the service that
 * belongs to a character, or to a brain with no character.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/people/workers/WorkersFixture.h"

namespace shopfloor::testing {
namespace {

using WorkerServiceTest = WorkersTest;

// Counts by state because the live workers of a service can also include candidates or workers on
// their way home.
int Working(const std::vector<WorkerNPC*>& workers) {
    int n = 0;
    for (WorkerNPC* w : workers) {
        n += w->State == WorkerState::Working ? 1 : 0;
    }
    return n;
}

TEST_F(WorkerServiceTest, AHireAtNightBringsItsWorkerWithTheNextMorningAndALayOffSendsItHome) {
    RunToNight();
    engine::LogCapture log;
    ASSERT_TRUE(Hire(cashier, 2));
    EXPECT_EQ(log.Count("Try start worker service: cashier_worker"), 1);
    EXPECT_TRUE(services->IsServiceActive(cashier)) << "the record is made at once";
    EXPECT_EQ(Working(Live(cashier)), 0) << "nobody comes at night";

    clock->HandleNextDay();
    world->Step(kStep);
    const std::vector<WorkerNPC*> morning = Live(cashier);
    ASSERT_EQ(Working(morning), 1) << "the morning restart brought the hired worker";
    EXPECT_EQ(Registered(cashier), 1);
    WorkerNPC* worker = nullptr;
    for (WorkerNPC* w : morning) {
        // Keeps the worker already found unless this one is working. The assertion above allows
        // exactly one, so the pointer is set when the loop ends.
        worker = w->State == WorkerState::Working ? w : worker;
    }

    // A second start while the worker lives reuses it.
    cashier->StartService();
    EXPECT_EQ(Working(Live(cashier)), 1);
    EXPECT_EQ(Registered(cashier), 1);

    // The lay-off ends the service: the worker stops taking taps and leaves once its job allows.
    const engine::Handle<WorkerNPC> handle(worker);
    services->ForceTerminateActiveService(cashier);
    EXPECT_FALSE(services->IsServiceActive(cashier));
    EXPECT_FALSE(worker->CanInteract);
    // The worker may be destroyed while the world steps, so the handle is tested for life before
    // its state is read. Either outcome counts as having left.
    EXPECT_TRUE(StepUntil([&] { return !engine::IsLive(handle.Get()) || handle->State == WorkerState::GoingHome; }, 10.0f));
    CheckNow();
    EXPECT_EQ(Working(Live(cashier)), 0) << "nobody takes the ended service's place";
}

} // namespace
} // namespace shopfloor::testing

namespace shopfloor::testing {
namespace {

TEST_F(WorkerServiceTest, ACharacterIsHiredForItsOwnServiceAndABrainAloneFindsTheServiceOfItsKind) {
    ReachStoreLevel(maker->RequiredStoreLevel);
    CheckNow();
    // Candidates for both services must be present first, since the loop below takes the front of
    // each list.
    ASSERT_TRUE(StepUntil([&] { return !Live(cashier).empty() && !Live(cleaner).empty(); }, 3.0f));
    for (WorkerService* service : {cashier, cleaner}) {
        SCOPED_TRACE(service->ServiceID);
        WorkerNPC* candidate = Live(service).front();
        EXPECT_EQ(services->GetProperWorkerService(candidate, candidate->Brain()), service);
        // With no character given, the brain alone has to lead to the same service. That works
        // here because each kind has just one service so far.
        EXPECT_EQ(services->GetProperWorkerService(nullptr, candidate->Brain()), service);
    }
    EXPECT_EQ(services->GetProperWorkerService(nullptr, nullptr), nullptr);

    // A second service of the cashier's kind listed first: the candidate still hires its own.
    CashierWorkerService other;
    other.ServiceID = "other_cashier";
    // Sharing the cashier's brain provider makes the brain fit both services, so only the
    // character can tell them apart.
    other.brainProvider = cashier->GetBrainProvider();
    services->WorkerServices.insert(services->WorkerServices.begin(), &other);
    WorkerNPC* candidate = Live(cashier).front();
    EXPECT_EQ(services->GetProperWorkerService(candidate, candidate->Brain()), cashier);
    EXPECT_EQ(services->GetProperWorkerService(nullptr, candidate->Brain()), &other) << "the first of the brain's kind";
    // The added service is a local object, so its pointer has to leave the manager's list before
    // the test returns.
    services->WorkerServices.erase(services->WorkerServices.begin());
}

} // namespace
} // namespace shopfloor::testing
