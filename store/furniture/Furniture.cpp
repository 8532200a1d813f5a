/*
 * Runs a piece of furniture through placement: picking it up, judging each physics step whether it
 * may stand where it is, and putting it down again. StartMoving grabs the piece, ShowForPlacing
 * swaps materials and turns solid colliders into triggers, and SetOnPlace undoes both and saves.
 * In between, FixedUpdate and OnTriggerStay share canPlace, which selects the material shown and
 * whether the place action is offered. The remaining code keeps the piece's slot number in step
 * with the saved records and turns the piece in steps of 90 degrees.
 */
#include "store/furniture/Furniture.h"

// Seams: the zone test reads two kinds of zone later parts bring, through ZoneHooks():
// - RoomSpecialSpace (hotel rooms): hotelRoomZone, with the room's IsUnlocked and ContainsFurniture.
// - DesignerJobRoomTrigger (designer jobs): designerRoomId, the RoomId a zone carries.

#include <algorithm>
#include <span>
#include <string>

#include <glm/geometric.hpp>

#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "core/behaviours/placement/MaterialSaver.h"
#include "core/catalogue/FurnitureData.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "store/InteractionSystem.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {

// AllowedPlacing is a plain bit mask in the class, so it is registered as a property that converts
// to and from the engine's LayerMask.
const auto registration =
    engine::RegisterComponent<Furniture>("Furniture")
        .Base<GrabbedObject>()
        .Field("PlacingHintRenderers", &Furniture::PlacingHintRenderers)
        .Field("checkHeight", &Furniture::checkHeight)
        .Field("RotateActions", &Furniture::RotateActions)
        .Field("furnitureId", &Furniture::furnitureId)
        .Field("furnitureData", &Furniture::furnitureData)
        .Field("blockMoving", &Furniture::blockMoving)
        .Property(
            "AllowedPlacing", [](Furniture& f) { return engine::LayerMask(f.AllowedPlacing); },
            [](Furniture& f, engine::LayerMask mask) { f.AllowedPlacing = mask.value; })
        .Field("checkOnTriggerStay", &Furniture::checkOnTriggerStay)
        .Field("allowedSpaces", &Furniture::allowedSpaces)
        .Field("placingAreaTip", &Furniture::placingAreaTip)
        .Field("HasExtraActionOnInteraction", &Furniture::HasExtraActionOnInteraction)
        .Field("IgnoreExtraYPositioning", &Furniture::IgnoreExtraYPositioning)
        .Field("AddLookDirOffset", &Furniture::AddLookDirOffset)
        .Field("requireInsideShop", &Furniture::requireInsideShop)
        .Field("useMainColliderBounds", &Furniture::useMainColliderBounds)
        .Field("mainCollider", &Furniture::mainCollider)
        .Property("Persistent", &Furniture::Persistent, &Furniture::SetPersistent)
        .Method("StartMoving", &Furniture::StartMoving)
        .Method("SetOnPlace", &Furniture::SetOnPlace)
        .Method("BlockCanInteract", &Furniture::BlockCanInteract)
        .Method("UnlockCanInteract", &Furniture::UnlockCanInteract)
        .Method("SetBlockMoving", &Furniture::SetBlockMoving)
        .Method("SetRequireInsideShop", &Furniture::SetRequireInsideShop)
        .Method("SetRequiredDesignerJobRoom", &Furniture::SetRequiredDesignerJobRoom)
        .Method("HideZoneTips", &Furniture::HideZoneTips);

// The interaction system asks through its hooks whether the carried object is furniture and has
// it placed; filled once, when the program starts.
const bool hooksFilled = [] {
    InteractionHooks& hooks = InteractionSystem::Hooks();
    hooks.isFurniture = [](const Interactable* obj) { return dynamic_cast<const Furniture*>(obj) != nullptr; };
    hooks.setOnPlace = [](GrabbedObject* obj) {
        if (auto* piece = dynamic_cast<Furniture*>(obj)) {
            piece->SetOnPlace();
        }
    };
    return true;
}();

// The short ray demands near contact with a wall or flat surface, while the long one only asks
// that something lies in that direction.
constexpr float kShortRay = 0.1f;
constexpr float kLongRay = 300.0f;
constexpr float kInstanceRay = 100.0f;
constexpr float kTinyDirection = 0.00001f;

// A direction too short to have a meaningful length gives the zero vector, which avoids dividing
// by zero.
glm::vec3 Normalised(glm::vec3 d) {
    const float length = glm::length(d);
    return length < kTinyDirection ? glm::vec3(0.0f) : d / length;
}

