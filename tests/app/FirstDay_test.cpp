// A whole first day, played from a fixture save as a player plays it: the script fills the starter
// shelf from the two product boxes lying by it, throws the empty boxes into the bin, opens the
// store at the sign, steps behind the counter and serves every client who comes (cash with the
// change from the change buttons, card with the amount typed on the terminal), then ends the day
// at night once the last client has gone. The log shows each sale and the day's end; the saves
// hold the money of the sales, the shelf short of what was sold and the next day.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/catalogue/ProductData.h"
#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "tests/app/FirstDayFixture.h"
#include "tests/support/FixtureSaves.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::DataSaver;
using namespace shopfloor::testing;

fs::path ScriptPath() { return fs::path(SHOPFLOOR_CONTENT_DIR) / "input" / "first_day.jsonl"; }

constexpr int kStocked = 6 + 12;
constexpr float kStartDollars = 100.0f;
// The day's 14 game hours are 840 s at the Start scene's 60x; the last clients have left and the
// day is ended a few seconds later.
constexpr double kScriptSeconds = 900.0;

TEST(FirstDayFixtureTest, TheFixtureSaveIsTheFirstSaveWithADesignDoneAndTwoBoxesAsTheSaverWritesIt) {
    shopfloor::testing::GameFolders folders("firstdayfixture");
    ExpectFixtureSave("first_day", FirstDayFixtureSave());
}

// What the game saved in a data folder, read as the next start reads it.
struct Saved {
    std::vector<shopfloor::ShelfDatabox> shelves;
    std::vector<shopfloor::CardboxDatabox> boxes;
    float dollars = 0.0f;
    int checkouts = 0;
    int day = 0;
    // The whole save with its time stamp blanked.
    std::string untimed;
};

Saved ReadSaves(const fs::path& dataDir) {
    return ReadSavesWith(dataDir, [](DataSaver& saver) {
        Saved saved{saver.LoadShelves(), saver.LoadCardboxes(), saver.GetDollars(), saver.GetCheckouts(),
                    saver.GetDayNumber(), {}};
        saver.data.Set(saver.tableName, saver.fieldName, saver.lastCloseTimeField, std::string());
        saved.untimed = saver.data.ExportJson();
        return saved;
    });
}

// The two numbers ending a payment line: what was due (the change for cash) and what was given.
std::pair<double, double> PaymentFigures(const std::string& line) {
    std::istringstream in(line.substr(line.find("paid: ") + 6));
    double due = -1.0;
    double given = -2.0;
    in >> due >> given;
    return {due, given};
}

// The price after "added to pay: " in a belt scan line.
double ScannedPrice(const std::string& line) { return std::stod(line.substr(line.find("added to pay: ") + 14)); }

TEST(FirstDayScriptTest, EveryClientAtTheCounterIsServedAndTheDayEndsTheSameWayEachRun) {
    shopfloor::testing::GameFolders folders("firstday");
    // Every tap of the script found what it presses, and the two runs printed the same lines.
    const std::string first = RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo("first_day", dir); }, ScriptPath(), kScriptSeconds);

    // The player's road, in order: a missing step (a tap that found nothing) breaks the chain.
    std::vector<std::string> road = {"GameManager: run 2 started", "Interaction ProductCardbox",
                                     "InteractionSystem PerformAction OPEN"};
    for (int i = 0; i < 6; ++i) {
        road.push_back("InteractionSystem PerformAction PLACE");
    }
    road.insert(road.end(), {"InteractionSystem PerformAction THROW", "Has interaction ProductCardbox",
                             "Interaction ProductCardbox", "InteractionSystem PerformAction OPEN"});
    for (int i = 0; i < 12; ++i) {
        road.push_back("InteractionSystem PerformAction PLACE");
    }
    road.insert(road.end(), {"InteractionSystem PerformAction THROW", "Has interaction ProductCardbox",
                             "Open interaction ", "Interaction Checkout",
                             "scanned product, added to pay: ", "payment required and paid: ",
                             "Handlign new day state: Night", "Starting new day!", "Saving state on exit",
                             "shopfloor: ran "});
    shopfloor::testing::ExpectRoadInOrder(first, road);

    // Every client who held out cash or a card was served, each at the first try: no wrong change
    // or amount was confirmed, and no client was left at the counter when the day ended.
    const std::vector<std::string> payments = LinesWith(first, "payment required and paid: ");
    const std::vector<std::string> cash = LinesWith(first, "Cash payment required and paid: ");
    const std::vector<std::string> card = LinesWith(first, "Card payment required and paid: ");
    EXPECT_EQ(LinesWith(first, "PAYMENT OBJECT").size(), payments.size());
    // On this day every client who came found something on the shelf, and each left only once
    // served.
    EXPECT_EQ(LinesWith(first, "Randomed: ").size(), payments.size());
    EXPECT_EQ(LinesWith(first, " leave shop 1").size(), payments.size());
    EXPECT_FALSE(cash.empty());
    EXPECT_FALSE(card.empty());
    for (const std::string& line : payments) {
        const auto [due, given] = PaymentFigures(line);
        EXPECT_NEAR(given, due, 0.001) << line;
    }
    // What the belt scans added up is what the sales booked.
    const std::vector<std::string> scans = LinesWith(first, "scanned product, added to pay: ");
    double sold = 0.0;
    for (const std::string& line : scans) {
        sold += ScannedPrice(line);
    }
    double booked = 0.0;
    for (const std::string& line : LinesWith(first, "IncreaseDollars: ")) {
        booked += std::stod(line.substr(line.find(": ") + 2));
    }
    EXPECT_NEAR(booked, sold, 0.005);
    EXPECT_GT(sold, 0.0);

    const Saved saved = ReadSaves(folders.Root() / "run-1");
    EXPECT_EQ(saved.checkouts, static_cast<int>(payments.size()));
    EXPECT_NEAR(saved.dollars, kStartDollars + sold, 0.005);
    for (const auto& box : saved.boxes) {
        ADD_FAILURE() << "a box of product " << box.ProductTypeId << " with " << box.ProductsNumber << " left at "
                      << box.Position.x << ", " << box.Position.y << ", " << box.Position.z;
    }
    ASSERT_EQ(saved.shelves.size(), 1u);
    int left = 0;
    for (const auto& products : saved.shelves[0].Products) {
        left += products.productCount;
    }
    EXPECT_EQ(left, kStocked - static_cast<int>(scans.size()));
    // The day was ended: the save is on the next one.
    EXPECT_EQ(saved.day, 2);

    const Saved again = ReadSaves(folders.Root() / "run-2");
    EXPECT_EQ(saved.untimed, again.untimed);
}

} // namespace
