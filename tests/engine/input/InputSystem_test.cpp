/*
 * Checks how InputSystem turns queued finger, key and pointer calls into state for one frame. The
 * calls only queue; world.Step applies them in order, raises the callbacks and works out phases,
 * deltas and the this-frame flags. Each expectation therefore holds for the step just before it,
 * and a step without new events is itself a case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

TEST(InputSystemTest, FingersKeepTheirIdsFromBeganThroughMovedToEnded) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    std::vector<std::string> trace;
    // Touches are logged as they are applied, which gives the order of events as well as their
    // number.
    input.onFingerDown.Add([&](const Finger& f) { trace.push_back("down " + std::to_string(f.id)); });
    input.onFingerMove.Add([&](const Finger& f) { trace.push_back("move " + std::to_string(f.id)); });
    input.onFingerUp.Add([&](const Finger& f) { trace.push_back("up " + std::to_string(f.id)); });

    input.FingerDown(7, {100, 100});
    EXPECT_TRUE(input.fingers().empty()); // applied at the next input step
    world.Step(0.02f);
    ASSERT_EQ(input.fingers().size(), 1u);
    EXPECT_EQ(input.FindFinger(7)->phase, TouchPhase::Began);
    EXPECT_TRUE(input.pointer().pressed);
    EXPECT_TRUE(input.pointer().wasPressedThisFrame);

    world.Step(0.02f);
    // With no new event Began becomes Stationary, and the pressed flag lasts for one step only.
    EXPECT_EQ(input.FindFinger(7)->phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.pointer().wasPressedThisFrame);

    input.FingerMove(7, {110, 95});
    input.FingerDown(3, {900, 500});
    world.Step(0.02f);
    ASSERT_EQ(input.fingers().size(), 2u);
    const Finger* first = input.FindFinger(7);
    EXPECT_EQ(first->phase, TouchPhase::Moved);
    // The delta is the change since the last step, (110 - 100, 95 - 100), while startPosition
    // keeps the point of the first touch.
    EXPECT_EQ(first->delta, glm::vec2(10, -5));
    EXPECT_EQ(first->startPosition, glm::vec2(100, 100));
    EXPECT_EQ(input.FindFinger(3)->phase, TouchPhase::Began);
    // The pointer follows the first finger only.
    EXPECT_EQ(input.pointer().position, glm::vec2(110, 95));
    EXPECT_EQ(input.pointer().delta, glm::vec2(10, -5));

    input.FingerUp(7, {112, 95});
    input.FingerMove(3, {880, 500});
    world.Step(0.02f);
    // A lifted finger stays in the list for the step that ends it, so that its Ended phase can be
    // read, and is gone after the next.
    EXPECT_EQ(input.FindFinger(7)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.FindFinger(3)->phase, TouchPhase::Moved);
    EXPECT_FALSE(input.pointer().pressed);
    EXPECT_TRUE(input.pointer().wasReleasedThisFrame);

    world.Step(0.02f);
    ASSERT_EQ(input.fingers().size(), 1u);
    EXPECT_EQ(input.fingers()[0].id, 3);
    EXPECT_EQ(input.fingers()[0].phase, TouchPhase::Stationary);
    EXPECT_FALSE(input.pointer().pressed); // the second finger does not take the pointer over

    // The same id lifted and put down again is a new touch.
    input.FingerUp(3, {880, 500});
    world.Step(0.02f);
    input.FingerDown(3, {10, 10});
    world.Step(0.02f);
    EXPECT_EQ(input.FindFinger(3)->phase, TouchPhase::Began);
    EXPECT_EQ(input.FindFinger(3)->startPosition, glm::vec2(10, 10));
    // Nothing else is driving the pointer by now, so this new touch takes it, unlike the same
    // finger when it came down second.
    EXPECT_TRUE(input.pointer().pressed);

    // Events keep the order they were queued in, so "up 7" comes before "move 3". Stationary
    // frames add nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"down 7", "move 7", "down 3", "up 7", "move 3", "up 3", "down 3"}));

    LogCapture log;
    // A move for an unknown id is logged and dropped; it does not create a finger.
    input.FingerMove(42, {0, 0});
    world.Step(0.02f);
    EXPECT_TRUE(log.Contains("no finger 42"));
    EXPECT_EQ(input.FindFinger(42), nullptr);
}

TEST(InputSystemTest, KeysAndPointerReportChangesOnTheFrameTheyHappen) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    // Set as "Space" but read as "space" below: upper and lower case name the same key here.
    input.SetKey("Space", true);
    world.Step(0.02f);
    EXPECT_TRUE(input.IsKeyHeld("space"));
    EXPECT_TRUE(input.WasKeyPressedThisFrame("space"));
    // A key is read as a vector like any other control, with 1 in x while it is held.
    EXPECT_EQ(input.ReadControl("<Keyboard>/space"), glm::vec2(1, 0));
    world.Step(0.02f);
    EXPECT_TRUE(input.IsKeyHeld("space"));
    EXPECT_FALSE(input.WasKeyPressedThisFrame("space"));

    // Pressed and released between two frames: both are seen on the one frame.
    input.SetKey("e", true);
    input.SetKey("e", false);
    input.SetKey("space", false);
    world.Step(0.02f);
    EXPECT_TRUE(input.WasKeyPressedThisFrame("e"));
    EXPECT_TRUE(input.WasKeyReleasedThisFrame("e"));
    // Held follows the last event of the step, while the pressed and released flags each remember
    // that their event occurred.
    EXPECT_FALSE(input.IsKeyHeld("e"));
    EXPECT_TRUE(input.WasKeyReleasedThisFrame("space"));

    std::vector<InputEvent::Type> applied;
    // Called when an event is applied, not when it is queued, so the list stays empty until the
    // step.
    input.onEvent.Add([&](const InputEvent& e) { applied.push_back(e.type); });
    input.PointerMove({40, 30});
    input.PointerDown({50, 30});
    EXPECT_TRUE(applied.empty());
    world.Step(0.02f);
    EXPECT_EQ(applied, (std::vector<InputEvent::Type>{InputEvent::Type::PointerMove, InputEvent::Type::PointerDown}));
    EXPECT_EQ(input.pointer().position, glm::vec2(50, 30));
    EXPECT_TRUE(input.pointer().wasPressedThisFrame);
    input.PointerUp({55, 30});
    world.Step(0.02f);
    EXPECT_TRUE(input.pointer().wasReleasedThisFrame);
    EXPECT_FALSE(input.pointer().pressed);
    // The release carries its own position, so the pointer also moves from x = 50 to 55 in that
    // step.
    EXPECT_EQ(input.pointer().delta, glm::vec2(5, 0));
}

} // namespace
