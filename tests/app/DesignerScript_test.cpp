// A designer client's offer at the store's job chair, played from a fixture save as a player
// would: the player steps up to the chair, waits for the designer client to sit and taps the chair
// to talk. One script takes the offer, picks the client's wanted option at every choice of the
// designing stage, accepts the after-design dialog and is taken into the job house, where the game
// is left; the other turns the offer down and the client walks out. Either way no money changes
// hands, no design counts as done and the chair stays where it stood: a job in progress is not
// saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/save/SaveDatabase.h"
#include "tests/support/FixtureSaves.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::DataSaver;
using namespace shopfloor::testing;

fs::path ScriptPath(const char* name) { return fs::path(SHOPFLOOR_CONTENT_DIR) / "input" / name; }

// The free starter paint and floor, the job chair's catalogue product, and where the chair stands:
// left of the player's start, facing the store's front, clear of the counter and the door.
constexpr int kStarterPaint = 100;
constexpr int kStarterFloor = 200;
constexpr int kJobChairId = 7;
const glm::vec3 kChairPosition(-2.5f, 0.0f, -1.5f);
constexpr float kStartDollars = 100.0f;

// The store open, no design done yet (so only designer clients come, each to a free job chair),
// the starter paint and floor unlocked (an order can be made) and one job chair on the floor.
std::string DesignerJobFixture() {
    return FixtureSaveAsTheSaverWritesIt({}, [](DataSaver& saver) {
        saver.data.Add(saver.tableName, saver.fieldName, saver.doneDesignsCountField, int32_t{0});
        saver.SetShopOpen(true);
        // Set in place: unlocking saves at once, and a written save carries the wall clock.
        saver.data.Set(saver.tableName, saver.fieldName, saver.wallPaintsLicensesField,
                       engine::IntList{kStarterPaint});
        saver.data.Set(saver.tableName, saver.fieldName, saver.floorTexturesLicensesField,
                       engine::IntList{kStarterFloor});
        saver.SaveOtherFurniture(shopfloor::FurnitureDatabox(-1, kJobChairId, kChairPosition, glm::vec3(0.0f)), false);
    });
}

TEST(DesignerJobFixtureTest, TheFixtureSaveIsAnOpenStoreWithOneJobChairAndNoDesignDoneAsTheSaverWritesIt) {
    GameFolders folders("designerjobfixture");
    ExpectFixtureSave("designer_job", DesignerJobFixture());
}

// What the game saved in a data folder, read as the next start reads it.
struct Saved {
    float dollars = 0.0f;
    int doneDesigns = -1;
    int experience = -1;
    std::vector<int> paints;
    std::vector<int> floors;
    std::vector<shopfloor::FurnitureDatabox> furniture;
};

Saved ReadSaves(const fs::path& dataDir) {
    return ReadSavesWith(dataDir, [](DataSaver& saver) {
        return Saved{saver.GetDollars(), saver.GetDoneDesignsCount(), saver.GetExperience(),
                     saver.GetUnlockedWallPaintsLicenses(), saver.GetUnlockedFloorTextureLicenses(),
                     saver.OtherFurnitureToLoad()};
    });
}

struct Script {
    const char* name;
    double seconds;
    bool accepted;
};

const Script kStage{"designer_stage.jsonl", 30.6, true};
const Script kReject{"designer_reject.jsonl", 15.6, false};

// The arrival and the talk both scripts share, then what the player chose.
std::vector<std::string> Road(const Script& script) {
    std::vector<std::string> road = {"GameManager: run 2 started", "SitClient ", "HasSittingPlayer: True",
                                     "DesignerClient: offer of house "};
    if (!script.accepted) {
        road.insert(road.end(), {"DesignerClient: offer rejected", "HasSittingPlayer: False", " leave shop 2",
                                 "Saving state on exit", "shopfloor: ran "});
        return road;
    }
    road.insert(road.end(), {"DesignerClient: offer accepted", "DesignerJobManager: designing stage in house ",
                             "DesignerJobManager: before-photo ", "DesignerJobManager: walls choice shown, wanted option ",
                             "DesignerJobManager: picked ", "DesignerJobManager: floor choice shown, wanted option ",
                             "DesignerJobManager: picked ", "DesignerClient: after-design dialog, rating AllGood",
                             "DesignerClient: after-design accepted", "DesignerJobManager: house visit in house ",
                             "player room changed 0, LivingRoom", "Saving state on exit", "shopfloor: ran "});
    return road;
}

// Everything after the last occurrence of `fragment` in `log` (empty when it is not there).
std::string After(const std::string& log, const std::string& fragment) {
    const size_t at = log.rfind(fragment);
    return at == std::string::npos ? std::string() : log.substr(at + fragment.size());
}

class DesignerScriptTest : public ::testing::TestWithParam<Script> {};

