/*
 * Checks the parts of DesignerJobManager that work without a house visit: the reward drawn for
 * clients a worker serves, the links Init builds between licences, products and furniture groups,
 * and the unlocking of licences. The tests build small catalogues in memory, put them into the
 * manager's public lists, and mostly call Init before reading the results. The fixture owns those
 * assets while the manager and the assets refer to each other by raw pointer. What was unlocked is
 * then read back from the save, the manager's event and the recorded analytics names.
 */
#include "tests/services/GameWorldFixture.h"

#include <memory>
#include <set>
#include <type_traits>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "services/outside/AnalyticsService.h"

namespace shopfloor::testing {
namespace {

class DesignerJobManagerTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
    }

    // The id reaches productId only for types derived from GeneralProduct; for other types the
    // constexpr branch is not compiled and the id is ignored.
    template <class T>
    T* Make(int id = 0) {
        auto owned = std::make_unique<T>();
        if constexpr (std::is_base_of_v<GeneralProduct, T>) {
            owned->productId = id;
        }
        // The raw pointer is taken before the move empties the unique_ptr. It stays valid as the
        // vector grows, because only the owning pointers are moved, not the assets.
        T* raw = owned.get();
        assets.push_back(std::move(owned));
        return raw;
    }

    DesignerJobManager* manager = nullptr;
    std::vector<std::unique_ptr<engine::DataAsset>> assets;
};

// The draw is cut down to a multiple of the step, not rounded to the nearest: 4999 with step 1000
// pays 4000 and 999 pays 0. A step of 0 pays 0 instead of dividing by it.
TEST_F(DesignerJobManagerTest, WorkerServedClientsPayTheDrawTruncatedToTheStep) {
    struct Case {
        int min;
        int max;
        int step;
        std::set<int> pays;
    };
    const Case cases[] = {
        {3000, 5999, 1000, {3000, 4000, 5000}},
        {4999, 4999, 1000, {4000}},
        {999, 999, 1000, {0}},
        {0, 0, 1000, {0}},
        {1234, 1234, 100, {1200}},
        {3000, 5999, 0, {0}},
    };
    // A fixed seed keeps the draws repeatable. Comparing whole sets over 300 draws catches both a
    // pay outside the list and one that never comes up.
    engine::Random::InitState(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " step " + std::to_string(c.step));
        manager->randomAutoWorkerDoingClientsRewardRange = {c.min, c.max};
        manager->roundBaseRewardTo = c.step;
        std::set<int> paid;
        for (int i = 0; i < 300; ++i) {
            paid.insert(manager->GetRewardForAutoWorkerServeClient());
        }
        EXPECT_EQ(paid, c.pays);
    }
}

TEST_F(DesignerJobManagerTest, InitLinksLicensedProductsAndSubstituteGroups) {
    auto* white = Make<DesignerColorData>(1);
    auto* red = Make<DesignerColorData>(2);
    auto* oak = Make<DesignerTextureData>(3);
    auto* first = Make<DesignerWallPaintsLicenseData>(100);
    auto* second = Make<DesignerWallPaintsLicenseData>(101);
    auto* floors = Make<DesignerFloorTextureLicenseData>(200);
    // Red stands in both paint licences on purpose: AllPaintColors keeps it twice, while its
    // single License pointer ends on the second one.
    first->licensedProducts = {white, red};
    second->licensedProducts = {red, oak}; // a texture under a paint licence is left out
    floors->licensedProducts = {oak};
    manager->wallPaintsLicenses = {first, second};
    manager->floorTexturesLicenses = {floors};

    auto* sofa = Make<FurnitureData>(7);
    auto* couches = Make<FurnitureSubstituteGroup>();
    auto* moreCouches = Make<FurnitureSubstituteGroup>();
    // Two groups share one type, so the lookup by type and the sofa's back link must both settle
    // on the first group in the list.
    couches->FurnitureType = moreCouches->FurnitureType = DesignerJobFurnitureTypes::Couch;
    couches->Furniture = {sofa};
    manager->furnitureSubstituteGroups = {couches, moreCouches};

    engine::LogCapture log;
    manager->Init();

    EXPECT_EQ(manager->AllPaintColors, (std::vector<DesignerColorData*>{white, red, red}));
    EXPECT_EQ(red->License, second) << "the later licence listing a colour is its licence";
    EXPECT_EQ(white->License, first);
    EXPECT_EQ(manager->AllFloorTextures, std::vector<DesignerTextureData*>{oak});
    EXPECT_EQ(oak->License, floors);
    EXPECT_EQ(log.Count("licence 101 lists product 3, which is no paint colour"), 1);
    EXPECT_EQ(sofa->furnitureSubstituteGroup, couches);
    EXPECT_EQ(manager->GetSubstituteGroupForFurnitureType(DesignerJobFurnitureTypes::Couch), couches);
    EXPECT_EQ(manager->GetSubstituteGroupForFurnitureType(DesignerJobFurnitureTypes::Bed), nullptr);
}

