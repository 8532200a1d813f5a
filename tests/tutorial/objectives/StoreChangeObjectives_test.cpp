/*
 * Checks what makes a furniture or licence step complete, and what must leave it open. There are
 * two routes: an event while the step is current, which hands it in at once, and an optional look
 * at what the store already has, one second after activation. The tests start a lesson holding a
 * single step, so the saved index reads 0 while it is open and 1 once it is handed in. For the
 * delayed route the state is prepared before StartLesson, and the clock is then moved to either
 * side of the one-second mark.
 */
#include "tests/tutorial/objectives/ObjectiveFixture.h"

#include <string>
#include <vector>

#include "core/catalogue/ProductLicenseData.h"
#include "core/FurnitureManager.h"
#include "tutorial/objectives/NewFurnitureObjective.h"
#include "tutorial/objectives/NewLicenseObjective.h"

namespace shopfloor::testing {
namespace {

using namespace shopfloor::tutorial;

class StoreChangeObjectivesTest : public ObjectiveTest {
protected:
    // fridgeData is filled in first because the callback hands it to the fridge. Both units have
    // the same shelf groups, so the fridge's storage type is what sets them apart for the step.
    void SetUp() override {
        ObjectiveTest::SetUp();
        fridgeData = &Own<FurnitureData>();
        fridgeData->productId = 8;
        fridgeData->storageType = StorageType::Fridge;
        BuildObjectiveStore([&] {
            furnitureManager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
            shelfUnit = Unit("ShelfUnit", {3, 0, 0}, {GroupSpec{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
            fridge = Unit("Fridge", {-3, 0, 0}, {GroupSpec{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
            fridge->furnitureData = fridgeData;
        });
    }

    // The player ends placing a piece: a newly bought one, or one moved.
    void Place(Furniture* piece, bool bought) {
        // The flag must be set before EndDragging, which is the call that reports the placement.
        furnitureManager->hasNewFurniture = bought;
        furnitureManager->EndDragging(piece);
    }

    // Two types are allowed and one matching piece is enough: the tests only ever place a fridge,
    // never a coffee robot.
    NewFurnitureObjective* FridgeStep(bool completeIfOwnAny) {
        auto* step = Step<NewFurnitureObjective>("PlaceFridge");
        step->AlloweFurnitures = {StorageType::Fridge, StorageType::CoffeeRobot};
        step->completeIfOwnAny = completeIfOwnAny;
        return step;
    }

    FurnitureManager* furnitureManager = nullptr;
    FurnitureData* fridgeData = nullptr;
    Cupboard* shelfUnit = nullptr;
    Cupboard* fridge = nullptr;
};

// One step stays open through all three placements. The first has the right type but isn't new,
// the second is new but has the wrong type, and only the third meets both conditions.
TEST_F(StoreChangeObjectivesTest, OnlyANewlyBoughtPieceOfAnAllowedTypeCompletes) {
    StartLesson({FridgeStep(false)});
    Place(fridge, false);
    EXPECT_EQ(HandedIn(), 0) << "a moved piece";
    Place(shelfUnit, true);
    EXPECT_EQ(HandedIn(), 0) << "a type not allowed";
    Place(fridge, true);
    EXPECT_EQ(HandedIn(), 1);
}

// No placement happens during the lesson, so only the delayed look can complete the step. The
// checks fall at 0.9 s and 1.1 s, on either side of the delay.
TEST_F(StoreChangeObjectivesTest, AnAllowedPieceAlreadyInTheStoreCompletesOneSecondAfterActivation) {
    store->AddNewFurnitureIfNeeded(fridge);
    StartLesson({FridgeStep(true)});
    Seconds(0.9);
    EXPECT_EQ(HandedIn(), 0);
    Seconds(0.2);
    EXPECT_EQ(HandedIn(), 1);
}

// The store does own a piece, so the step must compare types and not merely find some furniture.
// Two seconds is well past the check.
TEST_F(StoreChangeObjectivesTest, TheStoreOwningNothingAllowedKeepsTheStepOpen) {
    store->AddNewFurnitureIfNeeded(shelfUnit);
    StartLesson({FridgeStep(true)});
    Seconds(2.0);
    EXPECT_EQ(HandedIn(), 0);
}

TEST_F(StoreChangeObjectivesTest, EveryLicenceUnlockedCompletesOneSecondAfterActivationWhenAsked) {
    auto& licence = Own<ProductLicenseData>();
    licence.productId = 901;
    // Replacing the whole list makes this licence the only one that "all unlocked" depends on.
    products->LicensedProducts = {&licence};
    // Unlocked on the data itself and before any step exists, so no purchase during the lesson can
    // be what completes it.
    licence.SetUnlocked();

    // The first pass shows that the same state completes nothing unless the step asks for the
    // check. StartLesson resets the index, so the 1 in the second pass comes from that pass alone.
    for (bool ask : {false, true}) {
        SCOPED_TRACE(ask);
        auto* step = Step<NewLicenseObjective>("AllLicences");
        step->checkIfAllLicensedUnlocked = ask;
        StartLesson({step});
        Seconds(0.9);
        EXPECT_EQ(HandedIn(), 0);
        Seconds(0.2);
        EXPECT_EQ(HandedIn(), ask ? 1 : 0);
    }
}

// One locked licence out of two is enough to fail the check at one second. The step must go on
// listening afterwards, because the later unlock hands it in without another frame.
TEST_F(StoreChangeObjectivesTest, ALicenceStillLockedKeepsTheDelayedCheckFromCompleting) {
    auto& open = Own<ProductLicenseData>();
    open.productId = 902;
    auto& locked = Own<ProductLicenseData>();
    locked.productId = 903;
    products->LicensedProducts = {&open, &locked};
    open.SetUnlocked();
    auto* step = Step<NewLicenseObjective>("AllLicences");
    step->checkIfAllLicensedUnlocked = true;
    StartLesson({step});
    Seconds(1.5);
    EXPECT_EQ(HandedIn(), 0);
    products->UnlockLicense(locked);
    EXPECT_EQ(HandedIn(), 1);
}

} // namespace
} // namespace shopfloor::testing
