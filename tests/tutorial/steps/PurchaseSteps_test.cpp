/*
 * Runs the tutorial steps about orders, licences, services and checkouts, and checks for a wide
 * set of store steps that they stop listening in time. SetUp builds the store and a few catalogue
 * items that differ in storage type. A test then configures a step, activates it, and either
 * raises the game's event directly or goes through the call that raises it, such as UnlockLicense.
 * Most of these events are static and shared by the steps that are alive, so loops hand each step
 * in before the next round, and TearDown clears two of the events.
 */
#include <functional>

#include "core/FurnitureManager.h"
#include "core/catalogue/ProductLicenseData.h"
#include "people/services/RemoveEmptyCardboxesService.h"
#include "people/services/StoreServicesManager.h"
#include "tests/tutorial/steps/StoreStepFixture.h"
#include "tutorial/steps/BuyConcreteLicenseObjective.h"
#include "tutorial/steps/BuyDecorationFurniture.h"
#include "tutorial/steps/BuyServiceObjective.h"
#include "tutorial/steps/InteractWithPriceLabel.h"
#include "tutorial/steps/OrderProductOfStorageTypeObjective.h"
#include "tutorial/steps/PerformSingleCheckoutObjective.h"
#include "tutorial/steps/PickupFurnitureCardboxObjective.h"
#include "tutorial/steps/PickupProductCardboxObjective.h"
#include "tutorial/steps/PlaceProductsOnCupboardShelfObjective.h"
#include "tutorial/steps/PutConcreteFurnitureObjective.h"
#include "tutorial/steps/PutFurnitureObjective.h"
#include "tutorial/steps/PutProductOnStorageFurnitureObjective.h"

namespace shopfloor::testing {
namespace {

using PT = ShelfPlacingType;
using tutorial::BuyConcreteLicenseObjective;
using tutorial::BuyDecorationFurniture;
using tutorial::BuyServiceObjective;
using tutorial::OrderProductOfStorageTypeObjective;
using tutorial::PerformSingleCheckoutObjective;
using LicenseTypes = BuyConcreteLicenseObjective::LicenseTypes;

class PurchaseStepsTest : public StoreStepTest {
public:
    void SetUp() override {
        StoreStepTest::SetUp();
        BuildStepStore();
        // The three products differ in storage type because the steps judge by it: fridge and
        // shelf goods stand for ordinary products, while the parking machine type marks a vehicle.
        fridgeMilk = Product(2, PT::Rows5xColumns4xHeight1, StorageType::Fridge);
        shelfCereal = Product(3, PT::Rows5xColumns4xHeight1, StorageType::Shelf);
        scooter = Product(30, PT::Rows1xColumns1xHeight5, StorageType::ParkingMachine);
        fridgeUnit = &Own<FurnitureData>();
        fridgeUnit->productId = 12;
        // Furniture with the same storage type as the milk, so an order can hold an allowed type
        // without holding a store product.
        fridgeUnit->storageType = StorageType::Fridge;
        bench = &Own<FurnitureData>();
        bench->productId = 24;
        bench->storageType = StorageType::None;
    }

    void TearDown() override {
        // Static events outlive the test world, so a listener left on them would carry over into
        // the next test; they are cleared before the base class takes the world down.
        StoreCart::NewOrder.Clear();
        StoreServicesManager::OnServiceBuy.Clear();
        StoreStepTest::TearDown();
    }

    // Licences of ids the shipped save does not unlock.
    ProductLicenseData* License(int id, std::vector<GeneralProduct*> items) {
        // The catalogue stores a pointer, so the licence is owned by the fixture. Being listed
        // there matters: it makes the licence count when a step asks whether all of its kind are
        // owned.
        auto& license = Own<ProductLicenseData>();
        license.productId = id;
        license.licensedProducts = std::move(items);
        products->LicensedProducts.push_back(&license);
        return &license;
    }

    // Raises the order event straight away, with no cart and no payment, so a test controls
    // exactly which entries the steps see.
    static void Confirm(std::vector<CartEntry> entries) { StoreCart::NewOrder.Raise(std::move(entries)); }

