/*
 * Checks the component that carries a piece in front of the player and settles it on floors,
 * shelves, walls or ceilings. A test builds a room, places the player and the look, steps a frame
 * and then attaches the follower, which takes its distance and look angle at that moment. Later
 * looks and frames move the piece, and its position is compared with a value worked out by hand.
 * Tests with a table replace the whole world for each case, so no piece or turn carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "tests/store/furniture/FurnitureWorld.h"

namespace shopfloor::testing {
namespace {

// The small gap kept between a piece and the surface it rests on. Checks made with kTol identify
// the surface, as that tolerance is wider than the gap.
constexpr float kGap = 0.0005f;
constexpr float kTol = 2e-3f;

class FollowerTest : public FurnitureWorldTest {
public:
    glm::vec3 Eye() const { return camera->transform()->position(); }
    // Looks from the eye along a direction.
    void LookAlong(glm::vec3 dir) { LookAt(Eye() + dir); }
    void StandAt(glm::vec3 p) { player->transform()->SetPosition(p); }
    // Call this only after the player, the look and the piece are in place and a frame has passed,
    // because Initialize reads them to fix the distance.
    FixedReferencedPosition* Follow(Furniture* piece) {
        auto* follower = piece->gameObject()->AddComponent<FixedReferencedPosition>();
        follower->Initialize(player->transform(), piece);
        return follower;
    }
};

TEST_F(FollowerTest, TheDistanceIsTheOneAtPickUpAtMostTwoAndNeverBehindThePlayer) {
    // One pick-up: firstLook is held while the follower starts, laterLook afterwards, and the
    // expected position belongs to the later look.
    struct Case {
        const char* name;
        glm::vec3 pieceAt;
        glm::vec3 firstLook;
        glm::vec3 laterLook;
        bool ignoreExtraY;
        float forwardDistance;
        glm::vec3 expected;
    };
    const glm::vec3 ahead{0, 0, 1};
    const glm::vec3 up{0, 0.6f, 0.8f};
    const glm::vec3 steepDown{0, -0.8f, 0.6f};
    const glm::vec3 bitDown = glm::normalize(glm::vec3(0, -0.2f, std::sqrt(1 - 0.04f)));
    // The distance shrinks by the drop in the look's y since pick-up. From 2, looking down by 0.2
    // gives 1.8 and by 0.8 gives 1.2. In the last case y falls from 0.6 to -0.8, so 1 - 1.4 would
    // be negative and is held at 0. The height uses a slope of at most 0.25: 1.6 - 0.25 x 1.2 =
    // 1.3.
    const Case cases[] = {
        {"picked up from 3: brought to 2", {0, 0, 3}, ahead, ahead, false, 2.0f, {0, kGap, 2}},
        {"picked up from 1.2: stays there", {0, 0, 1.2f}, ahead, ahead, false, 1.2f, {0, kGap, 1.2f}},
        {"looking a bit further down brings it closer", {0, 0, 3}, ahead, bitDown, false, 2.0f,
         {0, kGap, bitDown.z * 1.8f}},
        {"looking steeply down: no steeper than a quarter of the distance", {0, 0, 3}, ahead, steepDown, true, 2.0f,
         {0, 1.6f - 0.25f * 1.2f, 0.6f * 1.2f}},
        {"picked up close looking up, then down: it stays at the player, not behind", {0, 0, 1}, up, steepDown,
         false, 1.0f, {0, kGap, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world is destroyed before the new one is constructed; a plain assignment would
        // construct the second while the first still lives.
        world.reset();
        world = std::make_unique<engine::World>();
        Furniture* piece = nullptr;
        BuildRoom([&] {
            piece = Piece("Piece", c.pieceAt, {0.4f, 0.4f, 0.4f}, Furniture::FloorMask);
            // With extra height positioning ignored the piece stays at the aimed height; the other
            // cases drop to the floor and rest at the gap.
            piece->IgnoreExtraYPositioning = c.ignoreExtraY;
        });
        LookAlong(c.firstLook);
        Frames(1);
        FixedReferencedPosition* follower = Follow(piece);
        EXPECT_NEAR(follower->forwardDistance, c.forwardDistance, 1e-4f);
        // The look's y at pick-up is kept as the reference for later looks, so turning the head
        // afterwards must not change it.
        EXPECT_NEAR(follower->angleY, glm::normalize(c.firstLook).y, 1e-4f);
        LookAlong(c.laterLook);
        Frames(2);
        const glm::vec3 at = piece->transform()->position();
        EXPECT_NEAR(at.x, c.expected.x, kTol);
        EXPECT_NEAR(at.y, c.expected.y, kTol);
        EXPECT_NEAR(at.z, c.expected.z, kTol);
        EXPECT_GE(at.z, -1e-4f) << "never behind the player";
    }
}

TEST_F(FollowerTest, AWallPieceSitsOffTheWallByItsHalfSizeOnlyWhenTheWallIsAlongAnAxis) {
    // One wall aimed at from one spot. The last field tells whether the half size is expected on
    // top of the base distance from the wall.
    struct Case {
        const char* name;
        glm::vec3 standAt;
        glm::vec3 lookAt;
        bool addLookDirOffset;
        bool pushedByHalfSize;
    };
    const Case cases[] = {
        {"the right wall", {2, 0, 0}, {4.9f, 1.6f, 0}, true, true},
        {"the front wall", {0, 0, 2}, {0, 1.6f, 4.9f}, true, true},
        {"the right wall, offset switched off", {2, 0, 0}, {4.9f, 1.6f, 0}, false, false},
        {"a slanted wall", {-1, 0, -1}, {-2.5f, 1.6f, -2.5f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<engine::World>();
        Furniture* piece = nullptr;
        BuildRoom([&] {
            // Turned by 45 degrees, this wall has a normal along neither the x nor the z axis,
            // which is the case where the half size is left out.
            engine::GameObject* slanted = Solid("SlantedWall", {-2.5f, 1.4f, -2.5f}, {2, 3.2f, 0.2f}, Furniture::WallLayer);
            slanted->transform()->SetEulerAngles({0, 45, 0});
            piece = Piece("Picture", c.standAt + glm::vec3(0, 1, 2.2f), {1.0f, 0.4f, 0.2f}, Furniture::WallMask);
            piece->AddLookDirOffset = c.addLookDirOffset;
        });
        StandAt(c.standAt);
        Frames(1);
        LookAt(c.lookAt);
        Frames(1);
        Follow(piece);
        // Long enough for the turn towards the room to finish, so facing and offset are measured
        // at rest.
        Seconds(0.5);
        engine::RaycastHit hit;
        const glm::vec3 eye = Eye();
        // The test casts its own ray from the same eye to get the wall point and normal that the
        // piece should have used.
        ASSERT_TRUE(engine::Physics::Raycast(eye, glm::normalize(c.lookAt - eye), hit, 10.0f, Furniture::WallMask));
        // Turned to face away from the wall, its bounds measured again after the turn.
        EXPECT_NEAR(glm::dot(piece->transform()->forward(), hit.normal), 1.0f, 1e-3f);
        const glm::vec3 at = piece->transform()->position();
        // Projecting on the normal gives the distance from the wall plane alone, whatever the
        // sideways offset. Expected are 0.01 + 0.1 + 0.0005 = 0.1105 with the push and 0.01
        // without.
        const float off = glm::dot(at - hit.point, hit.normal);
        // Pushed by the half depth the piece has once turned (0.1).
        EXPECT_NEAR(off, 0.01f + (c.pushedByHalfSize ? 0.1f + kGap : 0.0f), 1e-3f);
        EXPECT_NEAR(at.y, hit.point.y, kTol) << "no allowed surface below or above: the aimed height";
        if (c.pushedByHalfSize) {
            // The piece's back touches the wall within reach of the wall test.
            piece->ShowForPlacing();
            Frames(3);
            EXPECT_TRUE(piece->CanPlace());
        }
    }
}

TEST_F(FollowerTest, AWallPieceTurnsOncePerChangeOfTheWallItLooksAt) {
    Furniture* piece = nullptr;
    BuildRoom([&] { piece = Piece("Picture", {2, 1, 4.5f}, {1.0f, 0.4f, 0.2f}, Furniture::WallMask); });
    StandAt({2, 0, 2});
    LookAt({4.9f, 1.6f, 2});
    Frames(1);
    FixedReferencedPosition* follower = Follow(piece);
    // One frame is enough to notice the wall and start the turn, which must still be running at
    // this point.
    Frames(1);
    EXPECT_TRUE(engine::Tween::IsTweening(piece->transform()));
    Seconds(0.35);
    EXPECT_FALSE(engine::Tween::IsTweening(piece->transform())) << "the turn ends: it was not restarted each frame";
    EXPECT_NEAR(glm::dot(piece->transform()->forward(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);
    // The picture measures 1.0 by 0.2 across and deep. After a quarter turn its half sizes swap,
    // 0.1 along x and 0.5 along z, so the bounds must be measured again for the wall offset to be
    // right.
    EXPECT_NEAR(piece->boundsInfo.extents.x, 0.1f, 1e-3f);
    EXPECT_NEAR(piece->boundsInfo.extents.z, 0.5f, 1e-3f);
    // The direction being turned to is remembered. Another point on the same wall gives the same
    // direction, so no new turn starts; only a different wall does that.
    EXPECT_NEAR(glm::distance(follower->ongoingRotation, glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    LookAt({4.9f, 1.2f, 1.5f}); // the same wall elsewhere
    Frames(10);
    EXPECT_FALSE(engine::Tween::IsTweening(piece->transform()));

    LookAt({2, 1.6f, 4.9f}); // the front wall
    Frames(1);
    EXPECT_TRUE(engine::Tween::IsTweening(piece->transform()));
    Seconds(0.35);
    EXPECT_FALSE(engine::Tween::IsTweening(piece->transform()));
    EXPECT_NEAR(glm::dot(piece->transform()->forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
    // The front wall's face is at 4.9; less 0.01, the half depth 0.1 and the gap, the piece ends
    // at 4.7895.
    EXPECT_NEAR(piece->transform()->position().z, 4.9f - 0.01f - 0.1f - kGap, 1e-3f);
}

TEST_F(FollowerTest, ACeilingPieceHangsUnderTheCeilingAndFloatsWhereThereIsNone) {
    // The model's centre relative to its pivot decides how far the lamp is lowered; expectedY is a
    // world height.
    struct Case {
        const char* name;
        glm::vec3 standAt;
        glm::vec3 modelCentre;
        float expectedY;
    };
    // The probe starts 1 above the player's feet; the ceiling's face is 2 above it.
    const Case cases[] = {
        {"model hanging below its pivot", {0, 0, 0}, {0, -0.25f, 0}, 1.0f + 2.0f - 0.5f * (-0.25f + 0.25f) - 0.01f},
        {"model standing on its pivot", {0, 0, 0}, {0, 0.25f, 0}, 1.0f + 2.0f - 0.5f * (0.25f + 0.25f) - 0.01f},
        {"no ceiling within reach: the aimed height", {8, 0, 0}, {0, -0.25f, 0}, 1.6f - 0.25f * 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<engine::World>();
        Furniture* lamp = nullptr;
        BuildRoom([&] {
            lamp = Piece("Lamp", c.standAt + glm::vec3(0, 2, 3), {0.5f, 0.5f, 0.5f}, Furniture::CeilingMask);
            // The bounds are changed on the model's renderer after the piece is built, so the
            // piece has to calculate its local bounds again before the follower uses them.
            lamp->transform()->GetChild(0)->GetComponent<engine::Renderer>()->localBounds.center = c.modelCentre;
        });
        StandAt(c.standAt);
        LookAlong({0, 0, 1});
        Frames(1);
        lamp->CalculateLocalBounds();
        Follow(lamp);
        LookAlong(glm::normalize(glm::vec3(0, -0.5f, 1))); // a hanging piece keeps its distance
        Frames(2);
        const glm::vec3 at = lamp->transform()->position();
        EXPECT_NEAR(at.y, c.expectedY, kTol);
        // Unlike a floor piece, the lamp stays 2 away along the look: 2 x 0.894, about 1.79 ahead,
        // with nothing taken off for looking down.
        EXPECT_NEAR(at.z - c.standAt.z, 2.0f * glm::normalize(glm::vec3(0, -0.5f, 1)).z, kTol);
    }
}

TEST_F(FollowerTest, APieceSettlesOnTheNearestAllowedSurfaceButNeverOnItself) {
    // The look is used for placing the piece 2 ahead as well as for aiming, so it has to be a unit
    // vector.
    struct Case {
        const char* name;
        glm::vec3 standAt;
        glm::vec3 look;
        float expectedY;
    };
    const Case cases[] = {
        {"over the floor, its own top below the probe", {0, 0, 0}, {0, 0, 1}, kGap},
        {"over the shelf top", {2.5f, 0, -0.5f}, {0, 0, -1}, kShelfTop + kGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<engine::World>();
        Furniture* piece = nullptr;
        BuildRoom([&] {
            piece = Piece("Stand", c.standAt + 2.0f * c.look, {0.4f, 0.6f, 0.4f},
                          Furniture::FloorMask | Furniture::FlatSurfaceMask);
            // The piece carries a surface of its own, from 0.5 to 0.6 above its pivot. If the
            // follower accepted it, the piece would rise onto itself.
            engine::GameObject* top = world->CreateGameObject("StandTop", piece->transform());
            top->SetLayer(20);
            top->transform()->SetLocalPosition({0, 0.55f, 0});
            top->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.1f, 0.4f});
        });
        StandAt(c.standAt);
        LookAlong(c.look);
        Frames(1);
        Follow(piece);
        // The first pass checks the height right after Initialize, before any frame; the later
        // ones show that the piece does not climb or jump from frame to frame.
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_NEAR(piece->transform()->position().y, c.expectedY, kTol) << "frame " << frame;
            Frames(1);
        }
    }
}

TEST_F(FollowerTest, OnlyAFollowerThatAsksForItCopiesThePlacingHint) {
    for (const bool usesHint : {false, true}) {
        SCOPED_TRACE(usesHint ? "asks for the hint" : "a furniture follower");
        world.reset();
        world = std::make_unique<engine::World>();
        Furniture* piece = nullptr;
        engine::Transform* hint = nullptr;
        BuildRoom([&] {
            piece = Piece("Piece", {0, 0, 3}, {0.4f, 0.4f, 0.4f}, Furniture::FloorMask);
            hint = world->CreateGameObject("PlacingHint")->transform();
            hint->SetPositionAndRotation({1, 2, 3}, engine::Transform::Euler({0, 45, 0}));
            interaction->placingHint = hint;
        });
        LookAlong({0, 0, 1});
        Frames(1);
        auto* follower = piece->gameObject()->AddComponent<FixedReferencedPosition>();
        // The flag is set before Initialize, so the follower is attached by hand here and not
        // through Follow.
        follower->usePlacingHint = usesHint;
        follower->Initialize(player->transform(), piece);
        Frames(2);
        const glm::vec3 at = piece->transform()->position();
        if (usesHint) {
            EXPECT_EQ(at, hint->position());
            // A quaternion and its negative are the same rotation, hence the absolute value of the
            // dot product.
            EXPECT_NEAR(std::abs(glm::dot(piece->transform()->rotation(), hint->rotation())), 1.0f, 1e-5f);
        } else {
            // Without the flag the hint in the scene is ignored, and the piece comes from 3 to the
            // usual limit of 2 on the floor.
            EXPECT_NEAR(at.z, 2.0f, kTol);
            EXPECT_NEAR(at.y, kGap, kTol);
        }
    }
}

TEST_F(FollowerTest, AFollowerWithoutAPieceOnlyCopiesTheHint) {
    engine::Transform* hint = nullptr;
    engine::GameObject* vehicle = nullptr;
    BuildRoom([&] {
        vehicle = world->CreateGameObject("Vehicle");
        hint = world->CreateGameObject("PlacingHint")->transform();
        hint->SetPosition({1, 0.5f, 2});
    });
    // Initialize is not called, so the follower has neither a player nor a piece and must cope
    // with that in its updates.
    auto* follower = vehicle->AddComponent<FixedReferencedPosition>();
    follower->usePlacingHint = true;
    Frames(2);
    EXPECT_EQ(vehicle->transform()->position(), glm::vec3(0)) << "no hint in the scene: nothing moves";
    // The hint is looked up while running, not just at the start: set after two idle frames, it is
    // followed on the next one.
    interaction->placingHint = hint;
    Frames(1);
    EXPECT_EQ(vehicle->transform()->position(), hint->position());
}

} // namespace
} // namespace shopfloor::testing
