/*
 * Writes a small scene and a sprite header into a temporary content root, loads the scene by name,
 * and checks that the JSON values arrive as working components. The fixture must create the files
 * before the root is set and the scene loaded, and it unloads the resources before deleting the
 * files. The one test then goes from authored values to layout to input, so its later taps act on
 * the same loaded scene that its first checks read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "UiFixture.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read as soon as this returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The signature and header chunk of a PNG of the given size: all a sprite's size needs.
std::string PngHeader(int width, int height) {
    std::string b = "\x89PNG\r\n\x1a\n";
    // The length is passed explicitly because the bytes start with zeros, which would end a plain
    // C string at once. The first four are the chunk's data length, 13, in big-endian order.
    b += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores sizes with the high byte first, so 64 becomes 0, 0, 0, 64.
    for (int v : {width, height}) {
        b += static_cast<char>((v >> 24) & 0xFF);
        b += static_cast<char>((v >> 16) & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
        b += static_cast<char>(v & 0xFF);
    }
    b += std::string("\x08\x06\0\0\0", 5);
    b += std::string("\0\0\0\0", 4);
    return b;
}

// The button finds its target through the "countersView" id on the AnimatedView component, so the
// id and the "#countersView" reference must change together. Hide sits in the bottom-right corner,
// covering x 1820..1920 and y 0..100. Music gives no anchors or position and is tapped at the
// screen centre.
const char* kHud = R"({ "scene": [
  { "name": "Hud", "components": [
      { "type": "RectTransform" },
      { "type": "Canvas", "sortingOrder": 2 },
      { "type": "GraphicRaycaster" } ],
    "children": [
      { "name": "Counters", "id": "counters", "components": [
          { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "sizeDelta": [600, 100], "anchoredPosition": [20, -20] },
          { "type": "HorizontalLayoutGroup", "spacing": 10,
            "padding": { "left": 5, "right": 5, "top": 10, "bottom": 10 }, "childAlignment": "MiddleLeft" },
          { "type": "CanvasGroup", "alpha": 0.5 },
          { "type": "AnimatedView", "id": "countersView", "hideDuration": 0.25 } ],
        "children": [
          { "name": "Coin", "components": [
              { "type": "RectTransform", "sizeDelta": [64, 64] },
              { "type": "Image", "sprite": "sprites/Coin.png", "color": [1, 1, 0] } ] },
          { "name": "Dollars", "components": [
              { "type": "RectTransform", "sizeDelta": [200, 50] },
              { "type": "Text", "text": "<sprite=0> 7.50", "fontSize": 42, "raycastTarget": false } ] } ] },
      { "name": "Hide", "layer": 5, "components": [
          { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
            "sizeDelta": [100, 100] },
          { "type": "Image" },
          { "type": "Button", "onClick": [ { "target": "#countersView", "component": "AnimatedView", "method": "Hide" } ] } ] },
      { "name": "Music", "components": [
          { "type": "RectTransform", "sizeDelta": [80, 40] },
          { "type": "Image", "raycastTarget": true },
          { "type": "Toggle", "isOn": true, "interactable": false } ] } ] } ] })";

class UiContentTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // directories; leftovers under the same name are removed before writing.
        root = fs::temp_directory_path() / ("ui_content_" + std::to_string(::getpid()));
        fs::remove_all(root);
        Write(root / "scenes" / "Hud.json", kHud);
        Write(root / "sprites" / "Coin.png", PngHeader(64, 48));
        Resources::SetContentRoot(root);
    }
    void TearDown() override {
        Resources::UnloadAll();
        fs::remove_all(root);
        UiFixture::TearDown();
    }
    fs::path root;
};

TEST_F(UiContentTest, WidgetsComeFromASceneFile) {
    ASSERT_TRUE(SceneManager::LoadScene("Hud"));
    GameObject* hud = GameObject::Find("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetComponent<Canvas>()->sortingOrder, 2);

    GameObject* coin = GameObject::Find("Hud/Counters/Coin");
    ASSERT_NE(coin, nullptr);
    const Image* image = coin->GetComponent<Image>();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->width, 64);
    EXPECT_EQ(image->sprite->height, 48);
    EXPECT_EQ(image->color, (Color{1, 1, 0, 1}));
    // The colour lists three numbers, so its alpha is 1, and the 0.5 comes from the CanvasGroup on
    // Counters, the image's parent.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.5f);
    const Text* dollars = GameObject::Find("Hud/Counters/Dollars")->GetComponent<Text>();
    // The sprite tag adds no characters to the parsed text, but the space after it stays.
    EXPECT_EQ(dollars->GetParsedText(), " 7.50");
    EXPECT_EQ(dollars->fontSize, 42.0f);
    EXPECT_FALSE(dollars->raycastTarget);

    // The row lays its children out inside the panel at the top-left corner of the screen.
    world.Step(0.02f);
    // The panel's left edge is 20 and the padding 5, giving x 25. Its vertical middle is 1080 - 20
    // - 50 = 1010, and half the coin's height below that is 978. Dollars follows at 25 + 64 + 10 =
    // 99.
    EXPECT_EQ(ScreenRectOf(coin), (Rect{25, 1080 - 20 - 50 - 32, 64, 64}));
    EXPECT_EQ(ScreenRectOf(GameObject::Find("Hud/Counters/Dollars")), (Rect{99, 1080 - 20 - 75, 200, 50}));

    // The authored click hides the counters.
    auto* view = GameObject::Find("Hud/Counters")->GetComponent<AnimatedView>();
    // This is the centre of the Hide button.
    Tap({1870, 50});
    EXPECT_TRUE(view->IsHiding());
    // 13 frames of 0.02 s make 0.26 s, just past the 0.25 s hideDuration.
    world.StepFrames(13, 0.02f);
    EXPECT_TRUE(view->IsHidden());

    Toggle* music = GameObject::Find("Hud/Music")->GetComponent<Toggle>();
    EXPECT_TRUE(music->isOn);
    Tap({960, 540});
    EXPECT_TRUE(music->isOn) << "not interactable";
}

} // namespace
} // namespace uitest
