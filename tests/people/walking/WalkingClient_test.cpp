/*
 * Follows a walking character from the request to the arrival callback on a navigation mesh.
 * TryMove and TryMoveToOrClosest accept or refuse a destination at once, later frames move the
 * agent, and the stored callback runs on arrival. An accepted walk replaces the path and callback
 * of the one before it, StopWalk drops both, and a refused request leaves the current walk as it
 * was. The remaining tests cover movement without a path (straight lines that end in destruction,
 * and teleports) and turning on the spot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "tests/people/PeopleFixture.h"

namespace shopfloor::testing {
namespace {

using WalkingClientTest = PeopleTest;

TEST_F(WalkingClientTest, ACompletePathIsWalkedAndTheCallbackRunsOnArrivalOnALaterFrame) {
    Build();
    engine::GameObject* c = MakeCharacter({-5, 0, -5});
    Frames(1);
    WalkingClient* w = Walker(c);
    const glm::vec3 dest{6, 0, 4};
    int done = 0;
    int64_t doneFrame = -1;
    glm::vec3 doneAt{0.0f};
    // Taken before the request, so a callback run from inside TryMove would carry this same frame
    // number and fail the check below.
    const int64_t askedFrame = engine::Time::frameCount;
    ASSERT_TRUE(w->TryMove(dest, [&] {
        ++done;
        doneFrame = engine::Time::frameCount;
        doneAt = c->transform()->position();
    }));
    EXPECT_TRUE(w->checkDestinationReached);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(AgentOf(c)->hasPath());

    ASSERT_TRUE(StepUntil([&] { return done > 0; }, 10));
    EXPECT_GT(doneFrame, askedFrame);
    EXPECT_LT(Flat(doneAt, dest), 0.15f);
    EXPECT_FALSE(w->checkDestinationReached);
    EXPECT_FALSE(AgentOf(c)->hasPath());
    // Arrival is reported once and the character stays where it arrived; the callback is kept
    // until the next walk replaces it.
    StepSeconds(1);
    EXPECT_EQ(done, 1);
    EXPECT_LT(Flat(c->transform()->position(), dest), 0.15f);
    EXPECT_TRUE(static_cast<bool>(w->moveDone));
}

TEST_F(WalkingClientTest, ANewWalkReplacesThePathAndTheCallbackOfTheOneUnderWay) {
    Build();
    engine::GameObject* c = MakeCharacter({0, 0, 0});
    Frames(1);
    int first = 0;
    int second = 0;
    ASSERT_TRUE(Walker(c)->TryMove({10, 0, 0}, [&] { ++first; }));
    // At the agent's 3.5 m/s the character has covered at most 1.75 m of its 10 m, so the second
    // request interrupts a walk that is really under way.
    StepSeconds(0.5f);
    ASSERT_TRUE(Walker(c)->TryMove({-6, 0, 3}, [&] { ++second; }));
    ASSERT_TRUE(StepUntil([&] { return second > 0; }, 10));
    EXPECT_EQ(first, 0);
    EXPECT_LT(Flat(c->transform()->position(), {-6, 0, 3}), 0.15f);
}

// Destinations no complete path reaches. `closest` is where TryMoveToOrClosest should walk
// instead, or nothing when it must refuse.
struct Refusal {
    const char* what;
    glm::vec3 destination;
    bool closestFound;
    glm::vec3 closest;
};

TEST_F(WalkingClientTest, TryMoveRefusesIncompletePathsAndTheFallbackTakesOnlyAReachableNearPoint) {
    // The back room has floor, but none that can be reached, so being near is not enough for the
    // fallback. Outside the edge the search radius decides: from x = 22.5 there is reachable floor
    // within it, from x = 30 there is not.
    const std::vector<Refusal> cases = {
        {"on the walled-off back room", kBackRoom, false, {}},
        {"beyond the back room's far edge", {0, 0, 23}, false, {}},
        {"3 m beyond the floor's edge", {22.5f, 0, 2}, true, {kFloorEdge - 0.3f, 0, 2}},
        {"10 m beyond the floor's edge", {30, 0, 2}, false, {}},
    };
    Build();
    engine::GameObject* c = MakeCharacter({8, 0, 2});
    Frames(1);
    WalkingClient* w = Walker(c);
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.what);
        w->StopWalk();
        // A walk under way goes on when a new one is refused.
        int underWay = 0;
        ASSERT_TRUE(w->TryMove({8, 0, -4}, [&] { ++underWay; }));
        const glm::vec3 walking = AgentOf(c)->destination();
        int refused = 0;
        EXPECT_FALSE(w->TryMove(r.destination, [&] { ++refused; }));
        // The destination must be the same as before the refused call; a walker that set its
        // target before checking the path would have moved it.
        EXPECT_NEAR(glm::distance(AgentOf(c)->destination(), walking), 0.0f, 1e-4f);

        // Starts at a value that no case expects, so the zero written on a refusal can be told
        // from an argument left untouched.
        glm::vec3 taken{-1, -1, -1};
        int closest = 0;
        const bool found = w->TryMoveToOrClosest(r.destination, [&] { ++closest; }, taken);
        ASSERT_EQ(found, r.closestFound);
        if (!found) {
            EXPECT_EQ(taken, glm::vec3(0.0f));
            EXPECT_NEAR(glm::distance(AgentOf(c)->destination(), walking), 0.0f, 1e-4f);
            // The fallback refused as well, so the earlier walk must still run to its end and
            // report it.
            ASSERT_TRUE(StepUntil([&] { return underWay > 0; }, 10));
        } else {
            EXPECT_LT(Flat(taken, r.closest), 0.15f);
            EXPECT_LE(glm::distance(taken, r.destination), WalkingClient::ClosestSearchRadius);
            ASSERT_TRUE(StepUntil([&] { return closest > 0; }, 10));
            EXPECT_LT(Flat(c->transform()->position(), taken), 0.15f);
            // An accepted fallback is a new walk, so the callback of the one it replaced never
            // runs.
            EXPECT_EQ(underWay, 0);
        }
        EXPECT_EQ(refused, 0);
        w->StopWalk();
        // Puts the character back at the start, so each case measures its paths and distances from
        // the same place.
        w->MoveInstant({8, 0, 2});
        Frames(1);
    }
}

TEST_F(WalkingClientTest, TheFallbackPointIsTheAnswerEvenWhenItIsTheOrigin) {
    Build();
    engine::GameObject* c = MakeCharacter({4, 0, 4});
    Frames(1);
    // 3 m under the floor: too far for a path's end to snap to, but the origin is within 5 m.
    glm::vec3 taken{-1, -1, -1};
    int done = 0;
    // A point found at the origin looks just like the zero vector written on a refusal, so only
    // the return value tells the two apart.
    ASSERT_TRUE(Walker(c)->TryMoveToOrClosest({0, -3, 0}, [&] { ++done; }, taken));
    EXPECT_LT(glm::distance(taken, glm::vec3(0.0f)), 0.1f);
    ASSERT_TRUE(StepUntil([&] { return done > 0; }, 10));
    EXPECT_LT(Flat(c->transform()->position(), {0, 0, 0}), 0.15f);
}

TEST_F(WalkingClientTest, AWalkToWhereTheCharacterStandsEndsOnTheNextFrame) {
    Build();
    engine::GameObject* c = MakeCharacter({3, 0, -2});
    Frames(2);
    int done = 0;
    // A walk of no length is accepted like any other: its callback waits for the next frame and
    // runs once, which lets the caller finish its own work first.
    ASSERT_TRUE(Walker(c)->TryMove(c->transform()->position(), [&] { ++done; }));
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    Frames(5);
    EXPECT_EQ(done, 1);
}

TEST_F(WalkingClientTest, StopWalkEndsTheWalkWithoutItsCallback) {
    Build();
    engine::GameObject* c = MakeCharacter({-8, 0, 0});
    Frames(1);
    int done = 0;
    ASSERT_TRUE(Walker(c)->TryMove({8, 0, 0}, [&] { ++done; }));
    // One second at 3.5 m/s covers at most 3.5 of the 16 m, so the walk stops near x = -4.5, well
    // short of the x = 0 checked at the end.
    StepSeconds(1);
    Walker(c)->StopWalk();
    EXPECT_FALSE(static_cast<bool>(Walker(c)->moveDone));
    EXPECT_FALSE(AgentOf(c)->hasPath());
    // Gives the character a second to come to rest before its position is taken. The five seconds
    // after that would cover 17.5 m, enough to finish the walk if it were still going.
    StepSeconds(1);
    const glm::vec3 stopped = c->transform()->position();
    StepSeconds(5);
    EXPECT_EQ(done, 0);
    EXPECT_LT(Flat(c->transform()->position(), stopped), 0.01f);
    EXPECT_LT(c->transform()->position().x, 0.0f);
}

TEST_F(WalkingClientTest, GoToLinearWalksStraightOffTheMeshAtAgentSpeedAndDestroysTheCharacter) {
    Build();
    // 7 m from the floor out past its edge: the agent, left attached, would pull it back.
    engine::GameObject* c = MakeCharacter({15, 0, 0});
    Frames(1);
    // The walk destroys its character, after which `c` dangles. The handle turns false instead, so
    // it is tested before `c` is read again.
    engine::Handle<engine::GameObject> handle(c);
    WalkingClient* w = Walker(c);
    ASSERT_EQ(w->agentSpeed, 3.5f);
    // 7 m at 3.5 m/s takes 2 s. After 1.0 s x is 18.5, after 1.9 s it is about 21.65 with the walk
    // still on, and by 2.05 s the object must be gone.
    w->GoToLinear({22, 0, 0});
    EXPECT_FALSE(AgentOf(c)->enabled());
    StepSeconds(1.0f);
    ASSERT_TRUE(handle);
    EXPECT_NEAR(c->transform()->position().x, 18.5f, 0.1f); // linear: half the way in half the time
    StepSeconds(0.9f);
    ASSERT_TRUE(handle);
    EXPECT_GT(c->transform()->position().x, 21.5f);
    EXPECT_TRUE(w->IsWalkingLinear());
    StepSeconds(0.15f);
    EXPECT_FALSE(handle);
}

TEST_F(WalkingClientTest, AZeroLengthLinearWalkEndsAtOnce) {
    Build();
    engine::GameObject* c = MakeCharacter({2, 0, 2});
    Frames(1);
    engine::Handle<engine::GameObject> handle(c);
    // The distance is 0 and so is the walking time; the walk must still reach its end and destroy
    // the character instead of waiting for progress that never comes.
    Walker(c)->GoToLinear(c->transform()->position());
    Frames(2);
    EXPECT_FALSE(handle);
}

TEST_F(WalkingClientTest, AWalkerWithoutAnAgentRefusesWalksAndStillWalksLinear) {
    Build();
    engine::GameObject* go = world->CreateGameObject("NoAgent");
    go->transform()->SetPosition({1, 0, 1});
    WalkingClient* w = go->AddComponent<WalkingClient>();
    engine::Handle<engine::GameObject> handle(go);
    glm::vec3 taken{-1, -1, -1};
    // Without an agent there is no path to ask for, so both requests return false, the fallback
    // still clears `taken`, and StopWalk has to cope with having nothing to stop.
    EXPECT_FALSE(w->TryMove({3, 0, 3}, {}));
    EXPECT_FALSE(w->TryMoveToOrClosest({3, 0, 3}, {}, taken));
    EXPECT_EQ(taken, glm::vec3(0.0f));
    w->StopWalk();
    Frames(1);
    w->GoToLinear({1, 0, 2});
    // The straight walk is 1 m long and must be over within 0.5 s, so a walker without an agent
    // still needs a speed of at least 2 m/s.
    StepSeconds(0.5f);
    EXPECT_FALSE(handle);
}

TEST_F(WalkingClientTest, LookTowardsTurnsOnTheFloorPlaneOverAThirdOfASecond) {
    struct Look {
        const char* what;
        glm::vec3 offset;   // from the character
        glm::vec3 forward;  // expected facing afterwards
    };
    // Only the x and z parts of an offset set the direction: {-2, -10, 2} gives (-0.707, 0, 0.707)
    // whatever its height. The last two offsets have no such part, and the expected result is then
    // +z, not the facing the character had before.
    const std::vector<Look> cases = {
        {"a shelf top to the right", {4, 2.5f, 0}, {1, 0, 0}},
        {"a box on the floor behind", {0, -0.8f, -3}, {0, 0, -1}},
        {"diagonally, far below", {-2, -10, 2}, {-0.70710678f, 0, 0.70710678f}},
        {"its own position", {0, 0, 0}, {0, 0, 1}},
        {"straight above", {0, 3, 0}, {0, 0, 1}},
    };
    Build();
    engine::GameObject* c = MakeCharacter({0, 0, 4});
    Frames(1);
    for (const Look& l : cases) {
        SCOPED_TRACE(l.what);
        // Start facing nearly away from the target.
        const float away = std::atan2(l.forward.x, l.forward.z) + glm::radians(170.0f);
        c->transform()->SetRotation(glm::angleAxis(away, glm::vec3(0, 1, 0)));
        Frames(1);
        Walker(c)->LookTowards(c->transform()->position() + l.offset);
        StepSeconds(0.1f);
        EXPECT_LT(glm::dot(c->transform()->forward(), l.forward), 0.99f); // still turning
        // Together with the 0.1 s already spent this outlasts the whole turn.
        StepSeconds(WalkingClient::LookSeconds);
        const glm::vec3 f = c->transform()->forward();
        // A turn aimed at the target's real height would tilt the character. A level forward
        // together with an upright up vector rules out both pitch and roll.
        EXPECT_NEAR(f.y, 0.0f, 1e-4f);
        EXPECT_GT(glm::dot(f, l.forward), 0.999f);
        EXPECT_GT(c->transform()->up().y, 0.999f);
    }
}

TEST_F(WalkingClientTest, LookingAboutDuringAWalkNeitherEndsItNorReportsAnEarlyArrival) {
    Build();
    engine::GameObject* c = MakeCharacter({-8, 0, 0});
    Frames(1);
    int done = 0;
    glm::vec3 doneAt{0.0f};
    ASSERT_TRUE(Walker(c)->TryMove({8, 0, 0}, [&] {
        ++done;
        doneAt = c->transform()->position();
    }));
    StepSeconds(0.5f);
    // The character is heading for +x and this point lies behind it and to the side, so walk and
    // look want different facings.
    Walker(c)->LookTowards({-8, 0, 5});
    StepSeconds(0.5f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(AgentOf(c)->hasPath());
    ASSERT_TRUE(StepUntil([&] { return done > 0; }, 10));
    EXPECT_LT(Flat(doneAt, {8, 0, 0}), 0.15f);
}

TEST_F(WalkingClientTest, TheAgentFollowsTheWalkersEnabledFlagAndMoveInstantTeleports) {
    Build();
    engine::GameObject* c = MakeCharacter({-3, 0, -3});
    Frames(1);
    WalkingClient* w = Walker(c);
    w->SetEnabled(false);
    EXPECT_FALSE(AgentOf(c)->enabled());
    EXPECT_FALSE(w->TryMove({2, 0, 2}, {}));
    w->SetEnabled(true);
    EXPECT_TRUE(AgentOf(c)->enabled());
    // Being enabled is not enough: the agent has to find the mesh again before it can take a path.
    EXPECT_TRUE(AgentOf(c)->isOnNavMesh());

    w->MoveInstant({-6, 0, 6});
    Frames(1);
    EXPECT_LT(Flat(c->transform()->position(), {-6, 0, 6}), 0.05f);
    EXPECT_TRUE(AgentOf(c)->isOnNavMesh());
    // Seated clients move with the walker off; the object is placed directly.
    w->SetEnabled(false);
    w->MoveInstant({1, 0.45f, 1});
    // Compared exactly and without running a frame. With the agent off nothing pulls the character
    // down to the floor, so the seat height of 0.45 must survive.
    EXPECT_EQ(c->transform()->position(), glm::vec3(1, 0.45f, 1));
}

} // namespace
} // namespace shopfloor::testing
