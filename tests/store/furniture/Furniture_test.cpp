/*
 * Tests the rules that decide whether a piece may stand where it is: its kind of surface, the
 * walls around it, the zone it is tied to and what it overlaps. A table of spots runs through one
 * parameterised test, which enters placement mode, lets frames pass and reads the verdict and the
 * material shown. Separate tests follow the verdict as a piece moves, examine the zone and store
 * checks, and cover renumbering and the saved record. The numbers depend on where
 * FurnitureWorldTest puts its walls, doors and zone.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "engine/core/Log.h"
#include "tests/store/furniture/FurnitureWorld.h"

namespace shopfloor::testing {
namespace {

// What overlaps the piece while it is being placed.
enum class Overlap { None, Crate, Rug, RoomVolume, ZoneLayerBox, WallLayerBox };

// One row of the table. The last three members default to the usual checks, so a row gives them
// only to depart from those. They are positional: to change one, the ones before it have to be
// written out too.
struct PlacementCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 size;
    uint32_t allowedPlacing;
    std::vector<SpecialSpaceTypes> spaces;
    Overlap overlap;
    bool canPlace;
    bool requireInsideShop = true;
    bool checkOnTriggerStay = true;
    bool useMainColliderBounds = false;
};

constexpr uint32_t kFloor = Furniture::FloorMask;
constexpr uint32_t kWall = Furniture::WallMask;
constexpr uint32_t kFlat = Furniture::FlatSurfaceMask;
// In a test body this name finds the fixture's kCeiling, the height 3.0, because class members are
// looked up before the enclosing namespace. The table below gets the mask.
constexpr uint32_t kCeiling = Furniture::CeilingMask;
const glm::vec3 kCube{0.6f, 0.6f, 0.6f};
// At z 3 a 0.6 cube covers z 2.7 to 3.3, clear of the doors at z 1 to 2 on the left and -2 to -1
// on the right, so rays to the sides meet walls.
const glm::vec3 kInside{0.0f, 0.0f, 3.0f};
const glm::vec3 kOutside{10.0f, 0.0f, 0.0f};
const std::vector<SpecialSpaceTypes> kAnywhere{};
const std::vector<SpecialSpaceTypes> kReception{SpecialSpaceTypes::Reception};
const glm::vec3 kInZone{FurnitureWorldTest::kZoneCentre.x, 0.0f, FurnitureWorldTest::kZoneCentre.z};

const PlacementCase kPlacementCases[] = {
    // Surface kinds.
    {"floor piece inside the walls", kInside, kCube, kFloor, kAnywhere, Overlap::None, true},
    {"floor piece outside the store", kOutside, kCube, kFloor, kAnywhere, Overlap::None, false},
    {"outside, but the store test is off", kOutside, kCube, kFloor, kAnywhere, Overlap::None, true, false},
    {"two surface bits take the walls row", kInside, kCube, kFloor | kFlat, kAnywhere, Overlap::None, true},
    {"flat piece on the shelf top", {2.5f, FurnitureWorldTest::kShelfTop + 0.0005f, -2.5f}, {0.3f, 0.3f, 0.3f},
     kFlat, kAnywhere, Overlap::None, true},
    {"flat piece on the floor", {0.0f, 0.0005f, 3.0f}, {0.3f, 0.3f, 0.3f}, kFlat, kAnywhere, Overlap::None, false},
    {"wall piece 0.05 off the back wall", {0.0f, 1.0f, -4.75f}, {1.0f, 0.5f, 0.2f}, kWall, kAnywhere, Overlap::None,
     true},
    {"wall piece in the middle of the room", {0.0f, 1.0f, 2.0f}, {1.0f, 0.5f, 0.2f}, kWall, kAnywhere, Overlap::None,
     false},
    {"ceiling piece under the ceiling", {0.0f, 2.5f, 3.0f}, {0.3f, 0.3f, 0.3f}, kCeiling, kAnywhere, Overlap::None,
     true},
    {"ceiling piece with no ceiling above", {10.0f, 2.5f, 0.0f}, {0.3f, 0.3f, 0.3f}, kCeiling, kAnywhere,
     Overlap::None, false},
    // The left ray starts at the front-left corner, the right ray at the back-right corner.
    {"front-left corner looks through the left door", {2.0f, 0.0f, 0.7f}, {0.6f, 0.6f, 0.8f}, kFloor, kAnywhere,
     Overlap::None, false},
    {"middle of the left side faces the door, its front corner the wall", {2.0f, 0.0f, 1.5f}, {0.6f, 0.6f, 1.6f},
     kFloor, kAnywhere, Overlap::None, true},
    {"back-right corner looks through the right door", {-2.0f, 0.0f, -0.7f}, {0.6f, 0.6f, 0.8f}, kFloor, kAnywhere,
     Overlap::None, false},
    {"offsets from the collider's world bounds, taken relative to the piece", kInside, kCube, kFloor, kAnywhere,
     Overlap::None, true, true, true, true},
    // Zones.
    {"in the reception zone", kInZone, kCube, kFloor, kReception, Overlap::None, true},
    {"reception required, outside the zone", kInside, kCube, kFloor, kReception, Overlap::None, false},
    {"zone None means anywhere", kInside, kCube, kFloor, {SpecialSpaceTypes::None}, Overlap::None, true},
    {"a zone of another type", kInZone, kCube, kFloor, {SpecialSpaceTypes::Room}, Overlap::None, false},
    {"the second allowed type is found", kInZone, kCube, kFloor,
     {SpecialSpaceTypes::Room, SpecialSpaceTypes::Reception}, Overlap::None, true},
    {"in the zone but outside the walls", {-8.0f, 0.0f, 2.5f}, kCube, kFloor, kReception, Overlap::None, false},
    // Overlaps.
    {"overlapping a crate", kInside, kCube, kFloor, kAnywhere, Overlap::Crate, false},
    {"overlapping a crate with the overlap test off", kInside, kCube, kFloor, kAnywhere, Overlap::Crate, true, true,
     false},
    {"overlapping a rug on the floor layer", kInside, kCube, kFloor, kAnywhere, Overlap::Rug, true},
    {"overlapping a room volume", kInside, kCube, kFloor, kAnywhere, Overlap::RoomVolume, true},
    {"overlapping a box on the zone layer", kInside, kCube, kFloor, kAnywhere, Overlap::ZoneLayerBox, true},
    {"overlapping a crate inside the zone", kInZone, kCube, kFloor, kReception, Overlap::Crate, false},
    // A surface the piece may stand on is no obstacle (a painting touches its wall); another one is.
    {"wall piece touching a wall-layer box", {0.0f, 1.0f, -4.75f}, {1.0f, 0.5f, 0.2f}, kWall, kAnywhere,
     Overlap::WallLayerBox, true},
    {"floor piece touching a wall-layer box", kInside, kCube, kFloor, kAnywhere, Overlap::WallLayerBox, false},
};

class FurniturePlacementTest : public FurnitureWorldTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(FurniturePlacementTest, TheSpotIsValidOnlyOnItsSurfaceInItsZoneAndFree) {
    const PlacementCase& c = GetParam();
    Furniture* piece = nullptr;
    BuildRoom([&] {
        // The row is recognised by its name text, so both have to be changed together. Moving the
        // zone to x -8 puts the piece inside it and leaves the walls as the reason for refusal;
        // with the zone in its usual place the row would be refused for its zone as well.
        if (c.name == std::string("in the zone but outside the walls")) {
            zone->transform()->SetPosition({-8.0f, 1.0f, 2.5f});
        }
        piece = Piece("Piece", c.position, c.size, c.allowedPlacing);
        piece->allowedSpaces = c.spaces;
        piece->requireInsideShop = c.requireInsideShop;
        piece->checkOnTriggerStay = c.checkOnTriggerStay;
        piece->useMainColliderBounds = c.useMainColliderBounds;
        // Relative to the pivot, a 0.4 box here covers x 0 to 0.4 and y 0.1 to 0.5, while a 0.6
        // cube reaches x 0.3 and y 0.6, so the two overlap.
        const glm::vec3 at = c.position + glm::vec3(0.2f, 0.3f, 0.0f);
        switch (c.overlap) {
        case Overlap::None: break;
        case Overlap::Crate: Solid("Crate", at, {0.4f, 0.4f, 0.4f}, 0); break;
        case Overlap::Rug: Solid("Rug", at, {0.4f, 0.4f, 0.4f}, Furniture::FloorLayer); break;
        // Same size, place and layer as the crate. Just the object's name differs, yet the crate
        // blocks and this does not, so renaming it would change the outcome.
        case Overlap::RoomVolume: Solid("HotelRoom_3", at, {0.4f, 0.4f, 0.4f}, 0); break;
        case Overlap::ZoneLayerBox: Solid("Marker", at, {0.4f, 0.4f, 0.4f}, Furniture::SpecialSpaceLayer); break;
        case Overlap::WallLayerBox: Solid("Panel", at, {0.4f, 0.4f, 0.4f}, Furniture::WallLayer); break;
        }
    });
    Frames(1);
    // The furniture manager's road into placement mode (the follower stays off: the spot is the
    // test's).
    piece->ShowForPlacing();
    EXPECT_TRUE(piece->checkingStay);
    // Physics steps once a frame and overlaps come from those steps, so the verdict is read after
    // a few frames.
    Frames(5);
    EXPECT_EQ(piece->CanPlace(), c.canPlace);
    EXPECT_TRUE(ShowsOnly(piece, c.canPlace ? placingMaterial : failMaterial)) << "the validity look follows";
}

INSTANTIATE_TEST_SUITE_P(Cases, FurniturePlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             // Test names may hold letters, digits and underscores, so other
                             // characters are replaced, as in floor_piece_inside_the_walls. Names
                             // must also be unique, so two rows must not differ in punctuation
                             // alone.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

using FurnitureValidityTest = FurnitureWorldTest;

TEST_F(FurnitureValidityTest, EveryChangeOfTheSpotIsLoggedAndTheLookFollowsBothWays) {
    Furniture* piece = nullptr;
    BuildRoom([&] { piece = Piece("Piece", kInside, kCube, kFloor); });
    Frames(1);
    piece->ShowForPlacing();
    Frames(2);
    ASSERT_TRUE(piece->CanPlace());
    EXPECT_TRUE(ShowsOnly(piece, placingMaterial));

    // Capture starts once the piece is already valid, so the first verdict is not counted. Three
    // frames at each spot then have to give one line per change, not one per frame.
    engine::LogCapture log;
    piece->transform()->SetPosition(kOutside);
    Frames(3);
    EXPECT_FALSE(piece->CanPlace());
    EXPECT_TRUE(ShowsOnly(piece, failMaterial));
    EXPECT_FALSE(piece->insideShop);
    // The piece names no zone, so this part of the verdict holds even out here; the store test is
    // what refuses.
    EXPECT_TRUE(piece->insideSpecialSpace);
    piece->transform()->SetPosition(kInside);
    Frames(3);
    EXPECT_TRUE(piece->CanPlace());
    EXPECT_TRUE(ShowsOnly(piece, placingMaterial));
    EXPECT_EQ(log.Count("CanPlace = False"), 1);
    EXPECT_EQ(log.Count("CanPlace = True"), 1);
}

TEST_F(FurnitureValidityTest, TheZoneBoxIsWorldAlignedAtThePieceWherePiecesAreTurnedOrHaveNoCollider) {
    struct Case {
        const char* name;
        bool withCollider;
        float yaw;
    };
    // A long piece along its own x, in a room zone that only reaches its far end once it is turned a
    // quarter: a box turned a second time would lie across the zone's gap.
    for (const Case& c : {Case{"turned a quarter, with a collider", true, 90.0f},
                          Case{"turned a quarter, bounds from the model only", false, 90.0f},
                          Case{"not turned, without a collider, far from the origin", false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<engine::World>();
        Furniture* piece = nullptr;
        const glm::vec3 at{1.5f, 0.0f, 1.0f};
        BuildRoom([&] {
            // The piece reaches 1.5 from its pivot and the zone begins 1.3 - 0.5 = 0.8 away, along
            // the direction the piece should point in. A box turned twice would reach just 0.25
            // that way. Unturned, the zone covers x 2.3 to 3.3 and the piece ends at 3.0; a box
            // left at the origin would end at 1.5.
            zone->transform()->SetPosition(at + (c.yaw != 0.0f ? glm::vec3(0, 1.0f, 1.3f) : glm::vec3(1.3f, 1.0f, 0)));
            zone->GetComponent<engine::BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
            piece = Piece("Long", at, {3.0f, 0.5f, 0.5f}, kFloor, c.withCollider);
            piece->transform()->SetEulerAngles({0, c.yaw, 0});
            piece->allowedSpaces = kReception;
        });
        Frames(1);
        piece->CalculateLocalBounds();
        piece->ShowForPlacing();
        Frames(3);
        EXPECT_TRUE(piece->insideSpecialSpace);
        const engine::Bounds box = piece->ZoneQueryBounds();
        EXPECT_NEAR(box.center.x, at.x, 1e-3f);
        EXPECT_NEAR(box.center.z, at.z, 1e-3f);
        EXPECT_NEAR(c.yaw != 0.0f ? box.extents.z : box.extents.x, 1.5f, 1e-3f);
    }
}

TEST_F(FurnitureValidityTest, HotelRoomZonesAndDesignerRoomsDecideThroughTheirOwners) {
    struct Case {
        const char* name;
        std::optional<bool> hotelRoomHolds; // none: not a hotel room zone
        std::optional<int> zoneRoomId;      // none: the zone carries no designer room
        std::optional<int> requiredRoom;    // none: the piece needs no designer room
        bool valid;
    };
    const Case cases[] = {
        {"a plain zone", std::nullopt, std::nullopt, std::nullopt, true},
        {"a hotel room that holds the piece", true, std::nullopt, std::nullopt, true},
        {"a hotel room that does not hold it", false, std::nullopt, std::nullopt, false},
        {"the designer room asked for", std::nullopt, 3, 3, true},
        {"another designer room", std::nullopt, 4, 3, false},
        {"a zone without a designer room", std::nullopt, std::nullopt, 3, false},
        {"a designer room the piece does not need", std::nullopt, 4, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<engine::World>();
        // The hooks are static, so they are replaced in each round before the room is built, and
        // the fixture puts the saved ones back at the end.
        Furniture::ZoneHooks().hotelRoomZone = [&c](SpecialSpace*, Furniture*) { return c.hotelRoomHolds; };
        // The id matters when the piece asks for a room: 3 against 4, or against none, fails,
        // while a zone with 4 suits a piece that asks for nothing.
        Furniture::ZoneHooks().designerRoomId = [&c](SpecialSpace*) { return c.zoneRoomId; };
        Furniture* piece = nullptr;
        BuildRoom([&] {
            piece = Piece("Piece", kInZone, kCube, kFloor);
            piece->allowedSpaces = kReception;
            if (c.requiredRoom) {
                piece->SetRequiredDesignerJobRoom(*c.requiredRoom);
            }
        });
        Frames(1);
        EXPECT_EQ(Furniture::CheckInsideSpecialSpace(piece), c.valid);
    }
}

TEST_F(FurnitureValidityTest, TheInstanceStoreTestNeedsAWallInEveryDirectionAtCheckHeight) {
    Furniture* inside = nullptr;
    Furniture* outside = nullptr;
    BuildRoom([&] {
        // The floor is no wall: the down ray needs one under the piece.
        Solid("WallBelow", {0, -0.3f, 3}, {1, 0.2f, 1}, Furniture::WallLayer);
        inside = Piece("Inside", kInside, kCube, kFloor);
        outside = Piece("Outside", kOutside, kCube, kFloor);
    });
    Frames(1);
    EXPECT_TRUE(inside->CheckInsideShop());
    EXPECT_FALSE(outside->CheckInsideShop());
    // Walls are centred at 1.4 and 3.2 high, so they end at y 3.0 and sideways rays from 3.5 pass
    // over them. WallBelow is still under the piece, so the sides are what fails.
    inside->checkHeight = 3.5f; // above the walls
    EXPECT_FALSE(inside->CheckInsideShop());
}

// A second kind of piece, for the renumbering of one save list.
class ChairPiece : public Furniture {};

TEST_F(FurnitureValidityTest, RenumberingMovesOnlyThePieceOfTheSameKindAndTheRecordDescribesThePiece) {
    Furniture* plain = nullptr;
    ChairPiece* chairA = nullptr;
    ChairPiece* chairB = nullptr;
    FurnitureData data;
    data.productId = 77;
    BuildRoom([&] {
        plain = Piece("Plain", {1, 0, 2}, kCube, kFloor);
        chairA = Piece<ChairPiece>("ChairA", {2, 0, 2}, kCube, kFloor);
        chairB = Piece<ChairPiece>("ChairB", {3, 0, 2}, kCube, kFloor);
    });
    // plain and chairB share the number 2, which is allowed because they count in separate lists.
    // A renumbering that matched by number alone would move both.
    plain->furnitureId = 2;
    chairA->furnitureId = 1;
    chairB->furnitureId = 2;
    // The predicate fixes which pieces the returned function may touch. Called with an old and a
    // new number, it reports whether a live piece held the old one: 2 to 0 finds chairB, 5 to 3
    // finds nothing.
    const DataSaver::Renumber chairs =
        Furniture::RenumberAmong([](const Furniture* f) { return dynamic_cast<const ChairPiece*>(f) != nullptr; });
    EXPECT_TRUE(chairs(2, 0));
    EXPECT_EQ(chairB->furnitureId, 0);
    EXPECT_EQ(plain->furnitureId, 2) << "another list's piece keeps its slot";
    EXPECT_EQ(chairA->furnitureId, 1);
    EXPECT_FALSE(chairs(5, 3)) << "no live piece holds the slot";

    chairA->furnitureData = &data;
    chairA->transform()->SetEulerAngles({0, 90, 0});
    // The record draws on three sources: the index from furnitureId, the type from the data's
    // productId, and position and rotation from the transform.
    const FurnitureDatabox record = chairA->SavedRecord();
    EXPECT_EQ(record.FurnitureIndex, 1);
    EXPECT_EQ(record.FurnitureTypeId, 77);
    EXPECT_EQ(record.FurniturePosition, glm::vec3(2, 0, 2));
    EXPECT_NEAR(record.FurnitureRotation.y, 90.0f, 1e-3f);
}

} // namespace
} // namespace shopfloor::testing
