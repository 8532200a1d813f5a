// The game drawn: the first steps played to the moment the crate is focused, once in a window
// under a virtual X display and once headless off-screen, and each picture checked for what the
// same moment played in-process says must be on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>

#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputUiBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/content/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;

// The look comes down onto the crate: it is focused, and the back wall is still in view.
constexpr double kSeconds = 7.9;
constexpr const char* kStartTime = "2026-03-02T09:00:00Z";

std::string ScriptPath() { return std::string(SHOPFLOOR_CONTENT_DIR) + "/input/first_steps.jsonl"; }

std::vector<std::string> GameArgs(const fs::path& dataDir, const fs::path& shot) {
    return {"--data-dir", dataDir.string(), "--input", ScriptPath(), "--seconds", "7.9", "--seed", "7",
            "--start-time", kStartTime, "--size", "1920x1080", "--screenshot", shot.string()};
}

std::shared_ptr<engine::Texture2D> ReadPicture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto picture = engine::Texture2D::Decode(bytes, &why);
    EXPECT_TRUE(picture) << file << ": " << why;
    return picture;
}

class WindowTest : public ::testing::Test {
public:
    void SetUp() override {
        folders.emplace("window");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    }
    void TearDown() override {
        world.reset();
        shopfloor::testing::ResetOutsideServices();
        engine::Screen::Reset();
        folders.reset();
    }
    // The same moment as the executable's run, in-process, where the world can be read.
    void PlayInProcess() {
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        engine::Screen::width = 1920;
        engine::Screen::height = 1080;
        world = std::make_unique<engine::World>();
        engine::Random::InitState(7);
        engine::Clock::SetStart(*engine::DateTime::Parse(kStartTime));
        engine::InputUiBridge::Of(*world);
        ASSERT_TRUE(engine::InputScriptPlayer::Of(*world).PlayFile(ScriptPath()));
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        world->StepSeconds(kSeconds, 1.0f / 60.0f);
    }

    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
};

// What the moment must show, read off the world.
struct Expected {
    // Widgets big enough to measure, not drawn over: what fills most of each, its colour (a
    // sprite's typical texel tinted) over what lies around it at its alpha.
    struct Panel {
        engine::ui::Rect rect;
        engine::Color fill; // alpha: how much of it covers what is behind
    };
    std::vector<Panel> panels;
    // The HUD's counters, by name.
    std::vector<std::pair<std::string, engine::ui::UiDrawItem>> counters;
    // Screen pixels where the floor or a wall is seen, and its colour.
    std::vector<std::pair<glm::ivec2, engine::Color>> surfaces;
    int floorSamples = 0;
    int wallSamples = 0;
    // The focused object: its colour at its centre, its box on screen, its outline's colour.
    glm::ivec2 focusCentre{0};
    engine::Color focusColor;
    engine::ui::Rect focusBox;
    engine::Color outlineColor;
};

// The colour's share of each channel: what light of any brightness leaves of a surface's colour.
glm::vec3 Chroma(const engine::Color& c) {
    const float sum = std::max(c.r + c.g + c.b, 1e-4f);
    return {c.r / sum, c.g / sum, c.b / sum};
}

float ChromaDistance(const engine::Color& a, const engine::Color& b) {
    const glm::vec3 d = glm::abs(Chroma(a) - Chroma(b));
    return std::max({d.x, d.y, d.z});
}

bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool Inside(const engine::ui::Rect& r, const engine::ui::Rect& within) {
    return r.x >= within.x && r.y >= within.y && r.xMax() <= within.xMax() && r.yMax() <= within.yMax();
}

bool Covered(const engine::ui::UiDrawList& list, glm::vec2 p) {
    for (const auto& item : list.items) {
        if (item.rect.Contains(p)) {
            return true;
        }
    }
    return false;
}

