/*
 * Drives one room of a job house through lists of handles to its walls, floors and old furniture;
 * a handle whose object is gone is skipped. FindAllParts fills those lists from the children, and
 * InitializeAsync hands the starting records to the parts, derives properWalls and binds furniture
 * removal to the manager. The wall switches and wall counts read properWalls, so they find nothing
 * until InitializeAsync has run, while floors and furniture are read straight from their lists.
 * The breakable wall and the cameras are optional and tested on use.
 */
#include "designer/DesignerJobRoom.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/CaptureFromCamera.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomTrigger.h"
#include "designer/DesignerJobRoomWall.h"
#include "engine/content/Registration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace shopfloor {

namespace {
const bool cameraTypes = engine::RegisterEnum<DesignerJobRoom::CameraType>(
    "DesignerJobRoom.CameraType", {{"General", DesignerJobRoom::CameraType::General},
                                   {"Walls", DesignerJobRoom::CameraType::Walls},
                                   {"Floor", DesignerJobRoom::CameraType::Floor}});

// properWalls and removalBindings_ are not registered: InitializeAsync builds them from the lists
// named here.
const auto registration = engine::RegisterComponent<DesignerJobRoom>("DesignerJobRoom")
                              .Field("roomId", &DesignerJobRoom::roomId)
                              .Field("roomType", &DesignerJobRoom::roomType)
                              .Field("roomTrigger", &DesignerJobRoom::roomTrigger)
                              .Field("walls", &DesignerJobRoom::walls)
                              .Field("floors", &DesignerJobRoom::floors)
                              .Field("furniture", &DesignerJobRoom::furniture)
                              .Field("destructibleWall", &DesignerJobRoom::destructibleWall)
                              .Field("wallsCamera", &DesignerJobRoom::wallsCamera)
                              .Field("floorCamera", &DesignerJobRoom::floorCamera)
                              .Field("generalCamera", &DesignerJobRoom::generalCamera)
                              .Method("InactiveDestructibleWall", &DesignerJobRoom::InactiveDestructibleWall);

// The main canvas's size in pixels; the screen's when there is no interface yet.
glm::vec2 MainCanvasSize() {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    engine::ui::Canvas* canvas = ui ? ui->MainCanvas.Get() : nullptr;
    if (canvas) {
        if (auto* rect = canvas->GetComponent<engine::ui::RectTransform>()) {
            return rect->rect().size();
        }
    }
    return {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
}

bool HasType(const std::vector<DesignerJobFurnitureTypes>& types, DesignerJobFurnitureTypes type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Each kept piece gets a fresh uniform key; the first count after sorting by it.
std::vector<DesignerJobFurniture*> RandomPieces(const std::vector<engine::Handle<DesignerJobFurniture>>& furniture, int count,
                                                const std::vector<DesignerJobFurnitureTypes>& types, bool keepTypes) {
    std::vector<std::pair<float, DesignerJobFurniture*>> keyed;
    for (const auto& handle : furniture) {
        // One filter serves both public queries: a piece passes when its membership in types
        // equals keepTypes. An empty types list lets every live piece through when keepTypes is
        // false and none when it is true.
        if (DesignerJobFurniture* piece = handle.Get(); piece && HasType(types, piece->FurnitureType) == keepTypes) {
            keyed.emplace_back(engine::Random::Value(), piece);
        }
    }
    // Comparing the keys alone keeps pointer values out of the order, and equal keys stay in list
    // order. With keys A 0.7, B 0.2, C 0.5 and a count of 2, the result is B, C.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DesignerJobFurniture*> pieces;
    for (const auto& [key, piece] : keyed) {
        // The cast to int lets a negative count compare as signed and give an empty list; against
        // an unsigned size it would become a huge limit.
        if (static_cast<int>(pieces.size()) >= count) {
            break;
        }
        pieces.push_back(piece);
    }
    return pieces;
}
} // namespace

// Falls back to the number when the enum is not registered or has no name for the value, so an
// unnamed 42 gives "42".
std::string DesignerJobRoomTypeName(DesignerJobRoomType type) {
    if (const engine::EnumInfo* info = engine::TypeRegistry::FindEnum(typeid(DesignerJobRoomType))) {
        for (const auto& [name, value] : info->values) {
            if (value == static_cast<int64_t>(type)) {
                return name;
            }
        }
    }
    return std::to_string(static_cast<int>(type));
}

// Lists the rooms in house order: a Bedroom with id 3 becomes the pair ("Bedroom 3", 3). A
// component with no house above it gets an empty list.
std::vector<std::pair<std::string, int>> DesignerJobRoomChoices(const engine::Component& part) {
    std::vector<std::pair<std::string, int>> choices;
    DesignerJobHouse* house = part.GetComponentInParent<DesignerJobHouse>(true);
    if (!house) {
        return choices;
    }
    for (const auto& handle : house->rooms) {
        if (const DesignerJobRoom* room = handle.Get()) {
            choices.emplace_back(DesignerJobRoomTypeName(room->RoomType()) + " " + std::to_string(room->RoomId()),
                                 room->RoomId());
        }
    }
    return choices;
}

engine::Routine DesignerJobRoom::InitializeAsync(DesignerColorData* wallsColor, DesignerTextureData* floorsTexture) {
    for (const auto& handle : walls) {
        if (DesignerJobRoomWall* wall = handle.Get()) {
            wall->Initialize(wallsColor);
        }
    }
    // Ignored walls are initialised above with the others but stay out of this list, so they take
    // no part in progress, previews or the interaction switches. Clearing first keeps a second run
    // from listing a wall twice.
    properWalls.clear();
    for (const auto& handle : walls) {
        if (DesignerJobRoomWall* wall = handle.Get(); wall && !wall->Ignore) {
            properWalls.emplace_back(wall);
        }
    }
    for (const auto& handle : floors) {
        if (DesignerJobRoomFloor* floor = handle.Get()) {
            floor->Initialize(floorsTexture);
        }
    }
    for (const auto& handle : furniture) {
        if (DesignerJobFurniture* piece = handle.Get()) {
            piece->Initialize();
            BindFurnitureRemoval(*piece);
        }
    }
    // The breakable wall starts hidden until ActiveDestructibleWall shows it.
    InactiveDestructibleWall();
    co_await engine::NextFrame();
}

// Leaves the piece with one handler from this room, however often it is called. The pass first
// drops entries of destroyed pieces and detaches the piece's earlier handler by its token; without
// that, a second initialisation would report one removal to the manager twice.
void DesignerJobRoom::BindFurnitureRemoval(DesignerJobFurniture& piece) {
    for (auto it = removalBindings_.begin(); it != removalBindings_.end();) {
        if (!it->first) {
            it = removalBindings_.erase(it);
        } else if (it->first.Get() == &piece) {
            piece.OnInteractionEvent.Remove(it->second);
            it = removalBindings_.erase(it);
        } else {
            ++it;
        }
    }
    // The manager is looked up when the hold completes, so a piece never calls a manager that is gone.
    const uint64_t token = piece.OnInteractionEvent.Add([](DesignerJobFurniture* removed) {
        if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
            manager->OnDesignFurnitureRemoved(removed);
        } else {
            engine::Log::Error("DesignerJobRoom: no DesignerJobManager to remove an old piece");
        }
    });
    removalBindings_.emplace_back(&piece, token);
}

int DesignerJobRoom::GetDoneWallsCount(const DesignerColorData* colorData) const {
    int done = 0;
    for (const auto& handle : properWalls) {
        const DesignerJobRoomWall* wall = handle.Get();
        // Records are compared by address, so two records with the same colour differ. The
        // colorData test matters because a wall without a record would otherwise equal a null
        // argument and count as done.
        done += wall && colorData && wall->ColorData == colorData ? 1 : 0;
    }
    return done;
}

// Counts live handles rather than taking the vector's size, so a wall destroyed since
// initialisation cannot hold the done count below the total.
int DesignerJobRoom::GetWallsCount() const {
    int count = 0;
    for (const auto& handle : properWalls) {
        count += handle ? 1 : 0;
    }
    return count;
}

int DesignerJobRoom::GetDoneFloorsCount(const DesignerTextureData* textureData) const {
    int done = 0;
    for (const auto& handle : floors) {
        const DesignerJobRoomFloor* floor = handle.Get();
        done += floor && textureData && floor->TextureData == textureData ? 1 : 0;
    }
    return done;
}

int DesignerJobRoom::GetFloorsCount() const {
    int count = 0;
    for (const auto& handle : floors) {
        count += handle ? 1 : 0;
    }
    return count;
}

// For a non-null record this complements GetDoneWallsCount: of 5 live proper walls with 2 done, 3
// are returned. For null it returns the walls that do have a record.
std::vector<DesignerJobRoomWall*> DesignerJobRoom::GetNotDoneWalls(const DesignerColorData* colorData) const {
    std::vector<DesignerJobRoomWall*> list;
    for (const auto& handle : properWalls) {
        if (DesignerJobRoomWall* wall = handle.Get(); wall && wall->ColorData != colorData) {
            list.push_back(wall);
        }
    }
    return list;
}

std::vector<DesignerJobRoomFloor*> DesignerJobRoom::GetNotDoneFloors(const DesignerTextureData* textureData) const {
    std::vector<DesignerJobRoomFloor*> list;
    for (const auto& handle : floors) {
        if (DesignerJobRoomFloor* floor = handle.Get(); floor && floor->TextureData != textureData) {
            list.push_back(floor);
        }
    }
    return list;
}

void DesignerJobRoom::SetAllWallsColorTemp(const engine::Color& color) {
    for (const auto& handle : properWalls) {
        if (DesignerJobRoomWall* wall = handle.Get()) {
            wall->SetColor(color);
        }
    }
}

void DesignerJobRoom::SetAllFloorsTextureTemp(std::shared_ptr<engine::Texture2D> texture) {
    for (const auto& handle : floors) {
        if (DesignerJobRoomFloor* floor = handle.Get()) {
            // Passed by copy because the next floors need the same texture; moving it would leave
            // them an empty pointer. The floor's SetTexture leaves TextureData alone, so progress
            // counts do not change during a preview.
            floor->SetTexture(texture);
        }
    }
}

void DesignerJobRoom::SetWallsInteractable(bool value) {
    for (const auto& handle : properWalls) {
        if (DesignerJobRoomWall* wall = handle.Get()) {
            wall->SetInteractable(value);
        }
    }
}

void DesignerJobRoom::SetWallsInteractionOnUp(bool value) {
    for (const auto& handle : properWalls) {
        if (DesignerJobRoomWall* wall = handle.Get()) {
            wall->SetInteractionOnUp(value);
        }
    }
}

void DesignerJobRoom::SetFloorsInteractable(bool value) {
    for (const auto& handle : floors) {
        if (DesignerJobRoomFloor* floor = handle.Get()) {
            floor->SetInteractable(value);
        }
    }
}

void DesignerJobRoom::SetWallsForFurniture(bool value) {
    for (const auto& handle : properWalls) {
        if (DesignerJobRoomWall* wall = handle.Get()) {
            wall->SetAsWall(value);
        }
    }
}

void DesignerJobRoom::SetFloorsForFurniture(bool value) {
    for (const auto& handle : floors) {
        if (DesignerJobRoomFloor* floor = handle.Get()) {
            floor->SetAsFloor(value);
        }
    }
}

std::vector<DesignerJobFurniture*> DesignerJobRoom::GetRandomFurniture(int count, const std::vector<DesignerJobFurnitureTypes>& exceptTypes) const {
    return RandomPieces(furniture, count, exceptTypes, false);
}

std::vector<DesignerJobFurniture*> DesignerJobRoom::GetRandomFurnitureOfTypes(int count, const std::vector<DesignerJobFurnitureTypes>& types) const {
    return RandomPieces(furniture, count, types, true);
}

DesignerJobFurniture* DesignerJobRoom::GetFurnitureWithId(int id) const {
    for (const auto& handle : furniture) {
        if (DesignerJobFurniture* piece = handle.Get(); piece && piece->Id == id) {
            return piece;
        }
    }
    return nullptr;
}

// Loops over the room's furniture, not over ids, so an id given twice yields its piece once and an
// unknown id yields nothing. Pieces 0, 1, 2 and a request for {2, 0, 2} give 0, then 2.
std::vector<DesignerJobFurniture*> DesignerJobRoom::GetFurnitureWithIds(const std::vector<int>& ids) const {
    std::vector<DesignerJobFurniture*> pieces;
    for (const auto& handle : furniture) {
        if (DesignerJobFurniture* piece = handle.Get(); piece && std::find(ids.begin(), ids.end(), piece->Id) != ids.end()) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

void DesignerJobRoom::SetAllFurnitureInteractable(bool value) {
    for (const auto& handle : furniture) {
        if (DesignerJobFurniture* piece = handle.Get()) {
            piece->SetInteractable(value);
        }
    }
}

void DesignerJobRoom::SetTargetFurnitureInteractable(bool value, const std::vector<engine::Handle<DesignerJobFurniture>>& targets) {
    for (const auto& handle : targets) {
        if (DesignerJobFurniture* piece = handle.Get()) {
            piece->SetInteractable(value);
        }
    }
}

void DesignerJobRoom::SetAllFurnitureIgnoreRaycast(bool value) {
    for (const auto& handle : furniture) {
        if (DesignerJobFurniture* piece = handle.Get()) {
            piece->SetIgnoreRaycast(value);
        }
    }
}

// The object is activated first, then set up by Init, and coloured last. A null record still shows
// the wall, but no colour is set on it and a warning is logged.
void DesignerJobRoom::ActiveDestructibleWall(DesignerColorData* colorData) {
    DesignerDestructibleWall* wall = destructibleWall.Get();
    if (!wall) {
        return;
    }
    wall->gameObject()->SetActive(true);
    wall->Init();
    if (colorData) {
        wall->SetWallColor(colorData->Color);
    } else {
        engine::Log::Warning("DesignerJobRoom " + std::to_string(roomId) + ": breakable wall shown without a colour");
    }
}

void DesignerJobRoom::InactiveDestructibleWall() {
    if (DesignerDestructibleWall* wall = destructibleWall.Get()) {
        wall->gameObject()->SetActive(false);
    }
}

bool DesignerJobRoom::HasWallToDestruct() const { return destructibleWall.Get() != nullptr; }

// False covers both an intact wall and no wall at all; HasWallToDestruct tells the two apart.
bool DesignerJobRoom::IsWallDestroyed() const {
    const DesignerDestructibleWall* wall = destructibleWall.Get();
    return wall && wall->IsDestroyed();
}

void DesignerJobRoom::SetDestructibleWallInteractable(bool value) {
    if (DesignerDestructibleWall* wall = destructibleWall.Get()) {
        wall->SetInteractable(value);
    }
}

void DesignerJobRoom::SetDestructibleWallHighlight(bool value) {
    if (DesignerDestructibleWall* wall = destructibleWall.Get()) {
        wall->SetHighlightEnabled(value);
    }
}


engine::GameObject* DesignerJobRoom::GetCamera(CameraType type) const {
    switch (type) {
    // This handle points to a Camera component where the other two point to game objects, so it is
    // tested before its object is taken.
    case CameraType::General: return generalCamera ? generalCamera->gameObject() : nullptr;
    case CameraType::Walls: return wallsCamera.Get();
    case CameraType::Floor: return floorCamera.Get();
    }
    // Reached by a number cast to CameraType that matches no case, such as 3; a camera that is
    // merely unset returns null above without a log line.
    engine::Log::Error("GetCamera: camera type " + std::to_string(static_cast<int>(type)) + " is not implemented");
    return nullptr;
}

// Switches one camera and leaves the others as they are, so going from one view to another takes
// two calls.
void DesignerJobRoom::SetCameraActive(CameraType type, bool value) {
    if (engine::GameObject* camera = GetCamera(type)) {
        camera->SetActive(value);
    }
}

std::shared_ptr<engine::Texture2D> DesignerJobRoom::GetRoomPicture() const {
    const glm::vec2 size = MainCanvasSize();
    // The size is cut to whole pixels before halving, and integer division drops the remainder: a
    // 1921 by 1081 canvas gives a 960 by 540 picture.
    return CaptureFromCamera::Capture(generalCamera.Get(), static_cast<int>(size.x) / 2, static_cast<int>(size.y) / 2);
}

// Compares RoomId alone, not roomType, and replaces the three lists, so running it again adds no
// duplicates. properWalls keeps the earlier walls until InitializeAsync runs again.
void DesignerJobRoom::FindAllParts() {
    walls.clear();
    floors.clear();
    for (DesignerJobRoomWall* wall : GetComponentsInChildren<DesignerJobRoomWall>(true)) {
        if (wall->RoomId == roomId) {
            walls.emplace_back(wall);
        }
    }
    for (DesignerJobRoomFloor* floor : GetComponentsInChildren<DesignerJobRoomFloor>(true)) {
        if (floor->RoomId == roomId) {
            floors.emplace_back(floor);
        }
    }
    furniture.clear();
    for (DesignerJobFurniture* piece : GetComponentsInChildren<DesignerJobFurniture>(true)) {
        if (piece->RoomId == roomId) {
            furniture.emplace_back(piece);
        }
    }
}

// Handles that no longer resolve take no number: a piece, a gone one and another piece give the
// Ids 0 and 1. Reordering the list and calling this again changes which piece an Id means.
void DesignerJobRoom::UpdateFurnitureIds() {
    int next = 0;
    for (const auto& handle : furniture) {
        if (DesignerJobFurniture* piece = handle.Get()) {
            piece->Id = next++;
        }
    }
}

} // namespace shopfloor
