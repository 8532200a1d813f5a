/*
 * Sets up a job house from one starting state, places the player and the delivered boxes in it,
 * and passes switches on to its rooms. InitializeAsync draws an initial wall colour and floor
 * texture for each room setting and waits for one room before it goes on to the next. The room
 * lookups walk the authored handles in order and take the first live match, so the list order
 * decides between rooms with equal keys. Switches by room type do nothing when the house has no
 * such room.
 */
#include "designer/DesignerJobHouse.h"

#include "core/FurnitureManager.h"
#include "core/PlayerManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorSetting.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallSetting.h"
#include "designer/Door.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "store/PlayerObject.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/layout/Environment.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerJobHouse>("DesignerJobHouse")
                              .Field("spawnPoint", &DesignerJobHouse::spawnPoint)
                              .Field("cardboxSpawnPoint", &DesignerJobHouse::cardboxSpawnPoint)
                              .Field("rooms", &DesignerJobHouse::rooms)
                              .Field("doorsIn", &DesignerJobHouse::doorsIn);

// Null for an empty list, which keeps the draw away from an empty range; with three entries the
// index is 0, 1 or 2.
template <class T>
T* RandomOf(const std::vector<T*>& list) {
    return list.empty() ? nullptr : list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
} // namespace

// The setting must outlive the routine, since the loop keeps references into its room list across
// each wait.
engine::Routine DesignerJobHouse::InitializeAsync(const DesignerHouseInitialSetting* setting) {
    if (!setting) {
        engine::Log::Error("DesignerJobHouse " + name() + ": no initial setting");
        co_return;
    }
    for (const RoomSetting& roomSetting : setting->RoomsSettings) {
        DesignerJobRoom* room = GetRoom(roomSetting.RoomId, roomSetting.RoomType);
        if (!room) {
            engine::Log::Error("Not found proper room for room setting of Id " + std::to_string(roomSetting.RoomId) +
                               " and type " + DesignerJobRoomTypeName(roomSetting.RoomType));
            // Only this entry is skipped, so one wrong room setting doesn't keep the others from
            // being initialised.
            continue;
        }
        // Stays null both without a wall setting and with an empty colour list. Neither stops the
        // room: it is initialised below with whatever was found.
        DesignerColorData* color = nullptr;
        if (roomSetting.WallSetting) {
            color = RandomOf(roomSetting.WallSetting->InitialColorsData);
        }
        if (!color) {
            engine::Log::Error("Room setting of Id " + std::to_string(roomSetting.RoomId) +
                               " has no initial wall colour; its walls keep their look");
        }
        DesignerTextureData* texture = nullptr;
        if (roomSetting.FloorSetting) {
            texture = RandomOf(roomSetting.FloorSetting->InitialTextureData);
        }
        if (!texture) {
            engine::Log::Error("Room setting of Id " + std::to_string(roomSetting.RoomId) +
                               " has no initial floor texture; its floors keep their look");
        }
        co_await room->InitializeAsync(color, texture);
    }
    co_await engine::NextFrame();
}

void DesignerJobHouse::MovePlayerToSpawnPoint() {
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    engine::Transform* point = spawnPoint.Get();
    if (!player || !point) {
        engine::Log::Error("MovePlayerToSpawnPoint: no player or no spawn point");
        return;
    }
    // The rotation is taken too, so the player arrives facing the way the point does.
    player->transform()->SetPositionAndRotation(point->position(), point->rotation());
}

void DesignerJobHouse::CloseAllDoors() {
    for (const auto& handle : doorsIn) {
        if (Door* door = handle.Get()) {
            door->Close(false);
        }
    }
}

