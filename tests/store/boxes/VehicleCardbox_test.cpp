#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/tween/Tween.h"
#include "store/boxes/VehicleCardbox.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/products/Vehicle.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) { return glm::distance(a, b) < eps; }

// The shipped vehicle box with two of the shipped toy cars, carried by the player, a parking unit
// with one five-spot shelf to place them on, and the placing hint one and a half metres ahead.
class VehicleBoxTest : public BoxTest {
public:
    void TearDown() override {
        engine::Tween::KillAll();
        BoxTest::TearDown();
    }

    void BuildVehicleStore() {
        BuildBoxStore([&] {
            furniture->storageType = StorageType::ParkingMachine;
            unit = Unit("Parking", {-3, 0, 0}, {{{{ShelfPlacingType::Rows1xColumns1xHeight5, 5}}}});
            hint = world->CreateGameObject("PlacingHint", camera->transform())->transform();
            hint->SetLocalPosition({0.0f, -0.4f, 1.5f});
            interaction->placingHint = hint;
        });
        store->cupboards.emplace_back(unit);
        shelf = unit->Shelves().front();
        car = engine::Resources::Load<ProductData>("catalogue/products/ToyCar.json");
        ASSERT_TRUE(car);
        products->productMap[car->productId] = car;
        engine::GameObject* at = world->CreateGameObject("VehicleDrop");
        at->transform()->SetPosition({1.0f, 0.4f, 1.0f});
        box = dynamic_cast<VehicleCardbox*>(
            environment->SpawnCardbox(car->cardboxPrefab, car, 2, at->transform(), spawner->transform(), true));
        ASSERT_TRUE(box);
        ASSERT_EQ(box->GetProductsNumber(), 2);
        Seconds(0.3);
        box->Grab(true);
        Seconds(0.4);
        ASSERT_EQ(interaction->GetGrabbedObject(), box);
    }

    std::vector<ActionType> Offered() {
        std::vector<ActionType> list;
        for (const ActionData* a : box->GetAvailableActions(interaction)) {
            list.push_back(a->actionType);
        }
        return list;
    }
    bool Offers(ActionType type) {
        const auto list = Offered();
        return std::find(list.begin(), list.end(), type) != list.end();
    }

    // Opens in the hands and waits out the whole open sequence.
    void OpenFully() {
        interaction->PerformAction(ActionType::OPEN);
        ASSERT_TRUE(box->IsOpened());
        Seconds(1.2);
        ASSERT_FALSE(box->whileOpenClose);
    }

    Cupboard* unit = nullptr;
    Shelf* shelf = nullptr;
    engine::Transform* hint = nullptr;
    ProductData* car = nullptr;
    VehicleCardbox* box = nullptr;
};

