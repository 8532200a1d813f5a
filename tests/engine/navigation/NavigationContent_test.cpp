#include <gtest/gtest.h>

#include <filesystem>

#include <glm/geometric.hpp>

#include "NavTestScene.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"

using namespace engine;

namespace {

// The test boxes stand in for the physics colliders, which this folder does not link.
const auto boxRecord = RegisterRecord<navtest::BoxGeometry::Box>("TestNavBox")
                           .Field("center", &navtest::BoxGeometry::Box::center)
                           .Field("size", &navtest::BoxGeometry::Box::size);
const auto boxGeometry =
    RegisterComponent<navtest::BoxGeometry>("TestBoxGeometry").Field("boxes", &navtest::BoxGeometry::boxes);

constexpr float kFrame = 1.0f / 60.0f;

class NavigationContentTest : public testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
        ASSERT_TRUE(SceneManager::LoadScene("Aisle"));
        surface = GameObject::Find("Surface")->GetComponent<NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(surface->BuildNavMesh());
        world.Step(kFrame); // the obstacles cut, the agent joins the mesh
    }

    static bool Walkable(const glm::vec3& p, float within = 0.15f) {
        glm::vec3 onMesh;
        return NavMesh::SamplePosition(p, within, onMesh);
    }

    World world;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavigationContentTest, SurfaceBuildsFromItsRootKeepingTheAuthoredRadiusFromTheEdges) {
    EXPECT_EQ(surface->tileSize, 32);
    EXPECT_EQ(surface->buildThreads, 2);
    EXPECT_TRUE(Walkable({5, 0, 2}));
    EXPECT_FALSE(Walkable({110, 0, 5}, 1.0f)); // the yard is outside the root

    // The edge stays the agent radius (0.6) in from the floor's side, give or take a cell.
    glm::vec3 edge;
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 0.0f}, 1.0f, edge));
    EXPECT_NEAR(edge.z, 0.6f, 0.12f);
}

TEST_F(NavigationContentTest, ObstaclesCutTheirAuthoredShapes) {
    // The pillar: a cylinder of radius 1.5, grown by the agent radius.
    EXPECT_FALSE(Walkable({10, 0, 6.8f}));
    EXPECT_FALSE(Walkable({11.8f, 0, 5}));
    EXPECT_TRUE(Walkable({10, 0, 7.5f}));
    // The crate: 3 long across x, 1 deep across z.
    EXPECT_FALSE(Walkable({16.5f, 0, 5}));
    EXPECT_TRUE(Walkable({15, 0, 6.5f}));
}

TEST_F(NavigationContentTest, AgentWalksAtItsAuthoredSpeedAndStopsShortOfTheEnd) {
    auto* agent = GameObject::Find("Shopper")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->avoidance, AvoidanceQuality::None);
    ASSERT_TRUE(agent->SetDestination({8, 0, 2}));
    world.StepFrames(30, kFrame);
    EXPECT_NEAR(glm::length(agent->velocity()), 2.0f, 0.1f);

    world.StepFrames(300, kFrame);
    EXPECT_NEAR(agent->transform()->position().x, 8.0f - 0.5f, 0.2f);
}

} // namespace
