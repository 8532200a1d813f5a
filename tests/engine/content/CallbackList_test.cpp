/*
 * Opening a door invokes a list of calls authored in the scene, and a counter records which of
 * them arrived and with what argument. The first test checks the arguments. The second checks that
 * the list survives destruction, both of its owner during the calls and of a target before them.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"

using namespace engine;
using namespace contenttest;

namespace {

TEST(CallbackListTest, InvokeCallsEveryBoundMethodWithItsAuthoredArgument) {
    World world;
    Resources::SetContentRoot(Fixtures() / "good");
    ASSERT_TRUE(SceneManager::LoadScene("Store"));
    auto* door = GameObject::Find("Store/Front Door")->GetComponent<TestDoor>();
    auto* counter = GameObject::Find("Store")->GetComponent<TestCounter>();
    ASSERT_EQ(door->onOpened.Bindings().size(), 5u);

    door->Open();
    // Each opening adds 4 and the 3 stays fixed, giving 7 here and 11 after the second opening.
    EXPECT_EQ(counter->count, 3 + 4);
    EXPECT_FLOAT_EQ(counter->sum, 0.5f);
    EXPECT_EQ(counter->said, "hello");
    EXPECT_TRUE(counter->flag);
    EXPECT_EQ(counter->picked.Get(), GameObject::Find("Crate A"));
    door->Open();
    EXPECT_EQ(counter->count, 3 + 8);
}

TEST(CallbackListTest, DestroyedTargetsAreSkippedAndACallMayDestroyTheListsOwner) {
    World world;
    ScratchContent content;
    content.Write("scenes/Buttons.json", R"({"scene": [
        {"name": "Panel", "components": [
            {"type": "TestDoor", "id": "button", "onOpened": [
                {"target": "/Target", "component": "TestCounter", "method": "Add", "arg": 1},
                {"target": "/Panel", "component": "TestCounter", "method": "DestroySelf"},
                {"target": "/Target", "component": "TestCounter", "method": "Add", "arg": 10}]},
            {"type": "TestCounter"}]},
        {"name": "Target", "components": [{"type": "TestCounter"}]}]})");
    // The scene must be written and this content put in use before it can be loaded by name.
    content.Use();
    ASSERT_TRUE(SceneManager::LoadScene("Buttons"));
    // A handle, because the panel is destroyed below: it then tests false, where a plain pointer
    // would dangle.
    Handle<TestDoor> button = GameObject::Find("Panel")->GetComponent<TestDoor>();
    auto* target = GameObject::Find("Target")->GetComponent<TestCounter>();

    button->Open();
    // 1 from the first binding and 10 from the third, so the calls went on after the second one
    // destroyed the owner.
    EXPECT_EQ(target->count, 11);
    world.Step(0.02f);
    EXPECT_FALSE(button);

    // A list copied out of a destroyed owner still holds its bindings; a destroyed target is skipped.
    ASSERT_TRUE(SceneManager::LoadScene("Buttons"));
    CallbackList copy = GameObject::Find("Panel")->GetComponent<TestDoor>()->onOpened;
    Destroy(GameObject::Find("Target"));
    world.Step(0.02f);
    // Both Add calls have lost their target. The one between them must still run, which is why the
    // panel is gone after the step.
    copy.Invoke();
    world.Step(0.02f);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);
}

} // namespace
