/*
 * Checks what a ray hits, how far away and with which normal, and when changes to a collider
 * become visible to rays. Several tests share a row of four boxes along X, where layer masks and
 * trigger policy pick the box that answers. The others place single shapes and compare the hit
 * with distances worked out by hand. Transform and size edits wait for a sync, while enabling,
 * activation and destruction take effect at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "PhysicsFixtures.h"
#include "engine/core/LayerMask.h"

using namespace engine;
using physics_test::Box;

namespace {

// A layer number, not a mask: queries need 1u << Interactable.
constexpr int Interactable = 6;

// A miss shows up as a null collider, so a fresh RaycastHit is needed for each cast whose return
// value is ignored.
std::string NameOf(const RaycastHit& hit) { return hit.collider ? hit.collider->gameObject()->name : "none"; }

// Along +X: a trigger volume at 2, an interactable box at 4, a wall at 6, an ignored-by-rays box at 1.
struct Lane {
    World world;
    Lane() {
        // The boxes are 0.5 thick, so a ray from the origin enters 0.25 before each centre: this
        // one at 1.75, the shelf at 3.75, the wall at 5.75 and the ignored box at 0.75.
        Box(world, "Volume", {2, 0, 0}, {0.5f, 1, 1}, Interactable, true);
        Box(world, "Shelf", {4, 0, 0}, {0.5f, 1, 1}, Interactable);
        Box(world, "Wall", {6, 0, 0}, {0.5f, 3, 3}, 0);
        Box(world, "Ignored", {1, 0, 0}, {0.5f, 1, 1}, 2);
    }
};

TEST(RaycastTest, LayerMaskAndTriggerPolicyChooseTheFirstHit) {
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        bool globalTriggers;
        const char* expected;
    };
    // UseGlobal follows the global flag, whereas Ignore and Collide override it in either
    // position. The box on layer 2 stands nearest but answers only when the mask is AllLayers,
    // since the default mask leaves that layer out.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Volume"},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "Shelf"},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "Shelf"},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, "Volume"},
        {1u << Interactable, QueryTriggerInteraction::Ignore, true, "Shelf"},
        {1u << 0, QueryTriggerInteraction::Collide, true, "Wall"},
        {Physics::AllLayers, QueryTriggerInteraction::Collide, true, "Ignored"},
        {1u << 5, QueryTriggerInteraction::Collide, true, "none"},
    };
    Lane lane;
    for (const Case& c : cases) {
        // The setting carries over between casts, so each case sets it anew.
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 30.0f, c.mask, c.triggers);
        EXPECT_EQ(NameOf(hit), c.expected) << "mask " << c.mask << " policy " << static_cast<int>(c.triggers)
                                            << " global " << c.globalTriggers;
    }
}

TEST(RaycastTest, HitReportsEntryPointNormalAndDistanceAndRespectsLength) {
    Lane lane;
    RaycastHit hit;
    // The direction has length 2, yet the distance comes back in world units: 5.75, not 2.875.
    ASSERT_TRUE(Physics::Raycast({0, 0.2f, 0.1f}, {2, 0, 0}, hit, 30.0f, 1u << 0));
    EXPECT_EQ(NameOf(hit), "Wall");
    EXPECT_NEAR(hit.distance, 5.75f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 5.75f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(hit.transform(), hit.collider->transform());
    // The wall's face is at 5.75, just beyond this ray's length.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 5.7f, 1u << 0));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 30.0f)); // no direction, no ray
}

TEST(RaycastTest, AllHitsAndTheFixedBufferAreSortedNearestFirst) {
    Lane lane;
    // The lane creates its boxes in another order than they stand in, so the expected order can
    // only come from distance.
    const auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 30.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(NameOf(all[0]), "Ignored");
    EXPECT_EQ(NameOf(all[1]), "Volume");
    EXPECT_EQ(NameOf(all[2]), "Shelf");
    EXPECT_EQ(NameOf(all[3]), "Wall");

    // A buffer smaller than the hits keeps the nearest ones; a larger one says how many it used.
    std::array<RaycastHit, 2> two;
    ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, two, 30.0f, Physics::AllLayers,
                                       QueryTriggerInteraction::Collide),
              2);
    EXPECT_EQ(NameOf(two[0]), "Ignored");
    EXPECT_EQ(NameOf(two[1]), "Volume");
    std::array<RaycastHit, 8> eight;
    // Coming from the far side, the ray meets the wall at 6.25 and the shelf at 4.25. The trigger
    // drops out by policy and the ignored box by layer, so two of the eight slots are used.
    ASSERT_EQ(Physics::RaycastNonAlloc({7, 0, 0}, {-1, 0, 0}, eight, 30.0f, Physics::DefaultRaycastLayers,
                                       QueryTriggerInteraction::Ignore),
              2);
    EXPECT_EQ(NameOf(eight[0]), "Wall");
    EXPECT_EQ(NameOf(eight[1]), "Shelf");
    EXPECT_LT(eight[0].distance, eight[1].distance);
}

TEST(RaycastTest, ShapesAreHitWhereTheyStandTurnedAndScaled) {
    World world;
    GameObject* turned = Box(world, "Turned", {0, 0, 5}, {2, 2, 2});
    turned->transform()->SetEulerAngles({0, 45, 0});
    GameObject* ball = physics_test::Sphere(world, "Ball", {5, 0, 0}, 0.5f);
    ball->transform()->SetLocalScale({1, 3, 1}); // largest axis scales the radius
    GameObject* pill = world.CreateGameObject("Pill");
    pill->transform()->SetPosition({-5, 0, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    capsule->SetDirection(2); // along Z
    GameObject* ramp = world.CreateGameObject("Ramp");
    ramp->transform()->SetPosition({0, 0, -5});
    ramp->AddComponent<MeshCollider>()->SetSharedMesh(CollisionMesh::Box({2, 2, 2}));

    struct Case {
        glm::vec3 origin;
        glm::vec3 direction;
        const char* name;
        float distance;
        glm::vec3 normal;
    };
    const float diag = std::sqrt(2.0f);
    // At x 0 the turned box's edge is at z 5 - 1.414, and its face recedes by as much as the ray
    // is shifted sideways, giving 5.2 - 1.414. The ball's radius grows to 0.5 * 3 = 1.5, so it is
    // met at 3.5. The second pill ray passes at z 0.9, which hits a capsule lying along Z but
    // would miss an upright one.
    const Case cases[] = {
        {{0.2f, 0, 0}, {0, 0, 1}, "Turned", 5.2f - diag, glm::normalize(glm::vec3(1, 0, -1))},
        {{0, 0, 0}, {1, 0, 0}, "Ball", 3.5f, {-1, 0, 0}},
        {{-5, 0, 4}, {0, 0, -1}, "Pill", 2.5f, {0, 0, 1}},
        {{-7, 0, 0.9f}, {1, 0, 0}, "Pill", 1.5f, {-1, 0, 0}},
        {{0, 0, 0}, {0, 0, -1}, "Ramp", 4.0f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit)) << c.name;
        EXPECT_EQ(NameOf(hit), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
        // Both normals have unit length, so a dot product within 0.001 of 1 means they differ by
        // less than about 2.6 degrees.
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-3f) << c.name;
    }
    // A ray that starts inside a collider does not see it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {1, 0, 0}, 2.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {1, 0, 0}, 2.0f));
}

TEST(RaycastTest, CollidersLeaveQueriesWhenDisabledOrDestroyedAndFollowMovesAtTheNextSync) {
    World world;
    GameObject* target = Box(world, "Target", {0, 0, 3}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

    // No sync is called between these changes and the casts: they must take effect immediately.
    target->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    target->GetComponent<BoxCollider>()->SetEnabled(true);
    target->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    target->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));

    target->transform()->SetPosition({3, 0, 0});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1})); // not synced yet
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    target->transform()->SetPosition({0, 0, 3});
    world.Step(0.016f);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1})); // each frame starts with a sync

    // Edited fields count from the next sync too.
    target->GetComponent<BoxCollider>()->SetSize({1, 1, 5});
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-4f);

    world.Destroy(target);
    // The object must be gone from queries right after Destroy, and stay gone once the next frame
    // has run.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    world.Step(0.016f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST(RaycastTest, AutoSyncTransformsMakesEveryQuerySeeTheCurrentPose) {
    World world;
    GameObject* target = Box(world, "Target", {0, 0, 3}, {1, 1, 1});
    // With this on, the move below needs no SyncTransforms call before the casts.
    Physics::SetAutoSyncTransforms(true);
    target->transform()->SetPosition({3, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
}

} // namespace
