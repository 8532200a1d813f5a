// A day at the in-store computer, played from a fixture save as a player would: the script buys the
// free starter licence, orders two products and pays the cart, waits for both deliveries, raises
// the cereal's price on its shelf label, buys the next licence, orders once more and leaves before
// that order arrives. The saves hold the money spent, the licences, the delivered boxes, the price
// and the queued order; the next start restores the queue, delivers the order for the time away
// and keeps the price.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "tests/support/FixtureSaves.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::DataSaver;
using namespace shopfloor::testing;

fs::path ScriptPath() { return fs::path(SHOPFLOOR_CONTENT_DIR) / "input" / "computer_day.jsonl"; }

constexpr float kStartDollars = 400.0f;
constexpr int kCerealId = 1;
constexpr int kCerealPerBox = 12;
constexpr int kPastaId = 2;
constexpr int kPastaPerBox = 16;
constexpr int kMilkId = 7;
constexpr int kMilkPerBox = 12;
// The middle board of the starter shelf, whose label the script taps.
constexpr int kStockedBoard = 1;
// What the script pays: the first cart (a box of cereal at 12 x $1.80 and two of pasta at
// 16 x $0.90), the second licence, and the last cart (a box of milk at 12 x $0.85, ordered after
// scrolling the products grid down to its third row).
constexpr float kFirstCart = 21.6f + 2 * 14.4f;
constexpr float kSecondLicence = 150.0f;
constexpr float kLastCart = 10.2f;
// The cereal's price when the script opens the editor is its cost, $1.80; three cents up stays
// below the free level (1.01 x the $3.49 market price).
constexpr float kCerealPrice = 1.83f;
// The last cart is paid at 37.35 s and waits at least 5 s; the script leaves at 38.5 s.
constexpr double kScriptSeconds = 40.0;
// Where the deliveries land, by the entrance.
constexpr float kSpawnerX = 5.6f;
constexpr float kSpawnerZ = -4.3f;

std::string ComputerDayFixture() {
    return FixtureSaveAsTheSaverWritesIt({}, [](DataSaver& saver) {
        // Level 1 lets the second licence be bought; set in place as the tutorial step is.
        saver.data.Set(saver.tableName, saver.fieldName, saver.storeLevelField, int32_t{1});
        saver.data.Set(saver.tableName, saver.fieldName, saver.dollarsField, kStartDollars);
        std::vector<shopfloor::ShelfDatabox> shelves = saver.LoadShelves();
        ASSERT_FALSE(shelves.empty());
        shelves[0].AddProduct(kCerealId, kCerealPerBox, kStockedBoard);
        saver.SaveShelf(shelves[0], false);
    });
}

TEST(ComputerDayFixtureTest, TheFixtureSaveIsTheFirstSaveAtLevelOneWithAStockedShelfAsTheSaverWritesIt) {
    shopfloor::testing::GameFolders folders("computerdayfixture");
    ExpectFixtureSave("computer_day", ComputerDayFixture());
}

// What the game saved in a data folder, read as the next start reads it.
struct Saved {
    float dollars = 0.0f;
    bool starterLicence = false;
    bool secondLicence = false;
    std::vector<shopfloor::CardboxDatabox> boxes;
    float cerealPrice = 0.0f;
    std::vector<shopfloor::CartEntryRecord> orders;
    int queued = -1;
    int doneOrders = -1;
};

Saved ReadSaves(const fs::path& dataDir) {
    return ReadSavesWith(dataDir, [](DataSaver& saver) {
        Saved saved{saver.GetDollars(),
                    saver.IsLicenseUnlocked(0),
                    saver.IsLicenseUnlocked(1),
                    saver.LoadCardboxes(),
                    saver.GetProductPrice(kCerealId),
                    saver.LoadOrders(),
                    -1,
                    saver.GetOrdersDone()};
        const int32_t* queued = saver.data.Get<int32_t>(saver.ordersTable, saver.ordersTable, saver.currentOrdersKey);
        if (queued) {
            saved.queued = *queued;
        }
        return saved;
    });
}

// The boxes of each product, and how many products each holds.
std::map<int, std::vector<int>> BoxesByProduct(const std::vector<shopfloor::CardboxDatabox>& boxes) {
    std::map<int, std::vector<int>> byProduct;
    for (const auto& box : boxes) {
        byProduct[box.ProductTypeId].push_back(box.ProductsNumber);
    }
    return byProduct;
}

