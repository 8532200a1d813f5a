// A new day's first goods, played from a fixture save as a player would: the script opens the
// product box lying by the empty starter shelf, fills the shelf from it, throws the empty box into
// the trash bin and opens the store at the sign; the saves then hold the stocked shelf, no box and
// the open store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue/ProductData.h"
#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "tests/support/FixtureSaves.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::DataSaver;
using namespace shopfloor::testing;

fs::path ScriptPath() { return fs::path(SHOPFLOOR_CONTENT_DIR) / "input" / "store_opening.jsonl"; }

// Laundry detergent, a shelf product that comes six to a box.
constexpr int kProductId = 20;
constexpr int kBoxProducts = 6;
// The box lies on the floor in front of the starter shelf's left end (the shelf stands at 2.5, 0,
// 5.73 against the back wall), clear of the crates on the way.
const shopfloor::CardboxDatabox kProductBox(shopfloor::ProductType::StoreProduct, kProductId, kBoxProducts, 1.6f,
                                            0.2f, 4.4f, 0.0f, 0.0f, 0.0f);
constexpr double kScriptSeconds = 26.0;

TEST(StoreOpeningFixtureTest, TheFixtureSaveIsTheFirstSaveWithOneProductBoxAsTheSaverWritesIt) {
    shopfloor::testing::GameFolders folders("storeopeningfixture");
    ExpectFixtureSave("store_opening", FixtureSaveAsTheSaverWritesIt({kProductBox}));
}

// What the game saved in a data folder, read as the next start reads it.
struct Saved {
    std::vector<shopfloor::ShelfDatabox> shelves;
    std::vector<shopfloor::CardboxDatabox> boxes;
    bool shopOpen = false;
};

Saved ReadSaves(const fs::path& dataDir) {
    return ReadSavesWith(dataDir, [](DataSaver& saver) {
        return Saved{saver.LoadShelves(), saver.LoadCardboxes(), saver.GetShopOpen()};
    });
}

TEST(StoreOpeningScriptTest, TheBoxEndsOnTheShelfAndInTheBinAndTheStoreOpensTheSameWayEachRun) {
    shopfloor::testing::GameFolders folders("storeopening");
    const std::string first = RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo("store_opening", dir); }, ScriptPath(), kScriptSeconds);
    // The player's road, in order: a missing step (a tap that found nothing) breaks the chain.
    std::vector<std::string> road = {"GameManager: run 2 started", "Interaction ProductCardbox",
                                     "InteractionSystem PerformAction OPEN"};
    for (int i = 0; i < kBoxProducts; ++i) {
        road.push_back("InteractionSystem PerformAction PLACE");
    }
    road.insert(road.end(), {"InteractionSystem PerformAction THROW", "Has interaction ProductCardbox",
                             "Open interaction ", "Saving state on exit", "shopfloor: ran "});
    shopfloor::testing::ExpectRoadInOrder(first, road);

    const Saved saved = ReadSaves(folders.Root() / "run-1");
    ASSERT_EQ(saved.shelves.size(), 1u);
    int stocked = 0;
    for (const auto& products : saved.shelves[0].Products) {
        EXPECT_EQ(products.productDataId, kProductId);
        stocked += products.productCount;
    }
    EXPECT_EQ(stocked, kBoxProducts);
    EXPECT_TRUE(saved.boxes.empty());
    EXPECT_TRUE(saved.shopOpen);
}

} // namespace
