/*
 * Loads one scene template whose thirteen children, A to M, each carry one tutorial step
 * component, then checks that each value written in the JSON arrived in the matching C++ member.
 * The test builds the store, writes the template under contentRoot, instantiates it and looks the
 * children up by name. It runs no frame after that and activates no step, so the checks read the
 * fields as the load left them.
 */
#include "engine/content/Instantiate.h"
#include "people/services/StoreService.h"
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
#include "tutorial/steps/PutDecorationObjective.h"
#include "tutorial/steps/PutFurnitureObjective.h"
#include "tutorial/steps/PutProductOnStorageFurnitureObjective.h"

namespace shopfloor::testing {
namespace {

using namespace tutorial;

class StepAuthoringTest : public StoreStepTest {};

// The scene's step list names the kinds and their fields as written here; a misspelt name would
// leave a step with its defaults (or fail the load) without anyone noticing.
TEST_F(StepAuthoringTest, EveryStoreStepKindLoadsFromASceneFileWithItsAuthoredFields) {
    BuildStepStore();
    // The keys follow the spelling of each class's members: A and B write showArrow, C and H write
    // ShowArrow. The arrow offsets have y = 1, 2, 3 and 4, so a value that came from another child
    // fails its check.
    engine::Template* steps = WriteTestTemplate(contentRoot, "Steps", R"({ "template": { "name": "Steps", "children": [
        { "name": "A", "components": [ { "type": "PickupProductCardboxObjective", "description": "TUTORIAL_PICKUP",
            "showArrow": false, "arrowPosDiff": [0, 1, 0], "forceUseTargetTransformPosition": true } ] },
        { "name": "B", "components": [ { "type": "PickupFurnitureCardboxObjective",
            "showArrow": false, "arrowPosDiff": [0, 2, 0], "forceUseTargetTransformPosition": true } ] },
        { "name": "C", "components": [ { "type": "PlaceProductsOnCupboardShelfObjective", "ShowArrow": false,
            "ArrowPosDiff": [0, 3, 0], "ForceUseTargetTransformPosition": true, "requiredCupboardId": 2, "requiredCount": 6 } ] },
        { "name": "D", "components": [ { "type": "PutProductOnStorageFurnitureObjective", "allowedTypes": ["Fridge", "CoffeeRobot"] } ] },
        { "name": "E", "components": [ { "type": "PutFurnitureObjective", "acceptableProductIds": [7, 12] } ] },
        { "name": "F", "components": [ { "type": "PutConcreteFurnitureObjective", "requiredId": 24 } ] },
        { "name": "G", "components": [ { "type": "PutDecorationObjective" } ] },
        { "name": "H", "components": [ { "type": "InteractWithPriceLabel", "ShowArrow": false,
            "ArrowPosDiff": [0, 4, 0], "ForceUseTargetTransformPosition": true } ] },
        { "name": "I", "components": [ { "type": "OrderProductOfStorageTypeObjective", "allowedTypes": ["ParkingMachine"] } ] },
        { "name": "J", "components": [ { "type": "BuyDecorationFurniture" } ] },
        { "name": "K", "components": [ { "type": "BuyConcreteLicenseObjective", "allowedType": "Vehicles", "completeIfOwnAll": true } ] },
        { "name": "L", "components": [ { "type": "BuyServiceObjective", "service": "services/RemoveEmptyCardboxesService",
            "checkIfAlreadyOwn": true } ] },
        { "name": "M", "components": [ { "type": "PerformSingleCheckoutObjective", "TutorialObjective": false } ] } ] } })");
    ASSERT_TRUE(steps);
    engine::GameObject* root = engine::Instantiate(steps);
    ASSERT_TRUE(root);
    // The second argument is never read: its pointer type alone tells the lambda which component
    // to ask for, so callers pass a typed null. Only direct children of the root are searched, and
    // the first one with the name decides the result.
    auto component = [&](const char* child, auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        for (engine::Transform* t : root->transform()->children()) {
            if (t->gameObject()->name == child) {
                return t->gameObject()->GetComponent<T>();
            }
        }
        // The cast gives this return the type T*. Both returns of the lambda must deduce to the
        // same type, so a bare nullptr would not compile.
        return static_cast<T*>(nullptr);
    };

    auto* a = component("A", static_cast<PickupProductCardboxObjective*>(nullptr));
    ASSERT_TRUE(a);
    // The text key is protected in PlayerObjective, so it is read through its accessor, which
    // gives the key as authored. GetDesctiption would pass it through the localization lookup
    // first.
    EXPECT_EQ(a->DescriptionKey(), "TUTORIAL_PICKUP");
    EXPECT_FALSE(a->showArrow);
    EXPECT_EQ(a->arrowPosDiff, glm::vec3(0, 1, 0));
    EXPECT_TRUE(a->forceUseTargetTransformPosition);
    auto* b = component("B", static_cast<PickupFurnitureCardboxObjective*>(nullptr));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->showArrow);
    EXPECT_EQ(b->arrowPosDiff, glm::vec3(0, 2, 0));
    EXPECT_TRUE(b->forceUseTargetTransformPosition);
    auto* c = component("C", static_cast<PlaceProductsOnCupboardShelfObjective*>(nullptr));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->ShowArrow);
    EXPECT_EQ(c->ArrowPosDiff, glm::vec3(0, 3, 0));
    EXPECT_TRUE(c->ForceUseTargetTransformPosition);
    EXPECT_EQ(c->requiredCupboardId, 2);
    EXPECT_EQ(c->requiredCount, 6);
    auto* d = component("D", static_cast<PutProductOnStorageFurnitureObjective*>(nullptr));
    ASSERT_TRUE(d);
    // Vector equality covers length and order as well, so a default entry left beside the authored
    // two, or a swapped pair, fails here.
    EXPECT_EQ(d->allowedTypes, (std::vector<StorageType>{StorageType::Fridge, StorageType::CoffeeRobot}));
    auto* e = component("E", static_cast<PutFurnitureObjective*>(nullptr));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->acceptableProductIds, (std::vector<int>{7, 12}));
    auto* f = component("F", static_cast<PutConcreteFurnitureObjective*>(nullptr));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->requiredId, 24);
    // G authors no fields, so finding the component is the whole check. Nothing dereferences the
    // result, so a failure here need not end the test.
    EXPECT_TRUE(component("G", static_cast<PutDecorationObjective*>(nullptr)));
    auto* h = component("H", static_cast<InteractWithPriceLabel*>(nullptr));
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->ShowArrow);
    EXPECT_EQ(h->ArrowPosDiff, glm::vec3(0, 4, 0));
    EXPECT_TRUE(h->ForceUseTargetTransformPosition);
    auto* i = component("I", static_cast<OrderProductOfStorageTypeObjective*>(nullptr));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->allowedTypes, std::vector<StorageType>{StorageType::ParkingMachine});
    EXPECT_TRUE(component("J", static_cast<BuyDecorationFurniture*>(nullptr)));
    auto* k = component("K", static_cast<BuyConcreteLicenseObjective*>(nullptr));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->allowedType, BuyConcreteLicenseObjective::LicenseTypes::Vehicles);
    EXPECT_TRUE(k->completeIfOwnAll);
    auto* l = component("L", static_cast<BuyServiceObjective*>(nullptr));
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->service);
    // The file names the service by path. Comparing ids with a second load of that path holds
    // whether or not both loads give the same object.
    EXPECT_EQ(l->service->ServiceID, engine::Resources::Load<StoreService>("services/RemoveEmptyCardboxesService")->ServiceID);
    EXPECT_TRUE(l->checkIfAlreadyOwn);
    auto* m = component("M", static_cast<PerformSingleCheckoutObjective*>(nullptr));
    ASSERT_TRUE(m);
    // PlayerObjective initialises this flag to true, so the authored false is the opposite of the
    // base default.
    EXPECT_FALSE(m->TutorialObjective);
}

} // namespace
} // namespace shopfloor::testing
