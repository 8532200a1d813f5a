#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "NavTestScene.h"

using engine::NavMeshAgent;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using navtest::Block;
using navtest::Floor;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// A 20 m x 10 m room with a wall across its middle (x = 10) and a 2 m door at z in [8, 10],
// and a 2 m wide corridor beside it (z in [12, 14]) joined to nothing.
struct AgentRoom : testing::Test {
    engine::World world;
    engine::NavMeshSurface* surface = nullptr;

    void SetUp() override {
        navtest::AddGeometry(world, {Floor(0, 0, 20, 10), Block(10, 4, 0.4f, 8), Floor(0, 12, 20, 14)});
        surface = navtest::AddSurface(world);
        ASSERT_TRUE(surface->BuildNavMesh());
    }

    NavMeshAgent* AddAgent(const glm::vec3& at, const std::string& name = "Agent") {
        auto* go = world.CreateGameObject(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }

    bool WalkUntilArrived(NavMeshAgent* agent, int maxFrames) {
        return world.StepUntil([&] { return agent->remainingDistance() < 0.1f; }, maxFrames, kFrame);
    }
};

TEST_F(AgentRoom, RemainingDistanceIsValidOnTheFrameAPathIsSet) {
    NavMeshAgent* agent = AddAgent({2, 0, 2});
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);

    NavMeshPath expected;
    ASSERT_TRUE(engine::NavMesh::CalculatePath({2, 0, 2}, {18, 0, 2}, expected));
    ASSERT_TRUE(agent->SetDestination({18, 0, 2}));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(agent->remainingDistance(), expected.Length(), 0.05f);

