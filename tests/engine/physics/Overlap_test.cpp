/*
 * Checks which colliders a sphere or box volume touches, by comparing the result of a static
 * Physics query with a scene laid out by hand. A test first creates its World, fills it through
 * the fixture helpers or by adding components, then asks queries that take no world argument.
 * Results are compared as sorted names, as counts, or just as empty or not. Shapes stand far
 * enough apart that a query's reach along one axis decides the answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "PhysicsFixtures.h"
#include "engine/core/Transform.h"

using namespace engine;
using physics_test::Box;

namespace {

// Sorting makes the comparison independent of the order in which a query returns its colliders.
std::vector<std::string> Names(std::vector<Collider*> colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) {
        out.push_back(c->gameObject()->name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(OverlapTest, BoxQueriesTellTurnedBoxesFromTheirBounds) {
    World world;
    // A 2 x 2 x 2 box turned 45 degrees about Y: its corners reach 1.414 along X and Z.
    GameObject* turned = Box(world, "Turned", {0, 0, 0}, {2, 2, 2});
    turned->transform()->SetEulerAngles({0, 45, 0});
    struct Case {
        glm::vec3 center;
        glm::vec3 half;
        float yaw;
        bool expected;
    };
    // Seen along the diagonal, (1.2, 0, 1.2) is 1.697 from the centre and the turned face is at 1,
    // which leaves a gap of 0.697. A half extent of 0.75 pointed along the diagonal bridges it,
    // while 0.1 does not. On the Y axis, 1.2 - 0.25 = 0.95 dips under the top at 1 and 1.3 - 0.25
    // = 1.05 stays above it.
    const Case cases[] = {
        {{1.3f, 0, 0}, {0.05f, 0.05f, 0.05f}, 0, true},    // inside the corner that points along X
        {{1.2f, 0, 1.2f}, {0.1f, 0.1f, 0.1f}, 0, false},   // within the bounds, off the turned faces
        {{1.2f, 0, 1.2f}, {0.1f, 0.1f, 0.75f}, 45, true},  // turned to point at the face, it reaches it
        {{1.2f, 0, 1.2f}, {0.75f, 0.1f, 0.1f}, 45, false}, // turned to lie along the face
        {{0, 1.2f, 0}, {0.3f, 0.25f, 0.3f}, 0, true},      // on the top face
        {{0, 1.3f, 0}, {0.3f, 0.25f, 0.3f}, 0, false},
    };
    for (const Case& c : cases) {
        // The world holds a single collider, so a non-empty result can only mean the turned box.
        const auto hits = Physics::OverlapBox(c.center, c.half, Transform::Euler({0, c.yaw, 0}));
        EXPECT_EQ(!hits.empty(), c.expected) << c.center.x << "," << c.center.y << "," << c.center.z << " yaw " << c.yaw;
    }
}

TEST(OverlapTest, EveryShapeAgainstSphereAndBoxQueries) {
    World world;
    Box(world, "Box", {0, 0, 0}, {1, 1, 1});
    physics_test::Sphere(world, "Ball", {3, 0, 0}, 0.5f);
    GameObject* pill = world.CreateGameObject("Pill");
    pill->transform()->SetPosition({6, 0, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetHeight(2.0f); // from y -1 to 1
    GameObject* mesh = world.CreateGameObject("Mesh");
    mesh->transform()->SetPosition({9, 0, 0});
    mesh->AddComponent<MeshCollider>()->SetSharedMesh(CollisionMesh::Box({1, 1, 1}));

    // The box face is at x 0.5: a radius of 0.25 reaches back to 0.45, one of 0.15 only to 0.55.
    EXPECT_EQ(Names(Physics::OverlapSphere({0.7f, 0, 0}, 0.25f)), std::vector<std::string>{"Box"});
    EXPECT_TRUE(Physics::OverlapSphere({0.7f, 0, 0}, 0.15f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere({1.5f, 0, 0}, 1.05f)), (std::vector<std::string>{"Ball", "Box"}));
    // The capsule's core segment ends at y 0.75. From there to the query centre is about 0.40,
    // less than the summed radii of 0.45; at y 1.3 it is about 0.59, so the rounded cap is missed.
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 1.1f, 0.2f}, 0.2f)), std::vector<std::string>{"Pill"});
    EXPECT_TRUE(Physics::OverlapSphere({6, 1.3f, 0.2f}, 0.2f).empty());
    EXPECT_EQ(Names(Physics::OverlapBox({6.4f, 0.5f, 0}, {0.2f, 0.2f, 0.2f})), std::vector<std::string>{"Pill"});
    EXPECT_TRUE(Physics::OverlapBox({6.5f, 0.5f, 0}, {0.2f, 0.2f, 0.2f}).empty());
    EXPECT_EQ(Names(Physics::OverlapBox({9.6f, 0, 0}, {0.2f, 0.2f, 0.2f})), std::vector<std::string>{"Mesh"});
    EXPECT_TRUE(Physics::OverlapBox({9.8f, 0, 0}, {0.2f, 0.2f, 0.2f}).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere({9.7f, 0, 0}, 0.25f)), std::vector<std::string>{"Mesh"});
}

TEST(OverlapTest, MasksTriggersAndTheFixedBuffer) {
    World world;
    for (int i = 0; i < 5; ++i) {
        Box(world, "Crate" + std::to_string(i), {0.1f * i, 0, 0}, {1, 1, 1}, 6);
    }
    Box(world, "Zone", {0, 0, 0}, {4, 4, 4}, 22, true);

    // The query box lies wholly inside the zone's volume, so the zone counts without any of its
    // faces being touched.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}).size(), 6u);
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              5u);
    // Layers are numbers and masks are bits, hence the shift. The identity rotation is spelled out
    // only to reach the mask parameter.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), 1u << 22)),
              std::vector<std::string>{"Zone"});
    // The global switch decides for queries that state no trigger policy; an explicit Collide
    // still finds the zone.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), 1u << 22).empty());
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), 1u << 22,
                                  QueryTriggerInteraction::Collide)
                  .size(),
              1u);

    std::array<Collider*, 3> buffer{};
    // Five crates match but the buffer has three slots, so the count stops at three. Which three
    // are kept is not checked.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, buffer, 1u << 6), 3);
    for (Collider* c : buffer) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject()->layer(), 6);
    }
    std::array<Collider*, 32> big{};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, big, glm::quat(1, 0, 0, 0), 1u << 6), 5);
}

TEST(OverlapTest, CollidersOfABodyAndOfChildObjectsAreFoundOneByOne) {
    World world;
    GameObject* cart = world.CreateGameObject("Cart");
    cart->transform()->SetPosition({0, 5, 0});
    auto* rb = cart->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // The children sit on different layers, so a mask can pick one collider out of a body that
    // owns both.
    Box(world, "Front", {0, 5, 1}, {1, 1, 1}, 0, false, cart->transform());
    Box(world, "Back", {0, 5, -1}, {1, 1, 1}, 3, false, cart->transform());
    Physics::SyncTransforms();

    EXPECT_EQ(Names(Physics::OverlapSphere({0, 5, 1.6f}, 0.2f)), std::vector<std::string>{"Front"});
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 5, 0}, 0.6f)), (std::vector<std::string>{"Back", "Front"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 5, 0}, 0.6f, 1u << 3)), std::vector<std::string>{"Back"});
    for (Collider* c : Physics::OverlapSphere({0, 5, 0}, 0.6f)) {
        EXPECT_EQ(c->attachedRigidbody(), rb);
    }
    // Moving the body moves its colliders.
    cart->transform()->SetPosition({10, 5, 0});
    // Queries see the new pose only after a sync.
    Physics::SyncTransforms();
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.6f).empty());
    EXPECT_EQ(Physics::OverlapSphere({10, 5, 0}, 0.6f).size(), 2u);
}

} // namespace
