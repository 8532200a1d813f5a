/*
 * Loads scenes from JSON and checks that the authored values arrive in physics. The first two
 * tests read the same fixture scene: one probes its shapes with rays and reads controller
 * settings, the other reads a body's fields and then steps it. The last test writes broken scenes
 * to a temporary folder and expects the load to fail with a telling log message. The content root
 * has to be set, and a World has to exist, before a scene is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "PhysicsFixtures.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The path comes from the source file's location at compile time, so the fixtures are read from
// the source tree when the test runs.
fs::path Fixtures() { return fs::path(__FILE__).parent_path() / "fixtures"; }

// Distance along the ray to the first collider hit, or -1 for a miss.
float HitDistance(const glm::vec3& origin, const glm::vec3& direction,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    // The cast has no length limit, so a miss comes from the geometry, the layers or the trigger
    // policy. A real distance is not negative, which keeps -1 unambiguous.
    RaycastHit hit;
    return Physics::Raycast(origin, direction, hit, Physics::Infinity, Physics::DefaultRaycastLayers, triggers)
               ? hit.distance
               : -1.0f;
}

TEST(PhysicsContentTest, AuthoredShapesAreHitWhereTheirFieldsPutThem) {
    World world;
    Resources::SetContentRoot(Fixtures());
    ASSERT_TRUE(SceneManager::LoadScene("Colliders"));
    world.Step(Time::fixedDeltaTime);

    // Box: centre 1 up, 2 x 0.5 x 4.
    EXPECT_NEAR(HitDistance({0, 10, 0}, {0, -1, 0}), 10.0f - 1.25f, 1e-3f);
    // The ray runs at z 1.9, just inside the half depth of 2, so this hit also confirms that the 4
    // lies along Z.
    EXPECT_NEAR(HitDistance({5, 1, 1.9f}, {-1, 0, 0}), 4.0f, 1e-3f);
    // Sphere: centre 2 up, radius 1.5.
    EXPECT_NEAR(HitDistance({10, 10, 0}, {0, -1, 0}), 10.0f - 3.5f, 1e-3f);
    // Capsule lying along X, 3 long: its end cap is 1.5 from the centre.
    EXPECT_NEAR(HitDistance({25, 0, 0}, {-1, 0, 0}), 5.0f - 1.5f, 1e-3f);
    // The authored triangles, half a metre up.
    EXPECT_NEAR(HitDistance({30, 10, 0.5f}, {0, -1, 0}), 9.5f, 1e-3f);
    // The trigger zone is seen only by queries that ask for triggers.
    EXPECT_LT(HitDistance({40, 10, 0}, {0, -1, 0}, QueryTriggerInteraction::Ignore), 0.0f);
    // The zone's top is at y 1. Both casts name their policy, so the global trigger setting has no
    // say here.
    EXPECT_NEAR(HitDistance({40, 10, 0}, {0, -1, 0}, QueryTriggerInteraction::Collide), 9.0f, 1e-3f);

    auto* player = GameObject::Find("Player")->GetComponent<CharacterController>();
    ASSERT_NE(player, nullptr);
    // The controller answers ray casts like a collider: its top is at 1.6, and a ray at half that
    // height meets its side 0.4 from the axis.
    EXPECT_NEAR(HitDistance({60, 10, 0}, {0, -1, 0}), 10.0f - 1.6f, 1e-3f);
    EXPECT_NEAR(HitDistance({65, 0.8f, 0}, {-1, 0, 0}), 5.0f - 0.4f, 1e-3f);
    EXPECT_FLOAT_EQ(player->stepOffset, 0.5f);
    EXPECT_FLOAT_EQ(player->slopeLimit, 30.0f);
    EXPECT_FLOAT_EQ(player->skinWidth, 0.05f);
    EXPECT_FLOAT_EQ(player->minMoveDistance, 0.01f);
}

TEST(PhysicsContentTest, AuthoredBodyFloatsTakesItsMassAndKeepsItsFrozenAxes) {
    World world;
    Resources::SetContentRoot(Fixtures());
    ASSERT_TRUE(SceneManager::LoadScene("Colliders"));
    GameObject* crate = GameObject::Find("Crate");
    auto* body = crate->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->drag, 0.5f);
    EXPECT_FLOAT_EQ(body->angularDrag, 0.2f);
    EXPECT_EQ(body->collisionDetectionMode, CollisionDetectionMode::Continuous);
    EXPECT_EQ(body->constraints, static_cast<uint32_t>(FreezeRotation));

    // 25 steps make half a second, in which gravity would pull the crate down by more than a
    // metre.
    physics_test::StepFixed(world, 25);
    EXPECT_NEAR(crate->transform()->position().y, 5.0f, 1e-4f); // no gravity

    // An impulse of 8 on a body of 4 gives it 2 m/s; the torque meets frozen rotation.
    body->AddForce({0, 8, 0}, ForceMode::Impulse);
    body->AddTorque({0, 0, 50}, ForceMode::Impulse);
    physics_test::StepFixed(world, 1);
    // The tolerance leaves room for the authored drag, which takes a little speed off during the
    // step.
    EXPECT_NEAR(body->velocity().y, 2.0f, 0.05f);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 0.0f, 1e-4f);
}

TEST(PhysicsContentTest, BadAuthoredMeshesFailTheSceneNamingTheField) {
    struct Case {
        const char* mesh;
        const char* expected;
    };
    // Three vertices allow indices 0 to 2, so the 3 is out of range, and the message names its
    // position in the list, not its value. The other cases are an incomplete triangle, a vertex
    // with two numbers, an empty vertex list and an object without the expected keys.
    const Case cases[] = {
        {R"({ "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2, 3] })",
         "field \"sharedMesh.indices[2]\""},
        {R"({ "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2] })", "multiple of three"},
        {R"({ "vertices": [[0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2, 1] })", "field \"sharedMesh.vertices[0]\""},
        {R"({ "vertices": [], "indices": [0, 2, 1] })", "needs vertices"},
        {R"({ "points": [] })", "a mesh is"},
    };
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("physics_content_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    Resources::SetContentRoot(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mesh);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the scene is loaded. Each case overwrites the one before.
        std::ofstream(root / "scenes" / "Bad.json")
            << R"({ "scene": [ { "name": "Ramp", "components": [ { "type": "MeshCollider", "sharedMesh": )" << c.mesh
            << " } ] } ] }";
        World world;
        LogCapture log;
        EXPECT_FALSE(SceneManager::LoadScene("Bad"));
        EXPECT_TRUE(log.Contains(c.expected)) << testing::PrintToString(log.Texts());
        // A failed load must not leave a half-built object behind in the world.
        EXPECT_EQ(GameObject::Find("Ramp"), nullptr);
    }
    // The checks in the loop are EXPECTs, which do not leave the function, so the folder is
    // removed even after a failed check.
    fs::remove_all(root);
}

} // namespace