// Where a surface ray looking along dir starts, from the piece's position and its bounds' min and
// max relative to it. Left starts at the front-left corner and right at the back-right one: the
// store layouts were tuned against these origins, so they stay.
glm::vec3 RayOrigin(glm::vec3 position, glm::vec3 dir, glm::vec3 min, glm::vec3 max) {
    // The tests run in this order, so a direction with z above 0.5 starts at the front face
    // whatever its x is. A direction that matches none of them, such as straight up, starts at the
    // piece's own position.
    if (dir.z > 0.5f) {
        return position + glm::vec3(0.0f, 0.0f, max.z);
    }
    if (dir.x < -0.5f) {
        return position + glm::vec3(min.x, 0.0f, max.z);
    }
    if (dir.x > 0.5f) {
        return position + glm::vec3(max.x, 0.0f, min.z);
    }
    if (dir.z < -0.5f) {
        return position + glm::vec3(0.0f, 0.0f, min.z);
    }
    if (dir.y < -0.5f) {
        return position + glm::vec3(0.0f, min.y, 0.0f);
    }
    return position;
}

// The comparison is exact on purpose: it recognises bounds that hold nothing, not ones that are
// merely small.
bool IsZero(const engine::Bounds& b) {
    return b.center == glm::vec3(0.0f) && b.extents == glm::vec3(0.0f);
}

bool Contains(const std::vector<SpecialSpaceTypes>& spaces, SpecialSpaceTypes type) {
    return std::find(spaces.begin(), spaces.end(), type) != spaces.end();
}

MainUIManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MainUIManager() : nullptr;
}

} // namespace

// The static lives inside the function, so it exists as soon as anyone asks for it, even while
// other static objects are still being set up. Callers fill the hooks through the returned
// reference.
FurnitureZoneHooks& Furniture::ZoneHooks() {
    static FurnitureZoneHooks hooks;
    return hooks;
}

// ---- Properties -------------------------------------------------------------------------------

void Furniture::SetCanPlace(bool value) {
    // Only the flag changes here. Callers follow with ShowValidityLook, otherwise the material and
    // the offered actions would still show the old state.
    canPlace = value;
    engine::Log::Info(std::string("CanPlace = ") + (value ? "True" : "False"));
}

// A separate flag marks the requirement, so no room id has to be reserved to mean none. It matters
// only for pieces whose allowedSpaces restrict them, because the zone test accepts the others
// before looking at the room.
void Furniture::SetRequiredDesignerJobRoom(int id) {
    hasRequiredDesignerJobRoom = true;
    requiredDesignerJobRoom = RequiredDesignerJobRoom{id};
}

// This block does not outlast a move: SetOnPlace turns CanInteract back on whatever it was before.
void Furniture::BlockCanInteract() { CanInteract = false; }

void Furniture::UnlockCanInteract() { CanInteract = true; }

// ---- Placement mode ---------------------------------------------------------------------------

void Furniture::StartMoving(bool newF) {
    // A second call during a move does nothing, so the grab, the event and the follower setup
    // happen once per move.
    if (grabbed) {
        return;
    }
    ReadyForInteraction = false;
    CanInteract = false;
    // Set before the interaction system and the manager are called, so a nested StartMoving
    // returns early and GetAvailableActions already treats the piece as carried.
    grabbed = true;
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->GrabObject(this, false, false);
    }
    if (FurnitureManager* manager = FurnitureManager::Instance()) {
        manager->SetFurnitureMoving(this, newF);
    } else {
        engine::Log::Warning("Furniture: no FurnitureManager; " + name() + " moves without its follower");
    }
    // A carried piece must not block navigation at each spot it passes over; OnSetOnPlace enables
    // the obstacles again.
    SetNavObstaclesEnabled(false);
    if (Contains(allowedSpaces, SpecialSpaceTypes::Reception)) {
        ShowZoneTips();
    }
    OnStartMovingEvent.Raise(this);
    OnStartMoving();
}

// Does the obstacle and zone tip steps of StartMoving without grabbing the piece or raising its
// event.
void Furniture::OnSpawnedForPlacement() {
    SetNavObstaclesEnabled(false);
    if (Contains(allowedSpaces, SpecialSpaceTypes::Reception)) {
        ShowZoneTips();
    }
}

