/*
 * A world built by the layout fixture is driven through the clock's event, the saver, the
 * interaction system and direct calls on the environment, and the outcome is read off lights,
 * boxes, label colliders and transforms. BuildLayout comes first in a test: objects made in its
 * callback join the creation batch, and the save is loaded before it returns. Box tests pass
 * records through the saver, so one call writes them and a later one turns them back into boxes.
 * Label tests hinge on the event raised when the hands empty, which the environment answers by
 * switching the label colliders back on. Destruction takes effect at the end of a frame, so a
 * frame is run before its result is checked.
 */
#include "tests/store/layout/LayoutFixture.h"

#include <cmath>
#include <functional>

#include "core/GameTimeManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "core/catalogue/ProductData.h"
#include "engine/ui/Text.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/shelves/PriceLabel.h"

namespace shopfloor::testing {
namespace {

// ---- Day lights -----------------------------------------------------------------------------------

struct LightReport {
    // Share of the day that has passed, as handed to the clock's event: 0 is the start and 1 the
    // end.
    float fraction;
    // The lights after the report.
    float kelvin;
    // From 0.5 to 1 the expected values fall in a straight line. At 0.9 a fifth of the afternoon
    // is left, giving 3.0 * 0.2 = 0.6 here, 2.0 * 0.2 = 0.4 for the second light and 3000 + 2000 *
    // 0.2 = 3400 for the temperature.
    float mainIntensity;
    float secondIntensity;
};

// The rows form one sequence on one environment, so their order matters: a skipped report is
// recognised by the lights keeping the values of the row before. Applied afresh, 0.755 would give
// 3980 and 0.76 would give 3960 instead of 4000, well outside the tolerance. The last row drops
// from 1.0 to 0.2, so a step backwards has to count as a change too.
TEST_F(LayoutTest, TheStoreLightsDimThroughTheAfternoonInStepsAboveOneHundredthOfTheDay) {
    engine::Light* mainLight = nullptr;
    engine::Light* secondLight = nullptr;
    GameTimeManager* clock = nullptr;
    BuildLayout([&] {
        clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
        mainLight = world->CreateGameObject("MainLight")->AddComponent<engine::Light>();
        secondLight = world->CreateGameObject("SecondLight")->AddComponent<engine::Light>();
        // Values no report produces: an unchanged light keeps them.
        mainLight->colorTemperature = 6570.0f;
        mainLight->intensity = 7.0f;
        secondLight->intensity = 7.0f;
        env->MainLight = mainLight;
        env->SecondLight = secondLight;
    });
    // Reports go through the clock's event, as the running day sends them.
    const std::vector<LightReport> reports = {
        {0.01f, 6570.0f, 7.0f, 7.0f},   // exactly 0.01 from the start: nothing
        {0.3f, 5000.0f, 3.0f, 2.0f},    // morning: day values
        {0.5f, 5000.0f, 3.0f, 2.0f},    // midday: still day values
        {0.75f, 4000.0f, 1.5f, 1.0f},   // halfway through the afternoon
        {0.755f, 4000.0f, 1.5f, 1.0f},  // less than a hundredth later: nothing
        {0.76f, 4000.0f, 1.5f, 1.0f},   // a hundredth after 0.75 (in single precision): nothing
        {0.9f, 3400.0f, 0.6f, 0.4f},
        {1.0f, 3000.0f, 0.0f, 0.0f},    // the day's end: night temperature, dark
        {0.2f, 5000.0f, 3.0f, 2.0f},    // the next day starts bright again
    };
    for (const LightReport& r : reports) {
        SCOPED_TRACE(r.fraction);
        // No frame runs between the report and the checks, so the lights have to be set while the
        // event is being raised.
        clock->OnDayTimeChanged.Raise(r.fraction);
        EXPECT_NEAR(mainLight->colorTemperature, r.kelvin, 0.01f);
        EXPECT_NEAR(mainLight->intensity, r.mainIntensity, 1e-4f);
        EXPECT_NEAR(secondLight->intensity, r.secondIntensity, 1e-4f);
    }
}

// ---- Saving and restoring boxes -------------------------------------------------------------------

// A body far from everything, falling freely: its speed tells how many physics steps ran.
struct StepProbe {
    engine::Rigidbody* body = nullptr;
    // Vertical velocity at the last Mark, the zero point from which Steps counts.
    float before = 0.0f;
    void Mark() { before = body->velocity().y; }
    // Divides the speed gained since Mark by the speed one step adds, and rounds away float error.
    // With gravity at 9.81 and a fixed step of 0.02, a step adds 0.1962, so a gain of 9.81 reads
    // as 50 steps. The result holds as long as gravity alone acts on the body.
    int Steps() const {
        const float perStep = std::abs(engine::Physics::gravity().y) * engine::Time::fixedDeltaTime;
        return static_cast<int>(std::lround((before - body->velocity().y) / perStep));
    }
};

// One entry of savedHeights makes one box, and relocated is read with the same index, so both
// lists need the same length.
struct HeightCase {
    std::vector<float> savedHeights;
    // Whether each box comes back in the safe box.
    std::vector<bool> relocated;
    // Physics steps expected during the load: 50, plus 30 for each relocated box. Two relocated
    // boxes give 50 + 2 * 30 = 110.
    int steps;
};

class CardboxRestore : public LayoutTest, public ::testing::WithParamInterface<HeightCase> {};

// Both ends of the height range are excluded: 0.0 and 1.5 are moved while 1.49 stays. The physics
// runs inside LoadCardboxes itself, since the test lets no frame pass between marking the probe
// and counting its steps.
TEST_P(CardboxRestore, HeightsOutsideTheGateGoToTheSafeBoxAndEachAddsThirtyStepsToTheFinalFifty) {
    const HeightCase& c = GetParam();
    StepProbe probe;
    BuildLayout([&] {
        engine::GameObject* go = world->CreateGameObject("Probe");
        // High enough that the probe meets nothing during the longest case, and far to the side of
        // the boxes; a collision would spoil the step count.
        go->transform()->SetPosition({-100.0f, 500.0f, -100.0f});
        probe.body = go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::BoxCollider>();
    });
    FurnitureData* item = Item(3, FurnitureBoxTemplate());
    std::vector<CardboxDatabox> records;
    for (size_t i = 0; i < c.savedHeights.size(); ++i) {
        // Boxes stand 2 apart along x and are 0.4 wide, so they cannot push one another while the
        // steps run and x still identifies each box afterwards.
        records.emplace_back(ProductType::Furniture, item->productId, 1, 2.0f * static_cast<float>(i), c.savedHeights[i],
                             -3.0f, 0.0f, 90.0f, 0.0f);
    }
    saver->SaveCardboxes(records, true);

    // The probe has been falling since the build, so the mark is set directly before the load to
    // leave the start-up steps out of the count.
    probe.Mark();
    env->LoadCardboxes();
    EXPECT_EQ(probe.Steps(), c.steps);
    // Automatic simulation has to be on when the load returns, or bodies would stand still in the
    // frames that follow.
    EXPECT_TRUE(engine::Physics::autoSimulation());

    const std::vector<CardboxGeneral*> boxes = env->GetAllCardboxes();
    ASSERT_EQ(boxes.size(), c.savedHeights.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 at = boxes[i]->transform()->position();
        if (c.relocated[i]) {
            // The fixture's safe box spans 15 to 16 in x and z; the extra 0.1 allows for sliding
            // while the boxes settle. Height is not checked because the boxes fall during the
            // steps.
            EXPECT_GE(at.x, 14.9f);
            EXPECT_LE(at.x, 16.1f);
            EXPECT_GE(at.z, 14.9f);
            EXPECT_LE(at.z, 16.1f);
        } else {
            EXPECT_NEAR(at.x, 2.0f * static_cast<float>(i), 0.05f);
            EXPECT_NEAR(at.z, -3.0f, 0.05f);
        }
        // The parent is the same for kept and relocated boxes; moving a box to the safe area
        // changes its position and not its place in the hierarchy.
        EXPECT_EQ(boxes[i]->transform()->parent(), cardboxSpawner->transform());
    }
}

// The last case puts a kept box between two relocated ones. It shows that the extra steps are
// counted per relocated box, and that the boxes come back in the order of the records.
INSTANTIATE_TEST_SUITE_P(LayoutTest, CardboxRestore,
                         ::testing::Values(HeightCase{{}, {}, 50},                           // nothing saved
                                           HeightCase{{1.0f}, {false}, 50},                  // trusted
                                           HeightCase{{1.49f}, {false}, 50},                 // just below the top
                                           HeightCase{{0.0f}, {true}, 80},                   // on the floor line
                                           HeightCase{{1.5f}, {true}, 80},                   // at the top
                                           HeightCase{{-2.0f, 0.5f, 3.0f}, {true, false, true}, 110}));

// The good record stands between two bad ones, so the load has to go on after a failure and must
// not drop what follows it.
TEST_F(LayoutTest, ARecordWithoutCatalogueDataIsSkippedWithItsLineAndTheOthersLoad) {
    BuildLayout();
    FurnitureData* item = Item(3, FurnitureBoxTemplate());
    // The cast makes a product type that the log prints as the number 5 instead of a name. It also
    // brings the extra "Not implemented" line, which the missing id 99 does not.
    saver->SaveCardboxes({CardboxDatabox(ProductType::Furniture, 99, 1, 0, 1, 0, 0, 0, 0),
                          CardboxDatabox(ProductType::Furniture, item->productId, 1, 1, 1, 0, 0, 0, 0),
                          CardboxDatabox(static_cast<ProductType>(5), 3, 1, 2, 1, 0, 0, 0, 0)},
                         true);
    engine::LogCapture log;
    env->LoadCardboxes();
    EXPECT_TRUE(log.Contains("Not found product data for: product type: Furniture, id: 99"));
    EXPECT_EQ(log.Count("Not implemented"), 1);
    EXPECT_TRUE(log.Contains("Not found product data for: product type: 5, id: 3"));
    // The size is asserted before the first element is read; with an empty list the next line
    // would index out of range.
    ASSERT_EQ(env->GetAllCardboxes().size(), 1u);
    EXPECT_EQ(env->GetAllCardboxes()[0]->GetProductData(), item);
}

// Four boxes take different ways: one under each of two spawners, one in the hands and one being
// trashed. They share a template, so the product ids 1, 2, 4 and 5 are what tells them apart in
// the records.
TEST_F(LayoutTest, BoxesUnderEverySpawnerAndTheCarriedPersistentBoxAreSavedAndComeBack) {
    ObjectSpawner* warehouse = nullptr;
    BuildLayout([&] { warehouse = Spawner("WarehouseSpawner", {-6.0f, 0.0f, -6.0f}); });
    engine::Template* boxTemplate = FurnitureBoxTemplate();
    FurnitureData* a = Item(1, boxTemplate);
    FurnitureData* b = Item(2, boxTemplate);
    FurnitureData* c = Item(4, boxTemplate);
    FurnitureData* d = Item(5, boxTemplate);

    CardboxGeneral* delivered = env->SpawnSingleCardbox(a);
    ASSERT_NE(delivered, nullptr);
    EXPECT_EQ(delivered->transform()->parent(), cardboxSpawner->transform());
    // The player stands nearer the warehouse spawner: goods taken out land there.
    player->transform()->SetPosition({-5.0f, 0.0f, -5.0f});
    // The player is about 1.4 from the warehouse spawner and about 15.6 from the cardbox spawner
    // at (6, 0, 6), so the choice is far from a tie.
    CardboxGeneral* fromWarehouse = env->SpawnClosestSpawnerCardbox(b->cardboxPrefab, b, 1);
    ASSERT_NE(fromWarehouse, nullptr);
    EXPECT_EQ(fromWarehouse->transform()->parent(), warehouse->transform());
    CardboxGeneral* carried = env->SpawnSingleCardbox(c);
    CardboxGeneral* trashed = env->SpawnSingleCardbox(d);
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(trashed, nullptr);
    Frames(2);
    interaction->GrabObject(carried, true, true);
    trashed->TrashIt(nullptr);

    env->SaveCardboxes(true);
    std::vector<int> saved;
    // The saver's call of this name returns the stored records and spawns nothing; the
    // environment's call used further down turns them into boxes.
    for (const CardboxDatabox& r : saver->LoadCardboxes()) {
        EXPECT_EQ(r.ProductType, ProductType::Furniture);
        saved.push_back(r.ProductTypeId);
    }
    // Scene order under the cardbox spawner, then the other spawners, then the hands; the box on
    // its way to the bin is not among them.
    EXPECT_EQ(saved, (std::vector<int>{1, 2, 4}));

    // A box that is not persistent stays out even while carried.
    interaction->ResetGrabbed();
    // Changed while the box is out of the hands, which are then filled again, so the second save
    // differs from the first in the persistent flag of the carried box.
    carried->SetPersistent(false);
    interaction->GrabObject(carried, true, true);
    env->SaveCardboxes(true);
    // Two records and not five: a save replaces the earlier list instead of adding to it.
    EXPECT_EQ(saver->LoadCardboxes().size(), 2u);

    // The next run: every saved box is back under the cardbox spawner.
    for (CardboxGeneral* box : env->GetAllCardboxes()) {
        engine::Destroy(box->gameObject());
    }
    // The destroyed boxes are still in the world until the frame ends. Loading before that would
    // mix them with the restored ones.
    Frames(1);
    env->LoadCardboxes();
    std::vector<int> restored;
    for (CardboxGeneral* box : env->GetAllCardboxes()) {
        restored.push_back(box->GetProductData()->productId);
    }
    EXPECT_EQ(restored, (std::vector<int>{1, 2}));
}

// From (0, 0, -6) both spawners are the square root of 25 + 36 away, about 7.81, and the cardbox
// spawner about 13.4. On a tie the earlier one in start order wins, so the search may replace its
// candidate for a strictly smaller distance but not for an equal one.
TEST_F(LayoutTest, OfTwoSpawnersAsNearThePlayerTheOneStartedFirstIsChosen) {
    ObjectSpawner* east = nullptr;
    ObjectSpawner* west = nullptr;
    BuildLayout([&] {
        east = Spawner("East", {5.0f, 0.0f, 0.0f});
        west = Spawner("West", {-5.0f, 0.0f, 0.0f});
    });
    player->transform()->SetPosition({0.0f, 0.0f, -6.0f});
    // The cardbox spawner started first but stands farther off.
    ASSERT_EQ(ObjectSpawner::Spawners().size(), 3u);
    EXPECT_EQ(ObjectSpawner::GetPlayerClosestSpawner(), east);
    // A hundredth to the west makes x 4.99 away from West and 5.01 from East, enough to show that
    // distance goes before start order.
    player->transform()->SetPosition({-0.01f, 0.0f, -6.0f});
    EXPECT_EQ(ObjectSpawner::GetPlayerClosestSpawner(), west);
    player->transform()->SetPosition({0.0f, 0.0f, -6.0f});
    // Back at the tie, West can win only if East has left the list of spawners, which happens when
    // its destruction lands.
    engine::Destroy(east->gameObject());
    Frames(1);
    EXPECT_EQ(ObjectSpawner::GetPlayerClosestSpawner(), west);
}

// With no spawner in the list, both the search and the spawn answer null, so callers have to be
// ready for a missing box.
TEST_F(LayoutTest, WithoutAnySpawnerNoBoxIsSpawnedForTheWarehouse) {
    BuildLayout();
    FurnitureData* item = Item(1, FurnitureBoxTemplate());
    engine::Destroy(cardboxSpawner->gameObject());
    Frames(1);
    EXPECT_EQ(ObjectSpawner::GetPlayerClosestSpawner(), nullptr);
    EXPECT_EQ(env->SpawnClosestSpawnerCardbox(item->cardboxPrefab, item, 1), nullptr);
}

TEST_F(LayoutTest, SpawnedBoxesLandInsideASpawnSphere) {
    BuildLayout();
    FurnitureData* item = Item(1, FurnitureBoxTemplate());
    // The fixture hangs a sphere of radius 0.5 one unit above the spawner, and this is its centre
    // in the world.
    const glm::vec3 centre = cardboxSpawner->transform()->position() + glm::vec3(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 20; ++i) {
        CardboxGeneral* box = env->SpawnSingleCardbox(item);
        ASSERT_NE(box, nullptr);
        // Measured before a frame runs, so gravity has not moved the box. The spawn point is
        // random, hence the twenty tries; the fixture seeds the generator, so a run repeats
        // itself.
        EXPECT_LE(glm::distance(box->transform()->position(), centre), 0.5f + 1e-4f);
        engine::Destroy(box->gameObject());
    }
}

// ---- Price labels while carrying -------------------------------------------------------------------

struct EmptyHandsRoad {
    // Used as the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Gets the running test and the carried object; a road uses whichever of the two it needs.
    std::function<void(LayoutTest&, GrabbedObject*)> empty;
    // A destroyed object leaves the hands when the destruction lands, at the end of the frame.
    bool atEndOfFrame = false;
};

class PriceLabelsComeBack : public LayoutTest, public ::testing::WithParamInterface<EmptyHandsRoad> {
public:
    // The layout with one price label of `product` and a box to carry past it.
    void BuildLabelAndBox() {
        // The label and the box belong to the creation batch, while the label is registered after
        // the build, when the environment is already running.
        BuildLayout([&] {
            engine::GameObject* go = Solid("Label", {0.0f, 1.0f, 3.0f}, {0.2f, 0.1f, 0.02f},
                                           InteractionSystem::InteractionLayer);
            labelCollider = go->GetComponent<engine::BoxCollider>();
            label = go->AddComponent<PriceLabel>();
            // The environment switches this collider, so the label has to know it before it is
            // registered.
            label->collid = labelCollider;
            box = Carryable("Box", {0.0f, 0.3f, 1.5f});
        });
        env->AddPriceLabel(&product, label);
    }