    ProductData* fridgeMilk = nullptr;
    ProductData* shelfCereal = nullptr;
    ProductData* scooter = nullptr;
    FurnitureData* fridgeUnit = nullptr;
    FurnitureData* bench = nullptr;
};

TEST_F(PurchaseStepsTest, AnOrderCountsWhenItHoldsAStoreProductOfAnAllowedStorageType) {
    struct Case {
        const char* order;
        std::vector<CartEntry> entries;
        bool done;
    };
    // The first row shows that a fridge as furniture does not count although its storage type is
    // allowed. The last puts the same fridge before the milk, so the search has to go on past a
    // furniture entry to find the product.
    const std::vector<Case> cases = {
        {"furniture only, of the allowed kind", {CartEntry(fridgeUnit, 1), CartEntry(bench, 1)}, false},
        {"a product of another storage type", {CartEntry(shelfCereal, 2)}, false},
        {"nothing", {}, false},
        {"a product of the allowed type after furniture", {CartEntry(fridgeUnit, 1), CartEntry(fridgeMilk, 1)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        auto* step = Step<OrderProductOfStorageTypeObjective>("Order");
        step->allowedTypes = {StorageType::Fridge};
        step->SetActive();
        Confirm(c.entries);
        EXPECT_EQ(step->IsCompleted(), c.done);
        // Also hands in the steps that were not completed; otherwise they would still be listening
        // when the next row's order is raised.
        step->HandleDone();
    }
    auto* unset = Step<OrderProductOfStorageTypeObjective>("Unset");
    EXPECT_EQ(Problems(unset), std::vector<std::string>{"allowedTypes is empty"});
}

TEST_F(PurchaseStepsTest, BuyingADecorationCompletesTheDecorationStep) {
    auto* catalogue = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
    // With only the fridge in the catalogue the step could not be completed by any purchase, which
    // is what its report says.
    catalogue->AllFurnitureData = {fridgeUnit};
    auto* step = Step<BuyDecorationFurniture>("BuyDecoration");
    EXPECT_EQ(Problems(step), std::vector<std::string>{"the furniture catalogue has no decoration to buy"});
    catalogue->AllDecorationData = {bench};
    EXPECT_TRUE(Problems(step).empty());

    step->SetActive();
    // A product and a plain piece of furniture together are not enough; the later order differs by
    // holding the bench, which is listed as a decoration.
    Confirm({CartEntry(fridgeMilk, 3), CartEntry(fridgeUnit, 1)});
    EXPECT_FALSE(step->IsCompleted());
    Confirm({CartEntry(shelfCereal, 1), CartEntry(bench, 1)});
    EXPECT_TRUE(step->IsCompleted());
}

TEST_F(PurchaseStepsTest, ABoughtLicenceCompletesTheLicenceStepOfItsKind) {
    ProductLicenseData* food = License(40, {fridgeMilk, shelfCereal});
    // A mixed licence: the scooter alone makes it a vehicle licence, even with cereal beside it.
    ProductLicenseData* vehicles = License(41, {shelfCereal, scooter});
    // Kept out of the catalogue on purpose, so that unlocking it must not complete even the
    // broader Products kind.
    ProductLicenseData outsider;
    outsider.productId = 42;
    struct Case {
        LicenseTypes type;
        ProductLicenseData* bought;
        bool done;
    };
    // Products accepts either listed licence, vehicles included, while Vehicles refuses the food
    // licence. The vehicle licence is unlocked in the third row and again in the fifth, so the
    // step has to react to the unlock itself and not to a change in what is owned.
    const Case cases[] = {{LicenseTypes::Products, &outsider, false}, {LicenseTypes::Products, food, true},
                          {LicenseTypes::Products, vehicles, true},  {LicenseTypes::Vehicles, food, false},
                          {LicenseTypes::Vehicles, vehicles, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SCOPED_TRACE(c.bought->productId);
        auto* step = Step<BuyConcreteLicenseObjective>("License");
        step->allowedType = c.type;
        step->SetActive();
        products->UnlockLicense(*c.bought);
        EXPECT_EQ(step->IsCompleted(), c.done);
        step->HandleDone();
    }
    EXPECT_TRUE(BuyConcreteLicenseObjective::IsVehicleLicense(*vehicles));
    EXPECT_FALSE(BuyConcreteLicenseObjective::IsVehicleLicense(*food));
}

// One second after activation the step is done when every licence of its kind is already owned.
TEST_F(PurchaseStepsTest, OwningEveryLicenceOfTheKindCompletesALicenceStepOneSecondLater) {
    ProductLicenseData* food = License(40, {fridgeMilk});
    ProductLicenseData* vehicles = License(41, {scooter});
    // Owned before any step is active, so the steps below cannot learn of it from an unlock event,
    // only from their delayed check.
    products->UnlockLicense(*vehicles);
    for (LicenseTypes type : {LicenseTypes::Vehicles, LicenseTypes::Products}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto* step = Step<BuyConcreteLicenseObjective>("License");
        step->allowedType = type;
        step->completeIfOwnAll = true;
        step->SetActive();
        // The two waits bracket the one-second mark: at 0.8 s the check has not run yet, at 1.2 s
        // it has.
        Seconds(0.8);
        EXPECT_FALSE(step->IsCompleted());
        Seconds(0.4);
        // Vehicles: the one vehicle licence is owned; products: the food licence is still locked.
        EXPECT_EQ(step->IsCompleted(), type == LicenseTypes::Vehicles);
        if (type == LicenseTypes::Products) {
            // A check that found a licence missing leaves the step listening, so buying that
            // licence still completes it.
            products->UnlockLicense(*food);
            EXPECT_TRUE(step->IsCompleted());
        }
        step->HandleDone();
    }
    auto* vehicleStep = Step<BuyConcreteLicenseObjective>("Vehicles");
    vehicleStep->allowedType = LicenseTypes::Vehicles;
    EXPECT_TRUE(Problems(vehicleStep).empty());
    // Only the food licence stays listed, so the vehicle step has nothing left to buy, while the
    // product step still has one licence.
    products->LicensedProducts = {food};
    EXPECT_EQ(Problems(vehicleStep), std::vector<std::string>{"allowedType Vehicles: no product licence lists a vehicle"});
    auto* productStep = Step<BuyConcreteLicenseObjective>("Products");
    EXPECT_TRUE(Problems(productStep).empty());
    products->LicensedProducts.clear();
    EXPECT_EQ(Problems(productStep), std::vector<std::string>{"allowedType Products: the catalogue has no product licence"});
}

TEST_F(PurchaseStepsTest, AServiceStepCompletesOnAnyPurchaseOrOnItsServiceAlreadyRunning) {
    auto* services = world->CreateGameObject("StoreServicesManager")->AddComponent<StoreServicesManager>();
    RemoveEmptyCardboxesService cleaner;
    cleaner.ServiceID = "RemoveEmptyCardboxes";
    RemoveEmptyCardboxesService other;
    other.ServiceID = "Other";
    struct Case {
        const char* running;
        bool doneAfterASecond;
    };
    const Case cases[] = {{"Other", false}, {"RemoveEmptyCardboxes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        // The list is replaced in each round, so exactly one service is running when the step
        // makes its check.
        services->_activeStoreServices = {ActiveStoreServiceDatabox(c.running, {}, {})};
        auto* step = Step<BuyServiceObjective>("Service");
        // The service set here matters only to the ownership check; a purchase of a different one
        // completes the step as well.
        step->service = &cleaner;
        step->checkIfAlreadyOwn = true;
        step->SetActive();
        // The same bracket as for licences: not done at 0.8 s, and at 1.2 s done only if the
        // running service has the id of the step's own.
        Seconds(0.8);
        EXPECT_FALSE(step->IsCompleted());
        Seconds(0.4);
        EXPECT_EQ(step->IsCompleted(), c.doneAfterASecond);
        // Any service bought completes it.
        StoreServicesManager::OnServiceBuy.Raise(&other);
        EXPECT_TRUE(step->IsCompleted());
        step->HandleDone();
    }
    auto* unset = Step<BuyServiceObjective>("Unset");
    // Without the ownership check the step needs no service of its own, so a missing one is no
    // problem until the flag is set.
    EXPECT_TRUE(Problems(unset).empty());
    unset->checkIfAlreadyOwn = true;
    EXPECT_EQ(Problems(unset), std::vector<std::string>{"service is missing (checkIfAlreadyOwn needs it)"});
}

TEST_F(PurchaseStepsTest, OneCheckoutCompletesTheCheckoutStep) {
    auto* step = Step<PerformSingleCheckoutObjective>("Checkout");
    step->SetActive();
    EXPECT_FALSE(step->IsCompleted());
    // Raised without a sale behind it; one call is enough, as the step keeps no count to reach.
    gm->OnCheckoutDone.Raise();
    EXPECT_TRUE(step->IsCompleted());
}

// Every kind listens only while it is current: after hand-in (here without being done, as an
// authored callback may complete a step) and after its object is gone, its event finds nothing.
TEST_F(PurchaseStepsTest, EveryStoreStepStopsListeningOnHandInAndWhenDestroyed) {
    ProductLicenseData* food = License(40, {fridgeMilk});
    RemoveEmptyCardboxesService cleaner;
    Cupboard* unit = nullptr;
    unit = Unit("Unit", {3, 0, 3}, {GroupSpec{{{PT::Rows5xColumns4xHeight1, 6}}}});
    // This data gives the unit id 12 and the fridge type, so one unit serves the storage step and
    // both steps that look for a furniture id.
    unit->furnitureData = fridgeUnit;
    // An empty listed unit: the product pick-up waits (and listens) even once no box is left.
    store->cupboards = {unit};
    Cardbox* box = DeliveredBox<Cardbox>("Box", {1.0f, 0.2f, 0.0f});
    CardboxFurniture* furnitureBox = DeliveredBox<CardboxFurniture>("FurnitureBox", {-1.0f, 0.2f, 0.0f});
    ShopProduct* product = Spawn(fridgeMilk);
    struct Case {
        const char* kind;
        std::function<tutorial::PlayerObjective*()> make;
        std::function<void()> raise;
    };
    // Each row pairs a maker of fresh, configured steps with the event that completes them. The
    // lambdas hold the locals above by reference, so the table must not outlive this test.
    const std::vector<Case> cases = {
        {"PickupProductCardboxObjective", [&] { return Step<tutorial::PickupProductCardboxObjective>("S"); },
         [&] { box->Interaction(interaction); }},
        {"PickupFurnitureCardboxObjective", [&] { return Step<tutorial::PickupFurnitureCardboxObjective>("S"); },
         [&] { furnitureBox->Interaction(interaction); }},
        {"PlaceProductsOnCupboardShelfObjective",
         [&] {
             auto* s = Step<tutorial::PlaceProductsOnCupboardShelfObjective>("S");
             // The event is raised once per check, so the default of four products would never be
             // reached.
             s->requiredCount = 1;
             return s;
         },
         [&] { Shelf::OnPlaceProduct.Raise(unit->Shelves()[0]); }},
        {"PutProductOnStorageFurnitureObjective",
         [&] {
             auto* s = Step<tutorial::PutProductOnStorageFurnitureObjective>("S");
             s->allowedTypes = {StorageType::Fridge};
             return s;
         },
         [&] { GameManager::OnPlaceProductOnCupboard.Raise(unit, product); }},
        {"PutFurnitureObjective",
         [&] {
             auto* s = Step<tutorial::PutFurnitureObjective>("S");
             s->acceptableProductIds = {12};
             return s;
         },
         [&] { Furniture::OnPlace.Raise(unit); }},
        {"PutConcreteFurnitureObjective",
         [&] {
             auto* s = Step<tutorial::PutConcreteFurnitureObjective>("S");
             s->requiredId = 12;
             return s;
         },
         [&] { Furniture::OnPlace.Raise(unit); }},
        {"InteractWithPriceLabel", [&] { return Step<tutorial::InteractWithPriceLabel>("S"); },
         [&] { PriceLabel::OnInteraction.Raise(); }},
        {"OrderProductOfStorageTypeObjective",
         [&] {
             auto* s = Step<OrderProductOfStorageTypeObjective>("S");
             s->allowedTypes = {StorageType::Fridge};
             return s;
         },
         [&] { Confirm({CartEntry(fridgeMilk, 1)}); }},
        {"BuyConcreteLicenseObjective", [&] { return Step<BuyConcreteLicenseObjective>("S"); },
         [&] { products->UnlockLicense(*food); }},
        {"BuyServiceObjective", [&] { return Step<BuyServiceObjective>("S"); },
         [&] { StoreServicesManager::OnServiceBuy.Raise(&cleaner); }},
        {"PerformSingleCheckoutObjective", [&] { return Step<PerformSingleCheckoutObjective>("S"); },
         [&] { gm->OnCheckoutDone.Raise(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Listening while current: the event completes it.
        tutorial::PlayerObjective* step = c.make();
        step->SetActive();
        // Proves that the event really completes this kind; without it, the check after hand-in
        // could pass merely because the event does nothing.
        c.raise();
        EXPECT_TRUE(step->IsCompleted());
        step->HandleDone();

        step = c.make();
        step->SetActive();
        // Hand-in alone does not mark the step completed, so the flag is still false and would
        // show a late reaction to the event.
        step->HandleDone();
        c.raise();
        EXPECT_FALSE(step->IsCompleted());

        step = c.make();
        step->SetActive();
        // Destroyed while still active and without hand-in, so the step's own clean-up has to
        // remove the listener. A frame runs before the event is raised, and the step pointer must
        // not be used from here on.
        engine::Destroy(step->gameObject());
        Frames(1);
        // Under the sanitizers a dead listener is a use after free.
        c.raise();
    }
}

} // namespace
} // namespace shopfloor::testing