void Furniture::ShowForPlacing() {
    for (const auto& hint : PlacingHintRenderers) {
        if (engine::Renderer* r = hint.Get()) {
            r->gameObject()->SetActive(true);
        }
    }
    // The savers are created on the first placement and kept, so later moves reuse them instead of
    // adding another component to each renderer. Hint renderers are left out and keep their own
    // material.
    if (rends.empty()) {
        for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
            const bool isHint = std::any_of(PlacingHintRenderers.begin(), PlacingHintRenderers.end(),
                                            [r](const engine::Handle<engine::Renderer>& h) { return h.Get() == r; });
            if (isHint) {
                continue;
            }
            auto* saver = r->gameObject()->AddComponent<MaterialSaver>();
            saver->Init(r);
            rends.emplace_back(saver);
        }
    }
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        // Only colliders that were solid are recorded. Calling this again before placing adds no
        // duplicates, since the recorded ones are triggers by then.
        if (!collider->isTrigger()) {
            collider->SetIsTrigger(true);
            madeTriggers_.emplace_back(collider);
        }
    }
    engine::Rigidbody* body = FindRigidbody();
    if (!body) {
        body = gameObject()->AddComponent<engine::Rigidbody>();
        rigid = body;
    }
    // The follower moves the piece; a body the simulation moved would fall through with its
    // colliders turned to triggers.
    body->isKinematic = true;
    body->useGravity = false;
    // From here until SetOnPlace, both FixedUpdate and OnTriggerStay judge the position; outside
    // that window they return at once.
    checkingStay = true;
    if (engine::GameObject* tip = placingAreaTip.Get()) {
        tip->SetActive(true);
    }
    // Needed once by hand, because the periodic checks refresh the look only when canPlace
    // changes.
    ShowValidityLook();
}

void Furniture::ShowValidityLook() {
    Environment* environment = Environment::Instance();
    if (environment) {
        const std::shared_ptr<engine::Material>& material =
            canPlace ? environment->PlacingFurnitureMaterial : environment->PlacingFailFurnitureMaterial;
        for (const auto& saver : rends) {
            if (MaterialSaver* s = saver.Get()) {
                s->SetNewMaterial(material);
            }
        }
    }
    // The action list is rebuilt along with the material because the place action is in it only
    // while canPlace holds.
    if (MainUIManager* ui = Ui()) {
        const ActionList actions = GetAvailableActions(InteractionSystem::Instance());
        ui->ShowAvailableActions(&actions);
    }
}

void Furniture::FixedUpdate() {
    if (!checkingStay) {
        return;
    }
    // Both tests run every step, even when the first fails, so insideShop and insideSpecialSpace
    // are each up to date.
    insideShop = CheckInsideShop(this);
    insideSpecialSpace = CheckInsideSpecialSpace(this);
    const bool valid = insideShop && insideSpecialSpace;
    // Material and actions are refreshed only on a change of state. Of the two periodic checks,
    // this one can allow placing again; OnTriggerStay can only forbid it.
    if (valid && !canPlace) {
        SetCanPlace(true);
        ShowValidityLook();
    } else if (!valid && canPlace) {
        SetCanPlace(false);
        ShowValidityLook();
    }
}

void Furniture::OnTriggerStay(engine::Collider& other) {
    if (!checkOnTriggerStay || !checkingStay) {
        return;
    }
    // The layer is range-checked before it is used as a shift count, since shifting a 32-bit value
    // by 32 or more is undefined. With AllowedPlacing 4096, which is bit 12, contact with objects
    // on layer 12 is ignored.
    const engine::GameObject* go = other.gameObject();
    // A surface the piece may be placed on is no obstacle: a painting touches the wall it hangs on.
    const bool ownSurface = go->layer() >= 0 && go->layer() < 32 && (AllowedPlacing & (1u << go->layer())) != 0;
    if (go->layer() == FloorLayer || go->layer() == SpecialSpaceLayer || ownSurface ||
        go->name.find(IgnoredOverlapName) != std::string::npos) {
        return;
    }
    if (canPlace) {
        SetCanPlace(false);
        ShowValidityLook();
    }
}

// ---- The validity tests -----------------------------------------------------------------------

engine::Bounds Furniture::GetColliderBounds() {
    if (engine::Collider* main = mainCollider.Get()) {
        return main->bounds();
    }
    // The child search runs once and its failure is remembered too, because the placement checks
    // can come here every physics step. An assigned mainCollider takes precedence and needs no
    // search.
    if (!triedGetCollider) {
        triedGetCollider = true;
        c = GetComponentInChildren<engine::Collider>(true);
    }
    if (engine::Collider* first = c.Get()) {
        return first->bounds();
    }
    return engine::Bounds{};
}

