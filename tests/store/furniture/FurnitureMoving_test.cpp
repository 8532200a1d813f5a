/*
 * Tests how a piece of furniture is picked up, carried, turned and set down. BuildWithPiece makes
 * a room with one piece and hooks two counters to the static start and place events. A test then
 * starts the move by a tap or by StartMoving, lets frames or seconds pass so that follower,
 * physics and tweens can act, and sends PLACE or a rotate action through the interaction system.
 * Results are read from the piece, its collider, obstacle and materials, the zone tip and the
 * counters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/behaviours/placement/SpecialSpaceRenderTip.h"
#include "engine/physics/Rigidbody.h"
#include "tests/store/furniture/FurnitureWorld.h"

namespace shopfloor::testing {
namespace {

class FurnitureMovingTest : public FurnitureWorldTest {
public:
    // A piece in the middle of the room with the rotate actions, a hint renderer and a placing
    // marker, allowed in the reception zone (which has a tip) or anywhere.
    void BuildWithPiece(glm::vec3 at, glm::vec3 size, bool receptionOnly = false) {
        // The callback runs after BuildRoom has made the zone, environment and furniture manager,
        // so zone is already set when its tip is hung under it.
        BuildRoom([&] {
            piece = Piece("Piece", at, size, Furniture::FloorMask);
            engine::GameObject* hintGo = world->CreateGameObject("Hint", piece->transform());
            auto* hintRenderer = hintGo->AddComponent<engine::MeshRenderer>();
            hintRenderer->SetSharedMaterial(hintMaterial);
            hintRenderer->localBounds = {glm::vec3(0, 0.05f, 0), glm::vec3(0.05f)};
            hintGo->SetActive(false);
            piece->PlacingHintRenderers.emplace_back(hintGo->GetComponent<engine::MeshRenderer>());
            tip = world->CreateGameObject("PlacingAreaTip", piece->transform());
            tip->SetActive(false);
            piece->placingAreaTip = tip;
            // A trigger the piece owns from the start. Moving turns the model's box into a trigger
            // too, and placing has to undo that one without making this one solid.
            engine::GameObject* seat = world->CreateGameObject("SeatVolume", piece->transform());
            auto* seatVolume = seat->AddComponent<engine::BoxCollider>();
            seatVolume->SetSize({0.2f, 0.2f, 0.2f});
            seatVolume->SetIsTrigger(true);
            if (receptionOnly) {
                piece->allowedSpaces = {SpecialSpaceTypes::Reception};
            }
            engine::GameObject* zoneTipGo = world->CreateGameObject("ZoneTip", zone->transform());
            auto* zoneRenderer = zoneTipGo->AddComponent<engine::MeshRenderer>();
            zoneRenderer->SetSharedMaterial(std::make_shared<engine::Material>("ZoneTip"));
            zoneTip = zoneTipGo->AddComponent<SpecialSpaceRenderTip>();
            zoneTip->renderer = zoneRenderer;
        });
        piece->RotateActions = {interaction->GetAction(ActionType::ROTATE_LEFT),
                                interaction->GetAction(ActionType::ROTATE_RIGHT)};
        starts = 0;
        places = 0;
        // Another piece's event adds 100 instead of 1, so an expected count of 1 or 0 also proves
        // that no other piece was announced.
        Furniture::OnStartMovingEvent.Add([this](Furniture* f) { starts += f == piece ? 1 : 100; });
        Furniture::OnPlace.Add([this](Furniture* f) { places += f == piece ? 1 : 100; });
    }

    engine::Collider* PieceCollider() const { return piece->GetComponentInChildren<engine::Collider>(true); }
    engine::NavMeshObstacle* Obstacle() const { return piece->GetComponentInChildren<engine::NavMeshObstacle>(true); }
    bool HintShown() const { return piece->PlacingHintRenderers[0]->gameObject()->activeSelf(); }

    std::shared_ptr<engine::Material> hintMaterial = std::make_shared<engine::Material>("Hint");
    Furniture* piece = nullptr;
    engine::GameObject* tip = nullptr;
    SpecialSpaceRenderTip* zoneTip = nullptr;
    int starts = 0;
    int places = 0;
};

TEST_F(FurnitureMovingTest, ATappedPieceIsPlacedBackWithItsOwnLookSolidAndAnnouncedOnce) {
    BuildWithPiece(kZoneCentre * glm::vec3(1, 0, 1), {0.6f, 0.6f, 0.6f}, true);
    // Close enough that the piece, 2 ahead along the aim, stays in its zone.
    player->transform()->SetPosition({-1.1f, 0, 1.1f});
    LookAt(piece->transform()->position() + glm::vec3(0, 0.3f, 0));
    Frames(3);
    ASSERT_EQ(interaction->CurrentToInteract(), piece);
    Tap();

    // Moving: carried without the hands, triggers on a kinematic body, placing look, no obstacle.
    ASSERT_TRUE(piece->IsGrabbed());
    EXPECT_EQ(interaction->GetGrabbedObject(), piece);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(piece->CanInteract);
    EXPECT_NE(piece->transform()->parent(), hand);
    EXPECT_NE(piece->GetComponent<FixedReferencedPosition>(), nullptr) << "the furniture manager adds the follower";
    EXPECT_TRUE(piece->checkingStay);
    EXPECT_TRUE(PieceCollider()->isTrigger());
    ASSERT_NE(piece->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(piece->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_FALSE(Obstacle()->enabled());
    EXPECT_TRUE(HintShown());
    EXPECT_TRUE(tip->activeSelf());
    EXPECT_TRUE(zoneTip->IsAnimating()) << "a reception piece shows its zone";
    Frames(5);
    EXPECT_TRUE(piece->CanPlace());
    EXPECT_TRUE(ShowsOnly(piece, placingMaterial));
    EXPECT_EQ(ShownActions(),
              (std::vector<ActionType>{ActionType::PLACE, ActionType::ROTATE_LEFT, ActionType::ROTATE_RIGHT}));

    interaction->PerformAction(ActionType::PLACE);
    EXPECT_FALSE(piece->IsGrabbed());
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_FALSE(piece->checkingStay);
    EXPECT_TRUE(piece->CanInteract);
    EXPECT_TRUE(ShowsOnly(piece, woodMaterial)) << "its own materials, in every slot";
    // ShowsOnly accepts any non-empty list of matching materials, so a lost slot would slip past
    // it. Piece gives the model two wood slots, and both have to come back.
    EXPECT_EQ(Model(piece)->sharedMaterials().size(), 2u);
    EXPECT_FALSE(PieceCollider()->isTrigger());
    EXPECT_TRUE(piece->transform()->Find("SeatVolume")->gameObject()->GetComponent<engine::Collider>()->isTrigger())
        << "an authored trigger volume stays one";
    EXPECT_TRUE(Obstacle()->enabled());
    EXPECT_FALSE(HintShown());
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_FALSE(zoneTip->IsAnimating());
    EXPECT_EQ(places, 1);
    const glm::vec3 placedAt = piece->transform()->position();
    // Further frames would expose a follower still pulling the piece toward the aim, or a second
    // announcement.
    Frames(5);
    EXPECT_EQ(places, 1) << "announced once";
    EXPECT_EQ(piece->GetComponent<FixedReferencedPosition>(), nullptr) << "the follower is gone";
    EXPECT_EQ(piece->transform()->position(), placedAt) << "a placed piece stands still";
    EXPECT_TRUE(piece->GetAvailableActions(interaction).empty());
}

TEST_F(FurnitureMovingTest, APlaceThatFailsWithholdsPlaceButKeepsRotating) {
    BuildWithPiece({0, 0, 2.5f}, {0.6f, 0.6f, 0.6f});
    Frames(1);
    piece->StartMoving(false);
    // Set by hand with no frame run afterwards, so the check of the spot does not get to replace
    // the value before the actions are read.
    piece->SetCanPlace(false);
    EXPECT_EQ(piece->GetAvailableActions(interaction),
              (ActionList{interaction->GetAction(ActionType::ROTATE_LEFT), interaction->GetAction(ActionType::ROTATE_RIGHT)}));
    piece->StartMoving(false);
    EXPECT_EQ(starts, 1) << "a piece already moving does not start again";
}

TEST_F(FurnitureMovingTest, ABlockedPieceIgnoresTheTap) {
    BuildWithPiece({0, 0, 2.5f}, {0.6f, 0.6f, 0.6f});
    // Aim and tap are the same as for a movable piece, so the block alone has to keep the start
    // count at 0.
    piece->SetBlockMoving(true);
    LookAt(piece->transform()->position() + glm::vec3(0, 0.3f, 0));
    Frames(3);
    Tap();
    EXPECT_FALSE(piece->IsGrabbed());
    EXPECT_EQ(starts, 0);
}

TEST_F(FurnitureMovingTest, FourQuarterTurnsOneWayComeBackToTheFirstYawWhileTheAngleGrows) {
    struct Case {
        const char* name;
        ActionType action;
        float startYaw;
        float step;
    };
    for (const Case& c : {Case{"right from 0", ActionType::ROTATE_RIGHT, 0.0f, 90.0f},
                          Case{"left from 0", ActionType::ROTATE_LEFT, 0.0f, -90.0f},
                          Case{"right from 30", ActionType::ROTATE_RIGHT, 30.0f, 90.0f}}) {
        SCOPED_TRACE(c.name);
        // Destroying the old world first keeps two from existing at once; a plain assignment would
        // build the new one before releasing the old.
        world.reset();
        world = std::make_unique<engine::World>();
        BuildWithPiece({0, 0, 2.5f}, {1.6f, 0.6f, 0.6f});
        piece->transform()->SetEulerAngles({0, c.startYaw, 0});
        piece->CalculateLocalBounds();
        Frames(1);
        piece->StartMoving(false);
        for (int turn = 1; turn <= 4; ++turn) {
            interaction->PerformAction(c.action);
            // The first wait ends inside the 0.3 s turn and the second, at 0.4 s, past its end, so
            // the piece is seen turning and then at rest.
            Seconds(0.2);
            EXPECT_TRUE(engine::Tween::IsTweening(piece->transform())) << "a turn takes 0.3 s";
            Seconds(0.2);
            // Folds the target into -180 to 180, the range Yaw reports: right from 30, turn 3
            // gives 300, which becomes -60. The remainder in the check below makes 180 and -180
            // count as equal, since their difference of 360 folds to 0.
            const float expected = std::remainder(c.startYaw + c.step * static_cast<float>(turn), 360.0f);
            EXPECT_NEAR(std::remainder(Yaw(piece) - expected, 360.0f), 0.0f, 0.01f) << "turn " << turn;
            // From 0 the turns land on multiples of 90, so the half length along x is 1.6 / 2 =
            // 0.8 or 0.6 / 2 = 0.3. From 30 the piece lies along neither axis.
            if (c.startYaw == 0.0f) {
                // The bounds are measured again once the turn ends: a long piece turns its length.
                EXPECT_NEAR(piece->boundsInfo.extents.x, turn % 2 == 1 ? 0.3f : 0.8f, 1e-3f) << "turn " << turn;
            }
        }
        // newAngle is not wrapped: four turns right from 30 give 390 and a fifth 480, while four
        // turns left from 0 give -360.
        EXPECT_NEAR(piece->newAngle, c.startYaw + 4.0f * c.step, 1e-3f);
        interaction->PerformAction(c.action);
        Seconds(0.4);
        EXPECT_NEAR(piece->newAngle, c.startYaw + 5.0f * c.step, 1e-3f) << "and beyond";
    }
}

TEST_F(FurnitureMovingTest, ATurnAskedDuringATurnEndsAHalfTurnAway) {
    BuildWithPiece({0, 0, 2.5f}, {1.6f, 0.6f, 0.6f});
    Frames(1);
    piece->StartMoving(false);
    interaction->PerformAction(ActionType::ROTATE_RIGHT);
    Seconds(0.1);
    // The first turn is still running at 0.1 s. The second has to add to its target, 90 + 90 =
    // 180; counted from the yaw reached so far it would end short of that.
    interaction->PerformAction(ActionType::ROTATE_RIGHT);
    Seconds(0.4);
    EXPECT_NEAR(std::abs(Yaw(piece)), 180.0f, 0.01f);
    EXPECT_NEAR(piece->newAngle, 180.0f, 1e-3f);
    EXPECT_NEAR(piece->boundsInfo.extents.x, 0.8f, 1e-3f);
}

TEST_F(FurnitureMovingTest, PlacingAsksTheHotelRoomThatTheTurnedPieceReallyReaches) {
    // A long piece turned a quarter reaches along z into a room volume that lists no furniture; a
    // box turned a second time would lie across it and miss the room.
    engine::GameObject* room = nullptr;
    // Turned a quarter at z 2.5, the 3.0 length covers z 1.0 to 4.0 and enters the room volume at
    // 3.4 to 4.0. Turned twice, it would cover z 2.25 to 2.75 and miss it. Once moved to 4.5, the
    // room starts at 4.2, past the piece's end.
    BuildWithPiece({0, 0, 2.5f}, {3.0f, 0.5f, 0.5f});
    room = Solid("HotelRoom1", {0, 1, 3.7f}, {1, 2, 0.6f}, 0);
    room->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    InteractionSystem::Hooks().hotelRoomContains = [room](engine::Collider* collider,
                                                          GrabbedObject*) -> std::optional<bool> {
        return collider->gameObject() == room ? std::optional<bool>(false) : std::nullopt;
    };
    Frames(1);
    piece->StartMoving(false);
    // Without this the follower would carry the piece off the pose set below. The frame that
    // follows lets the removal take effect.
    engine::Destroy(piece->GetComponent<FixedReferencedPosition>());
    Frames(1);
    piece->transform()->SetPositionAndRotation({0, 0, 2.5f}, engine::Transform::Euler({0, 90, 0}));
    piece->CalculateLocalBounds();
    Frames(1);
    interaction->PerformAction(ActionType::PLACE);
    EXPECT_TRUE(piece->IsGrabbed()) << "refused: the room does not hold the piece";
    EXPECT_EQ(places, 0);

    room->transform()->SetPosition({0, 1, 4.5f}); // now beyond the piece's end
    Frames(1);
    interaction->PerformAction(ActionType::PLACE);
    EXPECT_FALSE(piece->IsGrabbed());
    EXPECT_EQ(places, 1);
}

TEST_F(FurnitureMovingTest, ASpawnedPieceWaitsWithoutObstacleAndShowsItsZone) {
    BuildWithPiece({0, 0, 2.5f}, {0.6f, 0.6f, 0.6f}, true);
    Frames(1);
    // No move is started here: spawning alone has to switch off the obstacle and show the zone,
    // while the interaction lock has its own pair of calls.
    piece->OnSpawnedForPlacement();
    piece->BlockCanInteract();
    EXPECT_FALSE(Obstacle()->enabled());
    EXPECT_TRUE(zoneTip->IsAnimating());
    EXPECT_FALSE(piece->CanInteract);
    piece->UnlockCanInteract();
    EXPECT_TRUE(piece->CanInteract);
    piece->HideZoneTips();
    EXPECT_FALSE(zoneTip->IsAnimating());
}

} // namespace
} // namespace shopfloor::testing
