#pragma once
// The shipped start scene with a large store written into its save through the real DataSaver and
// restored as the world build does it: shelving units (stocked or empty) and decorations from the
// shipped templates in a grid over the store's floor, paintings on its walls, product and furniture
// boxes on the floor in front of them. Shared by the furniture and the store navigation benches.
// FURNITURE_BENCH_LOG=1 shows the game's log.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Screen.h"
#include "store/PlayerObject.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/furniture/Furniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"

namespace furniture_bench {

// What the save holds besides the new player's own pieces (those count towards the totals).
struct Layout {
    int pieces = 300;        // shelving units, floor decorations and wall paintings together
    int shelfShare = 3;      // one piece in this many is a shelving unit
    int wallPieces = 60;     // of the pieces, paintings hung on the walls
    bool stocked = true;     // every shelf holds a line of 12 products (fewer where it has fewer spots)
    int cardboxes = 0;       // product and furniture boxes, half each
    // The floor pieces stand from here to the back wall; in front of them lie the boxes.
    float piecesFromZ = -5.2f;
};

// Catalogue ids of the shipped pieces and products used.
constexpr int kSmallShelf = 1;
constexpr int kLargeShelf = 2;
constexpr int kPlant = 20;
constexpr int kRug = 21;
constexpr int kPainting = 22;
constexpr int kLamp = 23;
constexpr int kBench = 24;
constexpr int kShelfProducts[] = {1, 2, 3, 6, 12, 19};

// The base store's floor inside its walls, less a margin.
constexpr float kMinX = -7.4f;
constexpr float kMaxX = 7.4f;
constexpr float kMinZ = -5.6f;
constexpr float kMaxZ = 5.4f;

struct Saved {
    int shelves = 0;
    int decorations = 0;
    int other = 0;
    int cardboxes = 0;
    int Pieces() const { return shelves + decorations + other; }
};

inline Saved CountSaved(shopfloor::DataSaver& saver) {
    Saved s;
    s.shelves = static_cast<int>(saver.LoadShelves().size());
    s.decorations = static_cast<int>(saver.DecorationsToLoad().size());
    s.other = static_cast<int>(saver.OtherFurnitureToLoad().size());
    s.cardboxes = static_cast<int>(saver.LoadCardboxes().size());
    return s;
}

// A painting's place on the walls: along the back, left, front and right walls in turn, facing
// into the store, two rows high.
inline shopfloor::DecorationDatabox WallPainting(int i, int count) {
    const int perRow = std::max(1, (count + 1) / 2);
    const float y = i < perRow ? 1.4f : 2.2f;
    const int k = i % perRow;
    const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(perRow); // 0..1 around the walls
    // Perimeter of 16 x 12: back 16, left 12, front 16, right 12 (56 in all).
    float along = t * 56.0f;
    glm::vec3 at;
    float yaw = 0.0f;
    if (along < 16.0f) {
        at = {-8.0f + along, y, 5.97f};
        yaw = 180.0f;
    } else if ((along -= 16.0f) < 12.0f) {
        at = {-7.97f, y, 6.0f - along};
        yaw = 90.0f;
    } else if ((along -= 12.0f) < 16.0f) {
        at = {8.0f - along, y, -5.97f};
        yaw = 0.0f;
    } else {
        along -= 16.0f;
        at = {7.97f, y, -6.0f + along};
        yaw = 270.0f;
    }
    return shopfloor::DecorationDatabox(-1, kPainting, at, {0.0f, yaw, 0.0f});
}

// Boxes as a player leaves them: resting on the floor in front of the pieces, two high,
// none inside what stands in the scene (checked against its colliders); half of them
// product boxes, half furniture boxes.
inline void AddCardboxes(std::vector<shopfloor::CardboxDatabox>& boxes, int count) {
    struct Kind {
        shopfloor::ProductType type;
        glm::vec3 size;
        float fromX, toX, step;
        int layers;
    };
    const Kind kinds[] = {{shopfloor::ProductType::StoreProduct, {0.6f, 0.4f, 0.5f}, -7.6f, -0.4f, 0.75f, 2},
                          {shopfloor::ProductType::Furniture, {0.9f, 0.7f, 0.9f}, 0.4f, 7.6f, 1.05f, 2}};
    for (int k = 0; k < 2; ++k) {
        const Kind& kind = kinds[k];
        int left = k == 0 ? count / 2 : count - count / 2;
        for (float z = kMinZ + 0.5f; z < -1.6f && left > 0; z += kind.step) {
            for (float x = kind.fromX + 0.5f * kind.step; x < kind.toX && left > 0; x += kind.step) {
                for (int layer = 0; layer < kind.layers && left > 0; ++layer) {
                    const glm::vec3 at(x, 0.005f + kind.size.y * (0.5f + static_cast<float>(layer)), z);
                    const glm::vec3 half = 0.5f * kind.size - glm::vec3(0.004f);
                    if (!engine::Physics::OverlapBox(at, half, glm::quat(1, 0, 0, 0), engine::Physics::AllLayers,
                                                     engine::QueryTriggerInteraction::Ignore)
                             .empty()) {
                        break; // nothing stands on a box that could not lie here
                    }
                    const bool furniture = kind.type == shopfloor::ProductType::Furniture;
                    const int id = furniture ? (left % 2 ? kSmallShelf : kPlant)
                                             : kShelfProducts[static_cast<size_t>(left) % std::size(kShelfProducts)];
                    boxes.emplace_back(kind.type, id, furniture ? 1 : 12, at.x, at.y, at.z, 0.0f, 0.0f, 0.0f);
                    --left;
                }
            }
        }
    }
}

// Writes the layout's records into the live save, less what the save holds already, and writes
// the save to the disk.
inline void WriteLayout(shopfloor::DataSaver& saver, const Layout& layout) {
    const Saved before = CountSaved(saver);
    const int floorPieces = std::max(0, layout.pieces - before.Pieces() - layout.wallPieces);
    const int walls = std::max(0, layout.pieces - before.Pieces() - floorPieces);
    const float width = kMaxX - kMinX;
    const float depth = kMaxZ - layout.piecesFromZ;
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(floorPieces * width / depth))));
    const int rows = std::max(1, (floorPieces + columns - 1) / columns);
    const int decorationKinds[] = {kPlant, kLamp, kBench, kPlant, kLamp, kRug};
    int decorationsMade = 0;
    for (int k = 0; k < floorPieces; ++k) {
        const int col = k % columns;
        const int row = k / columns;
        const glm::vec3 at(kMinX + width * (static_cast<float>(col) + 0.5f) / static_cast<float>(columns), 0.0f,
                           layout.piecesFromZ + depth * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows));
        if (k % layout.shelfShare == 0) {
            const int type = (k / layout.shelfShare) % 4 == 3 ? kLargeShelf : kSmallShelf;
            shopfloor::ShelfDatabox shelf(-1, type, at.x, at.y, at.z, 0.0f, 90.0f * static_cast<float>(row % 2), 0.0f);
            if (layout.stocked) {
                const int shelves = type == kLargeShelf ? 8 : 3;
                for (int s = 0; s < shelves; ++s) {
                    shelf.AddProduct(kShelfProducts[(k + s) % std::size(kShelfProducts)], 12, s);
                }
            }
            saver.SaveShelf(shelf, false);
        } else {
            const int type = decorationKinds[decorationsMade++ % std::size(decorationKinds)];
            const glm::vec3 turn(0.0f, 90.0f * static_cast<float>(col % 2), 0.0f);
            saver.SaveDecoration(shopfloor::DecorationDatabox(-1, type, at, turn), false);
        }
    }
    for (int i = 0; i < walls; ++i) {
        saver.SaveDecoration(WallPainting(i, walls), false);
    }
    std::vector<shopfloor::CardboxDatabox> boxes = saver.LoadCardboxes();
    AddCardboxes(boxes, layout.cardboxes - static_cast<int>(boxes.size()));
    saver.SaveCardboxes(boxes, false);
    saver.SaveData();
    engine::Files::FinishWrites();
}

