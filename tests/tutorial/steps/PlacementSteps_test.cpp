/*
 * Runs the tutorial steps about filling shelves, setting furniture in place and opening price
 * labels against a small built store. A test calls BuildUnits, creates a step with its required
 * ids or types, activates it, and then acts through the game objects: a box places items, a piece
 * is set on place, a label is interacted with. The step hears of the action and completes itself,
 * and HandleDone then hands it in. Activation has to come before the action, since that is when a
 * step picks its arrow target and starts its count.
 */
#include <memory>

#include "core/FurnitureManager.h"
#include "engine/core/Log.h"
#include "store/furniture/DecorationFurniture.h"
#include "tests/tutorial/steps/StoreStepFixture.h"
#include "tutorial/steps/InteractWithPriceLabel.h"
#include "tutorial/steps/PlaceProductsOnCupboardShelfObjective.h"
#include "tutorial/steps/PutConcreteFurnitureObjective.h"
#include "tutorial/steps/PutDecorationObjective.h"
#include "tutorial/steps/PutFurnitureObjective.h"
#include "tutorial/steps/PutProductOnStorageFurnitureObjective.h"

namespace shopfloor::testing {
namespace {

using PT = ShelfPlacingType;
using tutorial::InteractWithPriceLabel;
using tutorial::PlaceProductsOnCupboardShelfObjective;
using tutorial::PutConcreteFurnitureObjective;
using tutorial::PutDecorationObjective;
using tutorial::PutFurnitureObjective;
using tutorial::PutProductOnStorageFurnitureObjective;

// One group of two shelves, so that a unit built from it answers both Shelves()[0] and
// Shelves()[1], which the shelf tests index directly.
const std::vector<GroupSpec> kTwoShelves = {GroupSpec{{{PT::Rows5xColumns4xHeight1, 6}}, {{PT::Rows5xColumns4xHeight1, 6}}}};

class PlacementStepsTest : public StoreStepTest {
public:
    // Two listed units, the second in save slot 3.
    void BuildUnits() {
        BuildStepStore([&] {
            first = Unit("First", {3, 0, 3}, kTwoShelves);
            second = Unit("Second", {-3, 0, 3}, kTwoShelves);
        });
        store->cupboards = {first, second};
        // The shelf step looks its arrow target up by this id: requiredCupboardId 3 finds the
        // second unit, while 42 finds neither.
        second->SetFurnitureId(3);
        butter = BoxedProduct(1);
    }

    // A box of `count` products of pd, open in the player's hands.
    Cardbox* OpenBoxInHands(ProductData* pd, int count) {
        // The box is filled first, then grabbed, and opened only after two frames in the hands;
        // callers can place items from it straight away.
        Cardbox* box = Box(count, {0, 0.6f, 1.0f}, "Box");
        box->Init(pd, count, true);
        box->Grab(true);
        Frames(2);
        box->Open();
        return box;
    }

    // A decoration piece of the catalogue id, standing in the store.
    DecorationFurniture* Decoration(int id) {
        // The piece keeps a pointer to its data, so the data belongs to the fixture and outlives
        // this call.
        auto& data = Own<FurnitureData>();
        data.productId = id;
        data.storageType = StorageType::None;
        engine::GameObject* go = world->CreateGameObject("Decoration" + std::to_string(id));
        go->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        auto* piece = go->AddComponent<DecorationFurniture>();
        piece->furnitureData = &data;
        return piece;
    }

    // Null until BuildUnits has run, so each test calls it first.
    Cupboard* first = nullptr;
    Cupboard* second = nullptr;
    ProductData* butter = nullptr;
};

TEST_F(PlacementStepsTest, FourProductsOnAnyShelvesCompleteTheShelfStep) {
    BuildUnits();
    // The required count is left at its default, which is 4. The unit id steers only the arrow:
    // products placed on the first unit count just as well.
    auto* step = Step<PlaceProductsOnCupboardShelfObjective>("Place");
    step->requiredCupboardId = 3;
    step->SetActive();
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{second->transform()});

    // Six products cover the five placements below: three, then the one that completes the step,
    // then one after hand-in.
    Cardbox* box = OpenBoxInHands(butter, 6);
    const std::vector<Shelf*> shelves = {first->Shelves()[0], second->Shelves()[1], first->Shelves()[1]};
    for (Shelf* shelf : shelves) {
        ASSERT_TRUE(box->PlaceItem(shelf));
    }
    EXPECT_EQ(step->doneCount, 3);
    EXPECT_FALSE(step->IsCompleted());
    ASSERT_TRUE(box->PlaceItem(second->Shelves()[0]));
    EXPECT_TRUE(step->IsCompleted());

