/*
 * Runs the motion behaviours on stepped time and compares transforms with the values expected at
 * chosen moments. A motion begins on the first step, on enable or through a direct call, depending
 * on the behaviour, and its settings are in place before that. Checks of finished motions wait
 * slightly past the nominal end, so that frame rounding can't leave the last step undone. Several
 * tests also interrupt a motion, to show that no earlier tween goes on writing to the same
 * transform.
 */
#include <glm/gtc/quaternion.hpp>

#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/motion/MoveTween.h"
#include "core/behaviours/motion/MovingObject.h"
#include "core/behaviours/motion/OpenDoor.h"
#include "core/behaviours/motion/RotateShelfSelectAnim.h"
#include "core/behaviours/motion/RotatingObject.h"
#include "core/behaviours/motion/ScaleTween.h"
#include "core/behaviours/motion/WaypointsFollower.h"

namespace shopfloor::testing {
namespace {

using MotionTest = BehaviourTest;

TEST_F(MotionTest, AMovingObjectWithDefaultsBobsOneUnitDownAndBackForEver) {
    engine::GameObject* go = Make("Sign");
    go->transform()->SetLocalPosition({2.0f, 3.0f, 0.0f});
    auto* moving = go->AddComponent<MovingObject>();
    world.Step(kStep);
    // The destination is relative to the starting place: one unit below y = 3 gives 2, with x and
    // z kept.
    EXPECT_EQ(moving->destPos, glm::vec3(2.0f, 2.0f, 0.0f));
    // Each move takes 20 frames of 0.02 s, down first, then back up, and again.
    const auto ends = FramesAtEnds(100, [&] { return go->transform()->localPosition().y; }, 2.0f, 3.0f);
    // 100 frames hold five moves of 20 frames, so the ends read 2, 3, 2, 3, 2.
    ASSERT_EQ(ends.size(), 5u);
    for (size_t i = 0; i < ends.size(); ++i) {
        // Spacing is measured from the first end, so a tween that begins one frame late still
        // passes; the bound of 21 below limits that lateness.
        EXPECT_EQ(ends[i].first, ends[0].first + 20 * static_cast<int>(i));
        EXPECT_EQ(ends[i].second, i % 2 == 0 ? 2.0f : 3.0f);
    }
    EXPECT_LE(ends[0].first, 21);
    EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-6f);
    // Taking the behaviour off stops the bobbing; the object stays where it is.
    engine::Destroy(moving);
    // The removal is complete after this step. Half a second more would then reveal a tween that
    // had outlived its behaviour.
    world.Step(kStep);
    EXPECT_FALSE(engine::Tween::IsTweening(go->transform()));
    const glm::vec3 left = go->transform()->localPosition();
    Seconds(0.5);
    EXPECT_EQ(go->transform()->localPosition(), left);
}

TEST_F(MotionTest, ARotatingObjectTurnsAboutItsOwnAxes) {
    engine::GameObject* go = Make("Fan");
    go->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    go->AddComponent<RotatingObject>()->rotateSpeed = {0.0f, 45.0f, 0.0f};
    // 50 frames of 0.02 s make one second, so the speed of 45 degrees per second gives a 45 degree
    // turn.
    world.StepFrames(50, kStep);
    // 45 degrees about its own up, which the first turn laid along the world's -Z... or +Z.
    const glm::quat expected = engine::Transform::Euler({90.0f, 0.0f, 0.0f}) *
                               glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(go->transform()->localRotation(), expected)), 1.0f, 1e-4f);
}

TEST_F(MotionTest, AMoveTweenRestartsOnEveryEnableAndStopsWhenDisabled) {
    struct Case {
        bool local;
        bool loop;
    };
    for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.local) + std::to_string(c.loop));
        engine::GameObject* parent = Make("Parent");
        parent->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        engine::GameObject* go = Make("Arrow", parent->transform());
        // Kept inactive until the fields are set, because enabling moves the object to its start
        // position at once.
        go->SetActive(false);
        auto* move = go->AddComponent<MoveTween>();
        move->localMove = c.local;
        move->loop = c.loop;
        move->startPosition = {0.0f, 1.0f, 0.0f};
        move->targetPosition = {0.0f, 2.0f, 0.0f};
        auto y = [&] { return c.local ? go->transform()->localPosition().y : go->transform()->position().y; };
        go->SetActive(true);
        EXPECT_FLOAT_EQ(y(), 1.0f);
        // A move takes half a second, so 0.52 s is just past its end. A looping move is then one
        // frame into its way back: 0.02 / 0.5 = 0.04 of the time, which InOutQuad turns into 2 *
        // 0.04 * 0.04 = 0.0032 of the distance, inside the tolerance.
        Seconds(0.52);
        EXPECT_NEAR(y(), 2.0f, 0.01f);
        Seconds(0.5);
        // A looping move has returned to its start after the second half second, while a single
        // move rests at its target.
        EXPECT_NEAR(y(), c.loop ? 1.0f : 2.0f, 0.01f);
        go->SetActive(false);
        EXPECT_FALSE(move->tweener.IsActive());
        // Enabling again must begin from the start position, wherever the previous run was cut
        // off.
        go->SetActive(true);
        EXPECT_FLOAT_EQ(y(), 1.0f);
        Seconds(0.25);
        // InOutQuad is half way at half time.
        EXPECT_NEAR(y(), 1.5f, 0.05f);
        // Takes the arrow along with it, so the next case begins with fresh objects.
        engine::Destroy(parent);
        world.Step(kStep);
    }
}

