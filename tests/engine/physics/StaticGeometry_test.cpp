/*
 * Checks which colliders count as static world geometry, which triangles they hand out, and how
 * the debug writer exports colliders as OBJ text. The first two tests build a World from fixture
 * shapes and ask the collider components through IStaticGeometry; the answer depends on the
 * trigger flag, the enabled flag and the Rigidbody that owns the collider. Triangles are appended
 * to a TriangleSoup, whose index list is read in threes. The last test goes through the file
 * system and parses the written file line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "PhysicsFixtures.h"
#include "engine/physics/PhysicsDebug.h"

using namespace engine;
using physics_test::Box;

namespace {

TEST(StaticGeometryTest, SolidCollidersWithoutADynamicBodyGiveWorldTriangles) {
    World world;
    GameObject* crate = Box(world, "Crate", {1, 2, 3}, {2, 2, 2});
    // The quarter turn swaps the x and z extents, which are both 2, so the box stays aligned to
    // the axes and plain minimum and maximum bounds remain exact. The y scale is the one that
    // changes the size.
    crate->transform()->SetEulerAngles({0, 90, 0});
    crate->transform()->SetLocalScale({1, 2, 1});
    GameObject* zone = Box(world, "Zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    GameObject* falling = physics_test::DynamicBox(world, "Falling", {5, 0, 0}, {1, 1, 1});
    GameObject* placed = physics_test::DynamicBox(world, "Placed", {8, 0, 0}, {1, 1, 1});
    // A kinematic body is not moved by gravity or contacts, so this collider counts as static
    // although it has a Rigidbody, unlike the one on "Falling".
    placed->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* ball = physics_test::Sphere(world, "Ball", {0, 5, 0}, 1.0f);

    auto* crateGeometry = crate->GetComponent<IStaticGeometry>();
    ASSERT_NE(crateGeometry, nullptr);
    EXPECT_TRUE(crateGeometry->IsStaticGeometry());
    EXPECT_FALSE(zone->GetComponent<IStaticGeometry>()->IsStaticGeometry());
    EXPECT_FALSE(falling->GetComponent<IStaticGeometry>()->IsStaticGeometry());
    EXPECT_TRUE(placed->GetComponent<IStaticGeometry>()->IsStaticGeometry());

    TriangleSoup soup;
    crateGeometry->AppendWorldTriangles(soup);
    // Six faces of two triangles with three indices each give 6 * 2 * 3 = 36.
    ASSERT_EQ(soup.indices.size(), 36u);
    // The bounds start inside out, so the first vertex replaces both.
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const glm::vec3& v : soup.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f); // 2 m tall scaled by 2 around y = 2
    EXPECT_NEAR(hi.y, 4.0f, 1e-4f);
    EXPECT_NEAR(hi.x - lo.x, 2.0f, 1e-4f);
    // Every face points out of the box.
    const glm::vec3 centre(1, 2, 3);
    for (size_t i = 0; i < soup.indices.size(); i += 3) {
        const glm::vec3 a = soup.vertices[soup.indices[i]];
        const glm::vec3 b = soup.vertices[soup.indices[i + 1]];
        const glm::vec3 c = soup.vertices[soup.indices[i + 2]];
        // The cross product is the normal given by the winding, and the centroid minus the box
        // centre points outwards. A positive dot product means they agree; one triangle with two
        // indices swapped would turn it negative.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f);
    }

    // A trigger and a dynamic collider append nothing, so a caller may collect triangles without
    // asking IsStaticGeometry first.
    TriangleSoup none;
    zone->GetComponent<IStaticGeometry>()->AppendWorldTriangles(none);
    falling->GetComponent<IStaticGeometry>()->AppendWorldTriangles(none);
    EXPECT_TRUE(none.indices.empty());
    TriangleSoup sphere;
    ball->GetComponent<IStaticGeometry>()->AppendWorldTriangles(sphere);
    ASSERT_FALSE(sphere.indices.empty());
    // The vertices must lie on the sphere's surface itself, one radius from its centre, and not
    // outside it.
    for (const glm::vec3& v : sphere.vertices) {
        EXPECT_NEAR(glm::distance(v, glm::vec3(0, 5, 0)), 1.0f, 1e-4f);
    }
    // The pointer fetched at the start sees the change: the answer is worked out from the current
    // state, so it must not be remembered across a change of the enabled flag.
    crate->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(crateGeometry->IsStaticGeometry());
}

TEST(StaticGeometryTest, ASceneStillBeingBuiltAlreadyTellsItsStaticGeometry) {
    World world;
    // The same questions are asked before and after the batch ends, so the answer may not depend
    // on work that is put off until EndCreationBatch.
    world.BeginCreationBatch();
    GameObject* shelf = Box(world, "Shelf", {0, 1, 0}, {2, 2, 0.5f});
    GameObject* crate = world.CreateGameObject("Crate");
    crate->AddComponent<Rigidbody>();
    // "Side" has no Rigidbody of its own. The one on its parent makes it dynamic, so the search
    // for a body has to go up the hierarchy.
    Box(world, "Side", {0, 3, 0}, {1, 1, 1}, 0, false, crate->transform());
    EXPECT_TRUE(shelf->GetComponent<IStaticGeometry>()->IsStaticGeometry());
    EXPECT_FALSE(crate->transform()->GetChild(0)->gameObject()->GetComponent<IStaticGeometry>()->IsStaticGeometry());
    world.EndCreationBatch();
    EXPECT_TRUE(shelf->GetComponent<IStaticGeometry>()->IsStaticGeometry());
    EXPECT_FALSE(crate->transform()->GetChild(0)->gameObject()->GetComponent<IStaticGeometry>()->IsStaticGeometry());
}

TEST(StaticGeometryTest, TheDebugViewWritesEveryColliderToAnObjFile) {
    World world;
    Box(world, "Shelf", {0, 1, 0}, {2, 2, 0.5f});
    Box(world, "Room Zone", {0, 1, 0}, {6, 3, 6}, 22, true);
    physics_test::DynamicBox(world, "Cardbox", {0, 3, 0}, {0.4f, 0.4f, 0.4f});
    GameObject* pill = world.CreateGameObject("Pill");
    pill->AddComponent<CapsuleCollider>();

    const auto dir = std::filesystem::temp_directory_path() /
                     ("physics_debug_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      std::to_string(reinterpret_cast<uintptr_t>(&world)));
    std::filesystem::create_directories(dir);
    const auto path = dir / "colliders.obj";
    ASSERT_TRUE(PhysicsDebug::WriteObj(world, path));

    std::ifstream in(path);
    std::string line;
    int vertices = 0;
    int faces = 0;
    std::vector<std::string> groups;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // which makes this a prefix test.
        if (line.rfind("v ", 0) == 0) {
            ++vertices;
        } else if (line.rfind("f ", 0) == 0) {
            ++faces;
            int a, b, c;
            ASSERT_EQ(std::sscanf(line.c_str(), "f %d %d %d", &a, &b, &c), 3);
            // OBJ indices count from 1. The upper bound is the number of vertices read so far, so
            // a face must come after the vertices it uses.
            EXPECT_GE(std::min({a, b, c}), 1);
            EXPECT_LE(std::max({a, b, c}), vertices);
        } else if (line.rfind("g ", 0) == 0) {
            groups.push_back(line.substr(2));
        }
    }
    // Sorting makes the check independent of the order in which colliders are written. A group is
    // named after object, shape and kind, with spaces replaced: "Room Zone" becomes
    // "Room_Zone_box_trigger", since a space would split an OBJ group name in two.
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::string>{"Cardbox_box_dynamic", "Pill_capsule_static", "Room_Zone_box_trigger",
                                                "Shelf_box_static"}));
    // Three boxes of 12 triangles already give 36; the capsule adds to that.
    EXPECT_GE(faces, 36);
    // The writer does not create a missing folder but reports the failure through its result.
    EXPECT_FALSE(PhysicsDebug::WriteObj(world, dir / "missing" / "colliders.obj"));
    std::filesystem::remove_all(dir);
}

} // namespace
