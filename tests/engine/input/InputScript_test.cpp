/*
 * Plays line-based input scripts into a World and checks actions, pointer, fingers and focus frame
 * by frame, along with what is logged for bad lines and unreadable paths. Text is parsed into
 * events, the player keeps them pending, and each world.Step applies those that are due. The
 * widget locator that turns names into positions is static, so a test that sets it has to clear it
 * again.
 */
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

// Keeps every focus callback in order, so an empty list means that none has come yet and the
// length shows repeats.
class FocusWatcher : public Behaviour {
public:
    std::vector<bool> seen;
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

// The scripts written by this run, in one folder removed when the run ends.
const std::filesystem::path& TempRoot() {
    struct Root {
        // The clock count in the name keeps separate runs out of each other's folders.
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("shopfloor_input_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        ~Root() {
            std::error_code ec;
            // The overload with an error code is used because an exception leaving a destructor
            // would end the process.
            std::filesystem::remove_all(path, ec);
        }
    };
    // Built on the first call and destroyed at program exit, so all tests share one folder and it
    // outlives each of them.
    static const Root root;
    return root.path;
}

// Every call gets its own numbered folder, so two tests can both write a walk.jsonl without
// overwriting each other.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    static int written = 0;
    const auto dir = TempRoot() / std::to_string(written++);
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller opens it.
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

    // An empty result means that there is no such widget; the press on "Nowhere" is then logged
    // and leaves the pointer released on frame 10.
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
    // Thirteen lines less the comment, the blank and the bad one. The press on "Nowhere" counts,
    // as its widget is not needed to parse it.
    EXPECT_EQ(player.pending(), 10u);

    // Frames of 0.1 s: frame n ends at n * 0.1 s.
    struct Expect {
        int frame;
        glm::vec2 move;
        glm::vec2 rotate;
        glm::vec2 pointer;
        bool pressed;
    };
    // An event at 0.3 s lands on frame 3 and one at 0.5 s on frame 5. The pointer release on frame
    // 8 has no position and stays at (960, 100); on frame 9 the finger takes the pointer to (10,
    // 20).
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
        // Stops at once if the table and the engine's frame count drift apart, since every later
        // row would then fail for the wrong reason.
        ASSERT_EQ(Time::frameCount, e.frame);
        EXPECT_NEAR(move->ReadValue().x, e.move.x, 1e-5f);
        EXPECT_NEAR(move->ReadValue().y, e.move.y, 1e-5f);
        EXPECT_EQ(rotate->ReadValue(), e.rotate);
        EXPECT_EQ(input.pointer().position, e.pointer);
        EXPECT_EQ(input.pointer().pressed, e.pressed);
        // The focus event is due at 0.9 s, so the callback must be there after step 9 and not
        // before.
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
    // Bad lines are skipped rather than fatal, so only an empty log proves that the whole example
    // was read.
    EXPECT_TRUE(log.Lines().empty());

    World world;
    EXPECT_FALSE(InputScriptPlayer::Of(world).PlayFile("/nonexistent/input.jsonl"));
    EXPECT_TRUE(log.Contains("cannot read '/nonexistent/input.jsonl'"));
}

// Each bad line is skipped with its place, and a line that is not JSON says what the parser found.
TEST(InputScriptTest, BadLinesAreSkippedAndSayWhatWasWrong) {
    // Columns count from 1: in the first line "tru" fills 47 to 49 and the parser fails at 50,
    // where it needed an "e". 1e400 is too large for a double and fails in the parser, while 1e39
    // is a valid double but too large for a float, so the field check refuses it. 4294967297 is 2
    // to the 32nd plus 1 and would become 1 if cut to 32 bits.
    const struct {
        const char* line;
        const char* logged;
    } cases[] = {
        {R"({"t": 0.5, "type": "key", "key": "w", "down": tru})", "bad.jsonl:1: not JSON (column 50: syntax error while parsing value - invalid literal; last read: '\"down\": tru}')"},
        {R"({"t": 0.5, "type": "key")", "bad.jsonl:1: not JSON (column 25: syntax error while parsing object - unexpected end of input; expected '}')"},
        {R"({"t": 0.5, "type": "focus", "value": true} x)", "bad.jsonl:1: not JSON (column 44: syntax error while parsing value - invalid literal; last read: '\"value\": true} x'; expected end of input)"},
        {R"({"t": 0.5, "type": "focus", "value": true}, {})", "bad.jsonl:1: not JSON (column 43: syntax error while parsing value - unexpected ','; expected end of input)"},
        {R"({"t": 1e400, "type": "focus", "value": true})", "bad.jsonl:1: not JSON (number overflow parsing '1e400'); the line is skipped"},
        {R"({"t": "soon", "type": "focus", "value": true})", "bad.jsonl:1: bad t; the line is skipped"},
        {R"({"t": 0.5, "type": "pointer", "action": "down", "pos": [1e39, 0]})", "bad.jsonl:1: bad pos; the line is skipped"},
        {R"({"t": 0.5, "type": "finger", "id": 4294967297, "action": "down"})", "bad.jsonl:1: bad id; the line is skipped"},
        {R"([1, 2])", "bad.jsonl:1: bad the line; the line is skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        // The good line that follows sets focus to false, which tells its event apart from the bad
        // lines that carry true.
        const InputScript script = InputScript::Parse(std::string(c.line) + "\n{\"t\": 1, \"type\": \"focus\", \"value\": false}\n", "bad.jsonl");
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Texts().empty() ? std::string("<nothing logged>") : log.Texts().front());
        // One bad line gives one message, with no second report from a later check.
        EXPECT_EQ(log.Lines().size(), 1u);
        ASSERT_EQ(script.events.size(), 1u); // the good line after it still plays
        EXPECT_FALSE(script.events[0].focus);
    }
}

// A folder opens as an empty stream on this platform; it must not pass for an empty script.
TEST(InputScriptTest, AFolderIsNotAScript) {
    // Only the folder made by the helper is wanted; the empty file in it plays no part.
    const auto folder = WriteTemp("walk.jsonl", "").parent_path();
    LogCapture log;
    EXPECT_FALSE(InputScript::LoadFile(folder.string()));
    EXPECT_TRUE(log.Contains("'" + folder.string() + "' is a folder, not a script file"));
    World world;
    EXPECT_FALSE(InputScriptPlayer::Of(world).PlayFile(folder.string()));
}

} // namespace
