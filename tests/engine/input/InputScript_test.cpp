#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

class FocusWatcher : public Behaviour {
public:
    std::vector<bool> seen;
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("shopfloor_input_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path) << text;
    return path;
}

TEST(InputScriptTest, ReplayedScriptChangesActionsPointerAndFocusOnTheirFrames) {
    const std::string script = R"(# walk forward, look around, tap the play button, lose focus
{"t": 0.3, "type": "key", "key": "w", "down": true}
{"frame": 2, "type": "control", "control": "<Gamepad>/leftStick", "value": [1, 0]}
{"t": 0.5, "type": "key", "key": "w", "down": false}

{"t": 0.5, "type": "pointer", "action": "move", "pos": [640, 360]}
{"frame": 7, "type": "pointer", "action": "down", "widget": "PlayButton"}
{"frame": 8, "type": "pointer", "action": "up"}
{"t": 0.9, "type": "finger", "id": 4, "action": "down", "pos": [10, 20]}
{"t": 0.9, "type": "focus", "value": false}
{"t": 0.9, "type": "wiggle"}
{"t": 1.0, "type": "finger", "id": 4, "action": "up"}
{"t": 1.0, "type": "pointer", "action": "down", "widget": "Nowhere"}
)";
    const auto path = WriteTemp("walk.jsonl", script);

    World world;
    auto* watcher = world.CreateGameObject("Watcher")->AddComponent<FocusWatcher>();
    auto asset = InputActionAsset::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/input/Player.json");
    ASSERT_TRUE(asset);
    asset->Enable();
    InputAction* move = asset->FindAction("Move");
    InputAction* rotate = asset->FindAction("Rotate");
    InputSystem& input = InputSystem::Of(world);

    InputScriptPlayer::SetWidgetLocator([](std::string_view name) -> std::optional<glm::vec2> {
        if (name == "PlayButton") {
            return glm::vec2(960, 100);
        }
        return std::nullopt;
    });
    LogCapture log;
    InputScriptPlayer& player = InputScriptPlayer::Of(world);
    ASSERT_TRUE(player.PlayFile(path.string()));
    EXPECT_TRUE(log.Contains("walk.jsonl:11: bad type"));
    EXPECT_EQ(player.pending(), 10u);

    // Frames of 0.1 s: frame n ends at n * 0.1 s.
    struct Expect {
        int frame;
        glm::vec2 move;
        glm::vec2 rotate;
        glm::vec2 pointer;
        bool pressed;
    };
    const std::vector<Expect> frames = {
        {1, {0, 0}, {0, 0}, {0, 0}, false},       {2, {0, 0}, {1, 0}, {0, 0}, false},
        {3, {0, 1}, {1, 0}, {0, 0}, false},       {4, {0, 1}, {1, 0}, {0, 0}, false},
        {5, {0, 0}, {1, 0}, {640, 360}, false},   {6, {0, 0}, {1, 0}, {640, 360}, false},
        {7, {0, 0}, {1, 0}, {960, 100}, true},    {8, {0, 0}, {1, 0}, {960, 100}, false},
        {9, {0, 0}, {1, 0}, {10, 20}, true},      {10, {0, 0}, {1, 0}, {10, 20}, false},
    };
    for (const Expect& e : frames) {
        world.Step(0.1f);
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        ASSERT_EQ(Time::frameCount, e.frame);
        EXPECT_NEAR(move->ReadValue().x, e.move.x, 1e-5f);
        EXPECT_NEAR(move->ReadValue().y, e.move.y, 1e-5f);
        EXPECT_EQ(rotate->ReadValue(), e.rotate);
        EXPECT_EQ(input.pointer().position, e.pointer);
        EXPECT_EQ(input.pointer().pressed, e.pressed);
        EXPECT_EQ(watcher->seen.empty(), e.frame < 9);
        if (e.frame == 9) {
            ASSERT_NE(input.FindFinger(4), nullptr);
            EXPECT_EQ(input.FindFinger(4)->phase, TouchPhase::Began);
        }
        if (e.frame == 10) {
            EXPECT_EQ(input.FindFinger(4)->phase, TouchPhase::Ended);
            EXPECT_EQ(input.FindFinger(4)->position, glm::vec2(10, 20)); // no position: stays put
        }
    }
    EXPECT_EQ(watcher->seen, std::vector<bool>{false});
    EXPECT_FALSE(world.HasFocus());
    EXPECT_TRUE(player.finished());
    EXPECT_TRUE(log.Contains("no widget 'Nowhere'"));
    InputScriptPlayer::SetWidgetLocator(nullptr);
}

TEST(InputScriptTest, ShippedExampleParsesAndAMissingFileIsReported) {
    LogCapture log;
    const auto example = InputScript::LoadFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/input/example_walk.jsonl");
    ASSERT_TRUE(example);
    EXPECT_FALSE(example->events.empty());
    EXPECT_TRUE(log.Lines().empty());

    World world;
    EXPECT_FALSE(InputScriptPlayer::Of(world).PlayFile("/nonexistent/input.jsonl"));
    EXPECT_TRUE(log.Contains("cannot read '/nonexistent/input.jsonl'"));
}

} // namespace
