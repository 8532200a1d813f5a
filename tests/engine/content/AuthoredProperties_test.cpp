/*
 * Lamps authored in scene files check properties, that is, values that are loaded and copied
 * through getters and setters instead of plain fields. The first two tests load one good scene and
 * look at the loaded lamps and at copies of them, including references between objects and
 * properties inherited from a base class. The last loads a broken scene and expects a precise
 * message for each mistake and an empty world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace contenttest;

namespace {

// Turns a layer number into its mask bit. Layers 6 and 8 together give 64 + 256 = 320. The layer
// must be from 0 to 31.
constexpr uint32_t Bit(int layer) { return 1u << layer; }

class AuthoredPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentRoot(Fixtures() / "good");
        ASSERT_TRUE(SceneManager::LoadScene("Lamps"));
    }
    World world;
};

TEST_F(AuthoredPropertiesTest, SceneValuesGoThroughTheSetters) {
    GameObject* porch = GameObject::Find("Porch");
    auto* lamp = porch->GetComponent<TestLamp>();
    ASSERT_NE(lamp, nullptr);
    GameObject* button = porch->transform()->Find("Switch")->gameObject();
    EXPECT_FLOAT_EQ(lamp->brightness(), 1.0f); // 3 clamped by the setter
    EXPECT_EQ(lamp->label(), "porch");
    // The file can only name the object, so this shows that the name was resolved to the live
    // child.
    EXPECT_EQ(lamp->switchObject().Get(), button);
    EXPECT_FLOAT_EQ(lamp->hinge().angle, 45.0f);
    // The same lookup has to work for a reference nested inside a struct.
    EXPECT_EQ(lamp->hinge().pivot.Get(), button);
    EXPECT_EQ(lamp->pattern(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(lamp->lights, Bit(6) | Bit(8));

    // Inherited properties reach the base part of an object that does not start with it.
    auto* spot = GameObject::Find("Hall")->GetComponent<TestSpotLamp>();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->label(), "hall");
    // Brightness belongs to the inherited properties and the angle below to the derived type, so
    // one component covers both.
    EXPECT_FLOAT_EQ(spot->brightness(), 0.25f);
    EXPECT_FLOAT_EQ(spot->angle, 30.0f);
    // Bits 0 and 2 are set: 1 + 4 = 5.
    EXPECT_EQ(spot->lights, 5u);
    EXPECT_EQ(spot->circuits, 2);
}

TEST_F(AuthoredPropertiesTest, CopiesOfLiveObjectsKeepTheirPropertiesAndRelinkReferences) {
    GameObject* porch = GameObject::Find("Porch");
    auto* lamp = porch->GetComponent<TestLamp>();
    // State changed at run time is what gets copied.
    lamp->SetBrightness(0.75f);
    // Differs from the authored 1, 0, 1, so a copy taken from the file would show.
    lamp->SetPattern({4, 2});
    GameObject* outside = world.CreateGameObject("Mains");

    // The quaternion takes w first, so this is no rotation.
    GameObject* copy = Instantiate(porch, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<TestLamp>();
    ASSERT_NE(copied, nullptr);
    GameObject* copiedButton = copy->transform()->Find("Switch")->gameObject();
    // Needed for the reference checks below: if both trees shared one child, they would pass
    // without any relinking.
    EXPECT_NE(copiedButton, porch->transform()->Find("Switch")->gameObject());
    EXPECT_FLOAT_EQ(copied->brightness(), 0.75f);
    EXPECT_EQ(copied->label(), "porch");
    EXPECT_EQ(copied->pattern(), (std::vector<int>{4, 2}));
    // A reference into the copied tree must point at the copy's own child, or the new lamp would
    // work the old switch.
    EXPECT_EQ(copied->switchObject().Get(), copiedButton);
    EXPECT_EQ(copied->hinge().pivot.Get(), copiedButton);
    EXPECT_FLOAT_EQ(copied->hinge().angle, 45.0f);
    EXPECT_EQ(copied->lights, Bit(6) | Bit(8));

    // A reference outside the copied tree stays as it was.
    lamp->SetSwitchObject(outside);
    // Copied after the switch was pointed outside the tree. There is no counterpart in the copy to
    // relink to.
    GameObject* second = Instantiate(porch);
    EXPECT_EQ(second->GetComponent<TestLamp>()->switchObject().Get(), outside);

    GameObject* hall = Instantiate(GameObject::Find("Hall"));
    auto* spot = hall->GetComponent<TestSpotLamp>();
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->label(), "hall");
    EXPECT_FLOAT_EQ(spot->brightness(), 0.25f);
    EXPECT_FLOAT_EQ(spot->angle, 30.0f);
    EXPECT_EQ(spot->lights, 5u);
}

TEST(AuthoredPropertiesErrorsTest, ABadValueNamesTheFileTheComponentAndTheProperty) {
    Resources::SetContentRoot(Fixtures() / "broken");
    World world;
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Attic"));
    // One load must report all four, so it cannot stop at the first bad value. Paths reach into
    // lists and structs, as in lights[1] and hinge.angle.
    const char* expected[] = {
        "scenes/Attic.json: object \"Attic\", component \"TestLamp\", field \"brightness\": expected a number, got a string",
        "component \"TestLamp\", field \"lights[1]\": unknown layer name \"Nowhere\"",
        "component \"TestLamp\", field \"hinge.angle\": expected a number, got a string",
        // Properties are listed with the fields, inherited ones first.
        ("component \"TestSpotLamp\", field \"brightnes\": unknown field of TestSpotLamp (its fields: brightness, "
         "label, switch, hinge, pattern, lights, angle)"),
    };
    for (const char* fragment : expected) {
        EXPECT_TRUE(log.Contains(fragment)) << fragment << " in " << testing::PrintToString(log.Texts());
    }
    // A failed load leaves nothing behind, not even the objects whose values were good.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

} // namespace