// Casts rays from the sides of the piece and combines them in one of two ways: a wall piece passes
// when any ray hits, every other piece only when all of them do. A piece that does not require the
// shop passes without a ray, and a null piece fails.
bool Furniture::CheckInsideShop(Furniture* furniture) {
    if (!furniture) {
        return false;
    }
    if (!furniture->requireInsideShop) {
        return true;
    }
    const glm::vec3 position = furniture->transform()->position();
    engine::Bounds offsets = furniture->boundsInfo;
    if (furniture->useMainColliderBounds) {
        // Collider bounds are in the world; the rays take them relative to the piece.
        const engine::Bounds world = furniture->GetColliderBounds();
        // RayOrigin adds the position back, so it is subtracted here. A collider centred at (5, 1,
        // 3) on a piece at (5, 0, 3) gives the offset (0, 1, 0).
        offsets = engine::Bounds{world.center - position, world.extents};
    }
    const glm::vec3 min = offsets.min();
    const glm::vec3 max = offsets.max();

    // The default asks for a wall hit along each default direction within 300 units, so a piece
    // out in the open fails on the first side without a wall.
    std::span<const glm::vec3> rays = defaultVectors;
    float length = kLongRay;
    uint32_t mask = WallMask;
    bool anyHit = false;
    // The whole mask is compared, not single bits, so a piece allowed on two kinds of surface
    // matches no case and gets the default test.
    switch (furniture->AllowedPlacing) {
    case WallMask:
        rays = checkWallsVectors;
        length = kShortRay;
        anyHit = true;
        break;
    // One short ray is enough for a flat surface, and it looks for that surface's layer instead of
    // walls.
    case FlatSurfaceMask:
        rays = std::span<const glm::vec3>(&checkVectors[4], 1);
        length = kShortRay;
        mask = FlatSurfaceMask;
        break;
    case CeilingMask:
        rays = onlyUpVector;
        mask = CeilingMask;
        break;
    default: break;
    }
    for (const glm::vec3& ray : rays) {
        const glm::vec3 origin = RayOrigin(position, ray, min, max);
        const bool hit = engine::Physics::Raycast(origin, Normalised(ray), length, mask);
        // The first decisive ray ends the loop: a hit when one is enough, a miss when all are
        // needed.
        if (anyHit && hit) {
            return true;
        }
        if (!anyHit && !hit) {
            return false;
        }
    }
    // Reaching this point means no ray was decisive. For a wall piece nothing was hit, which is a
    // failure; for the others nothing was missed, which is a success.
    return !anyHit;
}

engine::Bounds Furniture::ZoneQueryBounds() {
    const engine::Bounds colliders = GetColliderBounds();
    if (!IsZero(colliders)) {
        return colliders;
    }
    // Without usable collider bounds the box comes from boundsInfo, whose centre is relative to
    // the piece and is moved into the world by adding the position.
    return engine::Bounds{transform()->position() + boundsInfo.center, boundsInfo.extents};
}

// Looks for an overlapped zone of each allowed type in turn and stops at the first that accepts
// the piece. A required designer job room must then match as well.
bool Furniture::CheckInsideSpecialSpace(Furniture* furniture) {
    if (!furniture) {
        return false;
    }
    const std::vector<SpecialSpaceTypes>& spaces = furniture->allowedSpaces;
    // An empty list or the None type means no restriction, and the designer room requirement is
    // not consulted either.
    if (spaces.empty() || Contains(spaces, SpecialSpaceTypes::None)) {
        return true;
    }
    const FurnitureZoneHooks& hooks = ZoneHooks();
    bool found = false;
    bool roomHolds = false;
    for (SpecialSpaceTypes type : spaces) {
        // The buffer is shared by all pieces and reused for each type, so results of an earlier
        // query are wiped first.
        buffer.fill(nullptr);
        // Collider bounds are already axis-aligned in the world: the box is not turned again.
        const engine::Bounds box = furniture->ZoneQueryBounds();
        const int hits = engine::Physics::OverlapBoxNonAlloc(box.center, box.extents, buffer,
                                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), SpecialSpaceMask,
                                                             engine::QueryTriggerInteraction::Collide);
        SpecialSpace* zone = nullptr;
        // The first overlapped zone of the wanted type speaks for that type; zones of other types
        // in the box are passed over.
        for (int i = 0; i < hits && !zone; ++i) {
            SpecialSpace* candidate = buffer[static_cast<size_t>(i)]->GetComponent<SpecialSpace>();
            if (candidate && candidate->SpaceType == type) {
                zone = candidate;
            }
        }
        if (!zone) {
            continue;
        }
        // The hook has three answers. No value means the zone is not a hotel room and the plain
        // rule applies, true accepts the piece, and false refuses it but lets the next allowed
        // type be tried.
        if (const std::optional<bool> hotel = hooks.hotelRoomZone ? hooks.hotelRoomZone(zone, furniture) : std::nullopt) {
            found = *hotel;
        } else {
            found = true;
            if (furniture->hasRequiredDesignerJobRoom) {
                // A zone without a room id, or an unset hook, counts as the wrong room.
                const std::optional<int> roomId = hooks.designerRoomId ? hooks.designerRoomId(zone) : std::nullopt;
                roomHolds = roomId && *roomId == furniture->requiredDesignerJobRoom.RoomId;
            }
        }
        if (found) {
            break;
        }
    }
    // With room 7 required and a zone carrying 3, found is true but roomHolds is false, so the
    // piece is refused. A hotel room's acceptance does not set roomHolds, so it cannot satisfy
    // that requirement.
    return found && (!furniture->hasRequiredDesignerJobRoom || roomHolds);
}