// The median of each channel over a rectangle: the colour that fills most of it, whatever text
// lies on it.
engine::Color MedianColor(const engine::Texture2D& picture, const engine::ui::Rect& r) {
    std::vector<float> channel[4];
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) {
                continue;
            }
            const engine::Color c = picture.GetPixel(x, y);
            channel[0].push_back(c.r);
            channel[1].push_back(c.g);
            channel[2].push_back(c.b);
            channel[3].push_back(c.a);
        }
    }
    float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        if (!channel[i].empty()) {
            auto mid = channel[i].begin() + static_cast<std::ptrdiff_t>(channel[i].size() / 2);
            std::nth_element(channel[i].begin(), mid, channel[i].end());
            out[i] = *mid;
        }
    }
    return {out[0], out[1], out[2], out[3]};
}

engine::ui::Rect Shrunk(const engine::ui::Rect& r, float by) {
    return {r.x + by, r.y + by, std::max(0.0f, r.width - 2.0f * by), std::max(0.0f, r.height - 2.0f * by)};
}

Expected ReadExpected(engine::World& world) {
    Expected e;
    engine::ui::UiDrawList list;
    list.Build(world);
    const engine::ui::Rect screen{0.0f, 0.0f, 1920.0f, 1080.0f};
    for (size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        const engine::ui::Rect inner = Shrunk(item.rect, 6.0f);
        if (item.kind != engine::ui::UiDrawItem::Kind::Image || item.color.a < 0.5f ||
            item.fillAmount < 1.0f || item.clipped || inner.width < 40.0f || inner.height < 30.0f ||
            !Inside(item.rect, screen)) {
            continue;
        }
        // Another opaque widget drawn over part of it would change its median.
        bool overdrawn = false;
        for (size_t j = i + 1; j < list.items.size(); ++j) {
            const auto& above = list.items[j];
            const auto overlap = engine::ui::Rect::Intersect(above.rect, inner);
            if (above.kind == engine::ui::UiDrawItem::Kind::Image && overlap.width * overlap.height > 0.1f * inner.width * inner.height) {
                overdrawn = true;
            }
        }
        if (overdrawn) {
            continue;
        }
        engine::Color fill = item.color;
        if (item.sprite) {
            std::ifstream in(engine::Resources::ContentRoot() / item.sprite->path, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto sprite = engine::Texture2D::Decode(bytes);
            if (!sprite) {
                continue;
            }
            const engine::Color texel = MedianColor(*sprite, {0.0f, 0.0f, float(sprite->width()), float(sprite->height())});
            fill = {fill.r * texel.r, fill.g * texel.g, fill.b * texel.b, fill.a * texel.a};
        }
        e.panels.push_back({item.rect, fill});
    }
    for (const char* name : {"DollarsText", "LevelText", "HourText", "DayText"}) {
        engine::GameObject* go = engine::GameObject::Find(name);
        auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        if (!text) {
            continue;
        }
        for (const auto& item : list.items) {
            if (item.kind == engine::ui::UiDrawItem::Kind::Text && item.rect == engine::ui::RectTransform::Of(go)->ScreenRect()) {
                e.counters.emplace_back(name, item);
            }
        }
    }

    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        return e;
    }
    const int floorLayer = engine::LayerMask::NameToLayer("floor");
    const int wallLayer = engine::LayerMask::NameToLayer("wall");
    for (int y = 20; y < 1080; y += 60) {
        for (int x = 20; x < 1920; x += 60) {
            // Away from the widgets, and from the edges of what is hit.
            if (Covered(list, {x, y})) {
                continue;
            }
            const engine::Ray ray = camera->ScreenPointToRay({x, y, 0.0f});
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, camera->farClipPlane, engine::Physics::AllLayers,
                                          engine::QueryTriggerInteraction::Ignore)) {
                continue;
            }
            engine::GameObject* go = hit.collider->gameObject();
            const bool floor = go->layer() == floorLayer;
            const bool wall = go->layer() == wallLayer;
            auto* renderer = go->GetComponent<engine::Renderer>();
            if ((!floor && !wall) || !renderer || !renderer->isActiveAndEnabled()) {
                continue;
            }
            e.surfaces.emplace_back(glm::ivec2(x, y), renderer->BaseColor());
            (floor ? e.floorSamples : e.wallSamples)++;
        }
    }
    for (auto* outline : engine::FindObjectsOfType<engine::Outline>()) {
        if (!outline->isActiveAndEnabled()) {
            continue;
        }
        auto* renderer = outline->gameObject()->GetComponentInChildren<engine::Renderer>();
        if (!renderer) {
            continue;
        }
        const engine::Bounds b = renderer->bounds();
        glm::vec2 lo(1e9f);
        glm::vec2 hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p = b.center + b.extents * glm::vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const glm::vec3 s = camera->WorldToScreenPoint(p);
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
        const glm::vec3 centre = camera->WorldToScreenPoint(b.center);
        e.focusCentre = glm::ivec2(centre);
        e.focusColor = renderer->BaseColor();
        e.focusBox = engine::ui::Rect::FromMinMax(lo, hi);
        e.outlineColor = outline->outlineColor;
    }
    return e;
}

