/*
 * Loads data assets, sprites, text and layer names through the static Resources calls and checks
 * both the values and the identity of what comes back. Pointer comparisons show that requests for
 * one path share one instance. Failing loads return null and are judged by the messages that
 * LogCapture collected. The content root is shared state: the fixture sets it before each test,
 * and some tests then switch to other content.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/content/TextAsset.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace contenttest;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Runs before each test, so a root chosen inside one, such as the shipped content directory
    // below, does not carry over to the next.
    void SetUp() override { Resources::SetContentRoot(Fixtures() / "good"); }
};

TEST_F(ResourcesTest, DataAssetsAreSharedPerPathInheritFieldsAndMayReferToEachOther) {
    auto* apple = Resources::Load<TestFood>("data/items/Apple.json");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(Resources::Load<TestFood>("data/items/Apple"), apple);
    // Asking through the base type gives the same object as asking for TestFood, not a second
    // copy.
    EXPECT_EQ(Resources::Load<TestItem>("data/items/Apple.json"), apple);
    EXPECT_EQ(apple->AssetPath(), "data/items/Apple.json");
    EXPECT_EQ(apple->title, "Apple");
    EXPECT_FLOAT_EQ(apple->price, 1.5f);
    EXPECT_EQ(apple->calories, 52);
    ASSERT_EQ(apple->tiers.size(), 2u);
    EXPECT_EQ(apple->tiers[1].count, 10);
    EXPECT_FLOAT_EQ(apple->tiers[1].price, 12.0f);
    EXPECT_EQ(apple->model, Resources::Load<Template>("templates/Crate.json"));

    // Apple and the golden apple refer to each other.
    ASSERT_NE(apple->upgrade, nullptr);
    EXPECT_EQ(apple->upgrade->title, "Golden apple");
    // Following upgrade twice leads back to the first pointer, so the cycle ends in the cached
    // instances instead of loading without end.
    EXPECT_EQ(apple->upgrade->upgrade, apple);

    ASSERT_NE(apple->icon, nullptr);
    EXPECT_EQ(apple->icon->path, "sprites/apple.png");
    EXPECT_EQ(apple->icon->width, 4);
    EXPECT_EQ(apple->icon->height, 2);
    EXPECT_EQ(Resources::Load<Sprite>("sprites/apple"), apple->icon);
}

TEST_F(ResourcesTest, WrongTypesMissingFilesAndBrokenFilesLogAndReturnNull) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<TestFood>("data/items/Spoon.json"), nullptr);
    EXPECT_TRUE(log.Contains("data/items/Spoon.json: is a TestItem, not a TestFood"));
    // The failed request above was only a wrong type: the same path still loads when asked for as
    // the type it holds.
    EXPECT_NE(Resources::Load<TestItem>("data/items/Spoon.json"), nullptr);

    EXPECT_EQ(Resources::Load<TestItem>("data/items/Pear.json"), nullptr);
    EXPECT_TRUE(log.Contains("data/items/Pear.json: no such content file"));
    EXPECT_EQ(Resources::Load<Sprite>("text/welcome.txt"), nullptr);
    EXPECT_TRUE(log.Contains("text/welcome.txt: not a PNG or JPEG image"));
    EXPECT_EQ(Resources::Load<TextAsset>("/etc/passwd"), nullptr);
    EXPECT_TRUE(log.Contains("is not a content path"));

    // A broken file reports its errors once; later requests get one line each.
    ScratchContent content;
    content.Write("data/Bad.json", R"({"asset": "TestItem", "price": "cheap"})");
    content.Use();
    // Drops the earlier messages so that the count below covers just the two requests for the
    // broken asset.
    log.Clear();
    EXPECT_EQ(Resources::Load<TestItem>("data/Bad.json"), nullptr);
    EXPECT_TRUE(log.Contains("data/Bad.json: field \"price\": expected a number, got a string"));
    EXPECT_EQ(Resources::Load<TestItem>("data/Bad"), nullptr);
    // Both requests are in the log by now; a count of one shows that the second did not report the
    // field error again.
    EXPECT_EQ(log.Count("expected a number"), 1);
    EXPECT_TRUE(log.Contains("data/Bad.json: failed to load earlier"));
}

TEST_F(ResourcesTest, TextIsReadWholeAndLayerNamesComeFromTheContent) {
    auto* text = Resources::Load<TextAsset>("text/welcome");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Welcome to the store.\n");
    EXPECT_EQ(text->path, "text/welcome.txt");
    EXPECT_EQ(LayerMask::NameToLayer("interactable"), 6);
    EXPECT_EQ(LayerMask::NameToLayer("Tool"), 8);
}

TEST_F(ResourcesTest, ShippedLayerNamesAreApplied) {
    Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    const std::pair<const char*, int> expected[] = {{"Ignore Raycast", 2}, {"interactable", 6}, {"Tool", 8},
                                                    {"floor", 11},         {"wall", 12},        {"IgnoreTap", 13},
                                                    {"flat", 20},          {"ceiling", 21},     {"special", 22}};
    for (const auto& [name, layer] : expected) {
        EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
    }
}

} // namespace
