/*
 * Builds a canvas with one button and counts clicks to show that pointer, finger and scripted
 * input all reach widgets through InputUiBridge. The bridge is created for the world before any
 * input is sent, and each world.Step carries the queued events on to the UI.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUiBridge.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"

using namespace engine;

namespace {

TEST(InputUiBridgeTest, PointerFingersAndScriptedWidgetTapsReachTheWidgets) {
    Screen::Reset();
    World world;
    GameObject* canvas = ui::CreateCanvas("Canvas");
    GameObject* play = ui::CreateUIObject("PlayButton", canvas->transform());
    ui::RectTransform::Of(play)->Place({0.5f, 0.5f}, {300, -200}, {200, 100});
    play->AddComponent<ui::Image>();
    int clicks = 0;
    play->AddComponent<ui::Button>()->onClick.Add([&] { ++clicks; });
    InputUiBridge::Of(world);
    InputSystem& input = InputSystem::Of(world);
    // The button is anchored at the middle of the screen, (960, 540), and offset by (300, -200),
    // so its centre is (1260, 340).
    const glm::vec2 centre(960 + 300, 540 - 200);

    input.PointerDown(centre);
    input.PointerUp(centre);
    // Press and release fall in the same step and still make a click.
    world.Step(0.02f);
    EXPECT_EQ(clicks, 1);

    // A finger is a pointer of its own; a finger event that makes no sense is not passed on.
    input.FingerDown(0, centre);
    input.FingerUp(5, centre);
    world.Step(0.02f);
    // Finger 0 shows up as pointer 1. The stray release of finger 5, which never went down, must
    // not end its press.
    EXPECT_TRUE(ui::EventSystem::For(world).IsPointerPressed(1));
    input.FingerUp(0, centre);
    world.Step(0.02f);
    EXPECT_EQ(clicks, 2);

    // Scripts name the widget; its position comes from its rectangle on screen.
    InputScriptPlayer::Of(world).Play(InputScript::Parse(R"({"frame": 4, "type": "finger", "id": 2, "action": "down", "widget": "PlayButton"}
{"frame": 5, "type": "finger", "id": 2, "action": "up"})"));
    // Three steps have run already, so these are frames 4 and 5, the ones the script names.
    world.StepFrames(2, 0.02f);
    EXPECT_EQ(clicks, 3);
    // The locator is static and would otherwise outlast this world.
    InputScriptPlayer::SetWidgetLocator(nullptr);
}

} // namespace
