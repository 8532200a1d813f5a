/*
 * Runs the player rig through simulated time and checks where the body, head and camera end up.
 * Stick and key input passes through the input system into the player object, which moves the
 * character controller and turns the body and camera. Scene pieces and settings that must be in
 * place before objects wake are set in the callback given to Build, and a first frame runs before
 * behaviour is measured. Tests whose rows need an untouched rig rebuild the world for each row.
 * Expected values follow from the fixture's settings, such as 3 units per second and steps of 0.02
 * s.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "StoreFixture.h"
#include "core/Utils.h"
#include "designer/DesignerTool.h"
#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tween.h"

namespace shopfloor::testing {
namespace {

// Counts the calls a tool gets from the player, so that a switch can be checked for missing and
// doubled calls. It reports that it can work at any time.
class ProbeTool : public DesignerTool {
public:
    int shows = 0;
    int hides = 0;
    int starts = 0;
    int stops = 0;
    bool CanWork() override { return true; }
    void ShowTool() override { ++shows; }
    void HideTool() override { ++hides; }
    void StartUse() override { ++starts; }
    void StopUse() override { ++stops; }
    void OnUsingMaterialChanged() override {}
};

class PlayerObjectTest : public StoreTest {
public:
    // Holds the stick for the given time and then centres it. The extra frame lets the zero take
    // effect, so that no movement leaks into the next step of a test.
    void Walk(glm::vec2 stick, double seconds) {
        Input().SetStick("<Gamepad>/rightStick", stick);
        Seconds(seconds);
        Input().SetStick("<Gamepad>/rightStick", {0, 0});
        Frames(1);
    }
    void Turn(glm::vec2 stick, double seconds) {
        Input().SetStick("<Gamepad>/leftStick", stick);
        Seconds(seconds);
        Input().SetStick("<Gamepad>/leftStick", {0, 0});
        Frames(1);
    }
    glm::vec3 Feet() const { return player->transform()->position(); }
    float Yaw() const { return player->transform()->eulerAngles().y; }
    // Signed degrees: looking up is negative and looking down positive, which lets the tests
    // compare with -80 and 80 directly.
    float Pitch() const { return Utils::GetEuler360Rotation(camera->transform()->eulerAngles().x); }
};

TEST_F(PlayerObjectTest, WalkingStopsAtAWallClimbsALowStepAndNotAHighOne) {
    struct Case {
        const char* name;
        float wallHeight; // a wall, or a step of this height, across the way at z = 2
        bool climbs;
        // The front of the body touches the obstacle when its centre is one radius short of it: 2
        // - 0.3 = 1.7.
        float stopZ; // where the body ends when it does not climb
    };
    const Case cases[] = {
        {"wall", 3.0f, false, 2.0f - 0.3f},
        {"low step", 0.2f, true, 0},
        {"step above the step offset", 0.5f, false, 2.0f - 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls these once per test, so the loop calls them itself to give each row
        // a new world and reset global state.
        TearDown();
        SetUp();
        Build([&] {
            // The fixture puts the capsule 0.2 forward of the body, which would stop it at 1.5
            // instead of 1.7.
            controller->center = {0, 0.9f, 0};
            // The centre sits at half the height, so the box stands on the floor; a depth of 4
            // around z = 4 spans 2 to 6.
            Solid("Obstacle", {0, c.wallHeight / 2, 4}, {6, c.wallHeight, 4}, 0); // faces z = 2
        });
        Frames(1);
        // Keyboard W: the composite of the "Move" action.
        Input().SetKey("w", true);
        // Enough for 4.5 units at 3 per second: well past the front face at 2, but not past the
        // far edge at 6.
        Seconds(1.5);
        Input().SetKey("w", false);
        Frames(1);
        const glm::vec3 p = Feet();
        if (c.climbs) {
            EXPECT_GT(p.z, 2.3f);
            EXPECT_NEAR(p.y, c.wallHeight, 0.05f);
        } else {
            EXPECT_NEAR(p.z, c.stopZ, 0.06f);
            EXPECT_NEAR(p.y, 0.0f, 0.05f);
        }
        EXPECT_NEAR(p.x, 0.0f, 0.01f);
    }
}

TEST_F(PlayerObjectTest, SpeedFollowsTheMultiplierAndTheRightStickMoves) {
    Build([&] { controller->center = {0, 0.9f, 0}; });
    Frames(1);
    Walk({0, 1}, 1.0);
    const float normal = Feet().z;
    EXPECT_NEAR(normal, 3.0f, 0.1f);
    player->SetFasterMovement(true);
    Walk({0, 1}, 1.0);
    // The faster multiplier is 1.5, so one second covers 3 * 1.5 = 4.5 units.
    EXPECT_NEAR(Feet().z - normal, 4.5f, 0.15f);
    player->SetFasterMovement(false);
    EXPECT_EQ(player->movementMultiplier, 1.0f);
    // The left stick turns instead of moving.
    const glm::vec3 before = Feet();
    // A quarter second at 120 degrees per second is about 30 degrees; the check below asks for
    // just over 20.
    Turn({1, 0}, 0.25);
    EXPECT_NEAR(glm::distance(Feet(), before), 0.0f, 1e-4f);
    EXPECT_GT(Yaw(), 20.0f);
}

TEST_F(PlayerObjectTest, LookCasesClampThePitchAndLimitTheYaw) {
    struct Case {
        const char* name;
        glm::vec2 stick;
        double seconds;
        // Separates no limit at all from a limit with an empty list, which allows no turning.
        bool yawLimit;
        std::vector<PlayerObject::YawRange> ranges;
        // Expected:
        float pitch;
        float yawMin;
        float yawMax;
    };
    // A full second would give 120 degrees, so the pitch rows run into the limit of 80. Half a
    // second gives about 60 degrees of yaw. One frame turns 2.4 degrees, so the lower bound of 26
    // accepts a stop at the last whole step, 28.8, as well as one at 30.
    const Case cases[] = {
        // 120 degrees per second at full input and sensitivity 1.
        {"look up past the limit", {0, 1}, 1.0, false, {}, -80.0f, 0.0f, 0.0f},
        {"look down past the limit", {0, -1}, 1.0, false, {}, 80.0f, 0.0f, 0.0f},
        {"turn right", {1, 0}, 0.5, false, {}, 0.0f, 58.0f, 64.0f},
        {"turn right within a yaw range", {1, 0}, 0.5, true, {{0.0f, 30.0f}}, 0.0f, 26.0f, 30.0f},
        {"no range to turn in", {1, 0}, 0.5, true, {}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build();
        Frames(1);
        if (c.yawLimit) {
            player->SetClampedYRotation(c.ranges);
        }
        Turn(c.stick, c.seconds);
        EXPECT_NEAR(Pitch(), c.pitch, 0.01f);
        // Brings the yaw into -180 to 180, so that a tiny turn to the left reads as -0.1 and not
        // as 359.9.
        const float yaw = Yaw() > 180.0f ? Yaw() - 360.0f : Yaw();
        EXPECT_GE(yaw, c.yawMin - 0.01f);
        EXPECT_LE(yaw, c.yawMax + 0.01f);
    }
}

TEST_F(PlayerObjectTest, ALeashPutsTheBodyBackButTheHeadStillBobsAndZeroInputKeepsItStill) {
    engine::Transform* point = nullptr;
    Build([&] {
        controller->center = {0, 0.9f, 0};
        point = world->CreateGameObject("Leash")->transform();
    });
    Frames(2);
    EXPECT_FALSE(engine::Tween::IsTweening(head));
    player->SetRequiredPointDistance(point, 1.0f);
    Input().SetStick("<Gamepad>/rightStick", {0, 1});
    Seconds(1.0);
    // Without the leash a second of walking would reach 3 units. The distance is taken on the
    // ground plane, and the check after it makes sure the body did walk up to the limit.
    EXPECT_LT(glm::length(glm::vec2(Feet().x, Feet().z)), 1.0f);
    EXPECT_GT(Feet().z, 0.9f);
    EXPECT_TRUE(engine::Tween::IsTweening(head));
    Input().SetStick("<Gamepad>/rightStick", {0, 0});
    // Longer than the fixture's bob time of 0.4 s, which leaves the head time to return upright.
    Seconds(0.5);
    EXPECT_FALSE(engine::Tween::IsTweening(head));
    EXPECT_NEAR(head->localEulerAngles().z, 0.0f, 0.01f);
    player->ClearRequiredPoint();
    Walk({0, 1}, 0.5);
    // Starting near 0.9, half a second adds about 1.5, so passing 1.5 shows that the leash is
    // gone.
    EXPECT_GT(Feet().z, 1.5f);
}

// The time is the larger of distance / 3 and angle / 180. For 6 units and 90 degrees that is
// max(2, 0.5) = 2 s; for 1 unit and 180 degrees it is max(0.33, 1) = 1 s.
TEST_F(PlayerObjectTest, MoveToTakesTheLongerOfDistanceOverThreeAndTheTurnOverHalfATurn) {
    Build();
    Frames(1);
    struct Case {
        const char* name;
        glm::vec3 position;
        float yaw;
        float seconds;
    };
    const Case cases[] = {
        {"3 units, same facing", {0, 0, 3}, 0, 1.0f},
        {"half a turn in place", {0, 0, 0}, 180, 1.0f},
        {"6 units and a quarter turn", {0, 0, 6}, 90, 2.0f},
        {"1 unit and half a turn", {0, 0, 1}, 180, 1.0f},
    };
    engine::Transform* target = world->CreateGameObject("Target")->transform();
    // No frame is stepped in this loop, so each row is measured from the player's starting place
    // and facing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target->SetPositionAndRotation(c.position, engine::Transform::Euler({0, c.yaw, 0}));
        EXPECT_NEAR(player->MoveToDuration(*target), c.seconds, 1e-3f);
    }

    // The player manager carries the player there and locks it on the way.
    target->SetPositionAndRotation({0, 0, 3}, engine::Transform::Euler({0, 90, 0}));
    // Tilted beforehand so that the level pitch expected on arrival is a result of the move.
    camera->transform()->SetLocalEulerAngles({20, 0, 0});
    players->MovePlayerToFixedPosition(target, true);
    EXPECT_TRUE(player->IsInputLocked());
    // The way takes max(3 / 3, 90 / 180) = 1 s, so 1.1 s is past the arrival.
    Seconds(1.1);
    EXPECT_LT(glm::distance(Feet(), glm::vec3(0, 0, 3)), 1e-3f);
    EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
    EXPECT_NEAR(Pitch(), 0.0f, 0.01f);
    // Locked, the inputs move nothing.
    Walk({0, 1}, 0.5);
    EXPECT_LT(glm::distance(Feet(), glm::vec3(0, 0, 3)), 1e-3f);
    players->SetLockControls(false);
    EXPECT_FALSE(player->IsInputLocked());
}

TEST_F(PlayerObjectTest, TwoCameraShakesKeepOneTimerAndTheLaterDurationHolds) {
    engine::CameraNoise* noise = nullptr;
    Build([&] {
        // The fixture's camera has no noise component, so it is added here before the player
        // wakes.
        camera->gameObject()->AddComponent<engine::VirtualCamera>();
        noise = camera->gameObject()->AddComponent<engine::CameraNoise>();
    });
    Frames(1);
    player->StartCameraShake(2.0f);
    EXPECT_EQ(noise->amplitudeGain, 1.0f);
    Seconds(0.5);
    // Counted from the first shake, this one starts at 0.5 s and ends at 1.0 s. The checks fall at
    // 0.9 s and 1.1 s, both before the first shake would have ended at 2 s.
    player->StartCameraShake(0.5f);
    Seconds(0.4);
    EXPECT_EQ(noise->amplitudeGain, 1.0f);
    Seconds(0.2);
    EXPECT_EQ(noise->amplitudeGain, 0.0f);
    // The first shake's end passes without starting it again.
    Seconds(1.5);
    EXPECT_EQ(noise->amplitudeGain, 0.0f);

    // A longer later shake holds past the first one's end as well.
    player->StartCameraShake(0.5f);
    Seconds(0.2);
    // Starts at 0.2 s and runs to 1.2 s. The check at 0.7 s lies past the first shake's end at 0.5
    // s, where a second timer would have stopped the noise.
    player->StartCameraShake(1.0f);
    Seconds(0.5);
    EXPECT_EQ(noise->amplitudeGain, 1.0f);
    Seconds(0.6);
    EXPECT_EQ(noise->amplitudeGain, 0.0f);
}

TEST_F(PlayerObjectTest, DesignerToolsSwitchOneAtATimeAndDecideWhetherObjectsCanBeGrabbed) {
    ProbeTool* hand = nullptr;
    ProbeTool* roller = nullptr;
    ProbeBox* box = nullptr;
    Build([&] {
        hand = world->CreateGameObject("HandTool")->AddComponent<ProbeTool>();
        hand->id = 0;
        hand->canGrabObjects = true;
        roller = world->CreateGameObject("RollerTool")->AddComponent<ProbeTool>();
        roller->id = 1;
        player->designerTools = {hand, roller};
        box = Carryable("Box", {0, kEye, 2});
        // Kept from falling, so that it stays on the aim line at eye height.
        box->GetComponent<engine::Rigidbody>()->isKinematic = true;
    });
    // Tool kinds are global predicates; the hand is recognised here by its id, and TearDown puts
    // the saved ones back.
    PlayerObject::ToolKinds().hand = [](const DesignerTool* t) { return t->id == 0; };
    Frames(2);
    EXPECT_EQ(hand->hides, 1);
    EXPECT_EQ(roller->hides, 1);
    EXPECT_EQ(player->GetCurrentDesignerTool(), hand);
    EXPECT_EQ(player->HandDesignerTool(), hand);
    EXPECT_EQ(player->PaintRollerDesignerTool(), nullptr);
    EXPECT_TRUE(player->IsProperToolForGrab());
    EXPECT_EQ(interaction->CurrentToInteract(), box);

    // The old tool is stopped and hidden as the new one is shown, which brings the hand's hides
    // from 1 to 2.
    player->ShowDesignerTool(1);
    EXPECT_EQ(hand->stops, 1);
    EXPECT_EQ(hand->hides, 2);
    EXPECT_EQ(roller->shows, 1);
    EXPECT_EQ(player->GetCurrentDesignerTool(), roller);
    EXPECT_EQ(player->GetOtherDesignerTools(), std::vector<DesignerTool*>{hand});
    EXPECT_FALSE(player->IsProperToolForGrab());
    // A box can be focused again only once the aim leaves and comes back.
    LookAt({0, kEye, -2});
    Frames(1);
    LookAt({0, kEye, 2});
    Frames(1);
    EXPECT_EQ(interaction->CurrentToInteract(), nullptr);

    player->StartDesignerToolUse();
    player->StopDesignerToolUse();
    EXPECT_EQ(roller->starts, 1);
    EXPECT_EQ(roller->stops, 1);
    // An unknown id leaves the current tool in place.
    player->ShowDesignerTool(99);
    EXPECT_EQ(player->GetCurrentDesignerTool(), roller);
    player->ShowDefaultDesignerTool();
    EXPECT_EQ(player->GetCurrentDesignerTool(), hand);
    EXPECT_EQ(player->GetFirstDesignerTool<ProbeTool>(), hand);
}

TEST_F(PlayerObjectTest, APlayerFallenThroughTheFloorIsPutBackOnTheSpawnPoint) {
    Build([&] {
        // Away from the origin and turned, so that being put back there cannot be confused with
        // standing still.
        spawn->SetPositionAndRotation({2, 0, 2}, engine::Transform::Euler({0, 45, 0}));
    });
    Frames(1);
    // Until the world build has finished the guard does not run.
    player->transform()->SetPosition({0, -2, 0});
    Frames(1);
    EXPECT_EQ(Feet().y, -2.0f);
    GameManager::Initialized.Raise();
    Frames(1);
    EXPECT_LT(glm::distance(Feet(), glm::vec3(2, 0, 2)), 1e-4f);
    EXPECT_NEAR(Yaw(), 45.0f, 0.01f);
    // Below the floor surface at 0 but not as deep as -2, so the guard leaves the body alone; its
    // limit lies between the two depths.
    player->transform()->SetPosition({0, -0.9f, 0});
    Frames(1);
    EXPECT_NEAR(Feet().y, -0.9f, 1e-4f);
}

TEST_F(PlayerObjectTest, PrepareForGrabbedZeroesOnlyTheControllerDepthOffset) {
    Build();
    for (bool flag : {true, false}) {
        // Set again for each flag, so that the second pass does not succeed on the zero left by
        // the first.
        controller->center = {0.1f, 0.9f, 0.2f};
        player->PrepareForGrabbed(flag);
        EXPECT_EQ(controller->center, glm::vec3(0.1f, 0.9f, 0.0f));
    }
}

} // namespace
} // namespace shopfloor::testing
