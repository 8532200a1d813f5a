/*
 * Checks how bodies move under forces, gravity, contacts and direct control, and how colliders
 * find the body they belong to. Tests build a scene, set the body's fields, advance in fixed steps
 * of 0.02 s and compare positions or velocities with values worked out by hand. A force given
 * before a step acts during that step only. Stepping normally comes from the world; with automatic
 * simulation off, it comes from explicit Physics::Simulate calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixtures.h"
#include "engine/core/Log.h"

using namespace engine;
using physics_test::Box;
using physics_test::DynamicBox;
using physics_test::StepFixed;

namespace {

TEST(RigidbodyTest, ABoxThrownFromTheHandsLandsOnAShelfAndSleeps) {
    World world;
    physics_test::Floor(world);
    // The top is at y 1 and the shelf spans x 1 to 3. A box with half height 0.2 resting on it
    // therefore has its centre at y 1.2.
    Box(world, "Shelf", {2, 0.5f, 0}, {2, 1, 1});
    GameObject* box = DynamicBox(world, "Cardbox", {0, 1.5f, 0}, {0.4f, 0.4f, 0.4f}, 2.0f);
    auto* rb = box->GetComponent<Rigidbody>();
    // Carried: kinematic, no gravity; the hands hold it still for a while.
    rb->isKinematic = true;
    rb->useGravity = false;
    StepFixed(world, 10);
    EXPECT_NEAR(box->transform()->position().y, 1.5f, 1e-5f);

    // Thrown: a force for one step changes the velocity by F * dt / m.
    rb->isKinematic = false;
    rb->useGravity = true;
    // With 2 kg and a 0.02 s step this gives 300 * 0.02 / 2 = 3 m/s along X and 2 m/s upwards,
    // from which one step of gravity takes 0.196.
    rb->AddForce({300, 200, 0}, ForceMode::Force);
    StepFixed(world, 1);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 2.0f - 9.81f * 0.02f, 1e-3f);

    // The exact resting checks below make sense only for a body that has come to rest, so a
    // timeout ends the test here.
    ASSERT_TRUE(world.StepUntil([&] { return rb->IsSleeping(); }, 600, 0.02f));
    const glm::vec3 p = box->transform()->position();
    EXPECT_NEAR(p.y, 1.2f, 0.02f); // resting on the shelf top
    EXPECT_GT(p.x, 1.0f);
    EXPECT_LT(p.x, 3.0f);
    EXPECT_LT(glm::distance(box->transform()->position(), rb->position()), 1e-5f);

    // A sleeping body stays put and wakes when pushed.
    StepFixed(world, 5);
    // Exact equality is meant: sleeping must not let the position drift at all.
    EXPECT_EQ(box->transform()->position(), p);
    rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    StepFixed(world, 5);
    // At 2 m/s the box would slide 0.2 in five steps; the lower bound leaves room for friction.
    EXPECT_GT(box->transform()->position().z, p.z + 0.05f);
}

TEST(RigidbodyTest, ForceModesChangeVelocityAsDefined) {
    struct Case {
        ForceMode mode;
        float expected; // velocity along X after one step for 4 units on a 2 kg body
    };
    // Force is scaled by time and divided by mass (0.04), Acceleration is only scaled by time
    // (0.08), Impulse is only divided by mass (2), and VelocityChange is taken as it is (4).
    const Case cases[] = {
        {ForceMode::Force, 4.0f * 0.02f / 2.0f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        World world;
        GameObject* box = DynamicBox(world, "Box", {0, 0, 0}, {1, 1, 1}, 2.0f);
        auto* rb = box->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->AddForce({4, 0, 0}, c.mode);
        StepFixed(world, 1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        // Were the force kept, the velocity in the Force case would double to 0.08 here.
        StepFixed(world, 1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "a force lasts one step";
    }
}

TEST(RigidbodyTest, ScriptDrivenSteppingMovesBodiesOnlyWhenAsked) {
    World world;
    LogCapture capture;
    physics_test::Floor(world);
    GameObject* box = DynamicBox(world, "Box", {0, 3, 0}, {0.5f, 0.5f, 0.5f});

    // The refusal has to be visible twice: as a false return and as a log message naming the
    // setting.
    EXPECT_FALSE(Physics::Simulate(Time::fixedDeltaTime)); // only with automatic stepping off
    EXPECT_TRUE(capture.Contains("autoSimulation"));

    Physics::SetAutoSimulation(false);
    StepFixed(world, 20);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 3.0f);
    // A restored box put back in place, then settled by hand.
    box->transform()->SetPosition({1, 2, 0});
    // 30 steps are 0.6 s, in which free fall covers about 1.8 m, enough to bring the box from y 2
    // to below 1.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(Physics::Simulate(Time::fixedDeltaTime));
    }
    EXPECT_FLOAT_EQ(box->transform()->position().x, 1.0f);
    EXPECT_LT(box->transform()->position().y, 1.0f);
    // Two more seconds let it settle with its centre half its height above the floor, at 0.25.
    for (int i = 0; i < 100; ++i) {
        Physics::Simulate(Time::fixedDeltaTime);
    }
    EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.02f);
    Physics::SetAutoSimulation(true);

    box->transform()->SetPosition({1, 3, 0});
    // In 0.2 s the box falls about 0.2 m, so a drop of more than 0.1 shows that world steps drive
    // the simulation again.
    StepFixed(world, 10);
    EXPECT_LT(box->transform()->position().y, 3.0f - 0.1f);
}

TEST(RigidbodyTest, ContinuousDetectionStopsAFastThrowAtAThinWall) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        World world;
        // Wall and box together are 0.25 thick, while the box advances 3 per step. Checked only at
        // x 3 and then 6, it never overlaps the wall at 5.
        Box(world, "Wall", {5, 0, 0}, {0.05f, 3, 3});
        GameObject* box = DynamicBox(world, "Box", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
        auto* rb = box->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->collisionDetectionMode = mode;
        rb->SetVelocity({150, 0, 0}); // 3 m per step
        StepFixed(world, 5);
        if (mode == CollisionDetectionMode::Continuous) {
            EXPECT_LT(box->transform()->position().x, 5.0f);
        } else {
            EXPECT_GT(box->transform()->position().x, 5.0f); // what continuous detection is for
        }
    }
}

TEST(RigidbodyTest, ChildCollidersMoveWithTheNearestBodyAbove) {
    World world;
    physics_test::Floor(world);
    GameObject* bench = world.CreateGameObject("Bench");
    bench->transform()->SetPosition({0, 2, 0});
    auto* rb = bench->AddComponent<Rigidbody>();
    rb->constraints = FreezeRotation;
    GameObject* left = Box(world, "Left", {-1, 2.25f, 0}, {0.5f, 0.5f, 0.5f}, 0, false, bench->transform());
    GameObject* right = Box(world, "Right", {1.5f, 2.25f, 0}, {0.5f, 0.5f, 0.5f}, 0, false, bench->transform());
    // A loose box inside the bench's hierarchy with a body of its own.
    GameObject* loose = Box(world, "Loose", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 0, false, bench->transform());
    // The collider exists before this body does, so adding the body has to take it over from the
    // bench's.
    auto* looseBody = loose->AddComponent<Rigidbody>();
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(loose->GetComponent<Collider>()->attachedRigidbody(), looseBody);

    ASSERT_TRUE(world.StepUntil([&] { return rb->IsSleeping(); }, 600, 0.02f));
    // Both feet stand on the floor; frozen rotation keeps it level although its mass is off centre.
    EXPECT_NEAR(left->transform()->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(right->transform()->position().y, 0.25f, 0.02f);
    // A quaternion and its negative describe the same rotation, hence the absolute value: 1 means
    // no turn.
    EXPECT_NEAR(std::abs(bench->transform()->rotation().w), 1.0f, 1e-4f);
    // The feet are equal in size, so the centre lies midway between x -1 and 1.5. The loose box
    // has its own body and does not count.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.25f, 1e-3f);

    // Without the body the feet are static colliders where they stand.
    const glm::vec3 feet = left->transform()->position();
    // Disabling the body must release its colliders at once, before another step, and leave them
    // in place.
    rb->SetEnabled(false);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    StepFixed(world, 10);
    EXPECT_EQ(left->transform()->position(), feet);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider->gameObject(), left);
}

TEST(RigidbodyTest, AKinematicBodyMovedByItsTransformPushesDynamicBodies) {
    World world;
    physics_test::Floor(world);
    GameObject* pusher = DynamicBox(world, "Pusher", {-1, 0.5f, 0}, {0.5f, 1, 2});
    pusher->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* crate = DynamicBox(world, "Crate", {0.5f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    StepFixed(world, 10);
    for (int i = 0; i < 100; ++i) {
        // Each target builds on the position reached so far, so a step has to follow every call.
        // 100 moves of 0.02 carry the pusher from x -1 to 1.
        pusher->GetComponent<Rigidbody>()->MovePosition(pusher->transform()->position() + glm::vec3(0.02f, 0, 0));
        StepFixed(world, 1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-4f); // the simulation never moves it
    // The face ends at 1.25 and the crate's half width is 0.25, so its centre should be near 1.5
    // or beyond; 1.45 allows for slight contact overlap.
    EXPECT_GT(crate->transform()->position().x, 1.45f);          // pushed ahead of its face at 1.25
}

TEST(RigidbodyTest, ABodyWithoutCollidersFallsAndGravityCanBeSwitchedOff) {
    World world;
    GameObject* empty = world.CreateGameObject("Empty");
    auto* rb = empty->AddComponent<Rigidbody>();
    StepFixed(world, 10);
    // Ten steps of 0.02 s add up to 0.2 s of gravity, about -1.96 m/s, although the body has no
    // shape.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-3f);
    EXPECT_LT(empty->transform()->position().y, -0.1f);
    rb->useGravity = false;
    // Switching gravity off stops further acceleration but keeps the speed already gained, so it
    // is cleared before checking that the body hovers.
    rb->SetVelocity({0, 0, 0});
    const float y = empty->transform()->position().y;
    StepFixed(world, 10);
    EXPECT_FLOAT_EQ(empty->transform()->position().y, y);
    Physics::SetGravity({0, 0, -2});
    rb->useGravity = true;
    StepFixed(world, 10);
    // The new gravity of -2 along Z acts for 0.2 s, which gives -0.4 m/s.
    EXPECT_NEAR(rb->velocity().z, -0.4f, 1e-3f);
}

} // namespace