uint32_t Furniture::GetWallLayerMask() { return WallLayerMask; }

// Unlike the static overload that FixedUpdate uses, this one casts all check directions from a
// single point checkHeight above the piece and ignores requireInsideShop and AllowedPlacing. Every
// ray must hit within 100 units.
bool Furniture::CheckInsideShop() {
    const glm::vec3 origin = transform()->position() + glm::vec3(0.0f, checkHeight, 0.0f);
    const uint32_t mask = GetWallLayerMask();
    return std::all_of(checkVectors.begin(), checkVectors.end(), [&](const glm::vec3& dir) {
        return engine::Physics::Raycast(origin, Normalised(dir), kInstanceRay, mask);
    });
}

// ---- Zone tips and obstacles ------------------------------------------------------------------

void Furniture::ShowZoneTips() {
    // With several allowed types, specialSpace ends up as the zone of the last type that has one,
    // while the tips are switched on for the whole list.
    for (SpecialSpaceTypes type : allowedSpaces) {
        if (SpecialSpace* zone = SpecialSpace::FindSpecialSpace(type)) {
            specialSpace = zone;
        }
    }
    zoneTips.SwitchOn(allowedSpaces);
}

void Furniture::HideZoneTips() {
    zoneTips.SwitchOff();
}

void Furniture::SetNavObstaclesEnabled(bool enabled) {
    for (engine::NavMeshObstacle* obstacle : GetComponentsInChildren<engine::NavMeshObstacle>(true)) {
        obstacle->SetEnabled(enabled);
    }
}

// ---- Placing ----------------------------------------------------------------------------------

void Furniture::SetOnPlace() {
    // canPlace is not tested here, so the caller decides whether placing is allowed. The flags are
    // cleared first, which stops the periodic checks from changing the look while it is being
    // restored.
    grabbed = false;
    checkingStay = false;
    if (engine::GameObject* tip = placingAreaTip.Get()) {
        tip->SetActive(false);
    }
    CanInteract = true;
    for (const auto& hint : PlacingHintRenderers) {
        if (engine::Renderer* r = hint.Get()) {
            r->gameObject()->SetActive(false);
        }
    }
    // The savers stay in rends after restoring, ready for the next move.
    for (const auto& saver : rends) {
        if (MaterialSaver* s = saver.Get()) {
            s->RestoreOriginal();
        }
    }
    // Only the colliders placing made triggers turn solid: the piece's own trigger volumes stay.
    for (const auto& collider : madeTriggers_) {
        if (engine::Collider* made = collider.Get()) {
            made->SetIsTrigger(false);
        }
    }
    madeTriggers_.clear();
    // The drag ends and the record is saved before OnPlace is raised, so listeners find the piece
    // already stored. Its navigation obstacles are still off at that moment and come back in
    // OnSetOnPlace.
    if (FurnitureManager* manager = FurnitureManager::Instance()) {
        manager->EndDragging(this);
    }
    SaveData(true);
    OnPlace.Raise(this);
    OnSetOnPlace();
}

// Counterpart of the obstacle and tip steps in StartMoving and OnSpawnedForPlacement.
void Furniture::OnSetOnPlace() {
    SetNavObstaclesEnabled(true);
    HideZoneTips();
}

void Furniture::OnStartMoving() {}

