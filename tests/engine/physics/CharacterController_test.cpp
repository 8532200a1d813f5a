#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixtures.h"
#include "engine/physics/CharacterController.h"

using namespace engine;
using physics_test::Box;

namespace {

// A player capsule 1.8 m tall standing on the floor at the origin.
CharacterController* Player(World& world, const glm::vec3& feet = {0, 0, 0}) {
    GameObject* go = world.CreateGameObject("Player");
    go->SetLayer(8);
    go->transform()->SetPosition(feet);
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 1.8f;
    cc->center = {0, 0.9f, 0};
    cc->stepOffset = 0.3f;
    return cc;
}

// Walks with gravity applied by the caller, the way the player does, for the given frames.
void Walk(World& world, CharacterController& cc, const glm::vec3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
        world.Step(0.02f);
        cc.Move((velocity + glm::vec3(0, -9.81f, 0)) * 0.02f);
    }
}

TEST(CharacterControllerTest, WalksIntoAWallAndSlidesAlongIt) {
    World world;
    physics_test::Floor(world);
    Box(world, "Wall", {0, 1.5f, 3}, {10, 3, 0.2f}); // face at z = 2.9
    CharacterController* cc = Player(world);

    Walk(world, *cc, {0, 0, 2}, 100);
    const glm::vec3 p = cc->transform()->position();
    EXPECT_NEAR(p.z, 2.9f - 0.3f, 0.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & CollisionFlagsSides);

    // Pressing against the wall at an angle slides along it.
    Walk(world, *cc, {1.4f, 0, 1.4f}, 50);
    const glm::vec3 q = cc->transform()->position();
    EXPECT_GT(q.x, p.x + 1.0f);
    EXPECT_NEAR(q.z, p.z, 0.05f);
}

TEST(CharacterControllerTest, ClimbsStepsUpToItsStepOffsetAndWalksGentleSlopesOnly) {
    struct Case {
        const char* name;
        float stepHeight; // a box step, or
        float slopeDegrees; // a ramp
        bool climbs;
    };
    const Case cases[] = {
        {"low step", 0.2f, 0, true},
        {"high step", 0.5f, 0, false},
        {"gentle ramp", 0, 25, true},
        {"steep ramp", 0, 60, false},
    };
    for (const Case& c : cases) {
        World world;
        physics_test::Floor(world);
        if (c.stepHeight > 0) {
            Box(world, "Step", {0, c.stepHeight * 0.5f, 4}, {4, c.stepHeight, 4}); // from z = 2
        } else {
            // A long board through the floor, turned up about X, rising from z = 2 onwards.
            const float a = glm::radians(c.slopeDegrees);
            GameObject* ramp = Box(world, "Ramp", {0, 0, 0}, {4, 0.2f, 8});
            ramp->transform()->SetEulerAngles({-c.slopeDegrees, 0, 0});
            ramp->transform()->SetPosition({0, 4.0f * std::sin(a) - 0.1f / std::cos(a), 2 + 4.0f * std::cos(a)});
        }
        CharacterController* cc = Player(world);
        Walk(world, *cc, {0, 0, 1.5f}, 150); // 4.5 m
        const glm::vec3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_GT(p.z, 3.0f) << c.name;
            EXPECT_GT(p.y, 0.15f) << c.name;
            EXPECT_TRUE(cc->isGrounded()) << c.name;
        } else {
            EXPECT_LT(p.z, 2.0f) << c.name;
            EXPECT_LT(p.y, 0.1f) << c.name;
        }
    }
}

TEST(CharacterControllerTest, FallsWithTheCallersGravityAndKeepsATeleport) {
    World world;
    physics_test::Floor(world);
    CharacterController* cc = Player(world, {0, 2, 0});
    Walk(world, *cc, {0, 0, 0}, 5);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(cc->transform()->position().y, 2.0f);
    EXPECT_LT(cc->velocity().y, 0.0f);
    Walk(world, *cc, {0, 0, 0}, 60);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 0.0f, 0.05f);

    // Set the position directly: the next move starts there.
    cc->transform()->SetPosition({10, 0, -5});
    Walk(world, *cc, {1, 0, 0}, 1);
    EXPECT_NEAR(cc->transform()->position().x, 10.02f, 1e-3f);
    EXPECT_NEAR(cc->transform()->position().z, -5.0f, 1e-3f);

    // Rays find the player where it now stands.
    world.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 1, -8}, {0, 0, 1}, hit, 10.0f, 1u << 8));
    EXPECT_NEAR(hit.point.z, -5.3f, 0.01f);
}

TEST(CharacterControllerTest, SimpleMoveAddsGravityItself) {
    World world;
    physics_test::Floor(world);
    CharacterController* cc = Player(world, {0, 1, 0});
    for (int i = 0; i < 80; ++i) {
        world.Step(0.02f);
        cc->SimpleMove({1, 0, 0});
    }
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 0.0f, 0.05f);
    EXPECT_NEAR(cc->transform()->position().x, 1.6f, 0.05f);
}

} // namespace
