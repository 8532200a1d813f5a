#pragma once
#include <vector>

#include "designer/DesignerJobTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace shopfloor {

class DesignerHouseInitialSetting;
class DesignerJobRoom;
class Door;
class FurnitureData;

// The root of a job house template: its rooms, where the player arrives and where bought
// furniture is delivered.
class DesignerJobHouse : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> spawnPoint;
    // Also the parent of the delivered boxes.
    engine::Handle<engine::Transform> cardboxSpawnPoint;
    std::vector<engine::Handle<DesignerJobRoom>> rooms;
    // The doors inside the house.
    std::vector<engine::Handle<Door>> doorsIn;

    // Matches the setting's rooms by id and type and initialises them in order; completes a frame
    // after the last one.
    engine::Routine InitializeAsync(const DesignerHouseInitialSetting* setting);
    void MovePlayerToSpawnPoint();
    // Every door of doorsIn, without sound.
    void CloseAllDoors();
    void SpawnFurnitureCardbox(FurnitureData* furnitureData);
    // By product id in the furniture catalogue.
    void SpawnFurnitureCardbox(int furnitureId);

    // The first room of that id and type, or none: the one lookup the job uses for its room.
    DesignerJobRoom* GetRoom(int id, DesignerJobRoomType type) const;
    // The first room of that id, or none.
    DesignerJobRoom* GetRoom(int id) const;
    // The first room of that type, or none.
    DesignerJobRoom* GetRoom(DesignerJobRoomType type) const;
    DesignerJobRoom* GetRandomRoom() const;
    void SetAllWallsForFurniture(bool value);
    void SetAllFloorsForFurniture(bool value);
    void SetRoomWallsInteractable(DesignerJobRoomType type, bool value);
    void SetRoomFloorsInteractable(DesignerJobRoomType type, bool value);
    void SetRoomFurnitureInteractable(DesignerJobRoomType type, bool value);
    // Authoring: rooms := every room among the children, in child order.
    void FillRooms();
};

} // namespace shopfloor