TEST_P(DesignerScriptTest, TheDesignerClientSitsIsTalkedToAndNoMoneyNorDesignIsCounted) {
    const Script& script = GetParam();
    GameFolders folders("designerscript");
    const std::string first = RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo("designer_job", dir); }, ScriptPath(script.name),
        script.seconds);
    ExpectRoadInOrder(first, Road(script));

    // One client sat. Turned down, it got up (the chair, still aimed at, has nobody on it) and was
    // sent out of the store before the next one reached the chair; taken, it waits at the chair.
    const std::vector<std::string> sat = LinesWith(first, "SitClient ");
    ASSERT_EQ(sat.size(), 1u);
    const std::string client = sat[0].substr(std::string("SitClient ").size());
    EXPECT_EQ(LinesWith(After(first, "DesignerClient: offer "), "client " + client + " leave shop 2").size(),
              script.accepted ? 0u : 1u);
    const std::vector<std::string> asked = LinesWith(first, "HasSittingPlayer: ");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), script.accepted ? "HasSittingPlayer: True" : "HasSittingPlayer: False");
    EXPECT_TRUE(LinesWith(first, "IncreaseDollars: ").empty());
    // Nothing failed on the way (the start's own advertising errors come before the run starts).
    EXPECT_TRUE(LinesWith(After(first, "GameManager: run 2 started"), "ERROR").empty()) << first;

    if (script.accepted) {
        // Every choice was shown with the option the client wants known, and that option was picked.
        const std::vector<std::string> shown = LinesWith(first, " choice shown, wanted option ");
        const std::vector<std::string> picked = LinesWith(first, "DesignerJobManager: picked ");
        EXPECT_GE(shown.size(), 2u);
        EXPECT_EQ(picked.size(), shown.size());
        for (const std::string& line : picked) {
            EXPECT_NE(line.find("(right)"), std::string::npos) << line;
        }
        EXPECT_EQ(LinesWith(first, "DesignerJobManager: before-photo ").size(), 1u);
    } else {
        EXPECT_EQ(first.find("DesignerClient: offer accepted"), std::string::npos);
        EXPECT_EQ(first.find("DesignerJobManager: designing stage"), std::string::npos);
    }

    const Saved saved = ReadSaves(folders.Root() / "run-1");
    EXPECT_FLOAT_EQ(saved.dollars, kStartDollars);
    EXPECT_EQ(saved.doneDesigns, 0);
    EXPECT_EQ(saved.paints, std::vector<int>{kStarterPaint});
    EXPECT_EQ(saved.floors, std::vector<int>{kStarterFloor});
    ASSERT_EQ(saved.furniture.size(), 1u);
    EXPECT_EQ(saved.furniture[0].FurnitureTypeId, kJobChairId);
    EXPECT_FLOAT_EQ(saved.furniture[0].FurniturePosition.x, kChairPosition.x);
    EXPECT_FLOAT_EQ(saved.furniture[0].FurniturePosition.z, kChairPosition.z);
}

// The whole job: the stage, the visit in the house with every task done by the player's tools,
// the photos, the payment accepted and the cash taken. The store earns the reward less the job's
// booked costs once, and counts one design done; the bought pieces stood only in the house.
TEST(DesignerJobScriptTest, TheWholeJobIsDoneInTheHouseAndPaidOnceInTheStore) {
    GameFolders folders("designerjobscript");
    const std::string first = RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo("designer_job", dir); }, ScriptPath("designer_job.jsonl"),
        123.2);
    ExpectRoadInOrder(first, {"DesignerClient: offer accepted", "DesignerClient: after-design accepted",
                              "DesignerJobManager: house visit in house 0, room Bedroom 1",
                              "player room changed 1, Bedroom", "OnDesignFurnitureRemoved OldPlant",
                              "OnDesignFurnitureRemoved OldPicture", "OnDesignFurnitureRemoved OldCarpet",
                              "End designing order", "DoneWalls: 4", "TotalWalls: 4", "DoneFloors: 1",
                              "RemovedFurniture: 3", "PlacedFurniture: 3", "TotalToPlaceFurniture: 3",
                              "WallToDestroyDone: True", "donePercent: 100", "IncreaseDollars: 4585",
                              " leave shop 2", "Saving state on exit"});
    EXPECT_EQ(LinesWith(first, "IncreaseDollars: ").size(), 1u);
    EXPECT_TRUE(LinesWith(After(first, "GameManager: run 2 started"), "ERROR").empty()) << first;

    CopyFixtureTo("designer_job", folders.Root() / "before");
    const Saved before = ReadSaves(folders.Root() / "before");
    const Saved saved = ReadSaves(folders.Root() / "run-1");
    EXPECT_FLOAT_EQ(saved.dollars, kStartDollars + 4585.0f);
    EXPECT_EQ(saved.doneDesigns, 1);
    EXPECT_EQ(saved.experience - before.experience, 3) << "a done design is worth 3 experience, booked once";
    // Only the job chair stands in the store: the pieces bought for the house are never saved.
    ASSERT_EQ(saved.furniture.size(), 1u);
    EXPECT_EQ(saved.furniture[0].FurnitureTypeId, kJobChairId);
}

INSTANTIATE_TEST_SUITE_P(Scripts, DesignerScriptTest, ::testing::Values(kStage, kReject),
                         [](const ::testing::TestParamInfo<Script>& info) {
                             return std::string(info.param.accepted ? "Accepted" : "Rejected");
                         });

} // namespace
