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
        {"grown", [](GameObject* go) { BoxOf(go)->size = {2, 1, 2}; }, 0.8f, true},
        {"shrunk", [](GameObject* go) { BoxOf(go)->size = {0.2f, 1, 0.2f}; }, 0.3f, false},
        {"centre moved", [](GameObject* go) { BoxOf(go)->center = {0.8f, 0, 0}; }, 0.8f, true},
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
        {"made a trigger", [](GameObject* go) { BoxOf(go)->isTrigger = true; }, true},
        {"moved to a layer the box ignores", [](GameObject* go) { go->layer = 5; }, true},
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
    box->size = {2, 1, 2};
    EXPECT_TRUE(HitsAt(0.8f)); // the query syncs the new collider as set up
    box->size = {1, 1, 1};     // what it was made with
    StepFixed(world, 1);
    EXPECT_FALSE(HitsAt(0.8f));
    box->size = {2, 1, 2};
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
    BoxOf(shelf)->size = {2, 1, 2};
    StepFixed(world, 1);
    EXPECT_TRUE(HitsAt(0.8f));
    EXPECT_FALSE(Physics::Raycast({-6, 5, 0}, {0, -1, 0}, 10.0f));
}

} // namespace