// Starts the game again on dataDir with no input, an hour after the scripted runs' start, and
// returns what it printed.
std::string RunNextStart(const fs::path& dataDir, double seconds) {
    const fs::path out = dataDir.parent_path() / (dataDir.filename().string() + "-next.log");
    std::ostringstream command;
    command << '"' << SHOPFLOOR_EXECUTABLE << "\" --headless --seconds " << seconds << " --data-dir \""
            << dataDir.string() << "\" --seed 7 --start-time 2026-03-02T10:00:00Z > \"" << out.string() << "\" 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(status, 0) << text.str();
    return text.str();
}

TEST(ComputerDayScriptTest, TheCartIsDeliveredThePriceAndLicencesAreKeptAndTheNextStartDeliversTheRest) {
    shopfloor::testing::GameFolders folders("computerday");
    const std::string first = RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo("computer_day", dir); }, ScriptPath(), kScriptSeconds);
    // The player's road, in order: a missing step (a tap that found nothing) breaks the chain.
    ExpectRoadInOrder(first, {"GameManager: run 2 started", "Interaction Computer", "Purchasing license: 0",
                              "Adding to cart! 1", "Adding to cart! 2", "Spawning ordered products",
                              "Showing delivery ready!", "Spawning ordered products", "Showing delivery ready!",
                              "Interaction PriceLabel", "lab 1: <sprite=0> 1.83", "Interaction Computer",
                              "Purchasing license: 1", "Adding to cart! 1", "Saving state on exit",
                              "shopfloor: ran "});
    // Both licences were paid once each: the free one costs nothing, the second was charged.
    EXPECT_EQ(first.find("is owned already"), std::string::npos) << first;

    const fs::path dataDir = folders.Root() / "run-1";
    const Saved saved = ReadSaves(dataDir);
    EXPECT_NEAR(saved.dollars, kStartDollars - kFirstCart - kSecondLicence - kLastCart, 0.005);
    EXPECT_TRUE(saved.starterLicence);
    EXPECT_TRUE(saved.secondLicence);
    // The first cart arrived whole, as full boxes by the entrance; the milk is still on its way.
    const std::map<int, std::vector<int>> delivered{{kCerealId, {kCerealPerBox}},
                                                    {kPastaId, {kPastaPerBox, kPastaPerBox}}};
    EXPECT_EQ(BoxesByProduct(saved.boxes), delivered);
    for (const auto& box : saved.boxes) {
        EXPECT_NEAR(box.Position.x, kSpawnerX, 2.0f) << "product " << box.ProductTypeId;
        EXPECT_NEAR(box.Position.z, kSpawnerZ, 2.0f) << "product " << box.ProductTypeId;
    }
    EXPECT_NEAR(saved.cerealPrice, kCerealPrice, 0.0001f);
    EXPECT_EQ(saved.queued, 1);
    ASSERT_EQ(saved.orders.size(), 1u);
    EXPECT_EQ(saved.orders[0].productId, kMilkId);
    EXPECT_EQ(saved.orders[0].amount, 1);
    EXPECT_GT(saved.orders[0].remainingOrderTime, 0.0f);
    EXPECT_EQ(saved.doneOrders, 2);

    // The next start, an hour later: the queue comes back and the milk is delivered for the time
    // away; the price set on the label holds.
    const std::string next = RunNextStart(dataDir, 5.0);
    ExpectRoadInOrder(next, {"Has loaded orders :1", "Spawning ordered products", "shopfloor: ran "});
    const Saved after = ReadSaves(dataDir);
    std::map<int, std::vector<int>> expected = delivered;
    expected[kMilkId].push_back(kMilkPerBox);
    EXPECT_EQ(BoxesByProduct(after.boxes), expected);
    EXPECT_TRUE(after.orders.empty());
    EXPECT_EQ(after.queued, 0);
    EXPECT_EQ(after.doneOrders, 2);
    EXPECT_NEAR(after.cerealPrice, kCerealPrice, 0.0001f);
    EXPECT_NEAR(after.dollars, saved.dollars, 0.005);
    EXPECT_TRUE(after.secondLicence);
}

} // namespace