// The world build's furniture and cardbox steps and its closing navigation rebuild. The build runs
// them a frame apart, each frame beginning with the physics sync.
inline void RestoreAsTheWorldBuildDoes() {
    shopfloor::FurnitureManager::Instance()->SpawnInitialFurniture();
    engine::Physics::SyncTransforms();
    shopfloor::Environment::Instance()->LoadCardboxes();
    engine::Physics::SyncTransforms();
    shopfloor::Environment::Instance()->Store->UpdateNavmesh();
}

class ShippedStore {
public:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("shopfloor-furniture-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    shopfloor::GameManager* manager = nullptr;
    shopfloor::DataSaver* saver = nullptr;
    shopfloor::Store* store = nullptr;
    std::string error;

    // The start scene of a new player, built; then the layout saved and, with restore, brought
    // back into the scene as the world build does (the new player's pieces come back twice).
    ShippedStore(const Layout& layout, bool restore) {
        engine::Log::SetStderr(std::getenv("FURNITURE_BENCH_LOG") != nullptr);
        std::filesystem::remove_all(root);
        engine::Platform::Reset();
        engine::Platform::SetDataDir(root / "data");
        engine::Platform::SetCloudDir(root / "cloud");
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
        engine::Platform::SetNetworkReachable(false);
        engine::Time::Reset();
        engine::Screen::Reset();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        world = std::make_unique<engine::World>();
        if (!engine::SceneManager::LoadScene("Start")) {
            error = "the start scene did not load";
            return;
        }
        manager = shopfloor::GameManager::Instance();
        if (!world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, 1.0f / 60.0f)) {
            error = "the world build did not finish";
            return;
        }
        manager->CofirmWelcomeMessage();
        world->Step(1.0f / 60.0f);
        saver = shopfloor::DataSaver::Instance();
        shopfloor::Environment* environment = shopfloor::Environment::Instance();
        store = environment ? environment->Store.Get() : nullptr;
        if (!saver || !store || !shopfloor::FurnitureManager::Instance()) {
            error = "the start scene has no save, store or furniture manager";
            return;
        }
        WriteLayout(*saver, layout);
        if (restore) {
            RestoreAsTheWorldBuildDoes();
            world->Step(1.0f / 60.0f);
        }
    }

    ~ShippedStore() {
        engine::Physics::SetAutoSimulation(true);
        world.reset();
        engine::Files::FinishWrites();
        engine::Platform::Reset();
        std::filesystem::remove_all(root);
    }

    shopfloor::PlayerObject* Player() const {
        shopfloor::PlayerManager* players = shopfloor::PlayerManager::Instance();
        return players ? players->PlayerObject() : nullptr;
    }

    int LivePieces() const { return static_cast<int>(engine::FindObjectsOfType<shopfloor::Furniture>(false).size()); }
    int LiveCardboxes() const {
        return static_cast<int>(engine::FindObjectsOfType<shopfloor::CardboxGeneral>(false).size());
    }
};

} // namespace furniture_bench
