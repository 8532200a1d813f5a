/*
 * Drives the maker's brain in a running world, from the walk to an occupied chair, through the
 * timed job, to the client leaving and the pay. Each test builds the shop first and hires a worker
 * second, because the worker's brain starts looking for a chair as soon as it works. The maker
 * tests then step the world until the brain reports Making, and compare the brain, the chair, the
 * progress bar and the saver's balances. Dollars are compared with a balance read during the job,
 * so the difference is the reward alone. The last test puts a cleaner in the same shop, where it
 * has nothing to do.
 */
#include "people/workers/WorkerBrainMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "people/workers/WorkerBrainCleaner.h"
#include "tests/people/workers/WorkerBrainFixture.h"

namespace shopfloor::testing {
namespace {

// A job chair at (-4, 6) whose worker point lies 1 m to its side, a designer client seated on it
// and waiting, and a maker hired at its spot by the wall. A job lasts 3 s.
class MakerBrainTest : public WorkerBrainTest {
public:
    // Used as both the least and the greatest job time, so the length isn't random and time limits
    // can be derived from it.
    static constexpr float kJobSeconds = 3.0f;

    // Only x and z of chairAt count, since Chair sets its own heights. The client is seated by
    // direct calls, not by walking, so even a chair off the floor gets its client. The final
    // assertion checks what a maker looks for: a seated client still waiting to be served.
    void BuildShop(glm::vec3 chairAt = {-4.0f, 0.0f, 6.0f}) {
        BuildWorkerStore([&] { chair = Chair("Chair", chairAt.x, chairAt.z); });
        makerService.MinTime = kJobSeconds;
        makerService.MaxTime = kJobSeconds;
        makerService.SpeedUpMakingPremiumPrice = 5;
        seated = Client({-4.0f, 0.0f, 4.0f});
        chair->AddIncomingClient(seated);
        chair->SitClient(seated);
        ASSERT_TRUE(chair->HasSittingClient() && chair->WaitForServe());
    }

    WorkerNPC* HireMaker() { return Worker(makerService, {4.0f, 0.0f, 6.0f}, {4.0f, 0.0f, 6.0f}); }
    // Gives null when the worker's brain is of another type.
    static WorkerBrainMaker* Brain(WorkerNPC* npc) { return dynamic_cast<WorkerBrainMaker*>(npc->Brain()); }

    bool Making(WorkerBrainMaker* brain) const { return brain->_state == WorkerBrainMaker::State::Making; }