    // A path the walker computed and hands over, as a store client's walk does.
    world.StepFrames(30, kFrame);
    NavMeshPath back;
    ASSERT_TRUE(agent->CalculatePath({2, 0, 2}, back));
    ASSERT_EQ(back.status(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(agent->SetPath(back));
    EXPECT_NEAR(agent->remainingDistance(), back.Length(), 0.05f);
    EXPECT_NEAR(agent->destination().x, 2.0f, 0.05f);

    // A walk to where it stands is over at once.
    const glm::vec3 here = agent->transform()->position();
    ASSERT_TRUE(agent->SetDestination(here));
    EXPECT_LT(agent->remainingDistance(), 0.1f);

    // An invalid path is refused and the walk under way goes on.
    ASSERT_TRUE(agent->SetDestination({18, 0, 2}));
    NavMeshPath nowhere;
    EXPECT_FALSE(agent->CalculatePath({50, 0, 50}, nowhere));
    EXPECT_FALSE(agent->SetPath(nowhere));
    EXPECT_FALSE(agent->SetDestination({50, 0, 50}));
    EXPECT_NEAR(agent->destination().x, 18.0f, 0.01f);
}

TEST_F(AgentRoom, AgentWalksItsPathAndItsObjectFollowsFacingTheWayItGoes) {
    NavMeshAgent* agent = AddAgent({2, 0, 9});
    agent->speed = 2.0f;
    ASSERT_TRUE(agent->SetDestination({18, 0, 9}));
    world.StepFrames(60, kFrame);
    const glm::vec3 p = agent->transform()->position();
    EXPECT_GT(p.x, 3.0f);
    EXPECT_LT(p.x, 4.3f); // no faster than its speed
    EXPECT_NEAR(p.y, 0.0f, 0.1f);
    EXPECT_GT(agent->transform()->forward().x, 0.95f); // turned from +Z towards +X
    EXPECT_NEAR(glm::length(agent->velocity()), 2.0f, 0.1f);

    ASSERT_TRUE(WalkUntilArrived(agent, 60 * 12));
    EXPECT_LT(Flat(agent->transform()->position(), {18, 0, 9}), 0.15f);

    // Turning is bounded by the angular speed: half a second at 90 degrees a second turns 45.
    agent->angularSpeed = 90.0f;
    ASSERT_TRUE(agent->SetDestination({18, 0, 2})); // from facing +X to facing -Z
    world.StepFrames(30, kFrame);
    const glm::vec3 f = agent->transform()->forward();
    EXPECT_NEAR(std::atan2(f.x, f.z), glm::radians(90.0f + 45.0f), glm::radians(4.0f));
}

TEST_F(AgentRoom, StopKeepsThePathAndStoppingDistanceEndsTheWalkEarly) {
    NavMeshAgent* agent = AddAgent({2, 0, 9});
    ASSERT_TRUE(agent->SetDestination({18, 0, 9}));
    world.StepFrames(20, kFrame);
    agent->Stop();
    world.StepFrames(60, kFrame);
    const glm::vec3 held = agent->transform()->position();
    world.StepFrames(30, kFrame);
    EXPECT_LT(Flat(agent->transform()->position(), held), 0.01f);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_TRUE(agent->hasPath());
    agent->Resume();
    world.StepFrames(30, kFrame);
    EXPECT_GT(agent->transform()->position().x, held.x + 0.5f);

    agent->stoppingDistance = 2.0f;
    world.StepFrames(60 * 8, kFrame);
    const float left = agent->remainingDistance();
    EXPECT_GT(left, 1.2f);
    EXPECT_LT(left, 2.05f);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

TEST_F(AgentRoom, TwoAgentsPassingEachOtherInACorridorReachTheirGoals) {
    NavMeshAgent* east = AddAgent({1, 0, 13}, "East");
    NavMeshAgent* west = AddAgent({19, 0, 13}, "West");
    ASSERT_TRUE(east->SetDestination({19, 0, 13}));
    ASSERT_TRUE(west->SetDestination({1, 0, 13}));
    float closest = 100.0f;
    const bool arrived = world.StepUntil(
        [&] {
            closest = std::min(closest, Flat(east->transform()->position(), west->transform()->position()));
            return east->remainingDistance() < 0.1f && west->remainingDistance() < 0.1f;
        },
        60 * 20, kFrame);
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, 0.4f); // they stepped aside rather than through each other
    EXPECT_LT(Flat(east->transform()->position(), {19, 0, 13}), 0.3f);
    EXPECT_LT(Flat(west->transform()->position(), {1, 0, 13}), 0.3f);
}

TEST_F(AgentRoom, ARebuildKeepsTheAgentsWalkingWhereTheyAre) {
    NavMeshAgent* walker = AddAgent({2, 0, 2}, "Walker");
    NavMeshAgent* idle = AddAgent({5, 0, 5}, "Idle");
    ASSERT_TRUE(walker->SetDestination({18, 0, 2}));
    world.StepFrames(60, kFrame);
    const glm::vec3 before = walker->transform()->position();
    const float remaining = walker->remainingDistance();

    // Furniture placed far from both: the store rebuilds its mesh.
    navtest::AddGeometry(world, {Block(16, 8, 1, 1)}, "Shelf");
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(walker->isOnNavMesh());
    EXPECT_TRUE(idle->isOnNavMesh());
    EXPECT_TRUE(walker->hasPath());
    EXPECT_FALSE(idle->hasPath());
    EXPECT_NEAR(walker->remainingDistance(), remaining, 0.2f);
    world.Step(kFrame);
    EXPECT_LT(Flat(walker->transform()->position(), before), 0.1f);
    EXPECT_EQ(idle->transform()->position(), glm::vec3(5, 0, 5));
    ASSERT_TRUE(WalkUntilArrived(walker, 60 * 12));
    EXPECT_LT(Flat(walker->transform()->position(), {18, 0, 2}), 0.15f);
}

TEST_F(AgentRoom, ObstaclesTurnWalkersAsideAndBlockingOnesMakeThePathPartial) {
    NavMeshAgent* agent = AddAgent({2, 0, 9});
    ASSERT_TRUE(agent->SetDestination({18, 0, 9}));
    world.StepFrames(30, kFrame);
    auto* block = world.CreateGameObject("Cart");
    block->transform()->SetPosition({10, 0, 9});
    auto* obstacle = block->AddComponent<engine::NavMeshObstacle>();
    obstacle->size = {1, 2, 2.5f};
    world.StepUntil([&] { return !agent->pathPending() && agent->pathStatus() == NavMeshPathStatus::PathPartial; },
                    30, kFrame);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    world.StepFrames(60 * 6, kFrame);
    EXPECT_LT(agent->transform()->position().x, 9.6f); // held up on the near side of the wall

    engine::Destroy(block);
    world.Step(kFrame);
    ASSERT_TRUE(agent->SetDestination({18, 0, 9}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(WalkUntilArrived(agent, 60 * 10));
}

TEST_F(AgentRoom, WarpMovesAndEnablingPlacesTheAgentWhereItsObjectIs) {
    NavMeshAgent* agent = AddAgent({2, 0, 2});
    ASSERT_TRUE(agent->SetDestination({18, 0, 2}));
    ASSERT_TRUE(agent->Warp({15, 0.5f, 5}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Flat(agent->transform()->position(), {15, 0, 5}), 0.01f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.1f);

    engine::LogCapture log;
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_TRUE(log.Contains("no navigation mesh near the warp point"));

    // Switched off while seated, put on a chair off the mesh, then switched on beside it.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({2, 0, 2}));
    agent->transform()->SetPosition({10, 0.5f, 4}); // on the wall
    agent->transform()->SetPosition({10.4f, 0, 4});
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform()->position(), glm::vec3(10.4f, 0, 4)); // left alone until it walks
    ASSERT_TRUE(agent->SetDestination({18, 0, 4}));
    ASSERT_TRUE(WalkUntilArrived(agent, 60 * 6));

    // Moved from outside: it stands there and its walk is over.
    ASSERT_TRUE(agent->SetDestination({12, 0, 2}));
    agent->transform()->SetPosition({3, 0, 3});
    world.Step(kFrame);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Flat(agent->transform()->position(), {3, 0, 3}), 0.01f);
    ASSERT_TRUE(agent->SetDestination({3, 0, 6}));
    EXPECT_NEAR(agent->remainingDistance(), 3.0f, 0.05f);
}

// A character's walker as game code writes one: only complete paths are walked, else the
// nearest walkable point within 5 m; arrival is checked in its Update.
class Walker : public engine::Behaviour {
public:
    NavMeshAgent* agent = nullptr;
    int arrivals = 0;
    bool walking = false;

    void Awake() override { agent = GetComponent<NavMeshAgent>(); }
    bool TryMove(const glm::vec3& destination) {
        if (!agent->CalculatePath(destination, path_) || path_.status() != NavMeshPathStatus::PathComplete) {
            return false;
        }
        walking = true;
        return agent->SetPath(path_);
    }
    bool TryMoveToOrClosest(const glm::vec3& destination, glm::vec3& taken) {
        if (TryMove(destination)) {
            taken = destination;
            return true;
        }
        glm::vec3 nearest;
        if (engine::NavMesh::SamplePosition(destination, 5.0f, nearest) && TryMove(nearest)) {
            taken = nearest;
            return true;
        }
        taken = glm::vec3(0.0f);
        return false;
    }
    void Update() override {
        if (walking && agent->remainingDistance() < 0.1f) {
            agent->ResetPath();
            walking = false;
            ++arrivals;
        }
    }

private:
    NavMeshPath path_;
};

TEST_F(AgentRoom, AWalkerTakesOnlyCompletePathsOrTheNearestWalkablePoint) {
    NavMeshAgent* agent = AddAgent({2, 0, 2});
    auto* walker = agent->gameObject()->AddComponent<Walker>();
    glm::vec3 taken;

    EXPECT_FALSE(walker->TryMove({5, 0, 13})); // the corridor: on the mesh, not reachable
    EXPECT_FALSE(agent->hasPath());
    // Off the mesh between room and corridor, nearer the room's edge: walked to that edge.
    ASSERT_TRUE(walker->TryMoveToOrClosest({5, 0, 10.6f}, taken));
    EXPECT_NEAR(taken.x, 5.0f, 0.05f);
    EXPECT_NEAR(taken.z, 10.0f - 0.3f, 0.15f);
    world.Step(kFrame);
    EXPECT_EQ(walker->arrivals, 0); // not taken for arrived on the frame the walk began
    ASSERT_TRUE(world.StepUntil([&] { return walker->arrivals == 1; }, 60 * 5, kFrame));
    EXPECT_LT(Flat(agent->transform()->position(), taken), 0.15f);
    // Nearer the corridor, whose points cannot be reached: refused with the zero vector.
    EXPECT_FALSE(walker->TryMoveToOrClosest({5, 0, 11.4f}, taken));
    EXPECT_EQ(taken, glm::vec3(0.0f));
    EXPECT_FALSE(walker->TryMoveToOrClosest({5, 0, 30}, taken)); // farther than 5 m from any mesh

    // A walk to where it stands ends on the next frame.
    ASSERT_TRUE(walker->TryMove(agent->transform()->position()));
    world.Step(kFrame);
    EXPECT_EQ(walker->arrivals, 2);
}

TEST(NavMeshAgentTest, ACrowdKeepsWalkingWhileObstaclesMoveAndTheMeshIsRebuilt) {
    engine::World world;
    std::mt19937 rng(11u);
    std::uniform_real_distribution<float> place(1.0f, 19.0f);
    std::vector<navtest::BoxGeometry::Box> boxes{Floor(0, 0, 20, 20)};
    for (int i = 0; i < 40; ++i) {
        boxes.push_back(Block(place(rng), place(rng), 0.8f, 0.8f));
    }
    navtest::AddGeometry(world, boxes);
    std::vector<engine::Transform*> carts;
    for (int i = 0; i < 12; ++i) {
        auto* go = world.CreateGameObject("Cart");
        go->transform()->SetPosition({place(rng), 0, place(rng)});
        go->AddComponent<engine::NavMeshObstacle>()->size = {1.0f, 1.2f, 0.6f};
        carts.push_back(go->transform());
    }
    auto* surface = navtest::AddSurface(world);
    surface->tileSize = 32;
    ASSERT_TRUE(surface->BuildNavMesh());
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        auto* go = world.CreateGameObject("Client");
        glm::vec3 at;
        ASSERT_TRUE(engine::NavMesh::SamplePosition({place(rng), 0, place(rng)}, 3.0f, at));
        go->transform()->SetPosition(at);
        agents.push_back(go->AddComponent<NavMeshAgent>());
        ASSERT_TRUE(agents.back()->isOnNavMesh());
    }
    for (int frame = 0; frame < 360; ++frame) {
        if (frame % 60 == 0) {
            for (NavMeshAgent* agent : agents) {
                agent->SetDestination({place(rng), 0, place(rng)});
            }
        }
        if (frame % 10 == 0) {
            engine::Transform* cart = carts[static_cast<size_t>(frame / 10) % carts.size()];
            cart->SetPosition({place(rng), 0, place(rng)});
            cart->SetEulerAngles({0, place(rng) * 20.0f, 0});
        }
        if (frame == 200) {
            ASSERT_TRUE(surface->BuildNavMesh());
        }
        world.Step(kFrame);
        for (NavMeshAgent* agent : agents) {
            const glm::vec3 p = agent->transform()->position();
            ASSERT_TRUE(p.x >= 0.0f && p.x <= 20.0f && p.z >= 0.0f && p.z <= 20.0f) << frame;
            ASSERT_GE(agent->remainingDistance(), 0.0f);
        }
    }
    int onMesh = 0;
    for (NavMeshAgent* agent : agents) {
        onMesh += agent->isOnNavMesh();
    }
    EXPECT_EQ(onMesh, 20);
}

TEST(NavMeshAgentTest, AgentsWaitForAMeshAndJoinItWhenBuilt) {
    engine::World world;
    navtest::AddGeometry(world, {Floor(0, 0, 10, 10)});
    auto* go = world.CreateGameObject("Early");
    go->transform()->SetPosition({5, 0, 5});
    auto* agent = go->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->isOnNavMesh());
    engine::LogCapture log;
    EXPECT_FALSE(agent->SetDestination({8, 0, 8}));
    EXPECT_TRUE(log.Contains("Navigation agent 'Early' is not on a navigation mesh: CalculatePath ignored"));

    auto* surface = navtest::AddSurface(world);
    ASSERT_TRUE(surface->BuildNavMesh());
    world.Step(kFrame);
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(agent->surface(), surface);
    EXPECT_TRUE(agent->SetDestination({8, 0, 8}));

    // A surface switched off drops its agents; on again, they stand on it anew.
    surface->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    surface->SetEnabled(true);
    world.Step(kFrame);
    EXPECT_TRUE(agent->isOnNavMesh());
}

// Clients walking to a queue's places, 1 m apart in a line, one after another; the walker
// forgets its path on arrival as the game's does, or the agent keeps it.
struct QueueCase {
    const char* name;
    bool walkerResets;
    int framesApart;
};

class QueuePlaces : public AgentRoom, public testing::WithParamInterface<QueueCase> {};

TEST_P(QueuePlaces, AgentsSentToPlacesOneMetreApartAllArrive) {
    const QueueCase& c = GetParam();
    const glm::vec3 starts[3] = {{1, 0, 1}, {1, 0, 5}, {1, 0, 9}};
    const glm::vec3 places[3] = {{8, 0, 5}, {7, 0, 5}, {6, 0, 5}};
    std::vector<NavMeshAgent*> agents;
    std::vector<Walker*> walkers;
    for (int i = 0; i < 3; ++i) {
        agents.push_back(AddAgent(starts[i], "Client" + std::to_string(i)));
        walkers.push_back(c.walkerResets ? agents.back()->gameObject()->AddComponent<Walker>() : nullptr);
    }
    int frame = 0;
    const bool arrived = world.StepUntil(
        [&] {
            const int next = frame / c.framesApart;
            if (frame % c.framesApart == 0 && next < 3) {
                EXPECT_TRUE(c.walkerResets ? walkers[next]->TryMove(places[next])
                                           : agents[next]->SetDestination(places[next]));
            }
            ++frame;
            bool all = frame > 2 * c.framesApart + 1;
            for (int i = 0; i < 3; ++i) {
                all = all && (c.walkerResets ? walkers[i]->arrivals == 1 : agents[i]->remainingDistance() < 0.1f);
            }
            return all;
        },
        60 * 15, kFrame);
    EXPECT_TRUE(arrived);
    // And they stay where they stand; an agent whose walker forgets its path on arrival coasts a
    // little further, as a lone one does.
    world.StepFrames(60, kFrame);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(Flat(agents[i]->transform()->position(), places[i]), c.walkerResets ? 0.25f : 0.1f) << i;
        if (!c.walkerResets) {
            EXPECT_LT(agents[i]->remainingDistance(), 0.1f) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NavMeshAgent, QueuePlaces,
                         testing::Values(QueueCase{"WalkerForgetsThePath", true, 60},
                                         QueueCase{"AgentKeepsThePath", false, 60},
                                         QueueCase{"SentTogether", true, 1},
                                         QueueCase{"EachOnceTheOneBeforeStands", true, 240}),
                         [](const testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

// Two clients sent to one shelf's standing point. The second cannot come nearer than the two
// radii while the first stands there, so a walker waiting for it to come under 0.1 m waits for
// as long as the first stays. What the crowd owes is that the second settles against the first
// without shoving it off its place.
TEST_F(AgentRoom, ASecondAgentSentWhereOneStandsSettlesBesideItWithoutShovingIt) {
    const glm::vec3 point{6, 0, 5};
    for (const bool firstKeepsPath : {false, true}) {
        SCOPED_TRACE(firstKeepsPath ? "first keeps its path" : "first forgets its path");
        NavMeshAgent* first = AddAgent({1, 0, 5}, "First");
        NavMeshAgent* second = AddAgent({9, 0, 8}, "Second");
        ASSERT_TRUE(first->SetDestination(point));
        ASSERT_TRUE(world.StepUntil([&] { return first->remainingDistance() < 0.1f; }, 60 * 6, kFrame));
        if (!firstKeepsPath) {
            first->ResetPath();
        }
        world.StepFrames(60, kFrame);
        const glm::vec3 stood = first->transform()->position();
        ASSERT_TRUE(second->SetDestination(point));
        float firstMoved = 0.0f;
        float closest = 100.0f;
        std::vector<float> lastRemaining;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            world.Step(kFrame);
            firstMoved = std::max(firstMoved, Flat(first->transform()->position(), stood));
            closest = std::min(closest, Flat(first->transform()->position(), second->transform()->position()));
            if (frame >= 60 * 5) {
                lastRemaining.push_back(second->remainingDistance());
            }
        }
        EXPECT_LT(firstMoved, 0.02f); // not pushed out of its place
        const float radii = first->radius + second->radius;
        EXPECT_GT(closest, radii * 0.85f); // nor walked into
        EXPECT_LT(Flat(second->transform()->position(), point), radii + 0.05f);
        const auto [low, high] = std::minmax_element(lastRemaining.begin(), lastRemaining.end());
        EXPECT_LT(*high - *low, 0.02f); // settled, not wandering about the point
        EXPECT_GT(*low, 0.1f);
        engine::Destroy(first->gameObject());
        engine::Destroy(second->gameObject());
        world.Step(kFrame);
    }
}

// An agent without avoidance walks through the others, standing or walking, and shoves no one.
TEST_F(AgentRoom, AnAgentWithoutAvoidanceWalksThroughTheOthers) {
    NavMeshAgent* ghost = AddAgent({1, 0, 5}, "Ghost");
    ghost->avoidance = engine::AvoidanceQuality::None;
    NavMeshAgent* standing = AddAgent({5, 0, 5}, "Standing");
    const glm::vec3 stood = standing->transform()->position();
    ASSERT_TRUE(ghost->SetDestination({9, 0, 5}));
    float closest = 100.0f;
    float shoved = 0.0f;
    ASSERT_TRUE(world.StepUntil(
        [&] {
            closest = std::min(closest, Flat(ghost->transform()->position(), standing->transform()->position()));
            shoved = std::max(shoved, Flat(standing->transform()->position(), stood));
            return ghost->remainingDistance() < 0.1f;
        },
        60 * 6, kFrame));
    EXPECT_LT(closest, 0.1f);
    EXPECT_LT(shoved, 0.02f);
}

// Walkers far from their ends keep steering around each other, and around someone standing,
// who is not shoved aside.
struct CrossingCase {
    const char* name;
    glm::vec3 fromA, toA, fromB, toB; // B stands still where toB equals fromB
};

class Crossings : public AgentRoom, public testing::WithParamInterface<CrossingCase> {};

TEST_P(Crossings, WalkersKeepClearOfEachOtherAndOfThoseStanding) {
    const CrossingCase& c = GetParam();
    NavMeshAgent* a = AddAgent(c.fromA, "A");
    NavMeshAgent* b = AddAgent(c.fromB, "B");
    const bool bStands = c.fromB == c.toB;
    ASSERT_TRUE(a->SetDestination(c.toA));
    if (!bStands) {
        ASSERT_TRUE(b->SetDestination(c.toB));
    }
    const glm::vec3 bStart = b->transform()->position();
    float closest = 100.0f;
    float bMoved = 0.0f;
    const bool arrived = world.StepUntil(
        [&] {
            closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
            bMoved = std::max(bMoved, Flat(b->transform()->position(), bStart));
            return a->remainingDistance() < 0.1f && (bStands || b->remainingDistance() < 0.1f);
        },
        60 * 10, kFrame);
    EXPECT_TRUE(arrived);
    EXPECT_GT(closest, (a->radius + b->radius) * 1.2f); // kept apart by steering, not only by touching
    if (bStands) {
        EXPECT_LT(bMoved, 0.02f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    NavMeshAgent, Crossings,
    testing::Values(CrossingCase{"RightAngles", {1, 0, 5}, {9, 0, 5}, {5, 0, 1}, {5, 0, 9}},
                    CrossingCase{"Diagonals", {1, 0, 1}, {9, 0, 9}, {9, 0, 1}, {1, 0, 9}},
                    CrossingCase{"HeadOn", {1, 0, 5}, {9, 0, 5}, {9, 0, 5.1f}, {1, 0, 5.1f}},
                    CrossingCase{"PastOneStanding", {1, 0, 5}, {9, 0, 5}, {5, 0, 5.1f}, {5, 0, 5.1f}}),
    [](const testing::TestParamInfo<CrossingCase>& info) { return info.param.name; });

} // namespace