    // Attached after completion, so the one hit counted below comes from HandleDone and not from
    // the step completing.
    TutorialCallbackCounter* handedIn = CountCalls(step->OnStepBecameCompleted);
    step->HandleDone();
    EXPECT_EQ(handedIn->hits, 1);
    EXPECT_TRUE(ArrowTargets().empty());
    // No longer listening: the count stays.
    ASSERT_TRUE(box->PlaceItem(second->Shelves()[0]));
    EXPECT_EQ(step->doneCount, 4);
}

TEST_F(PlacementStepsTest, AShelfStepRestartsItsCountAndAnUnknownUnitIdShowsNoArrow) {
    BuildUnits();
    auto* step = Step<PlaceProductsOnCupboardShelfObjective>("Place");
    step->requiredCupboardId = 42;
    step->requiredCount = 2;
    step->SetActive();
    EXPECT_TRUE(ArrowTargets().empty());
    Cardbox* box = OpenBoxInHands(butter, 6);
    // One of the two required products is now placed. Had the second activation kept it, the next
    // placement would already complete the step; with the count back at 0 it takes two more.
    ASSERT_TRUE(box->PlaceItem(first->Shelves()[0]));
    // Activated again (a new run of the step): the count starts over.
    step->SetActive();
    EXPECT_EQ(step->doneCount, 0);
    ASSERT_TRUE(box->PlaceItem(first->Shelves()[0]));
    EXPECT_FALSE(step->IsCompleted());
    ASSERT_TRUE(box->PlaceItem(first->Shelves()[0]));
    EXPECT_TRUE(step->IsCompleted());
}

TEST_F(PlacementStepsTest, AProductCountsOnlyOnAUnitOfAnAllowedStorageType) {
    BuildUnits();
    // Giving the second unit fridge data is what makes it an allowed place; the first unit keeps
    // the data it was built with.
    auto& fridgeData = Own<FurnitureData>();
    fridgeData.productId = 8;
    fridgeData.storageType = StorageType::Fridge;
    second->furnitureData = &fridgeData;
    ProductData* milk = BoxedProduct(2, PT::Rows5xColumns4xHeight1, StorageType::Fridge);

    auto* step = Step<PutProductOnStorageFurnitureObjective>("Storage");
    // Matching one entry is enough: the unit below is a fridge and no coffee robot is involved.
    step->allowedTypes = {StorageType::Fridge, StorageType::CoffeeRobot};
    EXPECT_TRUE(Problems(step).empty());
    step->SetActive();
    Cardbox* butterBox = OpenBoxInHands(butter, 2);
    ASSERT_TRUE(butterBox->PlaceItem(first->Shelves()[0]));
    EXPECT_FALSE(step->IsCompleted());
    // The butter box is let go before the next box is taken into the hands.
    butterBox->Grab(false);
    Cardbox* milkBox = OpenBoxInHands(milk, 2);
    ASSERT_TRUE(milkBox->PlaceItem(second->Shelves()[0]));
    EXPECT_TRUE(step->IsCompleted());

    step->allowedTypes.clear();
    EXPECT_EQ(Problems(step), std::vector<std::string>{"allowedTypes is empty"});
}

// The three furniture-placement kinds, each with the piece that completes it and one that does not.
TEST_F(PlacementStepsTest, EachFurniturePlacementKindCompletesOnlyOnItsPiece) {
    BuildUnits();
    DecorationFurniture* plant = Decoration(24);
    first->furnitureData = furniture; // catalogue id 7
    auto* anyOf = Step<PutFurnitureObjective>("AnyOf");
    anyOf->acceptableProductIds = {5, 7};
    auto* concrete = Step<PutConcreteFurnitureObjective>("Concrete");
    concrete->requiredId = 24;
    auto* decoration = Step<PutDecorationObjective>("Decoration");
    struct Case {
        tutorial::PlayerObjective* step;
        Furniture* ignored;
        Furniture* completes;
    };
    // The first step accepts id 5 or 7, so the plant with id 24 leaves it open and the unit with
    // id 7 completes it. The second wants exactly 24, which turns the roles round. The third has
    // no id to set and takes the decoration piece.
    const Case cases[] = {{anyOf, plant, first}, {concrete, first, plant}, {decoration, first, plant}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step->gameObject()->name);
        c.step->SetActive();
        // The same two pieces are set in place again in each round, so a step has to react to a
        // piece that was already placed before.
        c.ignored->SetOnPlace();
        EXPECT_FALSE(c.step->IsCompleted());
        c.completes->SetOnPlace();
        EXPECT_TRUE(c.step->IsCompleted());
        TutorialCallbackCounter* handedIn = CountCalls(c.step->OnStepBecameCompleted);
        c.step->HandleDone();
        EXPECT_EQ(handedIn->hits, 1);
    }
}