// The base class stores nothing. Kinds with a record of their own override this together with
// RemoveSavedRecord, as DecorationFurniture does.
void Furniture::SaveData(bool) {}

void Furniture::OnInitialSpawned() {}

void Furniture::RemoveSavedRecord(bool) {}

// A piece without furniture data is recorded with product id 0.
FurnitureDatabox Furniture::SavedRecord() const {
    const engine::Transform* t = transform();
    return FurnitureDatabox(furnitureId, furnitureData ? furnitureData->productId : 0, t->position(), t->eulerAngles());
}

// The returned function follows a record that moves to another slot. Called with 9 and 4, it gives
// the id 4 to the first piece that has id 9 and passes sameKind, and returns false if there is
// none. An empty sameKind accepts any piece.
DataSaver::Renumber Furniture::RenumberAmong(std::function<bool(const Furniture*)> sameKind) {
    return [sameKind = std::move(sameKind)](int oldSlot, int newSlot) {
        // The callback searches the current world for pieces, so without one it reports that
        // nothing was renumbered.
        if (!engine::World::CurrentOrNull()) {
            return false;
        }
        // Inactive pieces are searched as well, since they hold slot numbers too.
        for (Furniture* piece : engine::FindObjectsOfType<Furniture>(true)) {
            if (piece->furnitureId == oldSlot && (!sameKind || sameKind(piece))) {
                piece->furnitureId = newSlot;
                return true;
            }
        }
        return false;
    };
}

void Furniture::RemoveRecordFrom(RecordRemoval remove, bool force, std::function<bool(const Furniture*)> sameKind) {
    const int slot = furnitureId;
    // Cleared before the removal, so the renumbering search cannot mistake this piece for the one
    // whose record moved. It also makes a second call harmless, because a negative slot means
    // there is no record to remove.
    furnitureId = -1;
    if (slot < 0) {
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Furniture " + name() + ": no DataSaver; its record " + std::to_string(slot) + " stays");
        return;
    }
    (saver->*remove)(slot, force, RenumberAmong(std::move(sameKind)));
}

// ---- Interaction ------------------------------------------------------------------------------

void Furniture::OnInteractionAction(InteractionSystem*) {
    // blockMoving stops only a move begun by interacting; StartMoving does not look at it when
    // called directly.
    if (!blockMoving) {
        StartMoving(false);
    }
}

// Offers nothing unless the piece is being carried. The place action comes first and only while
// the position is valid; the rotate actions follow regardless of validity, so the player can turn
// a piece to make it fit.
ActionList Furniture::GetAvailableActions(InteractionSystem* source) {
    ActionList list;
    if (!grabbed) {
        return list;
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (canPlace && system) {
        if (const ActionData* place = system->GetAction(ActionType::PLACE)) {
            list.push_back(place);
        }
    }
    for (const ActionData* action : RotateActions) {
        if (action) {
            list.push_back(action);
        }
    }
    return list;
}

// Placing has no case here: it reaches SetOnPlace through the interaction system's setOnPlace
// hook.
void Furniture::PerformAction(ActionType type) {
    switch (type) {
    case ActionType::PACK:
        if (FurnitureManager* manager = FurnitureManager::Instance()) {
            manager->PackDraggedFurniture(this);
        }
        // The tips are hidden even when there is no manager to do the packing.
        HideZoneTips();
        break;
    case ActionType::ROTATE_RIGHT: Rotate(90.0f); break;
    case ActionType::ROTATE_LEFT: Rotate(-90.0f); break;
    default: break;
    }
}

void Furniture::Rotate(float degrees) {
    // The value -1 means no target angle has been taken from the transform yet.
    if (newAngle == -1.0f) {
        newAngle = transform()->eulerAngles().y;
    }
    // Steps add to the target angle, not to the angle reached so far. From 0, two quick right
    // turns aim for 90 and then 180, even if the first tween is stopped at 30, so the piece still
    // ends on a quarter turn.
    newAngle += degrees;
    tw.Kill();
    engine::Handle<Furniture> self(this);
    tw = engine::Tween::Rotate(transform(), glm::vec3(0.0f, newAngle, 0.0f), RotateSeconds).OnComplete([self] {
        if (Furniture* piece = self.Get()) {
            piece->CalculateLocalBounds();
        }
    });
}

// A piece destroyed in the middle of a move would otherwise leave its zone tips showing and its
// turn running.
void Furniture::OnDestroy() {
    tw.Kill();
    HideZoneTips();
    GrabbedObject::OnDestroy();
}

} // namespace shopfloor