TEST_F(MotionTest, AScaleTweenGrowsFromItsStartOnEveryEnable) {
    engine::GameObject* go = Make("Badge");
    go->SetActive(false);
    auto* scale = go->AddComponent<ScaleTween>();
    scale->startScale = glm::vec3(0.5f);
    scale->endScale = glm::vec3(1.5f);
    scale->duration = 0.2f;
    scale->ease = engine::Ease::Linear;
    // The second round begins with the object at 1.5 and must jump back to 0.5, so the start scale
    // is applied on each enable.
    for (int round = 0; round < 2; ++round) {
        go->SetActive(true);
        EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.5f));
        // Linear growth of 1.0 over 0.2 s is 0.1 per frame, so halfway gives 0.5 + 0.5 = 1.0. The
        // tolerance of 0.06 is smaller than one frame's change.
        Seconds(0.1);
        EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 0.06f);
        Seconds(0.12);
        EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4f);
        go->SetActive(false);
    }
}

TEST_F(MotionTest, ADoorSwingsAboutYAtOnceOrAfterItsDelay) {
    engine::GameObject* door = Make("Door");
    door->transform()->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    auto* opener = Make("Opener")->AddComponent<OpenDoor>();
    opener->doorTransform = door->transform();
    opener->closedRotation = 0.0f;
    opener->openRotation = 90.0f;
    auto yaw = [&] { return door->transform()->localEulerAngles().y; };

    // True means at once: the yaw is checked with no step in between. False, used below, goes
    // through the delay and the swing.
    opener->SetDoorOpen(true);
    EXPECT_NEAR(yaw(), 90.0f, 1e-3f);
    opener->SetDoorClosed(false);
    // Still within the delay, so the door has not begun to move; the 1.1 s after it cover the rest
    // of the delay and the whole swing.
    Seconds(0.28);
    EXPECT_NEAR(yaw(), 90.0f, 1e-3f);
    Seconds(1.1);
    EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
    // Opened and at once closed again: the close wins, no swing is left fighting it.
    opener->SetDoorOpen(false);
    Seconds(0.5);
    opener->SetDoorClosed(false);
    Seconds(1.5);
    EXPECT_NEAR(std::fmod(yaw() + 360.0f, 360.0f), 0.0f, 1e-2f);
}

TEST_F(MotionTest, TheShelfSelectPivotTurnsOpenAndBack) {
    engine::GameObject* pivot = Make("Pivot");
    auto* anim = Make("Shelf")->AddComponent<RotateShelfSelectAnim>();
    anim->pivot = pivot->transform();
    anim->duration = 0.2f;
    anim->openLocalEulerAngles = {0.0f, 0.0f, 30.0f};
    anim->PlayForward();
    // Turned back halfway through the 0.2 s opening. The pivot must still come to rest at its
    // closed rotation, the identity quaternion, with no opening tween pulling it away.
    Seconds(0.1);
    anim->PlayBack();
    Seconds(0.25);
    EXPECT_NEAR(std::abs(glm::dot(pivot->transform()->localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    anim->PlayForward();
    Seconds(0.25);
    EXPECT_NEAR(pivot->transform()->localEulerAngles().z, 30.0f, 1e-2f);
}

TEST_F(MotionTest, AWaypointsFollowerWalksThePathAndPausesOnRequest) {
    engine::LogCapture log;
    engine::GameObject* walker = Make("Walker");
    auto* path = Make("Path")->AddComponent<WaypointsFollower>();
    path->follower = walker->transform();
    path->duration = 2.0f;
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(4, 0, 0), glm::vec3(4, 0, 4)}) {
        engine::GameObject* w = Make("Waypoint");
        // Shifted by one along x, the path runs (1, 0, 0), (5, 0, 0), (5, 0, 4).
        w->transform()->SetPosition(p + glm::vec3(1, 0, 0));
        path->waypoints.emplace_back(w->transform());
    }
    // Starts far off the path, so the jump to the first waypoint is visible before any time
    // passes.
    walker->transform()->SetPosition({-9.0f, 0.0f, 0.0f});
    path->CreateWaypointsFollow();
    EXPECT_EQ(walker->transform()->position(), glm::vec3(1, 0, 0));
    Seconds(0.5);
    path->Pause();
    const glm::vec3 paused = walker->transform()->position();
    Seconds(0.5);
    EXPECT_EQ(walker->transform()->position(), paused);
    path->Resume();
    // Only 1.5 s of the 2 s walk remain after the pause, so 2 s are enough to reach the last
    // waypoint.
    Seconds(2.0);
    EXPECT_NEAR(walker->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(walker->transform()->position().z, 4.0f, 1e-3f);
    EXPECT_GE(log.Count("OnWaypointChange"), 2);
}

} // namespace
} // namespace shopfloor::testing
