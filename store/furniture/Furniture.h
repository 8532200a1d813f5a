#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/ISavable.h"
#include "core/behaviours/placement/SpecialSpace.h"
#include "core/catalogue/ActionData.h"
#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/core/Event.h"
#include "engine/physics/Bounds.h"
#include "engine/tween/Tween.h"
#include "store/GrabbedObject.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace shopfloor {

class Furniture;
class FurnitureData;
class MaterialSaver;

// The designer job room a piece must stand in.
struct RequiredDesignerJobRoom {
    int RoomId = 0;
};

// What the zone test needs of classes later parts of the game bring. Each fills its own hook from
// its .cpp; an empty hook reads as "not that kind of zone".
// - RoomSpecialSpace (hotel): hotelRoomZone: none when the zone is not a hotel room zone, else
//   whether its room is unlocked and its ContainsFurniture holds the piece.
// - DesignerJobRoomTrigger (designer jobs): designerRoomId: the RoomId of the zone's designer room
//   trigger, none when the zone carries none.
struct FurnitureZoneHooks {
    std::function<std::optional<bool>(SpecialSpace*, Furniture*)> hotelRoomZone;
    std::function<std::optional<int>(SpecialSpace*)> designerRoomId;
};

// Every piece the player can place: shelving units, decorations, job chairs and plain pieces. A
// placed piece stands still and can be focused; a moving one is carried by the interaction system,
// follows the aim through its placement follower, tests each physics step whether it may stand
// where it is, shows the can-place or cannot-place material and offers place and rotate.
class Furniture : public GrabbedObject, public ISavable {
public:
    static constexpr int WallLayer = 12;
    static constexpr int FloorLayer = 11;
    static constexpr int SpecialSpaceLayer = 22;
    static constexpr uint32_t WallLayerMask = 4096;
    static constexpr uint32_t FloorMask = 2048;
    static constexpr uint32_t WallMask = 4096;
    static constexpr uint32_t FlatSurfaceMask = 1048576;
    static constexpr uint32_t CeilingMask = 2097152;
    static constexpr uint32_t SpecialSpaceMask = 4194304;
    // Overlapping a collider whose name holds this never makes a spot invalid (room volumes).
    static constexpr const char* IgnoredOverlapName = "Room";
    // Seconds of a quarter turn.
    static constexpr float RotateSeconds = 0.3f;

