// Two days with a hired cashier, played from a fixture save as a player would: the script stocks
// the starter shelf and opens the store as on the first day, hires a cashier for two days on the
// computer's services page and never steps behind the counter; the cashier serves the clients,
// goes home at night, is back the next morning, and walks home when the hire runs out on the third
// morning. The log shows the cashier's sales on both days; the saves hold the hire's price, the
// sales and no running service.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "tests/app/FirstDayFixture.h"
#include "tests/support/FixtureSaves.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::DataSaver;
using namespace shopfloor::testing;

fs::path ScriptPath() { return fs::path(SHOPFLOOR_CONTENT_DIR) / "input" / "worker_days.jsonl"; }

constexpr float kStartDollars = 500.0f;
constexpr int kStartPremium = 10;
// The cashier's level (shown as 3), and pasta on the starter shelf's top board so the second day
// has goods too.
constexpr int kStoreLevel = 2;
constexpr int kPastaId = 2;
constexpr int kPastaStocked = 16;
constexpr int kTopBoard = 2;
// For the second day, two more boxes by the right end of the starter shelf: cereal and pasta.
constexpr int kCerealId = 1;
constexpr int kCerealPerBox = 12;
const shopfloor::CardboxDatabox kSecondCerealBox(shopfloor::ProductType::StoreProduct, kCerealId, kCerealPerBox, 3.4f,
                                                 0.2f, 4.4f, 0.0f, 0.0f, 0.0f);
const shopfloor::CardboxDatabox kSecondPastaBox(shopfloor::ProductType::StoreProduct, kPastaId, kPastaStocked, 4.0f,
                                                0.2f, 4.4f, 0.0f, 0.0f, 0.0f);

std::string WorkerDaysFixture() {
    return FirstDayFixtureSave([](DataSaver& saver) {
        saver.data.Set(saver.tableName, saver.fieldName, saver.storeLevelField, int32_t{kStoreLevel});
        saver.data.Set(saver.tableName, saver.fieldName, saver.dollarsField, kStartDollars);
        saver.data.Set(saver.tableName, saver.fieldName, saver.premiumField, int32_t{kStartPremium});
        std::vector<shopfloor::ShelfDatabox> shelves = saver.LoadShelves();
        ASSERT_FALSE(shelves.empty());
        shelves[0].AddProduct(kPastaId, kPastaStocked, kTopBoard);
        saver.SaveShelf(shelves[0], false);
    }, {kSecondCerealBox, kSecondPastaBox});
}

// Two days of 840 s with their nights, and the third morning until the hire has run out and the
// cashier has walked home.
constexpr double kScriptSeconds = 1773.5;
// Two days at $150 with the 5% discount for the second day, and 5 premium for it.
constexpr float kHireDollars = 285.0f;
constexpr int kHirePremium = 5;
constexpr int kStocked = 6 + 12 + kPastaStocked + kCerealPerBox + kPastaStocked;

TEST(WorkerDaysFixtureTest, TheFixtureSaveIsTheFirstDaysWithTheLevelMoneyAndTopBoardOfAHireAsTheSaverWritesIt) {
    GameFolders folders("workerdaysfixture");
    ExpectFixtureSave("worker_days", WorkerDaysFixture());
}

// What the game saved in a data folder, read as the next start reads it.
struct Saved {
    float dollars = 0.0f;
    int premium = 0;
    int checkouts = 0;
    int day = 0;
    std::vector<shopfloor::ActiveStoreServiceDatabox> services;
    std::vector<shopfloor::ShelfDatabox> shelves;
    std::vector<shopfloor::CardboxDatabox> boxes;
};

Saved ReadSaves(const fs::path& dataDir) {
    return ReadSavesWith(dataDir, [](DataSaver& saver) {
        return Saved{saver.GetDollars(),   saver.GetPremium(),           saver.GetCheckouts(),
                     saver.GetDayNumber(), saver.LoadActiveStoreServices(), saver.LoadShelves(),
                     saver.LoadCardboxes()};
    });
}