// Opened, the vehicles come out side by side at the placing hint and follow it; the box shrinks and
// drops in the hands, and while it does, open, close, throw and place are not taken.
TEST_F(VehicleBoxTest, OpeningShowsTheVehiclesAtTheHintAndIgnoresTapsUntilItIsDone) {
    BuildVehicleStore();
    const glm::vec3 carry = box->originPosition();
    const glm::vec3 scale = box->transform()->localScale();
    const std::vector<ShopProduct*> cars = box->Products();
    ASSERT_EQ(cars.size(), 2u);
    for (ShopProduct* sp : cars) {
        EXPECT_FALSE(sp->gameObject()->activeSelf()) << "hidden in the closed box";
    }

    interaction->PerformAction(ActionType::OPEN);
    ASSERT_TRUE(box->IsOpened());
    EXPECT_TRUE(box->whileOpenClose);
    Frames(1);
    for (ShopProduct* sp : cars) {
        ASSERT_TRUE(sp->gameObject()->activeSelf());
        Vehicle* v = sp->GetComponent<Vehicle>();
        ASSERT_TRUE(v);
        EXPECT_FALSE(v->collider->enabled());
        EXPECT_FALSE(v->navMeshObstacle->enabled());
        EXPECT_NE(sp->transform()->parent(), box->spots.front().Get()) << "out of its box spot";
    }
    const glm::vec3 a = cars[0]->transform()->position();
    const glm::vec3 b = cars[1]->transform()->position();
    EXPECT_NEAR(glm::distance(a, b), box->vehicleSpacing, 1e-3f) << "never inside each other";
    EXPECT_TRUE(Near(0.5f * (a + b), hint->position())) << "centred on the hint";

    // During the open sequence: no throw or place offered, and taps change nothing.
    EXPECT_FALSE(Offers(ActionType::THROW));
    EXPECT_FALSE(Offers(ActionType::PLACE));
    interaction->CurrentShelf = shelf;
    interaction->PerformAction(ActionType::PLACE);
    EXPECT_TRUE(shelf->Products().empty()) << "placing waits for the open sequence";
    interaction->PerformAction(ActionType::CLOSE);
    EXPECT_TRUE(box->IsOpened());
    Seconds(0.6);
    EXPECT_TRUE(box->whileOpenClose) << "moving and shrinking";
    interaction->PerformAction(ActionType::CLOSE);
    EXPECT_TRUE(box->IsOpened());

    Seconds(0.6);
    EXPECT_FALSE(box->whileOpenClose);
    EXPECT_TRUE(Near(box->transform()->localPosition(), carry - glm::vec3(0, 1, 0)));
    EXPECT_TRUE(Near(box->transform()->localScale(), glm::vec3(0.5f)));
    EXPECT_TRUE(Offers(ActionType::THROW));

    // The player turns: the vehicles go with the hint.
    camera->transform()->SetLocalEulerAngles({0.0f, 60.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(Near(0.5f * (cars[0]->transform()->position() + cars[1]->transform()->position()), hint->position()));

    // Closed again: hidden, the box back to its carry pose, and its origin scale never the shrunk one.
    interaction->PerformAction(ActionType::CLOSE);
    EXPECT_FALSE(box->IsOpened());
    Seconds(0.6);
    EXPECT_FALSE(box->whileOpenClose);
    EXPECT_TRUE(Near(box->transform()->localScale(), scale));
    EXPECT_TRUE(Near(box->transform()->localPosition(), carry));
    for (ShopProduct* sp : cars) {
        EXPECT_FALSE(sp->gameObject()->activeSelf());
        EXPECT_FALSE(sp->GetComponent<FixedReferencedPosition>());
    }
    EXPECT_TRUE(Near(box->originScale, scale));
}

// Thrown open, the box is whole again at once: its scale and carry offset, the vehicles hidden.
TEST_F(VehicleBoxTest, ThrowingAnOpenBoxRestoresItAtOnce) {
    BuildVehicleStore();
    const glm::vec3 scale = box->transform()->localScale();
    const std::vector<ShopProduct*> cars = box->Products();
    OpenFully();
    interaction->PerformAction(ActionType::THROW);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_TRUE(Near(box->transform()->localScale(), scale));
    EXPECT_FALSE(box->whileOpenClose);
    EXPECT_FALSE(box->IsOpened());
    for (ShopProduct* sp : cars) {
        EXPECT_FALSE(sp->gameObject()->activeSelf());
    }
    Seconds(1.0);
    EXPECT_TRUE(Near(box->transform()->localScale(), scale)) << "no tween shrinks it later";
    EXPECT_EQ(box->GetProductsNumber(), 2);
}

// Each vehicle goes onto the parking spot with its collider and obstacle back on; the last one
// takes the box away and leaves the hands and the HUD empty.
TEST_F(VehicleBoxTest, PlacingTheLastVehicleDestroysTheBoxAndClearsTheHands) {
    BuildVehicleStore();
    const std::vector<ShopProduct*> cars = box->Products();
    OpenFully();
    interaction->CurrentShelf = shelf;
    interaction->PerformAction(ActionType::PLACE);
    ASSERT_EQ(shelf->Products().size(), 1u);
    Vehicle* first = cars[0]->GetComponent<Vehicle>();
    EXPECT_TRUE(first->collider->enabled());
    EXPECT_TRUE(first->navMeshObstacle->enabled());
    EXPECT_FALSE(cars[0]->GetComponent<FixedReferencedPosition>());
    EXPECT_EQ(interaction->GetGrabbedObject(), box);
    Frames(1);
    EXPECT_TRUE(Near(cars[1]->transform()->position(), hint->position())) << "the one left stands at the hint";

    const engine::Handle<engine::GameObject> boxGo = box->gameObject();
    interaction->CurrentShelf = shelf;
    interaction->PerformAction(ActionType::PLACE);
    EXPECT_EQ(shelf->Products().size(), 2u);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_TRUE(ShownActions().empty());
    Frames(1);
    EXPECT_FALSE(boxGo);
    ASSERT_EQ(shelf->Products().size(), 2u) << "the placed vehicles stay";
    EXPECT_TRUE(environment->GetAllCardboxes().empty());
}

// Without a placing hint there is nowhere to show a vehicle: the box says so and stays closed.
TEST_F(VehicleBoxTest, WithoutAPlacingHintTheBoxStaysClosed) {
    BuildVehicleStore();
    interaction->placingHint = {};
    engine::LogCapture log;
    interaction->PerformAction(ActionType::OPEN);
    Seconds(1.2);
    EXPECT_FALSE(box->IsOpened());
    EXPECT_EQ(log.Count("no placing hint"), 1);
    for (ShopProduct* sp : box->Products()) {
        EXPECT_FALSE(sp->gameObject()->activeSelf());
    }
}

} // namespace
} // namespace shopfloor::testing
