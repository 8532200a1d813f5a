// A player's furniture box, played from a fixture save as a player would: the script picks the box
// up, opens it, places the shelving unit by aim, turns it, packs it, opens the box again and places
// the unit elsewhere; the next start shows the one unit where it was last put and no box.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputUiBridge.h"
#include "engine/platform/Files.h"
#include "store/InteractionSystem.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/furniture/Furniture.h"
#include "store/layout/Environment.h"
#include "tests/support/FixtureSaves.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"
#include "tests/support/OutsideServices.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::DataSaver;
using shopfloor::testing::ExpectFixtureSave;
using shopfloor::testing::FixtureSaveAsTheSaverWritesIt;
using shopfloor::testing::FixturesDir;
constexpr float kStep = 1.0f / 60.0f;
constexpr double kScriptSeconds = 19.0;

// The box lies on the floor a metre and a half ahead of where the player starts.
const shopfloor::CardboxDatabox kFurnitureBox(shopfloor::ProductType::Furniture, 1, 1, 0.0f, 0.5f, -2.5f, 0.0f, 0.0f,
                                              0.0f);

TEST(FurnitureFixtureTest, TheFixtureSaveIsTheFirstSaveWithOneFurnitureBoxAsTheSaverWritesIt) {
    shopfloor::testing::GameFolders folders("furniturefixture");
    ExpectFixtureSave("furniture_box", FixtureSaveAsTheSaverWritesIt({kFurnitureBox}));
}

fs::path ScriptPath() { return FixturesDir() / "furniture_placement.jsonl"; }

// A fresh data folder holding a copy of the fixture save.
void CopyFixtureTo(const fs::path& dataDir) { shopfloor::testing::CopyFixtureTo("furniture_box", dataDir); }

TEST(FurniturePlacementScriptTest, TwoRunsPrintTheSameLinesAndTheUnitIsPlacedTwice) {
    shopfloor::testing::GameFolders folders("furniturescript");
    const std::string first = shopfloor::testing::RunScriptTwice(
        folders.Root(), [](const fs::path& dir) { CopyFixtureTo(dir); }, ScriptPath(), kScriptSeconds);
    // The player's road, in order: a missing step (a button that was not there) breaks the chain.
    const std::vector<std::string> road = {
        "GameManager: run 2 started",
        "Interaction FurnitureCardbox",
        "InteractionSystem PerformAction OPEN",
        "SpawnFurnitureForPlacement furniture: SmallShelf",
        "Start dragging furniture: SmallShelf",
        "InteractionSystem PerformAction PLACE",
        "HANDLING LONG CLICK",
        "Start dragging furniture: SmallShelf",
        "InteractionSystem PerformAction ROTATE_RIGHT",
        "InteractionSystem PerformAction PACK",
        "grab object shopfloor::CardboxFurniture",
        "InteractionSystem PerformAction OPEN",
        "SpawnFurnitureForPlacement furniture: SmallShelf",
        "InteractionSystem PerformAction ROTATE_RIGHT",
        "InteractionSystem PerformAction PLACE",
        "shopfloor: ran ",
    };
    shopfloor::testing::ExpectRoadInOrder(first, road);
}

// The same script in-process, where the world can be read, and the next start of its folder.
class FurniturePlacementTest : public ::testing::Test {
public:
    void SetUp() override {
        folders.emplace("furnitureplacement");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        CopyFixtureTo(folders->Root() / "data");
    }
    void TearDown() override {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        folders.reset();
    }
    void Launch(bool withScript) {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        engine::InputUiBridge::Of(*world);
        if (withScript) {
            ASSERT_TRUE(engine::InputScriptPlayer::Of(*world).PlayFile(ScriptPath().string()));
        }
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    }
    bool StepUntilStarted() {
        auto* manager = shopfloor::GameManager::Instance();
        return manager && world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, kStep);
    }
    // The units standing in the store, the new player's own (furniture slot 0) left out.
    static std::vector<shopfloor::Furniture*> PlacedUnits() {
        std::vector<shopfloor::Furniture*> units;
        for (shopfloor::Furniture* piece : engine::FindObjectsOfType<shopfloor::Furniture>(true)) {
            if (!piece->IsDestroying() && piece->furnitureId != 0) {
                units.push_back(piece);
            }
        }
        return units;
    }
    static std::vector<shopfloor::CardboxGeneral*> LiveBoxes() {
        std::vector<shopfloor::CardboxGeneral*> boxes;
        for (shopfloor::CardboxGeneral* box : engine::FindObjectsOfType<shopfloor::CardboxGeneral>(true)) {
            if (!box->IsDestroying()) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }

    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
};