    WorkingChairFurniture* chair = nullptr;
    StoreClient* seated = nullptr;
};

TEST_F(MakerBrainTest, AMakerServesASeatedClientWithItsProgressBarAndThePayIsBookedOnce) {
    BuildShop();
    WorkerNPC* npc = HireMaker();
    WorkerBrainMaker* brain = Brain(npc);
    ASSERT_NE(brain, nullptr);
    EXPECT_FALSE(BarShown(npc));
    // The worker point is at x = -4 + 1 = -3 and the maker starts at x = 4, so the limit has to
    // cover a walk of about 7 m.
    ASSERT_TRUE(StepUntil([&] { return Making(brain); }, 15.0f));
    EXPECT_LT(Flat(npc->transform()->position(), chair->workerPoint->position()), 0.2f);
    EXPECT_TRUE(chair->IsWorkerDoing());
    EXPECT_FALSE(chair->WaitForServe());
    EXPECT_TRUE(BarShown(npc));
    EXPECT_FLOAT_EQ(Bar(npc)->fillAmount, 0.0f);
    EXPECT_FALSE(brain->CanLayOff()) << "a started job is finished first";
    EXPECT_FALSE(npc->_walkingClient->enabled());

    const float dollars = saver->GetDollars();
    // 1.5 s of a 3 s job fills half the bar; the tolerance of 0.1 equals 0.3 s of work.
    StepSeconds(kJobSeconds / 2.0f);
    EXPECT_NEAR(Bar(npc)->fillAmount, 0.5f, 0.1f);
    ASSERT_TRUE(StepUntil([&] { return !Making(brain); }, kJobSeconds));
    EXPECT_FLOAT_EQ(saver->GetDollars() - dollars, static_cast<float>(kReward));
    EXPECT_EQ(brain->_state, WorkerBrainMaker::State::Waiting);
    EXPECT_FALSE(BarShown(npc));
    EXPECT_FALSE(chair->HasSittingClient()) << "the client got up";
    EXPECT_FALSE(brain->targetChair);
    EXPECT_TRUE(npc->_walkingClient->enabled());

    // Ending it again, or the end of the day, pays nothing more.
    brain->EndMaking();
    brain->BeforeDestroyed();
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(saver->GetDollars() - dollars, static_cast<float>(kReward));
}

TEST_F(MakerBrainTest, WhileADesignerHouseIsOpenTheJobDoesNotAdvance) {
    BuildShop();
    WorkerNPC* npc = HireMaker();
    WorkerBrainMaker* brain = Brain(npc);
    ASSERT_TRUE(StepUntil([&] { return Making(brain); }, 15.0f));
    StepSeconds(1.0f);
    designer->whileDesigningHouse = true;
    // Read after the flag is set with no frame between, so it must stay exactly equal. The 6 s
    // that follow are twice the whole job, so a running timer would have finished it.
    const float made = brain->makingTime;
    StepSeconds(2.0f * kJobSeconds);
    EXPECT_FLOAT_EQ(brain->makingTime, made);
    EXPECT_TRUE(Making(brain));
    designer->whileDesigningHouse = false;
    ASSERT_TRUE(StepUntil([&] { return !Making(brain); }, kJobSeconds));
    EXPECT_FALSE(chair->HasSittingClient());
}

TEST_F(MakerBrainTest, TheSpeedUpOfferPaysOffTheJobOnlyWithTheCostInPremium) {
    struct Case {
        const char* name;
        int premium;
        bool accept;
        bool ends;
    };
    // The price is 5: accepting with 12 leaves 7 and ends the job, accepting with 3 leaves both
    // the 3 and the job as they were, and rejecting keeps the 12.
    for (const Case c : {Case{"enough premium", 12, true, true}, Case{"too little premium", 3, true, false},
                         Case{"rejected", 12, false, false}}) {
        SCOPED_TRACE(c.name);
        BuildShop();
        WorkerNPC* npc = HireMaker();
        WorkerBrainMaker* brain = Brain(npc);
        ASSERT_TRUE(StepUntil([&] { return Making(brain); }, 15.0f));
        SetPremium(c.premium);
        ASSERT_EQ(saver->GetPremium(), c.premium);
        const float dollars = saver->GetDollars();

        npc->OnInteractionAction(interaction);
        EXPECT_TRUE(dialog->IsVisible());
        EXPECT_NE(dialog->messageLabel->text.find("<sprite=1> 5"), std::string::npos) << dialog->messageLabel->text;
        EXPECT_TRUE(interaction->IsInputLocked());
        EXPECT_FALSE(npc->CanInteract);
        const float made = brain->makingTime;
        StepSeconds(1.0f);
        EXPECT_FLOAT_EQ(brain->makingTime, made) << "the job waits for the answer";

        Press(c.accept ? dialog->acceptButton : dialog->rejectButton);
        // Outlasts the dialog's hide animation of 0.1 s, so it counts as hidden afterwards.
        StepSeconds(0.2f);
        EXPECT_FALSE(dialog->IsVisible());
        EXPECT_FALSE(interaction->IsInputLocked());
        EXPECT_TRUE(npc->CanInteract);
        EXPECT_FALSE(brain->pause);
        EXPECT_EQ(saver->GetPremium(), c.ends ? c.premium - 5 : c.premium);
        EXPECT_EQ(Making(brain), !c.ends);
        EXPECT_FLOAT_EQ(saver->GetDollars() - dollars, c.ends ? static_cast<float>(kReward) : 0.0f);
        if (c.premium < 5 && c.accept) {
            EXPECT_TRUE(HintShown());
            EXPECT_EQ(HintText(), "Not enough <sprite=1>") << "the player is told why";
        }
        // A job not paid off runs to its end and pays then, once.
        ASSERT_TRUE(StepUntil([&] { return !Making(brain); }, kJobSeconds + 1.0f));
        // Measured from before the offer, so a row that was paid off at once must still show 50
        // here, not 100.
        EXPECT_FLOAT_EQ(saver->GetDollars() - dollars, static_cast<float>(kReward));
        // Also runs after the last row, which leaves a freshly set up world for the test's own
        // TearDown.
        Restart();
    }
}

TEST_F(MakerBrainTest, ASpeedUpQuestionOutlivingItsWorkerPaysNothing) {
    BuildShop();
    WorkerNPC* npc = HireMaker();
    WorkerBrainMaker* brain = Brain(npc);
    ASSERT_TRUE(StepUntil([&] { return Making(brain); }, 15.0f));
    SetPremium(20);
    const int premium = saver->GetPremium();
    const float dollars = saver->GetDollars();
    npc->OnInteractionAction(interaction);
    ASSERT_TRUE(dialog->IsVisible());
    // A copy of the handler, so it can still be called once the dialog has closed and the worker
    // is gone.
    const auto accept = dialog->context.OnAccept;

    // The day ends with the question open: the job is booked as done once and the question goes.
    npc->DestroyInstant();
    Frames(1);
    StepSeconds(0.2f);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FLOAT_EQ(saver->GetDollars() - dollars, static_cast<float>(kReward));
    EXPECT_FALSE(interaction->IsInputLocked());
    ASSERT_TRUE(accept);
    // With 20 premium the price of 5 is affordable, so an unchanged balance shows that the late
    // answer was ignored, not that funds were short.
    accept();
    EXPECT_EQ(saver->GetPremium(), premium);
    EXPECT_FLOAT_EQ(saver->GetDollars() - dollars, static_cast<float>(kReward));
}

TEST_F(MakerBrainTest, AMakerWhoseWalkCannotStartLetsTheChairGoAndTriesAgainLater) {
    // Beyond the floor: no walk reaches the chair or any point near it.
    BuildShop({0.0f, 0.0f, 40.0f});
    WorkerNPC* npc = HireMaker();
    WorkerBrainMaker* brain = Brain(npc);
    Frames(2);
    EXPECT_TRUE(Logged("path found: False"));
    EXPECT_FALSE(brain->targetChair) << "the unreachable chair is let go";
    EXPECT_EQ(brain->_state, WorkerBrainMaker::State::Waiting);

    // The chair comes back within reach: a later step takes it.
    chair->transform()->SetPosition({-4.0f, 0.4f, 6.0f});
    chair->workerPoint->SetPosition({-3.0f, 0.0f, 6.0f});
    // The test never calls the brain here: the client is still seated, and the brain has to find
    // the chair again in its own updates.
    ASSERT_TRUE(StepUntil([&] { return Making(brain); }, 15.0f));
    EXPECT_EQ(brain->targetChair.Get(), chair);
}

TEST_F(MakerBrainTest, AHiredCleanerGoesToItsSpotAndStaysThereReadyToBeLaidOff) {
    BuildShop();
    WorkerNPC* npc = Worker(cleanerService, {0.0f, 0.0f, -4.0f}, {6.0f, 0.0f, 2.0f});
    auto* brain = dynamic_cast<WorkerBrainCleaner*>(npc->Brain());
    ASSERT_NE(brain, nullptr);
    // Being near the spot isn't enough; the walk must also have stopped checking for its
    // destination, which shows that the arrival was handled.
    ASSERT_TRUE(StepUntil([&] { return Flat(npc->transform()->position(), {6.0f, 0.0f, 2.0f}) < 0.15f &&
                                       !npc->_walkingClient->checkDestinationReached; }, 15.0f));
    StepSeconds(2.0f);
    EXPECT_EQ(brain->_state, WorkerBrainCleaner::State::Waiting);
    EXPECT_TRUE(brain->CanLayOff());
    EXPECT_FALSE(BarShown(npc));
    EXPECT_FALSE(chair->IsWorkerDoing()) << "the cleaner finds no chair to clean";
    // Its bar never divides by the unset cleaning time; a job never started is never ended.
    brain->cleaningTime = 1.0f;
    brain->UpdateWorkProgress();
    EXPECT_FLOAT_EQ(Bar(npc)->fillAmount, 0.0f);
    brain->EndCleaning();
    EXPECT_EQ(brain->_state, WorkerBrainCleaner::State::Waiting);
    EXPECT_FALSE(brain->StartMoveToNewTargetChair());
}

} // namespace
} // namespace shopfloor::testing