// Every check of one picture, each failure naming what is missing where.
void CheckPicture(const engine::Texture2D& picture, const Expected& e, const std::string& which) {
    SCOPED_TRACE(which);
    ASSERT_EQ(picture.width(), 1920);
    ASSERT_EQ(picture.height(), 1080);

    // The widgets at their rectangles in their colours: a widget drawn elsewhere, or not at all,
    // leaves its rectangle in the colour of what lies around it.
    ASSERT_GE(e.panels.size(), 3u) << "the moment shows too few widgets to check";
    for (const auto& panel : e.panels) {
        const engine::Color got = MedianColor(picture, Shrunk(panel.rect, 6.0f));
        const engine::Color behind = MedianColor(picture, {panel.rect.x - 24.0f, panel.rect.y, 12.0f, panel.rect.height});
        const float a = panel.fill.a;
        const engine::Color want{panel.fill.r * a + behind.r * (1.0f - a), panel.fill.g * a + behind.g * (1.0f - a),
                                 panel.fill.b * a + behind.b * (1.0f - a), 1.0f};
        EXPECT_TRUE(Near(got, want, 0.05f))
            << "the widget at " << panel.rect.x << "," << panel.rect.y << " " << panel.rect.width << "x"
            << panel.rect.height << " shows " << got.r << " " << got.g << " " << got.b << ", not " << want.r << " "
            << want.g << " " << want.b;
    }
    // The counters: their text's colour lies inside their rectangles, and only on part of them.
    ASSERT_EQ(e.counters.size(), 4u);
    for (const auto& [name, item] : e.counters) {
        ASSERT_FALSE(item.runs.empty()) << name;
        int inText = 0;
        int all = 0;
        for (int y = static_cast<int>(item.rect.y); y < static_cast<int>(item.rect.yMax()); ++y) {
            for (int x = static_cast<int>(item.rect.x); x < static_cast<int>(item.rect.xMax()); ++x) {
                ++all;
                inText += Near(picture.GetPixel(x, y), item.runs.front().color, 0.04f) ? 1 : 0;
            }
        }
        EXPECT_GE(inText, 40) << name << ": its text is not drawn in its rectangle";
        EXPECT_LT(inText, all * 6 / 10) << name << ": its rectangle is filled, not written";
    }

    // The floor and the walls where the camera sees them, in their colours under the store's light.
    EXPECT_GE(e.floorSamples, 20);
    EXPECT_GE(e.wallSamples, 5);
    int wrong = 0;
    for (const auto& [at, color] : e.surfaces) {
        const engine::Color got = picture.GetPixel(at.x, at.y);
        if (ChromaDistance(got, color) > 0.04f || got.r + got.g + got.b < 0.6f) {
            ++wrong;
        }
    }
    EXPECT_LE(wrong, static_cast<int>(e.surfaces.size()) / 10) << wrong << " of " << e.surfaces.size()
                                                               << " floor and wall pixels are not in their colour";

    // The focused crate, in its colour, and its outline hugging it.
    ASSERT_GT(e.focusBox.width, 20.0f) << "nothing is focused at this moment";
    EXPECT_LT(ChromaDistance(picture.GetPixel(e.focusCentre.x, e.focusCentre.y), e.focusColor), 0.06f);
    const engine::ui::Rect around{e.focusBox.x - 16.0f, e.focusBox.y - 16.0f, e.focusBox.width + 32.0f,
                                  e.focusBox.height + 32.0f};
    int near = 0;
    int far = 0;
    int left = 0;
    int right = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!Near(picture.GetPixel(x, y), e.outlineColor, 0.12f)) {
                continue;
            }
            if (around.Contains({x, y})) {
                ++near;
                left += x < e.focusCentre.x ? 1 : 0;
                right += x > e.focusCentre.x ? 1 : 0;
            } else {
                ++far;
            }
        }
    }
    EXPECT_GE(near, 200) << "no outline around the focused object";
    EXPECT_GE(left, 50);
    EXPECT_GE(right, 50);
    EXPECT_LE(far, near / 20) << "the outline's colour is drawn away from the focused object";
}

