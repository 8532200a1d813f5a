// The shipped input scripts play the game headless from a fresh data folder, as a player would:
// each runs twice through the executable and must print the same lines; then the same script is
// played in-process to read the end state, and a second start of its data folder shows what was
// saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/dialogs/SettingsScreen.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputUiBridge.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "store/InteractionSystem.h"
#include "store/GrabbedObject.h"
#include "store/Interactable.h"
#include "store/PlayerInputSystem.h"
#include "store/PlayerObject.h"
#include "tests/support/GameFolders.h"
#include "tests/support/RunGame.h"
#include "tests/support/OutsideServices.h"

namespace {

namespace fs = std::filesystem;
constexpr float kStep = 1.0f / 60.0f;

struct ScriptRun {
    const char* script;
    double seconds;
};

// Every script under content/input/ is listed here, with how long it plays.
const std::array<ScriptRun, 10> kScripts{
    {{"first_steps.jsonl", 16.0}, {"example_walk.jsonl", 5.0}, {"store_opening.jsonl", 26.0},
     {"first_day.jsonl", 900.0}, {"computer_day.jsonl", 40.0}, {"worker_days.jsonl", 1773.5},
     {"tutorial.jsonl", 99.05}, {"designer_stage.jsonl", 30.6}, {"designer_reject.jsonl", 15.6},
     {"designer_job.jsonl", 123.2}}};

std::string ScriptPath(const char* name) { return std::string(SHOPFLOOR_CONTENT_DIR) + "/input/" + name; }

std::string RunGame(const fs::path& dataDir, const ScriptRun& run) {
    return shopfloor::testing::RunGameScript(dataDir, ScriptPath(run.script), run.seconds);
}

TEST(InputScriptsTest, EveryShippedScriptIsListedHere) {
    std::vector<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(std::string(SHOPFLOOR_CONTENT_DIR) + "/input")) {
        if (entry.path().extension() == ".jsonl") {
            shipped.push_back(entry.path().filename().string());
        }
    }
    for (const std::string& name : shipped) {
        bool listed = false;
        for (const ScriptRun& run : kScripts) {
            listed = listed || name == run.script;
        }
        EXPECT_TRUE(listed) << name << " is not played by this test";
    }
}

// Played from a fresh data folder, a script is compared over its first kFreshSeconds at most: the
// longer ones are played whole, from their fixtures, by their own tests.
constexpr double kFreshSeconds = 900.0;

TEST(InputScriptsTest, TwoRunsOfEachScriptPrintTheSameLines) {
    shopfloor::testing::GameFolders folders("scripts");
    // Every run is a process of its own on a folder of its own: they play side by side.
    std::vector<std::array<std::future<std::string>, 2>> runs;
    for (ScriptRun run : kScripts) {
        run.seconds = std::min(run.seconds, kFreshSeconds);
        const fs::path root = folders.Root();
        runs.push_back({std::async(std::launch::async, [root, run] { return RunGame(root / (std::string(run.script) + "-1"), run); }),
                        std::async(std::launch::async, [root, run] { return RunGame(root / (std::string(run.script) + "-2"), run); })});
    }
    for (size_t i = 0; i < kScripts.size(); ++i) {
        SCOPED_TRACE(kScripts[i].script);
        const std::string first = runs[i][0].get();
        const std::string second = runs[i][1].get();
        EXPECT_NE(first.find("shopfloor: ran "), std::string::npos) << first;
        EXPECT_EQ(first.find("ERROR: Input script"), std::string::npos) << first;
        EXPECT_EQ(first, second);
    }
}

// The first steps played in-process, where the world's state can be read.
class FirstStepsTest : public ::testing::Test {
public:
    void SetUp() override {
        folders.emplace("firststeps");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    }
    void TearDown() override {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        folders.reset();
    }
    void Launch(const char* script) {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        engine::InputUiBridge::Of(*world);
        if (script) {
            ASSERT_TRUE(engine::InputScriptPlayer::Of(*world).PlayFile(ScriptPath(script)));
        }
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
    }
    static std::string TextOf(const char* object) {
        engine::GameObject* o = engine::GameObject::Find(object);
        auto* text = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->text : "<no " + std::string(object) + ">";
    }

    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
};

// The shipped example starts the player's first run: its tap lands on the welcome screen's button.
TEST_F(FirstStepsTest, TheExampleWalkConfirmsTheWelcomeScreen) {
    engine::LogCapture log;
    Launch("example_walk.jsonl");
    world->StepSeconds(5.0, kStep);
    EXPECT_TRUE(log.Contains("GameManager: run 1 started"));
    EXPECT_FALSE(log.Contains("no widget"));
    ASSERT_TRUE(shopfloor::DataSaver::Instance());
    EXPECT_EQ(shopfloor::DataSaver::Instance()->GetGameRuns(), 1);
    EXPECT_TRUE(engine::InputScriptPlayer::Of(*world).finished());
}