TEST_F(FurniturePlacementTest, TheNextStartShowsOneUnitWhereItWasLastPlacedAndNoBox) {
    engine::LogCapture log;
    Launch(true);
    ASSERT_TRUE(StepUntilStarted());
    ASSERT_EQ(LiveBoxes().size(), 1u);
    ASSERT_TRUE(PlacedUnits().empty());
    world->StepSeconds(kScriptSeconds - engine::Time::unscaledTime, kStep);
    EXPECT_TRUE(engine::InputScriptPlayer::Of(*world).finished());
    EXPECT_FALSE(log.Contains("Input script"));
    auto* interaction = shopfloor::InteractionSystem::Instance();
    ASSERT_TRUE(interaction);
    EXPECT_FALSE(interaction->GetGrabbedObject());

    const std::vector<shopfloor::Furniture*> placed = PlacedUnits();
    ASSERT_EQ(placed.size(), 1u);
    const glm::vec3 position = placed[0]->transform()->position();
    const float yaw = placed[0]->transform()->eulerAngles().y;
    // Placed left of the door, a quarter turn from the way the player faces.
    EXPECT_LT(position.x, -2.0f);
    EXPECT_NEAR(position.y, 0.0f, 0.01f);
    EXPECT_NEAR(yaw, 90.0f, 0.5f);
    EXPECT_TRUE(LiveBoxes().empty());

    log.Clear();
    Launch(false);
    ASSERT_TRUE(StepUntilStarted());
    world->StepSeconds(1.0, kStep);
    const std::vector<shopfloor::Furniture*> restored = PlacedUnits();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_LT(glm::distance(restored[0]->transform()->position(), position), 0.01f);
    EXPECT_NEAR(restored[0]->transform()->eulerAngles().y, yaw, 0.5f);
    EXPECT_TRUE(LiveBoxes().empty());

    // The save: the new player's unit and this one, no box.
    DataSaver* saver = DataSaver::Instance();
    ASSERT_TRUE(saver);
    const std::vector<shopfloor::ShelfDatabox> shelves = saver->LoadShelves();
    ASSERT_EQ(shelves.size(), 2u);
    EXPECT_EQ(shelves[0].FurnitureIndex, 0);
    EXPECT_EQ(shelves[1].FurnitureIndex, 1);
    EXPECT_EQ(shelves[1].FurnitureTypeId, 1);
    EXPECT_LT(glm::distance(shelves[1].FurniturePosition, position), 0.01f);
    EXPECT_NEAR(shelves[1].FurnitureRotation.y, yaw, 0.5f);
    EXPECT_TRUE(saver->LoadCardboxes().empty());
}

// The shipped store with its cardbox spawner, a carried product box and the furniture box: at each
// step of the piece's life the game saves as on quitting and starts again from the folder; no box
// and no piece is lost or doubled.
class FurnitureLifeTest : public FurniturePlacementTest {
public:
    struct Counts {
        size_t productBoxes = 0;
        size_t furnitureBoxes = 0;
        size_t units = 0;
        bool operator==(const Counts&) const = default;
    };
    static Counts Count() {
        Counts counts;
        for (shopfloor::CardboxGeneral* box : LiveBoxes()) {
            ++(dynamic_cast<shopfloor::CardboxFurniture*>(box) ? counts.furnitureBoxes : counts.productBoxes);
        }
        counts.units = PlacedUnits().size();
        return counts;
    }
    // Saves as the game does when the player leaves it, then starts the game again over the same
    // folder.
    void SaveAndRestart() {
        // A focus loss in the first seconds of a run does not save.
        if (engine::Time::time < 6.0) {
            world->StepSeconds(6.0 - engine::Time::time, kStep);
        }
        engine::LogCapture log;
        world->SetApplicationFocus(false);
        world->StepFrames(1, kStep);
        ASSERT_TRUE(log.Contains("Saving state on exit"));
        Launch(false);
        ASSERT_TRUE(StepUntilStarted());
        world->StepSeconds(1.0, kStep);
    }
    static shopfloor::CardboxFurniture* FurnitureBox() {
        for (shopfloor::CardboxGeneral* box : LiveBoxes()) {
            if (auto* furniture = dynamic_cast<shopfloor::CardboxFurniture*>(box)) {
                return furniture;
            }
        }
        return nullptr;
    }
    void Hold(shopfloor::GrabbedObject* object) {
        shopfloor::InteractionSystem::Instance()->GrabObject(object, true, true);
        world->StepSeconds(0.5, kStep);
    }
    void Press(shopfloor::ActionType type, double seconds = 1.0) {
        shopfloor::InteractionSystem::Instance()->PerformAction(type);
        world->StepSeconds(seconds, kStep);
    }
    static std::string Text(const Counts& c) {
        return std::to_string(c.productBoxes) + " product boxes, " + std::to_string(c.furnitureBoxes) +
               " furniture boxes, " + std::to_string(c.units) + " units";
    }
};

