/*
 * Runs the objectives that complete on a count or on something turning up: actions done, checkouts
 * booked, and an object of a class appearing under a parent. The first two listen to events of the
 * store, the last one polls while it is active. Tests start a lesson, raise the event or deliver a
 * box, then read the steps handed in, the arrows and hand shown, and whether listening or polling
 * has ended. Saved values and shown actions are set before the start, because activation reads
 * them.
 */
#include "tests/tutorial/objectives/ObjectiveFixture.h"

#include <string>
#include <vector>

#include "core/catalogue/ActionData.h"
#include "tutorial/objectives/ActioneDoneObjective.h"
#include "tutorial/objectives/CheckoutObjective.h"
#include "tutorial/objectives/HasObjectsOfType.h"

namespace shopfloor::testing {
namespace {

using namespace shopfloor::tutorial;

class CountingObjectivesTest : public ObjectiveTest {
protected:
    void SetUp() override {
        ObjectiveTest::SetUp();
        BuildObjectiveStore([&] {
            MakeHand();
            unit = Unit("Unit", {3, 0, 0}, {GroupSpec{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
        });
        // A shelf arrow is looked for among the store's cupboards, so the unit has to be
        // registered there as well as built.
        store->AddNewFurnitureIfNeeded(unit);
    }

    // Looks up the real action asset of a type, so that the screen shows the same data the game
    // uses.
    const ActionData* Shipped(ActionType type) const {
        for (const ActionData* action : interaction->objectActions) {
            if (action->actionType == type) {
                return action;
            }
        }
        // This records a failure without leaving the function; the fatal assertions of GoogleTest
        // cannot be used in a function that returns a value.
        ADD_FAILURE() << "no shipped action";
        return nullptr;
    }

    // The store's checkout as the game manager books one: the saved count first, then the event.
    void Checkout() {
        saver->IncreaseCheckouts();
        // The step reads the saved count when this event arrives. Raised before the increase, it
        // would see 19 at the twentieth checkout and stay open.
        gm->OnCheckoutDone.Raise();
    }

    Cupboard* unit = nullptr;
};

TEST_F(CountingObjectivesTest, OnlyTheConfiguredActionCountsUpToActionsNumber) {
    auto* step = Step<ActioneDoneObjective>("PutThree");
    step->ActionType = ActionType::PUT_ON;
    step->ActionsNumber = 3;
    StartLesson({step});

    // The counter goes 1, 1, 2 over these three events: PICK_UP is ignored, so the step is still
    // open afterwards.
    interaction->OnActionDone.Raise(ActionType::PUT_ON);
    interaction->OnActionDone.Raise(ActionType::PICK_UP);
    interaction->OnActionDone.Raise(ActionType::PUT_ON);
    EXPECT_EQ(step->actionsDoneCounter, 2);
    EXPECT_EQ(HandedIn(), 0);
    interaction->OnActionDone.Raise(ActionType::PUT_ON);
    EXPECT_EQ(HandedIn(), 1);
    // The counter stays at 3 because a step that is done no longer listens.
    interaction->OnActionDone.Raise(ActionType::PUT_ON);
    EXPECT_EQ(step->actionsDoneCounter, 3);
    EXPECT_EQ(HandedIn(), 1);
}

TEST_F(CountingObjectivesTest, TheHandPointsAtTheShownButtonOfTheActionAndGoesAtTheHandIn) {
    // PUT_ON is second in the list, so its button is index 1. The list is a named local because
    // the screen is given its address.
    const ActionList offered = {Shipped(ActionType::PICK_UP), Shipped(ActionType::PUT_ON)};
    actionsScreen->ShowActions(&offered);
    auto* step = Step<ActioneDoneObjective>("PutOne");
    step->ActionType = ActionType::PUT_ON;
    step->showHand = true;
    step->handShift = {10.0f, 20.0f, 0.0f};
    StartLesson({step});

    EXPECT_EQ(HandParent(), actionsScreen->ActionButtons[1]->transform());
    auto* canvas = lesson->GuiHand->GetComponent<engine::ui::Canvas>();
    // Over an action button the hand sorts on its own, so that it is not drawn beneath the
    // actions.
    EXPECT_TRUE(canvas->overrideSorting);
    interaction->OnActionDone.Raise(ActionType::PUT_ON);
    EXPECT_EQ(HandParent(), nullptr);
}

TEST_F(CountingObjectivesTest, NoShownButtonOfTheActionShowsNoHand) {
    // The step below wants THROW, which is not on the screen, so there is no button for the hand
    // to point at.
    const ActionList offered = {Shipped(ActionType::PICK_UP)};
    actionsScreen->ShowActions(&offered);
    auto* step = Step<ActioneDoneObjective>("Throw");
    step->ActionType = ActionType::THROW;
    step->showHand = true;
    StartLesson({step});
    EXPECT_EQ(HandParent(), nullptr);
}

TEST_F(CountingObjectivesTest, ArrowsGoOnTheListedObjectsOrElseOnTheFirstShelf) {
    ProbeInteractable* a = Target("A", {-1, 1, 2});
    ProbeInteractable* b = Target("B", {1, 1, 2});
    auto* listed = Step<ActioneDoneObjective>("Listed");
    listed->interactablesToShowArrow = {a, b};
    // Set on purpose along with the list: listed objects take precedence, so no shelf arrow may
    // appear beside the two.
    listed->showArrowOnFurniture = true;
    auto* shelfStep = Step<ActioneDoneObjective>("OnShelf");
    shelfStep->showArrowOnFurniture = true;
    shelfStep->forceUseTargetTransformPosition = true;
    shelfStep->arrowOffset = {0.0f, 0.5f, 0.0f};
    // Neither step sets an action or a number, so one PICK_UP is enough to finish the first.
    StartLesson({listed, shelfStep});

    EXPECT_EQ(ArrowTargets(), (std::vector<engine::Transform*>{a->transform(), b->transform()}));
    interaction->OnActionDone.Raise(ActionType::PICK_UP);
    EXPECT_TRUE(lesson->tutorialArrows.empty());

    // Time for the second step to become active and put up its own arrow.
    Seconds(0.3);
    Shelf* shelf = unit->Shelves().front();
    // Ends the test on a mismatch, since the check below reads the first arrow by index.
    ASSERT_EQ(ArrowTargets(), std::vector<engine::Transform*>{shelf->transform()});
    EXPECT_NEAR(glm::distance(lesson->tutorialArrows[0]->transform()->position(),
                              shelf->transform()->position() + glm::vec3(0.0f, 0.5f, 0.0f)),
                0.0f, 1e-4f);
}

TEST_F(CountingObjectivesTest, AStoreWithoutCupboardsShowsNoShelfArrow) {
    // Emptied before the start, when the step would pick its shelf. The missing arrow must not
    // keep the action from counting.
    store->cupboards.clear();
    auto* step = Step<ActioneDoneObjective>("OnShelf");
    step->showArrowOnFurniture = true;
    StartLesson({step});
    EXPECT_TRUE(lesson->tutorialArrows.empty());
    interaction->OnActionDone.Raise(ActionType::PICK_UP);
    EXPECT_EQ(HandedIn(), 1);
}

TEST_F(CountingObjectivesTest, TheCheckoutTextShowsTheProgressAndTheTargetCountCompletes) {
    // Two short of the preset target of 20, so the first checkout changes only the text and the
    // second completes the step.
    saver->data.Set("PlayerData", "Player", saver->checkoutsField, int32_t{18});
    auto* step = Step<CheckoutObjective>("Serve");
    step->SetDescriptionKey("TUTORIAL_SERVE");
    // Others listen to this event too, so the end of the test compares with the count before the
    // start and not with zero.
    const size_t others = gm->OnCheckoutDone.Count();
    StartLesson({step});

    EXPECT_EQ(step->GetDesctiption(), L("TUTORIAL_SERVE") + " 18/20");
    Checkout();
    EXPECT_EQ(HandedIn(), 0);
    EXPECT_EQ(step->GetDesctiption(), L("TUTORIAL_SERVE") + " 19/20");
    Checkout();
    EXPECT_EQ(HandedIn(), 1);
    EXPECT_EQ(gm->OnCheckoutDone.Count(), others);
}

TEST_F(CountingObjectivesTest, ACountReachedBeforeCompletesAtTheNextCheckoutNotAtActivation) {
    // The target is compared with the store's total, not with checkouts made during the step. 25
    // is past 3 already, but the comparison waits for the next event.
    saver->data.Set("PlayerData", "Player", saver->checkoutsField, int32_t{25});
    auto* step = Step<CheckoutObjective>("Serve");
    step->CheckoutsNumber = 3;
    StartLesson({step});
    Seconds(2.0);
    EXPECT_EQ(HandedIn(), 0);
    Checkout();
    EXPECT_EQ(HandedIn(), 1);
}

TEST_F(CountingObjectivesTest, AnObjectOfTheClassUnderTheParentIsFoundWithinOnePoll) {
    auto* step = Step<HasObjectsOfType>("BoxArrived");
    step->Parent = spawner->transform();
    // Attached before the start, because the callback is raised while the step becomes active.
    TutorialCallbackCounter* activated = CountCalls(step->OnStepActivate);
    StartLesson({step});
    EXPECT_EQ(activated->hits, 1);
    EXPECT_TRUE(step->checking);

    // An inactive one and one of another class do not count.
    DeliveredBox<Cardbox>("HiddenBox", {5, 0.3f, 4})->gameObject()->SetActive(false);
    DeliveredBox<CardboxFurniture>("FurnitureBox", {4, 0.3f, 4});
    Seconds(1.0);
    EXPECT_EQ(HandedIn(), 0);

    DeliveredBox<Cardbox>("Box", {6, 0.3f, 4});
    const double added = engine::Time::time;
    // The limit of one second ends the loop if the box is not found, so a broken search fails the
    // test instead of hanging it.
    while (HandedIn() == 0 && engine::Time::time - added < 1.0) {
        Frames(1);
    }
    EXPECT_EQ(HandedIn(), 1);
    // A box that arrives just after a poll waits for nearly the whole interval, plus the frame in
    // which the poll runs. The last term allows for rounding.
    EXPECT_LE(engine::Time::time - added, step->timeoutCheck + kFrame + 1e-6);
    EXPECT_FALSE(step->checking);
}

// An unknown class or a missing parent cannot ever be found: reported and handed in a frame later
// instead of polling for ever.
TEST_F(CountingObjectivesTest, NothingToLookForIsHandedInOneFrameLater) {
    struct Case {
        const char* name;
        const char* typeName;
        bool parent;
        const char* logged;
    };
    for (const Case& c : {Case{"unknown class", "NoSuchBox", true, "names no component class"},
                          Case{"no parent", "Cardbox", false, "Parent is missing"}}) {
        SCOPED_TRACE(c.name);
        auto* step = Step<HasObjectsOfType>("Look");
        step->TypeName = c.typeName;
        if (c.parent) {
            step->Parent = spawner->transform();
        }
        // The step is made current by hand and activated directly. StartLesson would check the
        // authored fields first and hand the step in before its own activation could be seen.
        lesson->PlayerObjectives = {step};
        lesson->currentObjective = 0;
        // Set back for the second pass, because the first one has handed in a step.
        saver->data.Set("PlayerData", "Player", "TutorialStep", int32_t{0});
        engine::LogCapture log;
        step->SetActive();
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(step->checking);
        // The problem is logged at once, but the hand-in waits for the frame after, outside the
        // activation.
        EXPECT_EQ(HandedIn(), 0);
        Frames(1);
        EXPECT_EQ(HandedIn(), 1);
    }
}

} // namespace
} // namespace shopfloor::testing