TEST_F(PlacementStepsTest, FurnitureStepsReportIdsTheCatalogueLacks) {
    BuildUnits();
    auto* anyOf = Step<PutFurnitureObjective>("AnyOf");
    auto* concrete = Step<PutConcreteFurnitureObjective>("Concrete");
    concrete->requiredId = 24;
    // An empty list is a fault of the step itself and is reported with no catalogue present,
    // unlike an unknown id.
    EXPECT_EQ(Problems(anyOf), std::vector<std::string>{"acceptableProductIds is empty"});
    // Without a furniture catalogue only the empty list can be told.
    anyOf->acceptableProductIds = {99};
    EXPECT_TRUE(Problems(anyOf).empty());
    EXPECT_TRUE(Problems(concrete).empty());

    auto* catalogue = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
    auto& bench = Own<FurnitureData>();
    bench.productId = 24;
    // The known ids are now 7 among the furniture and 24 among the decorations, so 99 is in
    // neither list.
    catalogue->AllFurnitureData = {furniture};
    catalogue->AllDecorationData = {&bench};
    EXPECT_EQ(Problems(anyOf), std::vector<std::string>{"acceptableProductIds: no furniture item has any of these ids"});
    // A single known id clears the report, even next to the unknown 99.
    anyOf->acceptableProductIds = {99, 7};
    EXPECT_TRUE(Problems(anyOf).empty());
    // Id 24 exists only among the decorations, so this passes because that list is searched too.
    EXPECT_TRUE(Problems(concrete).empty());
    concrete->requiredId = 25;
    EXPECT_EQ(Problems(concrete), std::vector<std::string>{"requiredId: no furniture item has id 25"});
}

TEST_F(PlacementStepsTest, OpeningAnyPriceLabelCompletesTheLabelStepWithTheArrowOnTheFirst) {
    BuildUnits();
    ProductData* cereal = Product(2, PT::Rows5xColumns4xHeight1);
    // Stocking a shelf brings up its price label, so two stocked shelves give the two instances.
    Stock(first->Shelves()[0], butter);
    Stock(second->Shelves()[0], cereal);
    ASSERT_EQ(PriceLabel::Instances().size(), 2u);
    PriceLabel* firstLabel = PriceLabel::Instances()[0];
    PriceLabel* secondLabel = PriceLabel::Instances()[1];

    auto* step = Step<InteractWithPriceLabel>("Label");
    TutorialCallbackCounter* activated = CountCalls(step->OnStepActivate);
    step->SetActive();
    EXPECT_EQ(activated->hits, 1);
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{firstLabel->transform()});
    engine::LogCapture log;
    // The label without the arrow is used on purpose: the arrow is a hint and does not limit which
    // label counts.
    secondLabel->Interaction(interaction);
    EXPECT_TRUE(step->IsCompleted());
    EXPECT_EQ(log.Count("Current tutorial step interaction!"), 1);
    step->HandleDone();
    EXPECT_TRUE(ArrowTargets().empty());
    // The step is already completed, so its flag could not show a second reaction; the unchanged
    // number of log lines does.
    firstLabel->Interaction(interaction);
    EXPECT_EQ(log.Count("Current tutorial step interaction!"), 1);
}

TEST_F(PlacementStepsTest, WithoutLabelsTheLabelStepShowsNoArrowButStillCompletes) {
    BuildUnits();
    auto* step = Step<InteractWithPriceLabel>("Label");
    step->SetActive();
    EXPECT_TRUE(ArrowTargets().empty());
    // The label appears only after activation, so the step cannot depend on the labels it found at
    // that moment.
    Stock(first->Shelves()[0], butter);
    ASSERT_EQ(PriceLabel::Instances().size(), 1u);
    PriceLabel::Instances()[0]->Interaction(interaction);
    EXPECT_TRUE(step->IsCompleted());
}

} // namespace
} // namespace shopfloor::testing