// The first order's room types decide whether a new store ever gets a design done: an empty list
// is said at start-up.
TEST_F(DesignerJobManagerTest, InitSaysWhenNoRoomTypeIsAllowedForAFirstOrder) {
    const char* line = "DesignerJobManager: allowedFirstOrderRoomTypes is empty, no first designer order can be made";
    {
        // The inner scope ends this capture before the second one starts, so the final count of 0
        // covers only the second Init.
        engine::LogCapture log;
        manager->Init();
        EXPECT_EQ(log.Count(line), 1);
    }
    manager->allowedFirstOrderRoomTypes = {DesignerJobRoomType::Bedroom};
    engine::LogCapture log;
    manager->Init();
    EXPECT_EQ(log.Count(line), 0);
}

// Only the save removes duplicates: two Unlock calls store 300 once, yet the bought event and the
// analytics event go out for each call.
TEST_F(DesignerJobManagerTest, UnlockingALicenceSavesItOnceAndUnlocksItsColours) {
    LoadSavedGame();
    auto* blue = Make<DesignerColorData>(5);
    auto* orphan = Make<DesignerColorData>(6);
    auto* license = Make<DesignerWallPaintsLicenseData>(300);
    license->licensedProducts = {blue};
    manager->wallPaintsLicenses = {license};
    manager->Init();
    std::vector<DesignerWallPaintsLicenseData*> bought;
    manager->OnNewWallPaintsLicenseBought.Add([&](DesignerWallPaintsLicenseData* l) { bought.push_back(l); });
    EXPECT_FALSE(blue->IsUnlocked());

    license->Unlock();
    license->Unlock();

    // A new game starts with the free paints (100) unlocked.
    EXPECT_EQ(saver->GetUnlockedWallPaintsLicenses(), (std::vector<int>{100, 300}));
    EXPECT_EQ(bought, (std::vector<DesignerWallPaintsLicenseData*>{license, license}));
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(),
              (std::vector<std::string>{"WALL_PAINTS_LICENSE_BUY_300", "WALL_PAINTS_LICENSE_BUY_300"}));
    EXPECT_TRUE(blue->IsUnlocked());
    EXPECT_FALSE(orphan->IsUnlocked()) << "a colour no licence lists is never unlocked";
    // The save holds two ids, but the count is 1 because licence 100 is not in this manager's
    // wallPaintsLicenses.
    EXPECT_EQ(manager->GetUnlockedWallPaintsLicensesCount(), 1);

    auto* floors = Make<DesignerFloorTextureLicenseData>(400);
    // The floor licence is added after Init and still unlocks and saves, so Unlock does not depend
    // on the links Init makes.
    manager->floorTexturesLicenses = {floors};
    floors->Unlock();
    EXPECT_EQ(saver->GetUnlockedFloorTextureLicenses(), (std::vector<int>{200, 400}));
    EXPECT_TRUE(floors->IsUnlocked());
}

} // namespace
} // namespace shopfloor::testing
