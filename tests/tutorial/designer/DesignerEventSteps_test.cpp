/*
 * Drives the designer tutorial steps through the job manager's events and checks when they
 * complete and when they listen. Tables pair a factory for a step with the event that should
 * complete it, so one loop covers several kinds. A step goes through SetActive, the raised event
 * and HandleDone in that order, and listener counts read in between show whether it hooked in and
 * let go. The licence step can run a timed check before it listens, so its test also advances
 * time.
 */
#include <functional>
#include <string>
#include <vector>

#include "designer/DesignerWallPaintsLicenseData.h"
#include "tests/tutorial/designer/DesignerStepFixture.h"
#include "tutorial/designer/AcceptDesignerClientDialogObjective.h"
#include "tutorial/designer/AcceptDesignerOrderObjective.h"
#include "tutorial/designer/AcceptDesignerOrderRewardObjective.h"
#include "tutorial/designer/BuyPaintsLicenseObjective.h"
#include "tutorial/designer/ClaimDesignerOrderRewardObjective.h"
#include "tutorial/designer/EnterTargetRoomWhileDesigningOrderObjective.h"
#include "tutorial/designer/ExitDesignerOrderObjective.h"

namespace shopfloor::testing {
namespace {

using namespace tutorial;

// One kind of step that waits for one event of the manager.
struct EventStepCase {
    const char* name;
    std::function<PlayerObjective*(engine::World&)> make;
    // A pointer to member, since the table is built once while the manager belongs to the running
    // test; manager->*c.event gives the actual event.
    engine::Event<> DesignerJobManager::*event;
};

// The world comes in at call time instead of being captured, because the function sits in a static
// table that can outlive one test's world.
template <class T>
std::function<PlayerObjective*(engine::World&)> Make() {
    return [](engine::World& w) { return w.CreateGameObject("Step")->AddComponent<T>(); };
}

const std::vector<EventStepCase>& EventStepCases() {
    static const std::vector<EventStepCase> cases = {
        {"AcceptDesignerClientDialog", Make<AcceptDesignerClientDialogObjective>(), &DesignerJobManager::DesignerClientDialogAccepted},
        {"AcceptDesignerOrder", Make<AcceptDesignerOrderObjective>(), &DesignerJobManager::DesigningOrderAccepted},
        {"AcceptDesignerOrderReward", Make<AcceptDesignerOrderRewardObjective>(), &DesignerJobManager::DesigningOrderRewardAccepted},
        {"ClaimDesignerOrderReward", Make<ClaimDesignerOrderRewardObjective>(), &DesignerJobManager::DesigningOrderRewardClaimed},
        {"EnterTargetRoom", Make<EnterTargetRoomWhileDesigningOrderObjective>(), &DesignerJobManager::PlayerEnterTargetRoom},
        {"ExitDesignerOrder", Make<ExitDesignerOrderObjective>(), &DesignerJobManager::ExitDesignerOrder},
    };
    return cases;
}

class DesignerEventStepTest : public DesignerStepTest {};

TEST_F(DesignerEventStepTest, EachStepCompletesOnItsOwnEventOnlyAndListensOnlyUntilHandIn) {
    for (const EventStepCase& c : EventStepCases()) {
        SCOPED_TRACE(c.name);
        engine::Event<>& own = manager->*c.event;
        // Read before the step exists, so listeners already on the event don't disturb the checks:
        // with 2 beforehand, 3 are expected while the step is active and 2 again after HandleDone.
        const size_t before = own.Count();
        PlayerObjective* step = c.make(*world);
        step->SetActive();
        EXPECT_EQ(own.Count(), before + 1);
        for (const EventStepCase& other : EventStepCases()) {
            if (other.event != c.event) {
                (manager->*other.event).Raise();
            }
        }
        EXPECT_FALSE(step->IsCompleted());
        own.Raise();
        EXPECT_TRUE(step->IsCompleted());
        step->HandleDone();
        EXPECT_EQ(own.Count(), before);

        // Activated again (a later run of the same list) it listens once, and a destroyed step
        // leaves nothing behind.
        step->SetActive();
        // The second call must not add a second listener: the count stays at before + 1, not
        // before + 2. Activation also has to clear the completion of the earlier run.
        step->SetActive();
        EXPECT_EQ(own.Count(), before + 1);
        EXPECT_FALSE(step->IsCompleted());
        // Destroyed while still listening and without HandleDone, so the destruction itself has to
        // remove the listener.
        engine::Destroy(step->gameObject());
        Frames(1);
        EXPECT_EQ(own.Count(), before);
        own.Raise();
    }
}

// The accept steps hold the hand on their button from activation until the accept.
TEST_F(DesignerEventStepTest, AcceptStepsPointAtTheirButtonUntilAcceptedAndOnlyWhenAsked) {
    engine::GameObject* dialog = engine::ui::CreateCanvas("Dialog");
    engine::ui::RectTransform* button = engine::ui::RectTransform::Of(engine::ui::CreateUIObject("AcceptButton", dialog->transform()));
    // Separate from EventStepCase because make returns DesignerAcceptObjective, whose hand
    // settings are filled in below. The factories reach the world through the running test, so
    // this table stays local.
    struct Case {
        const char* name;
        std::function<DesignerAcceptObjective*()> make;
        engine::Event<> DesignerJobManager::*event;
    };
    const std::vector<Case> cases = {
        {"ClientDialog", [&] { return world->CreateGameObject("S")->AddComponent<AcceptDesignerClientDialogObjective>(); },
         &DesignerJobManager::DesignerClientDialogAccepted},
        {"Order", [&] { return world->CreateGameObject("S")->AddComponent<AcceptDesignerOrderObjective>(); },
         &DesignerJobManager::DesigningOrderAccepted},
        {"Reward", [&] { return world->CreateGameObject("S")->AddComponent<AcceptDesignerOrderRewardObjective>(); },
         &DesignerJobManager::DesigningOrderRewardAccepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerAcceptObjective* step = c.make();
        step->arrowParent = button;
        step->HandShift = {30.0f, -20.0f, 5.0f};
        step->HandRotation = {0.0f, 0.0f, 45.0f};
        step->SetActive();
        ASSERT_TRUE(HandShown());
        EXPECT_EQ(HandParent(), button->transform());
        // Only x and y of HandShift can show up here: {30, -20, 5} is expected as (30, -20).
        EXPECT_EQ(tutorialManager->GuiHand->anchoredPosition, glm::vec2(30.0f, -20.0f));
        (manager->*c.event).Raise();
        EXPECT_TRUE(step->IsCompleted());
        // The hand is put away by the accept itself, ahead of HandleDone.
        EXPECT_FALSE(HandShown());
        EXPECT_EQ(HandParent(), handHome);
        step->HandleDone();

        DesignerAcceptObjective* quiet = c.make();
        // The button is still assigned, so showArrow alone decides that no hand appears;
        // completion must not depend on it.
        quiet->showArrow = false;
        quiet->arrowParent = button;
        quiet->SetActive();
        EXPECT_FALSE(HandShown());
        (manager->*c.event).Raise();
        EXPECT_TRUE(quiet->IsCompleted());
        quiet->HandleDone();
    }
}

// Three licences cover the whole sequence: one is owned at the start, the checking step uses the
// second and the plain step the third. Each part builds on the licences owned after the one
// before, so their order matters.
TEST_F(DesignerEventStepTest, TheLicenceStepWaitsForAPurchaseUnlessASecondLicenceIsAlreadyOwned) {
    for (const char* path : {"designer/licenses/WallPaintsLicense0.json", "designer/licenses/WallPaintsLicense1.json",
                             "designer/licenses/WallPaintsLicense2.json"}) {
        auto* license = engine::Resources::Load<DesignerWallPaintsLicenseData>(path);
        ASSERT_NE(license, nullptr) << path;
        manager->wallPaintsLicenses.push_back(license);
    }
    // Asks for the count again on every pass, so it stops at the target: from none owned,
    // unlockUpTo(1) opens the first licence and passes over the other two. A failed ASSERT in here
    // leaves only the lambda, not the test.
    auto unlockUpTo = [&](int count) {
        for (DesignerWallPaintsLicenseData* license : manager->wallPaintsLicenses) {
            if (manager->GetUnlockedWallPaintsLicensesCount() < count && !license->IsUnlocked()) {
                manager->UnlockWallPaintsLicense(*license);
            }
        }
        ASSERT_EQ(manager->GetUnlockedWallPaintsLicensesCount(), count);
    };
    unlockUpTo(1);
    auto buyAnother = [&] {
        for (DesignerWallPaintsLicenseData* license : manager->wallPaintsLicenses) {
            if (!license->IsUnlocked()) {
                manager->UnlockWallPaintsLicense(*license);
                return;
            }
        }
    };

    // Handed in before its check has run, it does not start listening afterwards.
    auto* early = world->CreateGameObject("Early")->AddComponent<BuyPaintsLicenseObjective>();
    early->completeIfAlreadyOwnSecondLicense = true;
    early->SetActive();
    early->HandleDone();
    Seconds(1.5);
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 0u);

    // With the check and one licence owned: nothing a second later, then the purchase completes it.
    auto* checking = world->CreateGameObject("Checking")->AddComponent<BuyPaintsLicenseObjective>();
    checking->completeIfAlreadyOwnSecondLicense = true;
    checking->SetActive();
    // Still zero: with the flag set, listening starts only after the delayed check has found no
    // second licence.
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 0u);
    Seconds(1.1);
    EXPECT_FALSE(checking->IsCompleted());
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 1u);
    buyAnother();
    EXPECT_TRUE(checking->IsCompleted());
    checking->HandleDone();
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 0u);

    // With two owned it completes a second after activation, without a purchase.
    ASSERT_EQ(manager->GetUnlockedWallPaintsLicensesCount(), 2);
    auto* owned = world->CreateGameObject("Owned")->AddComponent<BuyPaintsLicenseObjective>();
    owned->completeIfAlreadyOwnSecondLicense = true;
    owned->SetActive();
    Seconds(0.9);
    EXPECT_FALSE(owned->IsCompleted());
    // 0.9 + 0.2 = 1.1 seconds, so the two waits bracket the moment of the check.
    Seconds(0.2);
    EXPECT_TRUE(owned->IsCompleted());
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 0u);

    // Without the check it listens at once.
    auto* plain = world->CreateGameObject("Plain")->AddComponent<BuyPaintsLicenseObjective>();
    // Two licences are owned by now, yet the step waits, because the flag keeps its default.
    // Buying the third completes it.
    plain->SetActive();
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 1u);
    buyAnother();
    EXPECT_TRUE(plain->IsCompleted());
    plain->HandleDone();
}

} // namespace
} // namespace shopfloor::testing
