#include <glm/geometric.hpp>

#include "core/save/DataSaver.h"
#include "engine/core/Log.h"
#include "tests/tutorial/steps/StoreStepFixture.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/steps/PickupFurnitureCardboxObjective.h"
#include "tutorial/steps/PickupProductCardboxObjective.h"

namespace shopfloor::testing {
namespace {

using tutorial::InteractObjective;
using tutorial::PickupFurnitureCardboxObjective;
using tutorial::PickupProductCardboxObjective;

class PickupCardboxStepsTest : public StoreStepTest {};

// Both kinds: the arrow goes to the first gathered of the two equally near boxes, picking up the
// far one completes the step too, other interactables and the other kind of box do not count.
template <class Step, class Kind, class Other>
void NearestBoxGetsTheArrowAndAnyBoxOfTheKindCompletes(PickupCardboxStepsTest& t) {
    t.BuildStepStore();
    // The player stands at the origin: two boxes 2 m away, one 5 m away, gathered as created.
    Kind* far = t.template DeliveredBox<Kind>("Far", {0.0f, 0.2f, 5.0f});
    Kind* nearFirst = t.template DeliveredBox<Kind>("NearFirst", {2.0f, 0.2f, 0.0f});
    Kind* nearSecond = t.template DeliveredBox<Kind>("NearSecond", {-2.0f, 0.2f, 0.0f});
    Other* other = t.template DeliveredBox<Other>("OtherKind", {1.0f, 0.2f, 0.0f});
    ProbeInteractable* probe = t.Target("Probe", {0.0f, 0.25f, 3.0f});
    ASSERT_LT(glm::distance(t.player->transform()->position(), nearFirst->transform()->position()),
              glm::distance(t.player->transform()->position(), far->transform()->position()));

    const size_t listenersBefore = Interactable::OnInteractionDoneStatic.Count();
    auto* step = t.template Step<Step>("Pickup");
    step->arrowPosDiff = {0.0f, 0.5f, 0.0f};
    step->SetActive();
    ASSERT_EQ(step->cardboxes.size(), 3u);
    EXPECT_EQ(step->cardboxes[0].Get(), nearFirst);
    EXPECT_EQ(step->cardboxes[1].Get(), nearSecond);
    EXPECT_EQ(step->cardboxes[2].Get(), far);
    EXPECT_EQ(step->cardboxWithArrow.Get(), nearFirst);
    ASSERT_EQ(t.ArrowTargets(), std::vector<engine::Transform*>{nearFirst->transform()});
    const glm::vec3 arrowAt = t.tutorialManager->tutorialArrows.front()->transform()->position();
    const glm::vec3 expected = InteractObjective::GetArrowPos(nearFirst, false, {0.0f, 0.5f, 0.0f});
    EXPECT_LT(glm::distance(arrowAt, expected), 1e-4f);

    probe->Interaction(t.interaction);
    other->Interaction(t.interaction);
    EXPECT_FALSE(step->IsCompleted());
    far->Interaction(t.interaction);
    EXPECT_TRUE(step->IsCompleted());
    // The step left the event when it completed.
    EXPECT_EQ(Interactable::OnInteractionDoneStatic.Count(), listenersBefore);

    step->HandleDone();
    EXPECT_TRUE(t.ArrowTargets().empty());
}

TEST_F(PickupCardboxStepsTest, ProductBoxNearestGetsTheArrowAndAnyProductBoxCompletes) {
    NearestBoxGetsTheArrowAndAnyBoxOfTheKindCompletes<PickupProductCardboxObjective, Cardbox, CardboxFurniture>(*this);
}

TEST_F(PickupCardboxStepsTest, FurnitureBoxNearestGetsTheArrowAndAnyFurnitureBoxCompletes) {
    NearestBoxGetsTheArrowAndAnyBoxOfTheKindCompletes<PickupFurnitureCardboxObjective, CardboxFurniture, Cardbox>(*this);
}

TEST_F(PickupCardboxStepsTest, WithoutArrowNoneIsShownAndHandingInLeavesOtherArrowsAlone) {
    BuildStepStore();
    Cardbox* box = DeliveredBox<Cardbox>("Box", {2.0f, 0.2f, 0.0f});
    ProbeInteractable* elsewhere = Target("Elsewhere", {0.0f, 0.25f, 3.0f});
    tutorialManager->ShowTutorialArrow({0.0f, 1.0f, 3.0f}, elsewhere->transform());
    auto* step = Step<PickupProductCardboxObjective>("Pickup");
    step->showArrow = false;
    step->SetActive();
    EXPECT_FALSE(step->cardboxWithArrow);
    box->Interaction(interaction);
    EXPECT_TRUE(step->IsCompleted());
    step->HandleDone();
    // Only a step that showed an arrow removes the arrows.
    EXPECT_EQ(ArrowTargets().size(), 1u);
}

// With no box delivered the product kind completes at once unless there are units and all are
// empty; then it waits, listening, for a box to be picked up.
TEST_F(PickupCardboxStepsTest, ProductKindWithoutBoxesCompletesAtOnceOrWaitsForTheFirstBox) {
    enum class Units { None, OneStocked, AllEmpty };
    struct Case {
        Units units;
        bool doneAtOnce;
    };
    const Case cases[] = {{Units::None, true}, {Units::OneStocked, true}, {Units::AllEmpty, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.units));
        NewWorld();
        Cupboard* empty = nullptr;
        Cupboard* stocked = nullptr;
        BuildStepStore([&] {
            if (c.units != Units::None) {
                empty = Unit("Empty", {3, 0, 3}, {GroupSpec{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
                stocked = Unit("Other", {-3, 0, 3}, {GroupSpec{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
            }
        });
        if (c.units != Units::None) {
            store->cupboards = {empty, stocked};
        }
        if (c.units == Units::OneStocked) {
            Stock(stocked->Shelves().front(), Product(1, ShelfPlacingType::Rows5xColumns4xHeight1));
        }
        const size_t listenersBefore = Interactable::OnInteractionDoneStatic.Count();
        auto* step = Step<PickupProductCardboxObjective>("Pickup");
        TutorialCallbackCounter* activated = CountCalls(step->OnStepActivate);
        // Done in an earlier activation: the activation clears the flag and raises its callbacks.
        step->Complete();
        step->SetActive();
        EXPECT_EQ(activated->hits, 1);
        EXPECT_EQ(step->IsCompleted(), c.doneAtOnce);
        EXPECT_TRUE(step->cardboxes.empty());
        if (c.doneAtOnce) {
            EXPECT_EQ(Interactable::OnInteractionDoneStatic.Count(), listenersBefore);
            continue;
        }
        // A box delivered later and picked up completes the waiting step.
        Cardbox* late = DeliveredBox<Cardbox>("Late", {1.0f, 0.2f, 0.0f});
        late->Interaction(interaction);
        EXPECT_TRUE(step->IsCompleted());
    }
}

TEST_F(PickupCardboxStepsTest, FurnitureKindWithoutBoxesLogsTheCountAndWaitsForTheFirstBox) {
    BuildStepStore();
    auto* step = Step<PickupFurnitureCardboxObjective>("Pickup");
    TutorialCallbackCounter* activated = CountCalls(step->OnStepActivate);
    step->Complete();
    engine::LogCapture log;
    step->SetActive();
    EXPECT_TRUE(log.Contains("cardboxes: 0"));
    EXPECT_EQ(activated->hits, 1);
    EXPECT_FALSE(step->IsCompleted());
    EXPECT_TRUE(ArrowTargets().empty());
    DeliveredBox<Cardbox>("Products", {1.0f, 0.2f, 0.0f})->Interaction(interaction);
    EXPECT_FALSE(step->IsCompleted());
    DeliveredBox<CardboxFurniture>("Late", {1.0f, 0.2f, 1.0f})->Interaction(interaction);
    EXPECT_TRUE(step->IsCompleted());
}

TEST_F(PickupCardboxStepsTest, BoxesOutsideTheSpawnAreasOrInactiveAreNotGatheredButStillCount) {
    BuildStepStore();
    Cardbox* loose = Box<Cardbox>(0, {1.0f, 0.2f, 0.0f}, "Loose");
    Cardbox* hidden = DeliveredBox<Cardbox>("Hidden", {1.0f, 0.2f, 1.0f});
    hidden->gameObject()->SetActive(false);
    Cardbox* shown = DeliveredBox<Cardbox>("Shown", {4.0f, 0.2f, 0.0f});
    engine::LogCapture log;
    auto* step = Step<PickupFurnitureCardboxObjective>("Furniture");
    step->SetActive();
    EXPECT_TRUE(log.Contains("cardboxes: 0"));
    step->HandleDone();

    auto* products = Step<PickupProductCardboxObjective>("Products");
    products->SetActive();
    ASSERT_EQ(products->cardboxes.size(), 1u);
    EXPECT_EQ(products->cardboxes.front().Get(), shown);
    loose->Interaction(interaction);
    EXPECT_TRUE(products->IsCompleted());
}

// Through the sequencer: a product step with nothing to do is handed in during its own
// activation and the next step becomes current, with the saved index past it.
TEST_F(PickupCardboxStepsTest, TheSequencerMovesPastAProductStepDoneInItsActivation) {
    BuildStepStore();
    auto* first = Step<PickupProductCardboxObjective>("PickupProducts");
    auto* second = Step<PickupFurnitureCardboxObjective>("PickupFurniture");
    TutorialCallbackCounter* handedIn = CountCalls(first->OnStepBecameCompleted);
    tutorialManager->PlayerObjectives = {first, second};
    const int savedBefore = saver->GetTutorialStep();
    ASSERT_EQ(savedBefore, 0);
    tutorialManager->ShowTutorial();
    EXPECT_EQ(handedIn->hits, 1);
    EXPECT_EQ(tutorialManager->currentObjective, 1);
    EXPECT_EQ(saver->GetTutorialStep(), 1);
    Seconds(0.5);
    DeliveredBox<CardboxFurniture>("Box", {1.0f, 0.2f, 0.0f})->Interaction(interaction);
    EXPECT_EQ(saver->GetTutorialStep(), 2);
    EXPECT_TRUE(tutorialManager->IsCompleted());
}

} // namespace
} // namespace shopfloor::testing