    static inline const std::array<glm::vec3, 4> checkWallsVectors = {
        glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1)};
    static inline const std::array<glm::vec3, 5> checkVectors = {
        glm::vec3(0, 0, 1), glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, -1, 0)};
    static inline const std::array<glm::vec3, 3> defaultVectors = {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0),
                                                                   glm::vec3(0, 0, -1)};
    static inline const std::array<glm::vec3, 1> onlyUpVector = {glm::vec3(0, 1, 0)};

    // Raised when a piece is placed, and when a piece starts moving.
    static inline engine::Event<Furniture*> OnPlace;
    static inline engine::Event<Furniture*> OnStartMovingEvent;

    static FurnitureZoneHooks& ZoneHooks();

    // ---- Authored and state, in the order the piece keeps them -----------------------------
    // One saver per renderer of the piece except the hint renderers; made on the first placing.
    std::vector<engine::Handle<MaterialSaver>> rends;
    // Visible only while placing.
    std::vector<engine::Handle<engine::Renderer>> PlacingHintRenderers;
    bool canPlace = true;
    // In placement mode.
    bool checkingStay = false;
    // Origin height of the instance surface test.
    float checkHeight = 1.0f;
    // Offered while carried (rotate left, rotate right).
    ActionList RotateActions;
    // Target yaw in degrees of the rotation under way; -1: start from the current yaw.
    float newAngle = -1.0f;
    engine::Tween tw;
    // Slot in the piece's save list; -1 until first saved.
    int furnitureId = -1;
    shopfloor::FurnitureData* furnitureData = nullptr;
    // A tap does not start moving.
    bool blockMoving = false;
    // The surfaces the piece may stand on or hang from.
    uint32_t AllowedPlacing = 0;
    // Overlapping colliders make the spot invalid.
    bool checkOnTriggerStay = true;
    // Typed zones the piece must stand in; empty: anywhere.
    std::vector<SpecialSpaceTypes> allowedSpaces;
    // Optional marker shown while placing.
    engine::Handle<engine::GameObject> placingAreaTip;
    bool HasExtraActionOnInteraction = false;
    // The follower keeps the aimed height instead of settling on a surface.
    bool IgnoreExtraYPositioning = false;
    // The follower pushes a wall piece off the wall by its half size.
    bool AddLookDirOffset = true;
    bool requireInsideShop = true;
    // The surface test takes its offsets from the collider's bounds.
    bool useMainColliderBounds = false;
    engine::Handle<engine::Collider> mainCollider;
    // The first collider among the children, looked up once.
    engine::Handle<engine::Collider> c;
    bool triedGetCollider = false;
    bool hasRequiredDesignerJobRoom = false;
    RequiredDesignerJobRoom requiredDesignerJobRoom;
    // A piece that is not persistent is never saved.
    bool persistent = true;
    // Results of the last physics step's tests.
    bool insideShop = false;
    bool insideSpecialSpace = false;
    // The zone whose tip was last shown.
    engine::Handle<SpecialSpace> specialSpace;
    // Every zone tip switched on while placing.
    SpecialSpaceTips zoneTips;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::FurnitureData* FurnitureData() const { return furnitureData; }
    void SetFurnitureData(shopfloor::FurnitureData* data) { furnitureData = data; }
    int FurnitureId() const { return furnitureId; }
    void SetFurnitureId(int id) { furnitureId = id; }
    bool Persistent() const { return persistent; }
    void SetPersistent(bool value) { persistent = value; }
    bool CanPlace() const { return canPlace; }
    // Logs every set.
    void SetCanPlace(bool value);
    bool BlockMoving() const { return blockMoving; }
    void SetBlockMoving(bool value) { blockMoving = value; }
    void SetAllowedSpaces(std::vector<SpecialSpaceTypes> spaces) { allowedSpaces = std::move(spaces); }
    void SetRequireInsideShop(bool value) { requireInsideShop = value; }
    void SetRequiredDesignerJobRoom(int id);

    // ---- Engine calls -----------------------------------------------------------------------
    // The placement tests, before each physics step.
    void FixedUpdate() override;
    // Overlaps after the physics step.
    void OnTriggerStay(engine::Collider& other) override;
    void OnDestroy() override;

    // ---- Operations -------------------------------------------------------------------------
    // Enters placement mode; newF: just unpacked from a box.
    void StartMoving(bool newF);
    void BlockCanInteract();
    void UnlockCanInteract();
    // World bounds of mainCollider, else of the first child collider, else all zero.
    engine::Bounds GetColliderBounds();
    // The surface test and the zone test of the placement.
    static bool CheckInsideShop(Furniture* furniture);
    static bool CheckInsideSpecialSpace(Furniture* furniture);
    // The zone query box: world-axis aligned at the piece's world centre, from the collider bounds
    // or, without a collider, from the measured bounds.
    engine::Bounds ZoneQueryBounds();

    // ---- Overridable, in slot order ---------------------------------------------------------
    void SaveData(bool force) override;
    virtual uint32_t GetWallLayerMask();
    // From checkHeight above the piece, rays of 100 in the five checkVectors against the wall
    // layers: true only when all hit.
    virtual bool CheckInsideShop();
    virtual void ShowForPlacing();
    virtual void SetOnPlace();
    virtual void OnSetOnPlace();
    virtual void OnStartMoving();
    virtual void OnSpawnedForPlacement();
    virtual void OnInitialSpawned();
    // A packed piece's record leaves its save list, renumbering the later ones. Nothing in the
    // base; the kinds that save remove theirs and set furnitureId to -1.
    virtual void RemoveSavedRecord(bool force);

    // The record of this piece for its save list: slot, type id, world position, world Euler
    // angles in degrees.
    FurnitureDatabox SavedRecord() const;
    // The renumber callback of the save lists, over the live pieces of one kind: the piece whose
    // furnitureId is oldSlot gets newSlot.
    static DataSaver::Renumber RenumberAmong(std::function<bool(const Furniture*)> sameKind);

    void ShowZoneTips();
    // Switches off every zone tip it switched on.
    void HideZoneTips();

    void OnInteractionAction(InteractionSystem* source) override;
    ActionList GetAvailableActions(InteractionSystem* source) override;
    void PerformAction(shopfloor::ActionType type) override;

protected:
    // The placing or the fail material on every saved renderer, and the HUD's buttons.
    void ShowValidityLook();
    void SetNavObstaclesEnabled(bool enabled);
    void Rotate(float degrees);
    // What the kinds that save share for RemoveSavedRecord: the piece gives its slot up first (no
    // two live pieces hold it while the later records move down), then `remove` takes its record
    // out of the kind's list, renumbering the later live pieces of the kind.
    using RecordRemoval = bool (DataSaver::*)(int furnitureId, bool force, const DataSaver::Renumber& renumber);
    void RemoveRecordFrom(RecordRemoval remove, bool force, std::function<bool(const Furniture*)> sameKind);

private:
    // The colliders placement mode turned into triggers, made solid again on placing.
    std::vector<engine::Handle<engine::Collider>> madeTriggers_;
    // The overlap query's slots, cleared before each query.
    static inline std::array<engine::Collider*, 32> buffer{};
};

} // namespace shopfloor