    PriceLabel* label = nullptr;
    engine::BoxCollider* labelCollider = nullptr;
    ProbeBox* box = nullptr;
    // Its address is the key under which the environment files the label, so it must outlive the
    // registration; the tests remove the label before they end.
    ProductData product;
};

TEST_P(PriceLabelsComeBack, WhenTheHandsEmptyByAnyRoad) {
    BuildLabelAndBox();
    interaction->GrabObject(box, true, true);
    Frames(2);
    EXPECT_FALSE(labelCollider->enabled());
    GetParam().empty(*this, box);
    // One frame is enough for each road, including the destroyed box, which leaves the hands when
    // the frame ends.
    Frames(1);
    EXPECT_TRUE(labelCollider->enabled());
    env->RemovePriceLabel(&product, label);
}

// The first four roads empty the hands inside the call. The destroyed box sets the flag because
// its road takes effect a frame later.
INSTANTIATE_TEST_SUITE_P(
    LayoutTest, PriceLabelsComeBack,
    ::testing::Values(
        EmptyHandsRoad{"Thrown", [](LayoutTest& t, GrabbedObject*) { t.interaction->PerformAction(ActionType::THROW); }},
        EmptyHandsRoad{"Reset", [](LayoutTest& t, GrabbedObject*) { t.interaction->ResetGrabbed(); }},
        EmptyHandsRoad{"Left", [](LayoutTest& t, GrabbedObject* obj) { t.interaction->LeaveGrabbed(obj); }},
        EmptyHandsRoad{"Cleared", [](LayoutTest& t, GrabbedObject*) { t.interaction->ClearGrabbed(); }},
        EmptyHandsRoad{"Destroyed", [](LayoutTest&, GrabbedObject* obj) { engine::Destroy(obj->gameObject()); }, true}),
    [](const ::testing::TestParamInfo<EmptyHandsRoad>& info) { return std::string(info.param.name); });

// The labels wait for no frame: they come back as the hands empty, once per emptying.
TEST_P(PriceLabelsComeBack, AsTheHandsEmptiedEventIsRaised) {
    BuildLabelAndBox();
    // One entry is added per raise, so the length counts the raises and the value tells whether
    // the label was already back at that moment.
    std::vector<bool> enabledWhenRaised;
    const auto token =
        interaction->OnHandsEmptied.Add([&] { enabledWhenRaised.push_back(labelCollider->enabled()); });
    interaction->GrabObject(box, true, true);
    Frames(1);
    ASSERT_FALSE(labelCollider->enabled());
    GetParam().empty(*this, box);
    // Right after the call the destroyed box still counts as carried: the collider is off and
    // nothing has been raised.
    if (GetParam().atEndOfFrame) {
        EXPECT_FALSE(labelCollider->enabled());
        EXPECT_TRUE(enabledWhenRaised.empty());
        Frames(1);
    }
    EXPECT_TRUE(labelCollider->enabled());
    // The environment subscribed at its start, before this test: it has already answered.
    EXPECT_EQ(enabledWhenRaised, std::vector<bool>{true});
    // The handler refers to local variables of this test and must be gone before they are.
    interaction->OnHandsEmptied.Remove(token);
    env->RemovePriceLabel(&product, label);
}

TEST_F(LayoutTest, ALabelShownWhileCarryingStaysOutOfTheAimUntilTheHandsEmpty) {
    ProbeBox* box = nullptr;
    BuildLayout([&] { box = Carryable("Box", {0.0f, 0.3f, 1.5f}); });
    interaction->GrabObject(box, true, true);
    Frames(1);
    engine::GameObject* go = Solid("Label", {0.0f, 1.0f, 3.0f}, {0.2f, 0.1f, 0.02f}, InteractionSystem::InteractionLayer);
    auto* label = go->AddComponent<PriceLabel>();
    label->collid = go->GetComponent<engine::BoxCollider>();
    ProductData product;
    env->AddPriceLabel(&product, label);
    // The label was registered after the grab, so the event of taking the box cannot have switched
    // it off; the environment has to apply the carrying state to newcomers as well.
    Frames(1);
    EXPECT_FALSE(label->collid->enabled());
    interaction->PerformAction(ActionType::THROW);
    Frames(1);
    EXPECT_TRUE(label->collid->enabled());
    env->RemovePriceLabel(&product, label);
}

TEST_F(LayoutTest, ADestroyedEnvironmentNoLongerListensForTheHandsEmptying) {
    ProbeBox* box = nullptr;
    BuildLayout([&] { box = Carryable("Box", {0.0f, 0.3f, 1.5f}); });
    // Counted while the environment still listens. Other listeners may be present, so the test
    // compares before and after instead of expecting zero.
    const size_t listening = interaction->OnHandsEmptied.Count();
    ASSERT_GE(listening, 1u);
    engine::Destroy(env->gameObject());
    Frames(1);
    EXPECT_EQ(interaction->OnHandsEmptied.Count(), listening - 1);
    // Emptying the hands once more raises the event with the environment gone; a subscription left
    // behind would call into a destroyed object.
    interaction->GrabObject(box, true, true);
    interaction->ResetGrabbed();
    Frames(1);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
}

TEST_F(LayoutTest, PricesReachEveryLabelOfTheProductOnly) {
    BuildLayout();
    ProductData apples, pears;
    std::vector<PriceLabel*> labels;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* go = world->CreateGameObject("Label" + std::to_string(i));
        engine::GameObject* textGo = world->CreateGameObject("Text", go->transform());
        auto* label = go->AddComponent<PriceLabel>();
        // The text component receives the formatted price. It starts empty, so a label that an
        // update passes by still shows an empty string.
        label->Price = textGo->AddComponent<engine::ui::Text>();
        labels.push_back(label);
    }
    env->AddPriceLabel(&apples, labels[0]);
    env->AddPriceLabel(&apples, labels[1]);
    env->AddPriceLabel(&pears, labels[2]);
    env->RemovePriceLabel(&apples, labels[1]);
    env->RemovePriceLabel(&pears, labels[0]); // not that product's: nothing happens
    env->UpdatePrices(&apples, 2.5f);
    EXPECT_EQ(labels[0]->Price->text, "$2.50");
    EXPECT_EQ(labels[1]->Price->text, "");
    EXPECT_EQ(labels[2]->Price->text, "");
    // One label is left for apples after the removal, and the mismatched removal above has not
    // cost pears its own.
    EXPECT_EQ(env->priceLabels[&apples].size(), 1u);
    EXPECT_EQ(env->priceLabels[&pears].size(), 1u);
}

// ---- End-of-day hint ---------------------------------------------------------------------------------

TEST_F(LayoutTest, AnEmptyStoreWithoutQueuesHasNothingMoreToCheckout) {
    BuildLayout();
    // Capture begins after the build, so the shelf line found below comes from the call under
    // test. Neither shelves nor counters were made.
    engine::LogCapture log;
    EXPECT_FALSE(env->AreMoreProductsToCheckout());
    EXPECT_TRUE(log.Contains("full shelves 0"));
}

// ---- Reception -----------------------------------------------------------------------------------------

TEST_F(LayoutTest, TheReceptionResizeMovesTheThreeReceptionPiecesInTheirParents) {
    BuildLayout([&] {
        engine::GameObject* parent = world->CreateGameObject("Hotel");
        // The shifted parent tells local from world coordinates: a piece placed at world x 1 would
        // report a local x of -9.
        parent->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        env->ClientSpawnPointsContainer = world->CreateGameObject("Points", parent->transform())->transform();
        env->ReceptionSpecialSpace = world->CreateGameObject("Space", parent->transform())->transform();
        env->CardboxProhibitReceptionWall = world->CreateGameObject("Wall", parent->transform())->transform();
        env->ClientSpawnPointsContainer->SetLocalPosition({1.0f, 2.0f, 3.0f});
    });
    // The four values are the z of the client points, the position and scale of the special space,
    // and the position of the wall. The client points take just the z, so (1, 2, 3) becomes (1, 2,
    // 7).
    env->UpdateReceptionSpace({7.0f, {1.0f, 0.0f, 2.0f}, {3.0f, 1.0f, 4.0f}, {0.0f, 0.5f, -1.0f}});
    EXPECT_EQ(env->ClientSpawnPointsContainer->localPosition(), glm::vec3(1.0f, 2.0f, 7.0f));
    EXPECT_EQ(env->ReceptionSpecialSpace->localPosition(), glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(env->ReceptionSpecialSpace->localScale(), glm::vec3(3.0f, 1.0f, 4.0f));
    EXPECT_EQ(env->CardboxProhibitReceptionWall->localPosition(), glm::vec3(0.0f, 0.5f, -1.0f));
}

} // namespace
} // namespace shopfloor::testing