// A new player looks by dragging, so the left stick turns nothing: the example walks forward, then
// its drag on the look area turns the body to the right, level, before the closing tap.
TEST_F(FirstStepsTest, TheExampleWalkWalksForwardThenTurnsRight) {
    Launch("example_walk.jsonl");
    auto* player = engine::FindObjectOfType<shopfloor::PlayerObject>();
    ASSERT_TRUE(player);
    engine::Transform* body = player->transform();
    // Placed and standing once the welcome screen is confirmed, before the walk.
    world->StepSeconds(2.4, kStep);
    const glm::vec3 start = body->position();
    const glm::vec3 forward = body->forward();
    const glm::vec3 right = body->right();

    world->StepSeconds(1.55, kStep);
    ASSERT_TRUE(shopfloor::PlayerInputSystem::Instance());
    EXPECT_TRUE(shopfloor::PlayerInputSystem::Instance()->IsAlternativeRotationControllerEnabled);
    const glm::vec3 walked = body->position() - start;
    EXPECT_GT(glm::dot(walked, forward), 2.0f);
    EXPECT_NEAR(glm::dot(walked, right), 0.0f, 0.05f);
    EXPECT_NEAR(glm::dot(body->forward(), forward), 1.0f, 1e-4f);

    world->StepSeconds(0.7, kStep);
    const glm::vec3 facing = body->forward();
    // Positive angles are to the right.
    const float turned = glm::degrees(std::atan2(glm::dot(facing, right), glm::dot(facing, forward)));
    EXPECT_NEAR(turned, 60.0f, 10.0f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-4f);
}

TEST_F(FirstStepsTest, TheCrateIsCarriedAndThrownAndTheMusicStaysOffOnTheNextStart) {
    engine::LogCapture log;
    Launch("first_steps.jsonl");
    engine::GameObject* crate = engine::GameObject::Find("Crate1");
    ASSERT_TRUE(crate);
    const glm::vec3 crateStart = crate->transform()->position();

    world->StepSeconds(8.3, kStep);
    auto* interaction = shopfloor::InteractionSystem::Instance();
    ASSERT_TRUE(interaction);
    ASSERT_TRUE(interaction->CurrentToInteract());
    EXPECT_EQ(interaction->CurrentToInteract()->name(), "Crate1");
    EXPECT_EQ(TextOf("InteractionHintText"), "Pick up");
    EXPECT_TRUE(log.Contains("LOCK INPUT: False"));

    world->StepSeconds(1.0, kStep);
    EXPECT_TRUE(log.Contains("Interaction Crate1"));
    ASSERT_TRUE(interaction->GetGrabbedObject());
    EXPECT_EQ(interaction->GetGrabbedObject()->name(), "Crate1");
    EXPECT_EQ(TextOf("ActionButton1Label"), "Throw");

    // Thrown after a walk to the left: it lands away from where it stood and rests on the floor.
    world->StepSeconds(3.0, kStep);
    EXPECT_TRUE(log.Contains("InteractionSystem PerformAction THROW"));
    EXPECT_FALSE(interaction->GetGrabbedObject());
    const glm::vec3 landed = crate->transform()->position();
    EXPECT_GT(glm::distance(landed, crateStart), 0.5f);
    EXPECT_NEAR(landed.y, 0.25f, 0.05f);
    EXPECT_EQ(crate->layer(), shopfloor::InteractionSystem::InteractionLayer);

    world->StepSeconds(3.0, kStep);
    auto* saver = shopfloor::DataSaver::Instance();
    ASSERT_TRUE(saver);
    EXPECT_TRUE(saver->HasMusicOff());
    EXPECT_EQ(saver->GetGameRuns(), 1);
    EXPECT_FLOAT_EQ(saver->GetDollars(), 100.0f);
    EXPECT_EQ(TextOf("DollarsText"), "100.00");
    EXPECT_EQ(TextOf("PremiumText"), "0");
    EXPECT_EQ(TextOf("LevelText"), "1");

    Launch(nullptr);
    auto* manager = shopfloor::GameManager::Instance();
    ASSERT_TRUE(world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, kStep));
    world->StepSeconds(1.0, kStep);
    EXPECT_TRUE(shopfloor::DataSaver::Instance()->HasMusicOff());
    EXPECT_FALSE(shopfloor::SoundEngine::Instance()->GetMusic());
    EXPECT_FALSE(shopfloor::SoundEngine::Instance()->HasMusicPlaying());
    auto* musicToggle = engine::GameObject::Find("MusicToggle")->GetComponent<engine::ui::Toggle>();
    EXPECT_FALSE(musicToggle->isOn);
}

} // namespace