// The window under a virtual X display, and the same frame headless off-screen: both show the
// moment, and they are the same picture.
TEST_F(WindowTest, TheFirstStepsShowTheHudTheStoreAndTheFocusedCrate) {
    PlayInProcess();
    const Expected expected = ReadExpected(*world);
    world.reset();

    const fs::path root = folders->Root();
    fs::create_directories(root);
    ASSERT_EQ(std::system("command -v xvfb-run > /dev/null"), 0) << "xvfb-run is missing: run scripts/install-deps.sh";
    const fs::path windowShot = root / "window.png";
    const shopfloor::testing::GameRun window = shopfloor::testing::RunExecutable(
        GameArgs(root / "window-data", windowShot), root / "window.log",
        // Under the sanitizers the window's run checks memory errors but not leaks: the desktop
        // session's libraries (D-Bus, the GL driver unloaded at exit) keep what they allocate for
        // the life of the process. The headless run below is checked for leaks as every run is.
        {"env", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"});
    ASSERT_EQ(window.status, 0) << window.output;
    EXPECT_NE(window.output.find("shopfloor: window drawn by OpenGL"), std::string::npos) << window.output;
    EXPECT_NE(window.output.find("shopfloor: ran 474 frames"), std::string::npos) << window.output;

    const fs::path headlessShot = root / "headless.png";
    const shopfloor::testing::GameRun headless =
        shopfloor::testing::RunExecutable(GameArgs(root / "headless-data", headlessShot), root / "headless.log");
    ASSERT_EQ(headless.status, 0) << headless.output;
    EXPECT_NE(headless.output.find("shopfloor: off-screen drawn by OpenGL"), std::string::npos) << headless.output;

    const auto inWindow = ReadPicture(windowShot);
    const auto offScreen = ReadPicture(headlessShot);
    ASSERT_TRUE(inWindow && offScreen);
    CheckPicture(*inWindow, expected, "window");
    CheckPicture(*offScreen, expected, "headless");
    double difference = 0.0;
    for (size_t i = 0; i < inWindow->pixels().size(); ++i) {
        difference += std::abs(int(inWindow->pixels()[i]) - int(offScreen->pixels()[i]));
    }
    EXPECT_LT(difference / static_cast<double>(inWindow->pixels().size()), 1.0) << "the window and the headless frame differ";
}

// With no display, SDL still offers drivers that show nothing; the game takes none of them for a
// window and says so.
TEST(NoDisplayTest, TheGameSaysThereIsNoWindowAndRunsHeadless) {
    shopfloor::testing::GameFolders folders("no-display");
    const fs::path root = folders.Root();
    fs::create_directories(root);
    const shopfloor::testing::GameRun run = shopfloor::testing::RunExecutable(
        {"--data-dir", (root / "data").string(), "--input", ScriptPath(), "--seconds", "0.5", "--seed", "7"},
        root / "run.log", {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("shopfloor: no window (no display to open a window on"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("); running headless"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("shopfloor: window drawn by"), std::string::npos) << run.output;
}

} // namespace
