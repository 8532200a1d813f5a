/*
 * Builds small rooms out of boxes, bakes a navigation surface over them, and checks the answers to
 * path and nearest-point queries. The queries are static calls on NavMesh that take no surface, so
 * a test steers them through the state of its world: the geometry, the enabled surface and the
 * obstacles. Static geometry reaches the mesh only through BuildNavMesh, while obstacle changes
 * reach it in the next world.Step. Tests therefore change something, rebuild or step, and then
 * query. Expected distances come from the room's measures and an agent radius of about 0.3 m,
 * which the mesh keeps from edges and walls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshDebug.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "NavTestScene.h"

using engine::NavMesh;
using engine::NavMeshObstacle;
using engine::NavMeshObstacleShape;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using navtest::Block;
using navtest::Floor;

namespace {

// The length of one step does not matter to these tests; what counts is that a step runs between
// an obstacle change and the query that should see it.
constexpr float kFrame = 1.0f / 60.0f;

// A 20 m x 10 m room with a wall across its middle (x = 10) that leaves a 2 m door at z in [8, 10].
struct WalledRoom : testing::Test {
    engine::World world;
    // Owned by the world through its game object, so the fixture never deletes it.
    engine::NavMeshSurface* surface = nullptr;

    void SetUp() override {
        // The block is centred on x = 10, z = 4 and measures 0.4 by 8, so it fills x from 9.8 to
        // 10.2 and z from 0 to 8. The floor runs on to z = 10, and that remainder is the door.
        navtest::AddGeometry(world, {Floor(0, 0, 20, 10), Block(10, 4, 0.4f, 8)});
        surface = navtest::AddSurface(world);
        ASSERT_TRUE(surface->BuildNavMesh());
    }

    // Checks the status with EXPECT, so a mismatch is reported and the test goes on. Callers that
    // only care about the status ignore the returned length. For a partial path the length covers
    // just the part that was found.
    float PathLength(const glm::vec3& from, const glm::vec3& to, NavMeshPathStatus expected) {
        NavMeshPath path;
        NavMesh::CalculatePath(from, to, path);
        EXPECT_EQ(path.status(), expected);
        return path.Length();
    }
};

TEST_F(WalledRoom, PathAroundTheWallIsCompleteAndGoesThroughTheDoor) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {18, 0, 2}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Two ends plus at least one corner on each side of the wall's end: a route with fewer would
    // cut through the wall's thickness or its clearance.
    ASSERT_GE(path.corners().size(), 4u);
    EXPECT_NEAR(path.corners().front().x, 2.0f, 0.05f);
    EXPECT_NEAR(path.corners().back().x, 18.0f, 0.05f);
    EXPECT_NEAR(path.corners().back().z, 2.0f, 0.05f);
    // Round the wall's end, keeping about the agent's radius from it.
    bool throughDoor = false;
    for (const glm::vec3& c : path.corners()) {
        // Distance from the corner to the wall's footprint: dx is zero between 9.8 and 10.2, and
        // dz is zero up to z = 8. A corner at (9.5, 8.2) gives dx = 0.3 and dz = 0.2, so about
        // 0.36, which passes the 0.25 limit.
        const float dx = std::max({9.8f - c.x, 0.0f, c.x - 10.2f});
        const float dz = std::max(c.z - 8.0f, 0.0f);
        EXPECT_GT(std::sqrt(dx * dx + dz * dz), 0.25f) << c.x << "," << c.z;
        throughDoor |= std::abs(c.x - 10.0f) < 0.6f && c.z > 8.2f;
    }
    EXPECT_TRUE(throughDoor);
    // Each half runs 8 m in x and about 6.3 m in z, from z = 2 to 8.3, which is 10.18 m. Twice
    // that less 0.5 m of slack is about 19.9 m, well above the 16 m of a straight line through the
    // wall.
    EXPECT_GT(path.Length(), 2.0f * std::sqrt(8.0f * 8.0f + 6.3f * 6.3f) - 0.5f);
}

TEST_F(WalledRoom, EndsOffTheMeshOrUnreachableAreInvalidOrPartial) {
    // A second room beyond a gap: on the mesh but unreachable.
    navtest::AddGeometry(world, {Floor(0, 12, 20, 16)}, "Island");
    // The mesh is baked, so the new floor takes part only after another build.
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshPath path;
    // A partial path still returns true; the status is what tells it from a complete one.
    EXPECT_TRUE(NavMesh::CalculatePath({2, 0, 2}, {5, 0, 14}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners().empty());
    // It ends on the near room's far edge, facing the goal, and that end can be reached.
    const glm::vec3 end = path.corners().back();
    EXPECT_NEAR(end.z, 10.0f - 0.3f, 0.2f);
    NavMeshPath toEnd;
    EXPECT_TRUE(NavMesh::CalculatePath({2, 0, 2}, end, toEnd));
    EXPECT_EQ(toEnd.status(), NavMeshPathStatus::PathComplete);

    struct Case {
        glm::vec3 from;
        glm::vec3 to;
    };
    // The three cases are a goal 20 m past the floor, a start there, and a start 8 m above it. The
    // same path object still holds the partial route from above, so the empty corners also prove
    // that a failed call clears old results.
    for (const Case& c : {Case{{2, 0, 2}, {40, 0, 5}}, Case{{40, 0, 5}, {2, 0, 2}}, Case{{2, 8, 2}, {18, 0, 2}}}) {
        EXPECT_FALSE(NavMesh::CalculatePath(c.from, c.to, path));
        EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
        EXPECT_TRUE(path.corners().empty());
    }
}

TEST_F(WalledRoom, SamplePositionFindsTheNearestPointWithinTheRadiusOnly) {
    struct Case {
        glm::vec3 point;
        float radius;
        bool found;
        glm::vec3 expected;
    };
    // The mesh begins 0.3 m inside the floor, and the wall's mesh edge lies at x = 9.5. For the
    // corner case the nearest mesh point is (0.3, 0.3), 3.9 m away on each axis and about 5.5 m in
    // a straight line, so a 5 m search must miss it.
    const Case cases[] = {
        {{5, 0, 5}, 0.1f, true, {5, 0, 5}},            // on the mesh
        {{5, 1.0f, 5}, 5.0f, true, {5, 0, 5}},         // above it
        {{-3, 0, 5}, 5.0f, true, {0.3f, 0, 5}},        // 3.3 m beyond the edge
        {{-6, 0, 5}, 5.0f, false, {}},                 // 6.3 m away
        {{-3.6f, 0, -3.6f}, 5.0f, false, {}},          // in the box of 5 m but not the sphere
        {{9.9f, 0, 4}, 0.3f, false, {}},                // inside the wall: its edge is 0.4 m away
        {{9.9f, 0, 4}, 0.8f, true, {9.5f, 0, 4}},
    };
    for (const Case& c : cases) {
        // Starts far from every expected point, so a call that reports success without writing the
        // result fails the checks below.
        glm::vec3 at(99.0f);
        const float radius = c.radius;
        const bool found = NavMesh::SamplePosition(c.point, radius, at);
        EXPECT_EQ(found, c.found) << c.point.x << "," << c.point.z;
        // The position is compared only when a hit was both expected and made; a wrong verdict has
        // already been reported above.
        if (c.found && found) {
            EXPECT_NEAR(at.x, c.expected.x, 0.1f);
            EXPECT_NEAR(at.y, c.expected.y, 0.1f);
            EXPECT_NEAR(at.z, c.expected.z, 0.1f);
            EXPECT_LE(glm::distance(at, c.point), radius);
        }
    }
}

TEST_F(WalledRoom, ObstaclesCarveWhenEnabledAndStopWhenDisabledMovedOrDestroyed) {
    const glm::vec3 from(2, 0, 9);
    const glm::vec3 to(18, 0, 9);
    const float open = PathLength(from, to, NavMeshPathStatus::PathComplete);
    // At z = 9 the straight line from x = 2 to x = 18 passes through the door, so the route has no
    // detour.
    EXPECT_NEAR(open, 16.0f, 0.2f);

    // A box closing the door: nothing else leads across.
    auto* door = world.CreateGameObject("DoorBlock");
    door->transform()->SetPosition({10, 0, 9});
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    // Raised by half its height, so the box stands on the floor. Its 2.2 m in z around z = 9 spans
    // 7.9 to 10.1, overlapping both the wall's end and the floor's edge and leaving no gap.
    obstacle->center = {0, 0.9f, 0};
    obstacle->size = {1, 1.8f, 2.2f};
    PathLength(from, to, NavMeshPathStatus::PathComplete); // not carved before the navigation step
    world.Step(kFrame);
    PathLength(from, to, NavMeshPathStatus::PathPartial);

    obstacle->SetEnabled(false);
    world.Step(kFrame);
    // Matching the first length to a centimetre shows that the cut was undone, not merely that
    // some way through exists.
    EXPECT_NEAR(PathLength(from, to, NavMeshPathStatus::PathComplete), open, 0.01f);

    // Enabled again as a cylinder beside the door, leaving it open, then moved into it.
    obstacle->shape = NavMeshObstacleShape::Cylinder;
    obstacle->radius = 0.5f;
    door->transform()->SetPosition({14, 0, 5});
    obstacle->SetEnabled(true);
    world.Step(kFrame);
    EXPECT_NEAR(PathLength(from, to, NavMeshPathStatus::PathComplete), open, 0.01f);
    glm::vec3 at;
    // The 0.5 m cylinder grown by the 0.3 m agent radius leaves the nearest mesh about 0.8 m from
    // its centre, just out of reach of a 0.7 m search.
    EXPECT_FALSE(NavMesh::SamplePosition({14, 0, 5}, 0.7f, at));
    door->transform()->SetPosition({10, 0, 9});
    // The wider radius closes the door: around z = 9 it covers 7.8 to 10.2. Shape, place and size
    // all change before a single step.
    obstacle->radius = 1.2f;
    world.Step(kFrame);
    PathLength(from, to, NavMeshPathStatus::PathPartial);
    // The hole at the old place must be filled again, not only a new one cut.
    EXPECT_TRUE(NavMesh::SamplePosition({14, 0, 5}, 0.1f, at));

    // Moved away while the surface is off: the surface catches up when it comes back.
    surface->SetEnabled(false);
    door->transform()->SetPosition({14, 0, 5});
    // This step runs with the surface off, so the move is not carved here; the step after enabling
    // has to pick it up.
    world.Step(kFrame);
    surface->SetEnabled(true);
    world.Step(kFrame);
    EXPECT_NEAR(PathLength(from, to, NavMeshPathStatus::PathComplete), open, 0.01f);
    door->transform()->SetPosition({10, 0, 9});
    world.Step(kFrame);
    PathLength(from, to, NavMeshPathStatus::PathPartial);

    // Destroying the object takes its obstacle along, and the step after it opens the door for
    // good.
    engine::Destroy(door);
    world.Step(kFrame);
    EXPECT_NEAR(PathLength(from, to, NavMeshPathStatus::PathComplete), open, 0.01f);
}

TEST_F(WalledRoom, TurnedBoxesCarveTheirOwnFootprint) {
    // A 6 m x 0.2 m plank turned 45 degrees about the vertical, in the open half of the room.
    auto* plank = world.CreateGameObject("Plank");
    plank->transform()->SetPosition({15, 0, 5});
    plank->transform()->SetEulerAngles({0, 45, 0});
    auto* obstacle = plank->AddComponent<NavMeshObstacle>();
    obstacle->center = {0, 0.5f, 0};
    // The tested points lie 1.5 m off in x and z, about 2.12 m from the centre. Along the plank
    // that is within its 3 m half length; across it, it is far beyond the 0.1 m half width plus
    // the agent radius. An axis-aligned box around the plank would reach about 2.19 m each way and
    // wrongly cover all four points.
    obstacle->size = {0.2f, 1.0f, 6.0f};
    world.Step(kFrame);
    glm::vec3 at;
    // Along its length (local +Z turns to the world's (1, 0, 1) diagonal) the floor is cut...
    EXPECT_FALSE(NavMesh::SamplePosition({15 + 1.5f, 0, 5 + 1.5f}, 0.2f, at));
    EXPECT_FALSE(NavMesh::SamplePosition({15 - 1.5f, 0, 5 - 1.5f}, 0.2f, at));
    // ...but not across the other diagonal, inside its bounding box.
    EXPECT_TRUE(NavMesh::SamplePosition({15 + 1.5f, 0, 5 - 1.5f}, 0.2f, at));
    EXPECT_TRUE(NavMesh::SamplePosition({15 - 1.5f, 0, 5 + 1.5f}, 0.2f, at));
}

TEST_F(WalledRoom, ARebuildSeesNewGeometryAndAFailedBuildKeepsTheOldMesh) {
    const int polygons = surface->polygonCount();
    EXPECT_GT(polygons, 0);
    EXPECT_GT(surface->tileCount(), 1);
    // Fills z from 8 to 10 at the wall's line, so the two halves of the room no longer meet.
    navtest::AddGeometry(world, {Block(10, 9, 0.4f, 2)}, "DoorWall");
    ASSERT_TRUE(surface->BuildNavMesh());
    PathLength({2, 0, 9}, {18, 0, 9}, NavMeshPathStatus::PathPartial);

    engine::LogCapture log;
    auto* empty = world.CreateGameObject("Empty");
    // The root limits what is gathered, and an object without children or geometry leaves nothing
    // to build from.
    surface->root = empty->transform();
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(log.Contains("Navigation surface 'Surface' not built: no static geometry"));
    EXPECT_TRUE(surface->hasNavMesh());
    // Still partial, so queries run on the mesh that has the door walled up, the last one built
    // successfully.
    PathLength({2, 0, 9}, {18, 0, 9}, NavMeshPathStatus::PathPartial);
}

// Four floors lie 10 m apart, and each of the last three breaks one condition: outside the root,
// not static, or disabled. The gaps exceed the 0.5 m search, so a hit at a floor's middle can only
// come from that floor.
TEST(NavMeshSurfaceTest, GathersOnlyEnabledStaticGeometryUnderItsRoot) {
    engine::World world;
    auto* store = world.CreateGameObject("Store");
    auto* floor = navtest::AddGeometry(world, {Floor(0, 0, 10, 10)}, "Floor");
    floor->transform()->SetParent(store->transform());
    navtest::AddGeometry(world, {Floor(20, 0, 30, 10)}, "Outside");
    auto* moving = navtest::AddGeometry(world, {Floor(0, 20, 10, 30)}, "Moving");
    moving->transform()->SetParent(store->transform());
    moving->isStatic = false;
    auto* off = navtest::AddGeometry(world, {Floor(20, 20, 30, 30)}, "Off");
    off->transform()->SetParent(store->transform());
    off->SetEnabled(false);
    auto* surface = navtest::AddSurface(world);
    surface->root = store->transform();
    ASSERT_TRUE(surface->BuildNavMesh());
    glm::vec3 at;
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, 0.1f, at));
    EXPECT_FALSE(NavMesh::SamplePosition({25, 0, 5}, 0.5f, at));
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 25}, 0.5f, at));
    EXPECT_FALSE(NavMesh::SamplePosition({25, 0, 25}, 0.5f, at));

    // A disabled surface offers no mesh.
    surface->SetEnabled(false);
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, 0.1f, at));
}

TEST(NavMeshSurfaceTest, GroundEndingJustPastATileBorderIsReachableFromTheRest) {
    // Tiles are 4.8 m wide; these floors end on all sides of one cell past a tile border.
    for (float side : {9.9f, 9.925f, 9.95f, 9.975f, 10.0f, 10.025f, 10.05f, 10.075f, 10.1f}) {
        // A fresh world for each size, so that no surface of an earlier round can answer the
        // queries.
        engine::World world;
        navtest::AddGeometry(world, {Floor(0, 0, side, side)});
        ASSERT_TRUE(navtest::AddSurface(world)->BuildNavMesh());
        // Failures are counted and checked once per floor, which gives one message with the side
        // length instead of dozens.
        int unreachable = 0;
        for (float along = 1.0f; along < side - 1.0f; along += 0.5f) {
            // Both points lie 0.5 m past a far side, so sampling snaps them onto the mesh's
            // outermost strip. With the 0.3 m radius that edge moves from 9.6 to 9.8 m as the side
            // grows from 9.9 to 10.1, starting right at the second tile border (2 x 4.8).
            for (const glm::vec3 beyond : {glm::vec3(side + 0.5f, 0, along), glm::vec3(along, 0, side + 0.5f)}) {
                glm::vec3 edge;
                NavMeshPath path;
                ASSERT_TRUE(NavMesh::SamplePosition(beyond, 5.0f, edge));
                NavMesh::CalculatePath({2, 0, 2}, edge, path);
                unreachable += path.status() != NavMeshPathStatus::PathComplete;
            }
        }
        EXPECT_EQ(unreachable, 0) << "floor side " << side;
    }
}

TEST_F(WalledRoom, DebugPicturesAreWrittenForAPersonToLookAt) {
    // The seed and the fixture's address go into the folder's name to keep it apart from those of
    // other runs.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("navmesh_debug_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                      std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    const std::string obj = (dir / "store.obj").string();
    const std::string png = (dir / "store.png").string();
    ASSERT_TRUE(engine::NavMeshDebug::WriteObj(*surface, obj));
    ASSERT_TRUE(engine::NavMeshDebug::WritePng(*surface, png, 10.0f));

    std::ifstream in(obj);
    int vertices = 0;
    int faces = 0;
    float maxX = -1e9f;
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 is a prefix test. The space after the letter keeps out other OBJ
        // records such as "vn" and "vt".
        if (line.rfind("v ", 0) == 0) {
            ++vertices;
            maxX = std::max(maxX, std::stof(line.substr(2)));
        } else if (line.rfind("f ", 0) == 0) {
            ++faces;
        }
    }
    EXPECT_GT(faces, 0);
    // Triangles share no vertices in the file: each face comes with three of its own.
    EXPECT_EQ(vertices, faces * 3);
    EXPECT_NEAR(maxX, 20.0f - 0.3f, 0.15f);

    std::ifstream image(png, std::ios::binary);
    // Zeroed first, so a missing or short file fails the comparison. A PNG starts with one
    // non-text byte followed by these three letters.
    char signature[8] = {};
    image.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(png), 200u);

    engine::LogCapture log;
    // This surface is never built, so the writer must refuse it and log the reason exactly once.
    auto* blank = navtest::AddSurface(world, "Blank");
    EXPECT_FALSE(engine::NavMeshDebug::WriteObj(*blank, (dir / "blank.obj").string()));
    EXPECT_EQ(log.Count("not written: the surface has no mesh"), 1);
    std::filesystem::remove_all(dir);
}

} // namespace
