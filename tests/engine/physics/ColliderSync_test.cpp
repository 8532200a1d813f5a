// Edits to a standing collider reach the simulation at the next step, however the step learns of
// them: a step looks only at what changed since each collider's last sync.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsFixtures.h"

using namespace engine;
using physics_test::Box;
using physics_test::StepFixed;

namespace {

constexpr uint32_t DefaultLayerOnly = 1u << 0;

// Straight down at x onto the shelf standing at the origin, solid colliders of the default layer.
bool HitsAt(float x) {
    return Physics::Raycast({x, 5, 0}, {0, -1, 0}, 10.0f, DefaultLayerOnly, QueryTriggerInteraction::Ignore);
}

BoxCollider* BoxOf(GameObject* go) { return go->GetComponent<BoxCollider>(); }

TEST(ColliderSyncTest, AnEditTakesEffectAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> edit;
        float x;
        bool hit;
    };
    const Case cases[] = {
        {"nothing edited, beside", [](GameObject*) {}, 0.8f, false},
        {"nothing edited, above", [](GameObject*) {}, 0.0f, true},
        {"grown", [](GameObject* go) { BoxOf(go)->SetSize({2, 1, 2}); }, 0.8f, true},
        {"shrunk", [](GameObject* go) { BoxOf(go)->SetSize({0.2f, 1, 0.2f}); }, 0.3f, false},
        {"centre moved", [](GameObject* go) { BoxOf(go)->SetCenter({0.8f, 0, 0}); }, 0.8f, true},
        {"object moved", [](GameObject* go) { go->transform()->SetPosition({0.8f, 0, 0}); }, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Box(world, "Before", {-6, 0, 0}, {1, 1, 1});
        GameObject* shelf = Box(world, "Shelf", {0, 0, 0}, {1, 1, 1});
        Box(world, "After", {6, 0, 0}, {1, 1, 1});
        StepFixed(world, 2);
        c.edit(shelf);
        StepFixed(world, 1);
        EXPECT_EQ(HitsAt(c.x), c.hit);
    }
}

// Queries read a collider's trigger flag and layer live; the simulation reads them as synced.
TEST(ColliderSyncTest, ABoxOnAShelfFallsThroughOnceTheShelfStopsCollidingWithIt) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> edit;
        bool falls;
    };
    const Case cases[] = {
        {"nothing edited", [](GameObject*) {}, false},
        {"made a trigger", [](GameObject* go) { BoxOf(go)->SetIsTrigger(true); }, true},
        {"moved to a layer the box ignores", [](GameObject* go) { go->SetLayer(5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* shelf = Box(world, "Shelf", {0, 0, 0}, {2, 1, 2});
        Physics::IgnoreLayerCollision(0, 5, true);
        GameObject* cardbox = physics_test::DynamicBox(world, "Cardbox", {0, 0.7f, 0}, {0.4f, 0.4f, 0.4f});
        StepFixed(world, 60); // settled on the shelf's top at 0.5
        ASSERT_GT(cardbox->transform()->position().y, 0.6f);
        c.edit(shelf);
        // Woken by a nudge: a resting body sleeps through changes around it.
        cardbox->GetComponent<Rigidbody>()->SetVelocity({0, -0.1f, 0});
        StepFixed(world, 30);
        EXPECT_EQ(cardbox->transform()->position().y < 0.0f, c.falls);
    }
}

// A collider synced outside the step (a query right after it was set up) and then edited back to
// what it was made with: the step must compare with what was synced, not with what it once saw.
TEST(ColliderSyncTest, AnEditBackToTheFirstValuesAfterAQuerySyncedItCounts) {
    World world;
    GameObject* shelf = world.CreateGameObject("Shelf");
    auto* box = shelf->AddComponent<BoxCollider>();
    box->SetSize({2, 1, 2});
    EXPECT_TRUE(HitsAt(0.8f)); // the query syncs the new collider as set up
    box->SetSize({1, 1, 1});     // what it was made with
    StepFixed(world, 1);
    EXPECT_FALSE(HitsAt(0.8f));
    box->SetSize({2, 1, 2});
    StepFixed(world, 1);
    EXPECT_TRUE(HitsAt(0.8f));
}

// Removing a collider moves the last one into its place: the moved one's edits still count.
TEST(ColliderSyncTest, EditsCountForTheColliderThatTakesARemovedOnesPlace) {
    World world;
    GameObject* first = Box(world, "First", {-6, 0, 0}, {1, 1, 1});
    Box(world, "Middle", {6, 0, 0}, {1, 1, 1});
    GameObject* shelf = Box(world, "Shelf", {0, 0, 0}, {1, 1, 1});
    StepFixed(world, 1);
    Destroy(first);
    StepFixed(world, 1);
    BoxOf(shelf)->SetSize({2, 1, 2});
    StepFixed(world, 1);
    EXPECT_TRUE(HitsAt(0.8f));
    EXPECT_FALSE(Physics::Raycast({-6, 5, 0}, {0, -1, 0}, 10.0f));
}

// What a sync hears of: moves of an object's parent, edits made while the collider was off, and
// the colliders that stay on an object when another one leaves it.
TEST(ColliderSyncTest, MovesAndEditsReachTheStepHoweverTheyAreMade) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject* shelf, GameObject* parent)> edit;
        float x;
        bool hit;
    };
    const Case cases[] = {
        {"the parent moved", [](World&, GameObject*, GameObject* parent) { parent->transform()->SetPosition({0.8f, 0, 0}); },
         0.8f, true},
        {"the grandparent moved",
         [](World& world, GameObject*, GameObject* parent) {
             GameObject* top = world.CreateGameObject("Top");
             parent->transform()->SetParent(top->transform());
             StepFixed(world, 1);
             top->transform()->SetPosition({0.8f, 0, 0});
         },
         0.8f, true},
        {"grown while off, then on again",
         [](World& world, GameObject* shelf, GameObject*) {
             BoxOf(shelf)->SetEnabled(false);
             StepFixed(world, 1);
             BoxOf(shelf)->SetSize({2, 1, 2});
             BoxOf(shelf)->SetEnabled(true);
         },
         0.8f, true},
        {"a second collider on the object removed, then the object moved",
         [](World& world, GameObject* shelf, GameObject*) {
             auto* extra = shelf->AddComponent<SphereCollider>();
             StepFixed(world, 1);
             Destroy(extra);
             StepFixed(world, 1);
             shelf->transform()->SetPosition({0.8f, 0, 0});
         },
         0.8f, true},
        {"moved and removed in the same frame",
         [](World&, GameObject* shelf, GameObject*) {
             shelf->transform()->SetPosition({0.8f, 0, 0});
             BoxOf(shelf)->SetSize({2, 1, 2});
             Destroy(shelf);
         },
         0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* parent = world.CreateGameObject("Parent");
        GameObject* shelf = Box(world, "Shelf", {0, 0, 0}, {1, 1, 1}, 0, false, parent->transform());
        StepFixed(world, 2);
        c.edit(world, shelf, parent);
        StepFixed(world, 1);
        EXPECT_EQ(HitsAt(c.x), c.hit);
    }
}

} // namespace