// The sales booked between the n-th and the next "Starting new day!" (the first is the fixture's
// own day at start).
std::vector<std::string> SalesOfDay(const std::string& log, int day) {
    const std::string marker = "Starting new day!";
    size_t from = 0;
    for (int i = 0; i < day; ++i) {
        from = log.find(marker, from);
        if (from == std::string::npos) {
            return {};
        }
        from += marker.size();
    }
    const size_t to = log.find(marker, from);
    return LinesWith(log.substr(from, to == std::string::npos ? std::string::npos : to - from), "IncreaseDollars: ");
}

TEST(WorkerDaysScriptTest, AHiredCashierServesBothDaysComesBackInTheMorningAndLeavesWhenTheHireRunsOut) {
    GameFolders folders("workerdays");
    const std::string first = RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo("worker_days", dir); }, ScriptPath(), kScriptSeconds);
    // The player's road and the cashier's days, in order.
    ExpectRoadInOrder(first, {"GameManager: run 2 started", "Interaction OpenSign", "Interaction Computer",
                              "Try start worker service: cashier_worker", "<color=magenta>WORKER WAS HIRED</color>",
                              "SERVICE_BUY_cashier_worker", "Trying to walk to (-6.00, 0.00, -2.70), path found: True",
                              "IncreaseDollars: ", "Handlign new day state: Night", "Starting new day!",
                              "Try start worker service: cashier_worker", "Spawned worker!",
                              "Trying to walk to (-6.00, 0.00, -2.70), path found: True",
                              "Has interaction ProductCardbox", "Has interaction ProductCardbox", "IncreaseDollars: ",
                              "Handlign new day state: Night", "Starting new day!",
                              "Try start worker service: cashier_worker", "Spawned worker!",
                              "Trying to walk to (-6.00, 0.00, -2.70), path found: True", "Saving state on exit",
                              "shopfloor: ran "});
    // The counter was the cashier's: the player never stepped behind it, and the cashier sold on
    // both days.
    EXPECT_EQ(first.find("Interaction Checkout"), std::string::npos);
    const std::vector<std::string> firstDay = SalesOfDay(first, 1);
    const std::vector<std::string> secondDay = SalesOfDay(first, 2);
    EXPECT_GE(firstDay.size(), 10u);
    EXPECT_GE(secondDay.size(), 10u);
    // The hire ran out on the third morning before any sale: the cashier went home.
    EXPECT_TRUE(SalesOfDay(first, 3).empty());
    // That morning the cashier walked from the counter back to a spawn point on the pavement.
    const size_t toCounter = first.find("Trying to walk to (-6.00, 0.00, -2.70)", first.rfind("Starting new day!"));
    ASSERT_NE(toCounter, std::string::npos);
    EXPECT_NE(first.find("0.00, -11.00), path found: True", toCounter), std::string::npos);
    double booked = 0.0;
    for (const std::string& line : LinesWith(first, "IncreaseDollars: ")) {
        booked += std::stod(line.substr(line.find(": ") + 2));
    }
    const std::vector<std::string> scans = LinesWith(first, "scanned product, added to pay: ");

    const Saved saved = ReadSaves(folders.Root() / "run-1");
    EXPECT_NEAR(saved.dollars, kStartDollars - kHireDollars + booked, 0.01);
    EXPECT_EQ(saved.premium, kStartPremium - kHirePremium);
    EXPECT_EQ(saved.checkouts, static_cast<int>(firstDay.size() + secondDay.size()));
    EXPECT_EQ(saved.day, 3);
    EXPECT_TRUE(saved.services.empty()) << "the hire's record outlived it";
    // Every box went onto the shelf and into the bin; the shelf holds what was not sold.
    EXPECT_TRUE(saved.boxes.empty());
    ASSERT_EQ(saved.shelves.size(), 1u);
    int left = 0;
    for (const auto& products : saved.shelves[0].Products) {
        left += products.productCount;
    }
    EXPECT_EQ(left, kStocked - static_cast<int>(scans.size()));
}

} // namespace
