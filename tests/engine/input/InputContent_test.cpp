/*
 * Loads an authored scene next to the shipped player map and drives the scene's on-screen
 * controls, to show that their authored paths and ranges reach the right actions. The content root
 * has to be set before the scene is loaded, and the map enabled before the first step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "engine/input/OnScreenControl.h"

using namespace engine;

namespace {

void ExpectVec(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// The shipped player map moves with the right stick and turns with the left.
TEST(InputContentTest, AuthoredControlsWriteTheirGamepadControlsAtTheirRange) {
    World world;
    Resources::SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
    ASSERT_TRUE(SceneManager::LoadScene("Touch"));
    auto asset = InputActionAsset::LoadFromFile(std::string(SHOPFLOOR_CONTENT_DIR) + "/input/Player.json");
    ASSERT_TRUE(asset);
    asset->Enable();
    InputAction* move = asset->FindAction("Move");
    InputAction* rotate = asset->FindAction("Rotate");

    auto* stick = GameObject::Find("Move Stick")->GetComponent<OnScreenStick>();
    ASSERT_NE(stick, nullptr);
    stick->OnPointerDown({100, 100});
    stick->OnDrag({110, 100}); // half of the 20 pixel range
    world.Step(0.02f);
    ExpectVec(move->ReadValue(), {0.5f, 0});
    ExpectVec(rotate->ReadValue(), {0, 0});
    // Without this release the stick would hold 0.5 and Move would not read zero at the end.
    stick->OnPointerUp();

    auto* pad = GameObject::Find("Look Pad")->GetComponent<OnScreenControl>();
    ASSERT_NE(pad, nullptr);
    // Writes the value straight to the control, with no press, drag or range involved, so the
    // lookup through the base class is enough.
    pad->SendValueToControl({0, -1});
    world.Step(0.02f);
    ExpectVec(rotate->ReadValue(), {0, -1});
    ExpectVec(move->ReadValue(), {0, 0});
}

} // namespace
