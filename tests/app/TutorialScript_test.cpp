// The store lesson played from a fresh data folder as a new player plays it: the script confirms
// the welcome screen, takes the controls lesson and then does what each step of the tutorial asks,
// from the computer to the services board. The log shows every step shown and handed in, in order,
// with the step saved after each; the saves hold the finished lesson, the sale, the shelf and the
// first quest; a second start resumes where the lesson stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

fs::path ScriptPath() { return fs::path(SHOPFLOOR_CONTENT_DIR) / "input" / "tutorial.jsonl"; }
// A start with no input: the player only looks.
fs::path NoScript(const GameFolders& folders) {
    const fs::path path = folders.Root() / "no-input.jsonl";
    std::ofstream(path) << "# no input\n";
    return path;
}

constexpr double kScriptSeconds = 99.05;
// The lesson's steps in the start scene's order.
const std::vector<std::string> kSteps = {"OpenComputer", "GetLicense",   "OrderProducts", "PickUpBox",
                                         "PlaceProducts", "ThrowBox",    "SetPrice",      "OpenStore",
                                         "TalkToClient", "ServeClient", "Services"};
// A new game's money, less the box of cereal (12 at 1.80).
constexpr float kAfterOrder = 100.0f - 12 * 1.8f;
constexpr int kCereal = 1;
constexpr int kPerBox = 12;

struct Saved {
    int tutorialStep = 0;
    float dollars = 0.0f;
    int checkouts = 0;
    int onShelves = 0;
    size_t boxes = 0;
    std::vector<int> licences;
    shopfloor::QuestDatabox quests;
};

Saved ReadSaves(const fs::path& dataDir) {
    return ReadSavesWith(dataDir, [](DataSaver& saver) {
        Saved saved;
        saved.tutorialStep = saver.GetTutorialStep();
        saved.dollars = saver.GetDollars();
        saved.checkouts = saver.GetCheckouts();
        for (const auto& shelf : saver.LoadShelves()) {
            for (const auto& products : shelf.Products) {
                EXPECT_EQ(products.productDataId, kCereal);
                saved.onShelves += products.productCount;
            }
        }
        saved.boxes = saver.LoadCardboxes().size();
        saved.licences = saver.GetUnlockedLicenses();
        saved.quests = saver.GetQuestsData();
        return saved;
    });
}

double AddedUp(const std::string& log, const std::string& fragment) {
    double sum = 0.0;
    for (const std::string& line : LinesWith(log, fragment)) {
        sum += std::stod(line.substr(line.find(fragment) + fragment.size()));
    }
    return sum;
}

TEST(TutorialScriptTest, ANewPlayerIsLedThroughEveryStepOfTheLessonInOrder) {
    GameFolders folders("tutorialscript");
    const std::string first =
        RunScriptTwice(folders.Root(), [](const fs::path&) {}, ScriptPath(), kScriptSeconds);

    // Each step is shown, then handed in with the next index saved, before the following one.
    std::vector<std::string> road = {"GameManager: first run, showing the welcome screen",
                                     "ControlsTutorialScreen: the controls lesson is done"};
    for (size_t i = 0; i < kSteps.size(); ++i) {
        road.push_back("Setting objective : " + kSteps[i]);
        road.push_back("TutorialManager: step " + std::to_string(i) + " \"" + kSteps[i] + "\" handed in, saved step " +
                       std::to_string(i + 1));
    }
    // The designer lesson follows; its first step waits for a paint licence.
    road.push_back("Setting objective : BuyPaintsLicense");
    ExpectRoadInOrder(first, road);
    EXPECT_EQ(LinesWith(first, "Setting objective : ").size(), kSteps.size() + 1);
    EXPECT_EQ(LinesWith(first, " cannot be done as authored").size(), 0u);
    // The lesson's end starts the first quest.
    EXPECT_EQ(LinesWith(first, "ACTIVE QUEST: ").size(), 1u);

    // The first customer paid what the belt's scans added up, at the first try.
    const double sold = AddedUp(first, "scanned product, added to pay: ");
    EXPECT_GT(sold, 0.0);
    EXPECT_NEAR(AddedUp(first, "IncreaseDollars: "), sold, 0.005);
    ASSERT_EQ(LinesWith(first, "payment required and paid: ").size(), 1u);
    const Saved saved = ReadSaves(folders.Root() / "run-1");
    EXPECT_EQ(saved.tutorialStep, static_cast<int>(kSteps.size()));
    EXPECT_EQ(saved.checkouts, 1);
    EXPECT_NEAR(saved.dollars, kAfterOrder + sold, 0.005);
    EXPECT_EQ(saved.licences, std::vector<int>{0});
    EXPECT_EQ(saved.onShelves, kPerBox - static_cast<int>(LinesWith(first, "scanned product, added to pay: ").size()));
    EXPECT_EQ(saved.boxes, 0u) << "the empty box went into the bin";
    EXPECT_FALSE(saved.quests.ActiveQuestId.empty());
    EXPECT_FLOAT_EQ(saved.quests.QuestProgress, 0.0f);

    // A second start finds the store lesson over: only the designer lesson's first step is shown,
    // the customer is not waiting, and the quest comes back.
    const std::string again = RunGameScript(folders.Root() / "run-1", NoScript(folders), 3.0);
    EXPECT_NE(again.find("shopfloor: ran "), std::string::npos) << again;
    EXPECT_EQ(LinesWith(again, "Setting objective : ").size(), 1u) << again;
    EXPECT_EQ(LinesWith(again, "Setting objective : BuyPaintsLicense").size(), 1u) << again;
    EXPECT_EQ(LinesWith(again, "ACTIVE QUEST: " + saved.quests.ActiveQuestId).size(), 1u) << again;
    EXPECT_EQ(ReadSaves(folders.Root() / "run-1").tutorialStep, static_cast<int>(kSteps.size()));
}

// Left after the empty box went into the bin, the lesson starts again at the price label, the
// first step not done; the steps done before are not shown again.
TEST(TutorialScriptTest, ASecondStartResumesAtTheSavedStep) {
    GameFolders folders("tutorialresume");
    const fs::path data = folders.Root() / "data";
    const std::string first = RunGameScript(data, ScriptPath(), 50.0);
    ExpectRoadInOrder(first, {"TutorialManager: step 5 \"ThrowBox\" handed in, saved step 6"});
    ASSERT_EQ(ReadSaves(data).tutorialStep, 6);

    const std::string again = RunGameScript(data, NoScript(folders), 3.0);
    EXPECT_EQ(LinesWith(again, "Setting objective : "), std::vector<std::string>{"Setting objective : SetPrice"})
        << again;
    EXPECT_NE(again.find("Shiowing tutorial message"), std::string::npos);
    EXPECT_EQ(ReadSaves(data).tutorialStep, 6);
}

} // namespace
