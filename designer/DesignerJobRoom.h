#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/DesignerJobTypes.h"
#include "engine/content/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class Texture2D;
} // namespace engine

namespace shopfloor {

class DesignerColorData;
class DesignerDestructibleWall;
class DesignerJobFurniture;
class DesignerJobRoomFloor;
class DesignerJobRoomTrigger;
class DesignerJobRoomWall;
class DesignerTextureData;

// The type's authored name ("Bedroom", ...).
std::string DesignerJobRoomTypeName(DesignerJobRoomType type);
// The rooms of the house above the component, as (label "{type} {id}", id), for authoring.
std::vector<std::pair<std::string, int>> DesignerJobRoomChoices(const engine::Component& part);

// One room of a job house: its paintable walls, changeable floors, old furniture, optional
// breakable wall and cameras. Within a house a room is known by its id and type together.
class DesignerJobRoom : public engine::Behaviour {
public:
    enum class CameraType { General = 0, Walls = 1, Floor = 2 };

    // ---- Authored ---------------------------------------------------------------------------
    int roomId = 0;
    DesignerJobRoomType roomType = DesignerJobRoomType::Bedroom;
    engine::Handle<DesignerJobRoomTrigger> roomTrigger;
    std::vector<engine::Handle<DesignerJobRoomWall>> walls;
    std::vector<engine::Handle<DesignerJobRoomFloor>> floors;
    std::vector<engine::Handle<DesignerJobFurniture>> furniture;
    engine::Handle<DesignerDestructibleWall> destructibleWall;
    engine::Handle<engine::GameObject> wallsCamera;
    engine::Handle<engine::GameObject> floorCamera;
    engine::Handle<engine::Camera> generalCamera;

    // ---- State ------------------------------------------------------------------------------
    // The walls that are not ignored, in list order; built at initialisation.
    std::vector<engine::Handle<DesignerJobRoomWall>> properWalls;

    int RoomId() const { return roomId; }
    DesignerJobRoomType RoomType() const { return roomType; }
    // The one way a room is recognised.
    bool Is(int id, DesignerJobRoomType type) const { return roomId == id && roomType == type; }

    // Walls, floors and the breakable wall; completes a frame later.
    engine::Routine InitializeAsync(DesignerColorData* wallsColor, DesignerTextureData* floorsTexture);

    // ---- Progress ---------------------------------------------------------------------------
    // Proper walls whose record is this very record.
    int GetDoneWallsCount(const DesignerColorData* colorData) const;
    int GetWallsCount() const;
    int GetDoneFloorsCount(const DesignerTextureData* textureData) const;
    int GetFloorsCount() const;
    std::vector<DesignerJobRoomWall*> GetNotDoneWalls(const DesignerColorData* colorData) const;
    std::vector<DesignerJobRoomFloor*> GetNotDoneFloors(const DesignerTextureData* textureData) const;

    // ---- Looks and switches -----------------------------------------------------------------
    // Shown at once; the records are not changed.
    void SetAllWallsColorTemp(const engine::Color& color);
    void SetAllFloorsTextureTemp(std::shared_ptr<engine::Texture2D> texture);
    void SetWallsInteractable(bool value);
    void SetWallsInteractionOnUp(bool value);
    void SetFloorsInteractable(bool value);
    void SetWallsForFurniture(bool value);
    void SetFloorsForFurniture(bool value);

    // ---- Old furniture ----------------------------------------------------------------------
    // Up to count pieces whose type is not in exceptTypes / is in types, in random order.
    std::vector<DesignerJobFurniture*> GetRandomFurniture(int count, const std::vector<DesignerJobFurnitureTypes>& exceptTypes) const;
    std::vector<DesignerJobFurniture*> GetRandomFurnitureOfTypes(int count, const std::vector<DesignerJobFurnitureTypes>& types) const;
    // The first piece with that Id, or none.
    DesignerJobFurniture* GetFurnitureWithId(int id) const;
    // The pieces whose Id is in the list, in room order.
    std::vector<DesignerJobFurniture*> GetFurnitureWithIds(const std::vector<int>& ids) const;
    void SetAllFurnitureInteractable(bool value);
    // The list is the visit's furnitureToRemove; pieces gone since are skipped.
    void SetTargetFurnitureInteractable(bool value, const std::vector<engine::Handle<DesignerJobFurniture>>& targets);
    void SetAllFurnitureIgnoreRaycast(bool value);

    // ---- Breakable wall ---------------------------------------------------------------------
    // Shows the wall, intact, in the record's colour.
    void ActiveDestructibleWall(DesignerColorData* colorData);
    void InactiveDestructibleWall();
    bool HasWallToDestruct() const;
    // The room has a breakable wall and it is broken.
    bool IsWallDestroyed() const;
    void SetDestructibleWallInteractable(bool value);
    void SetDestructibleWallHighlight(bool value);

    // ---- Cameras and picture ----------------------------------------------------------------
    // Null with an error line for a value outside CameraType.
    engine::GameObject* GetCamera(CameraType type) const;
    void SetCameraActive(CameraType type, bool value);
    // The general camera's view at half the main canvas's size; null without a camera.
    std::shared_ptr<engine::Texture2D> GetRoomPicture() const;
    DesignerJobRoomTrigger* GetRoomTrigger() const { return roomTrigger.Get(); }

    // ---- Authoring --------------------------------------------------------------------------
    // walls, floors and furniture := those among the children whose RoomId is the room's, in child order.
    void FindAllParts();
    // Numbers the old furniture 0, 1, 2 ... in list order.
    void UpdateFurnitureIds();

private:
    // Each old piece's removal, bound once to the designer-job manager for the life of the house
    // (the room may be initialised more than once).
    void BindFurnitureRemoval(DesignerJobFurniture& piece);
    std::vector<std::pair<engine::Handle<DesignerJobFurniture>, uint64_t>> removalBindings_;
};

} // namespace shopfloor