void DesignerJobHouse::SpawnFurnitureCardbox(FurnitureData* furnitureData) {
    if (!furnitureData) {
        engine::Log::Error("parameter furnitureData is null");
        return;
    }
    Environment* environment = Environment::Instance();
    if (!environment) {
        engine::Log::Error("SpawnFurnitureCardbox: no environment");
        return;
    }
    engine::Transform* point = cardboxSpawnPoint.Get();
    CardboxGeneral* box = environment->SpawnSingleCardbox(point, furnitureData, point, false);
    if (!box) {
        return;
    }
    box->SetPersistent(false);
    engine::Log::Info(box->name() + " persistent: " + (box->Persistent() ? "True" : "False"));
    // The highlight is for the tutorial only: the box keeps it until its first finished
    // interaction. Without a tutorial, or once it is completed, this part does nothing.
    tutorial::TutorialManager* lesson = tutorial::TutorialManager::Instance();
    if (lesson && !lesson->IsCompleted()) {
        box->SetHighlightEnabled(true);
        // A handle instead of the raw pointer, so the handler can tell when the box is gone.
        engine::Handle<CardboxGeneral> handle(box);
        // The handler needs its own token to remove itself, but the token exists only once Add has
        // returned. So the lambda holds a shared pointer and reads the value when it runs, after
        // the assignment below has filled it; a token captured by value would still be 0.
        auto token = std::make_shared<engine::Event<>::Token>(0);
        *token = box->OnInteractionDone.Add([handle, token]() {
            if (CardboxGeneral* b = handle.Get()) {
                b->SetHighlightEnabled(false);
                b->OnInteractionDone.Remove(*token);
            }
        });
    }
}

void DesignerJobHouse::SpawnFurnitureCardbox(int furnitureId) {
    FurnitureManager* furniture = FurnitureManager::Instance();
    // A missing manager becomes null data, which the other overload logs and turns down.
    SpawnFurnitureCardbox(furniture ? furniture->GetFurnitureDataById(furnitureId) : nullptr);
}

// Both keys must match. With rooms 1 and 2 of the same type, asking for 2 and that type gives the
// second room, while the lookup by type alone gives the first.
DesignerJobRoom* DesignerJobHouse::GetRoom(int id, DesignerJobRoomType type) const {
    for (const auto& handle : rooms) {
        if (DesignerJobRoom* room = handle.Get(); room && room->Is(id, type)) {
            return room;
        }
    }
    return nullptr;
}

DesignerJobRoom* DesignerJobHouse::GetRoom(int id) const {
    for (const auto& handle : rooms) {
        if (DesignerJobRoom* room = handle.Get(); room && room->RoomId() == id) {
            return room;
        }
    }
    return nullptr;
}

DesignerJobRoom* DesignerJobHouse::GetRoom(DesignerJobRoomType type) const {
    for (const auto& handle : rooms) {
        if (DesignerJobRoom* room = handle.Get(); room && room->RoomType() == type) {
            return room;
        }
    }
    return nullptr;
}

DesignerJobRoom* DesignerJobHouse::GetRandomRoom() const {
    // Dead handles are left out before the draw, so it can't land on one; the result is null only
    // when no room is alive.
    std::vector<DesignerJobRoom*> live;
    for (const auto& handle : rooms) {
        if (DesignerJobRoom* room = handle.Get()) {
            live.push_back(room);
        }
    }
    return RandomOf(live);
}

void DesignerJobHouse::SetAllWallsForFurniture(bool value) {
    for (const auto& handle : rooms) {
        if (DesignerJobRoom* room = handle.Get()) {
            room->SetWallsForFurniture(value);
        }
    }
}

void DesignerJobHouse::SetAllFloorsForFurniture(bool value) {
    for (const auto& handle : rooms) {
        if (DesignerJobRoom* room = handle.Get()) {
            room->SetFloorsForFurniture(value);
        }
    }
}

// Switches just the first live room of the type. A second room of the same type keeps its state,
// unlike with the calls for all rooms above.
void DesignerJobHouse::SetRoomWallsInteractable(DesignerJobRoomType type, bool value) {
    if (DesignerJobRoom* room = GetRoom(type)) {
        room->SetWallsInteractable(value);
    }
}

void DesignerJobHouse::SetRoomFloorsInteractable(DesignerJobRoomType type, bool value) {
    if (DesignerJobRoom* room = GetRoom(type)) {
        room->SetFloorsInteractable(value);
    }
}

void DesignerJobHouse::SetRoomFurnitureInteractable(DesignerJobRoomType type, bool value) {
    if (DesignerJobRoom* room = GetRoom(type)) {
        room->SetAllFurnitureInteractable(value);
    }
}

void DesignerJobHouse::FillRooms() {
    // Emptied first, so repeated runs don't pile up the same rooms.
    rooms.clear();
    for (DesignerJobRoom* room : GetComponentsInChildren<DesignerJobRoom>(true)) {
        rooms.emplace_back(room);
    }
}

} // namespace shopfloor
