// The world's list of watched transforms that changed: what the physics reads instead of looking at
// every collider at every step, so a change missing from it is a collider left where it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Keeps the list's order, so comparing with the expected names checks order and duplicates as
// well. It follows each pointer to its game object, so call it only while the listed transforms
// are alive.
std::vector<std::string> Names(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (const Transform* t : list) {
        out.push_back(t->gameObject()->name);
    }
    return out;
}

// The parent is left unwatched, so a change made to it can reach the list only through its watched
// child. `world` is declared first because the other members are created from it.
struct Scene {
    World world;
    GameObject* parent = world.CreateGameObject("Parent");
    GameObject* child = world.CreateGameObject("Child", parent->transform());
    GameObject* other = world.CreateGameObject("Other");

    Scene() {
        child->transform()->Watch();
        other->transform()->Watch();
    }

    // Empties the world's list as it reads it, so a second call with no change in between gives
    // nothing.
    std::vector<std::string> Take() {
        std::vector<Transform*> list;
        world.TakeWatchedChanges(list);
        return Names(list);
    }
};

using Strings = std::vector<std::string>;

TEST(WatchedChangesTest, EachWatchedChangeIsListedOnceInTheOrderOfTheFirstChange) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        Strings listed;
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}, {}},
        {"moved twice, then the other moved",
         [](Scene& s) {
             s.child->transform()->SetLocalPosition({1, 0, 0});
             s.child->transform()->SetLocalRotation(glm::quat(glm::vec3(0, 1, 0)));
             s.other->transform()->SetLocalScale({2, 2, 2});
         },
         {"Child", "Other"}},
        {"an unwatched parent moved its watched child", [](Scene& s) { s.parent->transform()->SetPosition({0, 1, 0}); },
         {"Child"}},
        {"the parent moved twice: the child is listed once",
         [](Scene& s) {
             s.parent->transform()->SetPosition({0, 1, 0});
             s.parent->transform()->SetPosition({0, 2, 0});
         },
         {"Child"}},
        {"the layer changed", [](Scene& s) { s.other->SetLayer(4); }, {"Other"}},
        {"the layer set to what it was", [](Scene& s) { s.other->SetLayer(0); }, {}},
        {"an unwatched object moved and changed layer",
         [](Scene& s) {
             s.parent->SetLayer(3);
             s.parent->transform()->SetLocalScale({2, 2, 2});
             // The parent's new scale also changes the child, which is still watched at that
             // point. Unwatching it afterwards must take it off the list again.
             s.child->transform()->Unwatch();
         },
         {}},
        {"reparented", [](Scene& s) { s.other->transform()->SetParent(s.parent->transform()); }, {"Other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        // Creating, parenting and watching the objects must list nothing, or the leftovers would
        // be mixed into the case's result.
        EXPECT_EQ(s.Take(), Strings{});
        c.change(s);
        EXPECT_EQ(s.Take(), c.listed);
        EXPECT_EQ(s.Take(), Strings{}) << "taken once";
        // Taking the list clears it: a later change is listed again.
        s.other->transform()->SetLocalPosition({0, 0, 5});
        EXPECT_EQ(s.Take(), Strings{"Other"});
    }
}

TEST(WatchedChangesTest, ATransformLeavesTheListWhenNoLongerWatchedOrWhenItIsDestroyed) {
    Scene s;
    s.child->transform()->Watch(); // watched twice: one Unwatch leaves it watched
    s.child->transform()->SetLocalPosition({1, 0, 0});
    s.other->transform()->SetLocalPosition({1, 0, 0});
    // This leaves one of the two watches, so the change already listed for the child stays.
    s.child->transform()->Unwatch();
    EXPECT_EQ(s.Take(), (Strings{"Child", "Other"}));

    s.child->transform()->SetLocalPosition({2, 0, 0});
    s.other->transform()->SetLocalPosition({2, 0, 0});
    // The last watch goes, and the child's pending change goes with it.
    s.child->transform()->Unwatch();
    EXPECT_EQ(s.Take(), Strings{"Other"});

    s.other->transform()->SetLocalPosition({3, 0, 0});
    s.world.Destroy(s.other);
    // The list is taken after a step, so the check holds whether the object goes at once or during
    // the step.
    s.world.Step(0.02f);
    EXPECT_EQ(s.Take(), Strings{});
}

} // namespace
