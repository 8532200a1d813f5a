/*
 * Loads scenes from JSON and checks the objects, components and references that appear in the
 * world. One group of tests reads the fixture scenes and follows references between objects,
 * assets and template instances, the order of lifecycle calls, and what survives a scene change.
 * The last test writes its own content, breaks one scene in many ways, and looks for the matching
 * message each time. SceneManager, GameObject::Find and Resources are used through static calls,
 * so the content root must be set before a scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace contenttest;

namespace {

// The world is a member, so it is already built when SetUp chooses the content root and it lives
// until the test body has ended. Each test gets a new one.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetContentRoot(Fixtures() / "good"); }
    World world;
};

TEST_F(SceneLoadTest, StoreSceneResolvesObjectComponentAssetAndTemplateReferences) {
    // A failed load would leave nothing to inspect, so the test stops here instead of going on to
    // null pointers.
    ASSERT_TRUE(SceneManager::LoadScene("Store"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Store");

    GameObject* store = GameObject::Find("Store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->tag, "Shop");
    EXPECT_EQ(store->layer(), LayerMask::NameToLayer("interactable"));
    auto* counter = store->GetComponent<TestCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->count, 3);

    GameObject* front = GameObject::Find("Store/Front Door");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->transform()->localPosition(), glm::vec3(1, 0, 2));
    EXPECT_NEAR(front->transform()->localEulerAngles().y, 90.0f, 1e-3f);
    auto* door = front->GetComponent<TestDoor>();
    ASSERT_NE(door, nullptr);
    // Inherited fields and every plain kind.
    EXPECT_EQ(door->label, "front");
    EXPECT_TRUE(door->highlighted);
    EXPECT_FLOAT_EQ(door->speed, 2.5f);
    // The value is above 4294967295, the largest unsigned 32-bit number, so it survives only if
    // the loader and the field both keep more than 32 bits.
    EXPECT_EQ(door->serial, 9000000000);
    EXPECT_EQ(door->state, DoorState::Open);
    EXPECT_EQ(door->tint, (Color{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(door->offset, glm::vec3(1, 2, 3));
    // A quaternion and its negation are the same rotation, so w may be 1 or -1 for no rotation;
    // abs accepts both.
    EXPECT_NEAR(glm::abs(door->facing.w), 1.0f, 1e-6f);
    EXPECT_EQ(door->codes, (std::vector<int>{1, 2, 3}));

    // The back door is inactive and its behaviour disabled, so only the transform tree finds it.
    Transform* backT = store->transform()->Find("Back Door");
    ASSERT_NE(backT, nullptr);
    GameObject* back = backT->gameObject();
    EXPECT_FALSE(back->activeSelf());
    auto* backDoor = back->GetComponent<TestDoor>();
    ASSERT_NE(backDoor, nullptr);
    EXPECT_FALSE(backDoor->enabled());

    // References inside the file, whatever their order.
    EXPECT_EQ(door->partner.Get(), backDoor);
    // The two doors point at each other, so whichever comes first in the scene refers to an object
    // further on. Such a reference can be bound only once both exist.
    EXPECT_EQ(backDoor->partner.Get(), door);
    EXPECT_EQ(door->target.Get(), back);
    EXPECT_EQ(door->counter.Get(), counter);

    // The data asset is the shared cached instance; ".json" may be left out.
    auto* apple = Resources::Load<TestFood>("data/items/Apple.json");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(door->item, apple);
    EXPECT_EQ(backDoor->item, apple);
    EXPECT_EQ(door->spawn, Resources::Load<Template>("templates/Crate.json"));

    // The template instance: overrides on its root, the template's own values below.
    GameObject* crate = GameObject::Find("Crate A");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->transform()->position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(crate->transform()->localScale(), glm::vec3(2, 2, 2));
    auto* crateDoor = crate->GetComponent<TestDoor>();
    ASSERT_NE(crateDoor, nullptr);
    GameObject* lid = crate->transform()->Find("Lid")->gameObject();
    // The target is the lid of this very instance: references inside a template are bound to the
    // objects created from it.
    EXPECT_EQ(crateDoor->target.Get(), lid);
    EXPECT_EQ(crateDoor->hinge.Get(), lid->transform());
    EXPECT_EQ(crateDoor->waypoints.size(), 2u);
    // A reference inside a list can also lead back to the root of the instance itself.
    EXPECT_EQ(crateDoor->waypoints[1].Get(), crate);
    ASSERT_EQ(crateDoor->hinges.size(), 1u);
    EXPECT_FLOAT_EQ(crateDoor->hinges[0].angle, 30.0f);
    EXPECT_EQ(crateDoor->hinges[0].pivot.Get(), lid);
}

TEST_F(SceneLoadTest, EveryAwakeOfTheFileRunsBeforeAnyEnableOrStartWithReferencesAlreadySet) {
    std::vector<std::string> journal;
    // TestRecorder writes through a static pointer, which must be set before the load because
    // Awake already runs while the scene is being created.
    TestRecorder::journal = &journal;
    ASSERT_TRUE(SceneManager::LoadScene("Lifecycle"));
    // Start waits for a frame, so one step is needed before the last four entries can appear.
    world.Step(0.02f);
    // The journal is local while the recorders live in the fixture's world, which outlasts this
    // body. Clearing the pointer keeps later callbacks from writing to a vector that is gone.
    TestRecorder::journal = nullptr;
    // Entries are grouped by phase and not by object. "first" reports its other reference as set
    // although "second" awakens after it, which works only if references are bound before the
    // first Awake.
    const std::vector<std::string> expected{
        "first:Awake(other set)", "second:Awake(other set)", "child:Awake(other set)", "third:Awake",
        "first:OnEnable",         "second:OnEnable",         "child:OnEnable",         "third:OnEnable",
        "first:Start",            "second:Start",            "child:Start",            "third:Start"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneLoadTest, LoadingASceneReplacesTheCurrentOneAndKeepsSurvivors) {
    ASSERT_TRUE(SceneManager::LoadScene("Store"));
    GameObject* keeper = world.CreateGameObject("Keeper");
    // Only the parent is marked; the child is expected to survive because it hangs below it.
    keeper->DontDestroyOnLoad();
    GameObject* keeperChild = world.CreateGameObject("KeeperChild", keeper->transform());
    // Handles are used for the objects that will be destroyed, since they can be tested
    // afterwards, whereas a raw pointer would dangle.
    Handle<GameObject> store = GameObject::Find("Store");
    Handle<GameObject> crate = GameObject::Find("Crate A");
    ASSERT_TRUE(store);

    ASSERT_TRUE(SceneManager::LoadScene("Lobby"));
    // No step lies between the load and this check, so the old objects must be gone by the time
    // LoadScene returns.
    EXPECT_FALSE(store);
    EXPECT_FALSE(crate);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(GameObject::Find("Keeper/KeeperChild"), keeperChild);
    GameObject* lobby = GameObject::Find("Lobby");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetComponent<TestCounter>()->count, 1);
    // The three are Keeper, KeeperChild and Lobby; a larger number would mean that something of
    // the old scene was left behind.
    EXPECT_EQ(world.ObjectCount(), 3u);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lobby");
}

// A broken scene names the file, the object, the component and the field; the current scene
// stays as it was and the world goes on.
TEST_F(SceneLoadTest, BrokenScenesGiveClearErrorsAndLeaveTheWorldUsable) {
    // One faulty root object with the pieces of text its failure must log. All pieces have to be
    // found, so a case can check two messages or two parts of one.
    struct Case {
        const char* what;
        std::string root; // the root object's JSON
        std::vector<std::string> expected;
    };
    // Leaves the JSON object open on purpose: a case appends one field and the closing brace, as
    // in {"type": "TestDoor", "speed": "fast"}. A case that uses it must therefore supply at least
    // one field.
    const std::string door = R"({"type": "TestDoor", )";
    // Messages locate the fault by object path, component and field, with list positions counted
    // from 0. In the hinges case the first record {} is accepted and the second has a bad angle,
    // so the field is hinges[1].angle on object Root/Kid. Cases with a bad reference also check
    // that the text of the reference is quoted, so the author of a scene can search for it.
    const std::vector<Case> cases = {
        {"unknown type", R"({"name": "Root", "components": [{"type": "NoSuchThing"}]})",
         {"scenes/Broken.json: object \"Root\", field \"components[0]\": unknown component type \"NoSuchThing\""}},
        {"missing reference", R"({"name": "Root", "components": [)" + door + R"("partner": "#nobody"}]})",
         {"object \"Root\", component \"TestDoor\", field \"partner\": missing reference", "\"nobody\""}},
        {"missing path", R"({"name": "Root", "components": [)" + door + R"("target": "/Root/Nope"}]})",
         {"field \"target\": missing reference: no object at the path \"/Root/Nope\""}},
        {"wrong kind", R"({"name": "Root", "components": [)" + door + R"("speed": "fast"}]})",
         {"component \"TestDoor\", field \"speed\": expected a number, got a string"}},
        {"integer with a fraction", R"({"name": "Root", "components": [)" + door + R"("serial": 1.5}]})",
         {"field \"serial\": expected an integer, got a number with a fraction"}},
        {"unknown enum name", R"({"name": "Root", "components": [)" + door + R"("state": "Ajar"}]})",
         {"field \"state\": \"Ajar\" is not a value of DoorState (Closed, Open, Locked)"}},
        {"unknown field", R"({"name": "Root", "components": [)" + door + R"("sped": 2}]})",
         {"field \"sped\": unknown field of TestDoor", "speed"}},
        {"reference of the wrong type",
         R"({"name": "Root", "components": [)" + door + R"("partner": "#c"}, {"type": "TestCounter", "id": "c"}]})",
         {"field \"partner\": \"#c\" is a TestCounter, not a TestDoor"}},
        {"object without the component", R"({"name": "Root", "components": [)" + door + R"("counter": "/Root"}]})",
         {"field \"counter\": object \"Root\" (\"/Root\") has no TestCounter component"}},
        {"error deep in a list of records",
         R"({"name": "Root", "children": [{"name": "Kid", "components": [)" + door + R"("hinges": [{}, {"angle": "wide"}]}]}]})",
         {"object \"Root/Kid\", component \"TestDoor\", field \"hinges[1].angle\": expected a number, got a string"}},
        {"vector of the wrong length", R"({"name": "Root", "position": [1, 2]})",
         {"object \"Root\", field \"position\": expected an array of 3 numbers, got 2"}},
        {"unknown layer", R"({"name": "Root", "layer": "nowhere"})", {"field \"layer\": unknown layer name \"nowhere\""}},
        {"unknown object key", R"({"name": "Root", "colour": 1})", {"object \"Root\", field \"colour\": unknown key"}},
        {"duplicate id", R"({"name": "Root", "id": "a", "children": [{"name": "B", "id": "a"}]})",
         {"object \"Root/B\", field \"id\": the id \"a\" is used twice"}},
        {"missing data asset", R"({"name": "Root", "components": [)" + door + R"("item": "data/none.json"}]})",
         {"data/none.json: no such content file", "field \"item\": cannot load the data asset \"data/none.json\""}},
        {"path outside the content", R"({"name": "Root", "components": [)" + door + R"("item": "../secret.json"}]})",
         {"\"../secret.json\" is not a content path"}},
        {"missing template", R"({"template": "templates/Nope.json"})",
         {"field \"template\": cannot load the template \"templates/Nope.json\""}},
        {"unregistered method",
         R"({"name": "Root", "components": [{"type": "TestCounter", "id": "c"}, )" + door +
             R"("onOpened": [{"target": "#c", "component": "TestCounter", "method": "Explode"}]}]})",
         {"field \"onOpened[0].method\": TestCounter has no bindable method \"Explode\""}},
        {"method argument missing",
         R"({"name": "Root", "components": [{"type": "TestCounter", "id": "c"}, )" + door +
             R"("onOpened": [{"target": "#c", "component": "TestCounter", "method": "Add"}]}]})",
         {"TestCounter.Add needs an \"arg\""}},
        {"method argument of the wrong kind",
         R"({"name": "Root", "components": [{"type": "TestCounter", "id": "c"}, )" + door +
             R"("onOpened": [{"target": "#c", "component": "TestCounter", "method": "Say", "arg": 3}]}]})",
         {"field \"onOpened[0].arg\": expected a string, got an integer"}},
        {"binding target without the component",
         R"({"name": "Root", "id": "r", "components": [)" + door +
             R"("onOpened": [{"target": "#r", "component": "TestCounter", "method": "Flag", "arg": true}]}]})",
         {"field \"onOpened[0].target\": object \"Root\" (\"#r\") has no TestCounter component"}},
        {"enabled flag of the wrong kind", R"({"name": "Root", "components": [{"type": "TestCounter", "enabled": 1}]})",
         {"field \"enabled\": expected true or false, got an integer"}},
    };

    ScratchContent content;
    content.Write("layers.json", R"({"layers": {"interactable": 6}})");
    // This scene is the control: its object Kept is looked up after each failed load to show that
    // the current scene was not touched.
    content.Write("scenes/Good.json", R"({"scene": [{"name": "Kept", "components": [{"type": "TestCounter"}]}]})");
    content.Use();
    ASSERT_TRUE(SceneManager::LoadScene("Good"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.Write("scenes/Broken.json", R"({"scene": [)" + c.root + "]}");
        // All cases reuse the path scenes/Broken.json. Unloading first keeps anything cached for
        // the previous case from answering for the new text.
        Resources::UnloadAll();
        // A new capture per case, so that a message from an earlier case cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadScene("Broken"));
        for (const std::string& fragment : c.expected) {
            // On a mismatch the whole captured log is printed, which shows what the loader said
            // instead.
            EXPECT_TRUE(log.Contains(fragment)) << "missing \"" << fragment << "\" in:\n"
                                                << ::testing::PrintToString(log.Texts());
        }
        EXPECT_TRUE(log.Contains("the current scene stays"));
        ASSERT_NE(GameObject::Find("Kept"), nullptr);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
        // Stepping after each failure would expose half-created objects or pending callbacks left
        // in the world.
        world.Step(0.02f);
    }

    // The text stops inside the array, so it fails as JSON before any object is read, and the
    // expected message names just the scene path.
    content.Write("scenes/Broken.json", R"({"scene": [)");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    EXPECT_TRUE(log.Contains("scenes/Broken.json: not valid JSON"));
    // No scene of this name was written, which takes the unreadable path and not the parse error
    // path.
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(log.Contains("LoadScene: the scene \"Missing\" cannot be read"));
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
}

} // namespace