TEST_F(FurnitureLifeTest, BoxesAndPiecesSurviveEveryReloadAcrossUnpackPlaceMovePackAndSell) {
    engine::LogCapture log;
    Launch(false);
    ASSERT_TRUE(StepUntilStarted());
    world->StepSeconds(1.0, kStep);
    auto* products = shopfloor::ProductManager::Instance();
    ASSERT_TRUE(products && !products->GetAllProducts().empty());
    shopfloor::CardboxGeneral* productBox =
        shopfloor::Environment::Instance()->SpawnSingleCardbox(products->GetAllProducts().front());
    ASSERT_TRUE(productBox);
    Hold(productBox);
    EXPECT_EQ(Text(Count()), Text({1, 1, 0}));

    SaveAndRestart();
    EXPECT_EQ(Text(Count()), Text({1, 1, 0})) << "the carried box";

    // Opened: the unit is out of the box and dragged, not yet placed.
    ASSERT_TRUE(FurnitureBox());
    Hold(FurnitureBox());
    Press(shopfloor::ActionType::OPEN);
    ASSERT_TRUE(shopfloor::FurnitureManager::Instance()->SpawnedFurniture);
    SaveAndRestart();
    EXPECT_EQ(Text(Count()), Text({1, 1, 0})) << "opened: the box comes back with its unit";

    ASSERT_TRUE(FurnitureBox());
    EXPECT_TRUE(FurnitureBox()->HasProducts());
    Hold(FurnitureBox());
    Press(shopfloor::ActionType::OPEN);
    ASSERT_TRUE(shopfloor::FurnitureManager::Instance()->SpawnedFurniture);
    Press(shopfloor::ActionType::PLACE);
    EXPECT_EQ(Text(Count()), Text({1, 0, 1}));
    SaveAndRestart();
    EXPECT_EQ(Text(Count()), Text({1, 0, 1})) << "placed";

    // Moved: picked up again and put down a quarter turn round.
    ASSERT_EQ(PlacedUnits().size(), 1u);
    PlacedUnits()[0]->StartMoving(false);
    world->StepSeconds(0.5, kStep);
    Press(shopfloor::ActionType::ROTATE_RIGHT);
    Press(shopfloor::ActionType::PLACE);
    ASSERT_EQ(PlacedUnits().size(), 1u);
    const float movedYaw = PlacedUnits()[0]->transform()->eulerAngles().y;
    SaveAndRestart();
    EXPECT_EQ(Text(Count()), Text({1, 0, 1})) << "moved";
    ASSERT_EQ(PlacedUnits().size(), 1u);
    EXPECT_NEAR(PlacedUnits()[0]->transform()->eulerAngles().y, movedYaw, 0.5f);

    // Packed: back in a box in the hands.
    PlacedUnits()[0]->StartMoving(false);
    world->StepSeconds(0.5, kStep);
    Press(shopfloor::ActionType::PACK);
    EXPECT_TRUE(dynamic_cast<shopfloor::CardboxFurniture*>(shopfloor::InteractionSystem::Instance()->GetGrabbedObject()));
    EXPECT_EQ(Text(Count()), Text({1, 1, 0}));
    SaveAndRestart();
    EXPECT_EQ(Text(Count()), Text({1, 1, 0})) << "packed";

    // Sold: the box is gone and three quarters of the unit's price credited.
    DataSaver* saver = DataSaver::Instance();
    const float dollars = saver->GetDollars();
    ASSERT_TRUE(FurnitureBox());
    Hold(FurnitureBox());
    EXPECT_TRUE(shopfloor::FurnitureManager::Instance()->SellCurrentGrabbedFurnitureCardbox(FurnitureBox()));
    world->StepSeconds(0.5, kStep);
    EXPECT_EQ(Text(Count()), Text({1, 0, 0}));
    SaveAndRestart();
    EXPECT_EQ(Text(Count()), Text({1, 0, 0})) << "sold";
    EXPECT_FLOAT_EQ(DataSaver::Instance()->GetDollars(), dollars + 45.0f);
    EXPECT_EQ(DataSaver::Instance()->LoadShelves().size(), 1u);
}

} // namespace
