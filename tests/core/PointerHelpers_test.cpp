/*
 * Checks the pointer and camera helpers in Utils, the test for a pointer over the interface, and
 * two drawing helpers. The fixture fixes the screen size and places one main camera, so that a
 * pixel position leads to a known ray and world point. PointerAt passes a position to the shared
 * input system and steps the world before a test asks for results.
 */
#include <gtest/gtest.h>

#include "core/Utils.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

using namespace shopfloor;

namespace {

class PointerHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With 800 by 600 the pixel (400, 300) is the exact centre. The size is static, so
        // TearDown resets it for later tests.
        engine::Screen::width = 800;
        engine::Screen::height = 600;
        engine::GameObject* cam = world.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 1, -10});
        camera = cam->AddComponent<engine::Camera>();
    }
    void TearDown() override { engine::Screen::Reset(); }

    void PointerAt(glm::vec2 p) {
        engine::InputSystem::Current().PointerMove(p);
        // The step lets the input system take up the move before the helpers read the pointer.
        world.Step(0.02f);
    }

    engine::World world;
    engine::Camera* camera = nullptr;
};

TEST_F(PointerHelpersTest, MainCameraIsCachedUntilItsObjectIsDestroyed) {
    EXPECT_EQ(Utils::GetMainCamera(), camera);
    engine::Destroy(camera->gameObject());
    world.Step(0.02f);
    engine::GameObject* other = world.CreateGameObject("Other");
    other->tag = "MainCamera";
    auto* second = other->AddComponent<engine::Camera>();
    // The cached camera went with its object, so the helper has to find the newly tagged one
    // instead of returning the old pointer.
    EXPECT_EQ(Utils::GetMainCamera(), second);
}

TEST_F(PointerHelpersTest, PointerPositionRayAndWorldPoint) {
    PointerAt({400, 300});
    const glm::vec3 mouse = Utils::GetMousePos();
    EXPECT_FLOAT_EQ(mouse.x, 400);
    EXPECT_FLOAT_EQ(mouse.y, 300);
    EXPECT_FLOAT_EQ(mouse.z, 10); // |camera z|
    const engine::Ray ray = Utils::GetMouseRay();
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-4f); // the screen centre looks straight ahead
    const glm::vec3 world = Utils::GetMouseWorldPos();
    // The camera stands at z = -10 and the point lies 10 ahead of it, which gives 0. The height
    // stays at the camera's 1.
    EXPECT_NEAR(world.z, 0.0f, 1e-3f); // 10 in front of the camera
    EXPECT_NEAR(world.y, 1.0f, 1e-3f);
}

TEST_F(PointerHelpersTest, InterfaceBlocksTapsExceptOnLayer13) {
    auto* canvas = engine::ui::CreateCanvas("Canvas", 0, nullptr);
    engine::GameObject* panel = engine::ui::CreateUIObject("Panel", canvas->transform());
    // Stretched over the whole canvas, the panel is certain to lie under the pointer at (100,
    // 100).
    panel->GetComponent<engine::ui::RectTransform>()->Stretch();
    panel->AddComponent<engine::ui::Image>();
    PointerAt({100, 100});
    EXPECT_TRUE(Utils::IsInputOverUI());
    panel->SetLayer(13); // the look area: it takes drags but does not block taps
    EXPECT_FALSE(Utils::IsInputOverUI());
}

TEST_F(PointerHelpersTest, ClampAlphaLeavesTheRendererAndDebugBoxHasTwelveEdges) {
    auto* sprite = world.CreateGameObject("Sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->color = {1, 0.5f, 0.25f, 0.9f};
    const engine::Color c = Utils::ClampAlpha(*sprite, 2.0f, 0.0f, 0.6f);
    // The alpha stops at the upper limit 0.6 and the other channels are copied. The sprite keeps
    // its 0.9, so a caller has to assign the returned colour itself.
    EXPECT_FLOAT_EQ(c.a, 0.6f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.9f);

    // Debug lines are shared, so lines left by earlier drawing would spoil the count of twelve.
    engine::DebugDraw::Clear();
    Utils::DrawDebug(engine::Bounds{{0, 1, 0}, {1, 1, 1}}, 0.5f);
    EXPECT_EQ(engine::DebugDraw::Lines().size(), 12u);
    world.StepFrames(30, 0.02f); // 0.6 s later the lines are gone
    EXPECT_TRUE(engine::DebugDraw::Lines().empty());
}

} // namespace
