#pragma once
#include <memory>
#include <string>
#include <tuple>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "core/FurnitureManager.h"
#include "core/behaviours/placement/SpecialSpace.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/furniture/Furniture.h"
#include "store/layout/Environment.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {

// A small room to place furniture in: a floor on layer 11, four walls on 12 (inner faces at
// x = ±4.9 and z = ±4.9, a door in each side wall), a shelf top on 20 (top face at y = 0.8), a ceiling on 21 (lower face at
// y = 3) and a reception zone on 22, with the environment's placing materials and the furniture
// manager. Physics steps at the fixed step, one per frame.
class FurnitureWorldTest : public StoreTest {
public:
    static constexpr float kWallFace = 4.9f;
    static constexpr float kShelfTop = 0.8f;
    static constexpr float kCeiling = 3.0f;
    static inline const glm::vec3 kZoneCentre{-2.5f, 1.0f, 2.5f};
    static inline const glm::vec3 kShelfCentre{2.5f, 0.4f, -2.5f};

    void SetUp() override {
        StoreTest::SetUp();
        savedZoneHooks = Furniture::ZoneHooks();
    }
    void TearDown() override {
        StoreTest::TearDown();
        Furniture::ZoneHooks() = savedZoneHooks;
    }

    void BuildRoom(const std::function<void()>& before = {}) {
        Build([&] {
            floor->SetLayer(Furniture::FloorLayer);
            // Walls reach below the floor so rays along the floor meet them. The left wall has a
            // door at 1 < z < 2, the right one at -2 < z < -1.
            for (const auto& [name, centre, size] :
                 {std::tuple{"WallLeftBack", glm::vec3(-5.0f, 1.4f, -2.0f), glm::vec3(0.2f, 3.2f, 6)},
                  std::tuple{"WallLeftFront", glm::vec3(-5.0f, 1.4f, 3.5f), glm::vec3(0.2f, 3.2f, 3)},
                  std::tuple{"WallRightBack", glm::vec3(5.0f, 1.4f, -3.5f), glm::vec3(0.2f, 3.2f, 3)},
                  std::tuple{"WallRightFront", glm::vec3(5.0f, 1.4f, 2.0f), glm::vec3(0.2f, 3.2f, 6)},
                  std::tuple{"WallBack", glm::vec3(0, 1.4f, -5.0f), glm::vec3(10, 3.2f, 0.2f)},
                  std::tuple{"WallFront", glm::vec3(0, 1.4f, 5.0f), glm::vec3(10, 3.2f, 0.2f)}}) {
                Solid(name, centre, size, Furniture::WallLayer);
            }
            Solid("ShelfTop", kShelfCentre, {1, 0.8f, 1}, 20);
            Solid("Ceiling", {0, kCeiling + 0.1f, 0}, {10, 0.2f, 10}, 21);
            engine::GameObject* zoneGo = Solid("ReceptionZone", kZoneCentre, {2, 2, 2}, Furniture::SpecialSpaceLayer);
            zoneGo->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
            zone = zoneGo->AddComponent<SpecialSpace>();
            zone->SpaceType = SpecialSpaceTypes::Reception;

            environment = world->CreateGameObject("Environment")->AddComponent<Environment>();
            environment->PlacingFurnitureMaterial = placingMaterial;
            environment->PlacingFailFurnitureMaterial = failMaterial;
            furnitureManager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
            if (before) {
                before();
            }
        });
    }

    // A piece with its pivot at the middle of its bottom: the model (a renderer) and a box collider
    // on a child, a nav obstacle, on the interaction layer.
    template <class T = Furniture>
    T* Piece(const std::string& name, glm::vec3 position, glm::vec3 size, uint32_t allowedPlacing,
             bool withCollider = true) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetPosition(position);
        engine::GameObject* model = world->CreateGameObject(name + "Model", go->transform());
        model->SetLayer(InteractionSystem::InteractionLayer);
        auto* renderer = model->AddComponent<engine::MeshRenderer>();
        renderer->localBounds = {glm::vec3(0, size.y / 2, 0), size / 2.0f};
        renderer->SetSharedMaterials({woodMaterial, woodMaterial});
        if (withCollider) {
            auto* box = model->AddComponent<engine::BoxCollider>();
            box->SetCenter({0, size.y / 2, 0});
            box->SetSize(size);
        }
        model->AddComponent<engine::NavMeshObstacle>()->size = size;
        auto* piece = go->AddComponent<T>();
        piece->AllowedPlacing = allowedPlacing;
        piece->defaultAction = ActionType::MOVE;
        piece->ToOutline = renderer;
        return piece;
    }

    static engine::Renderer* Model(Furniture* piece) {
        return piece->transform()->GetChild(0)->gameObject()->GetComponent<engine::Renderer>();
    }
    static bool ShowsOnly(Furniture* piece, const std::shared_ptr<engine::Material>& material) {
        for (const auto& m : Model(piece)->sharedMaterials()) {
            if (m != material) {
                return false;
            }
        }
        return !Model(piece)->sharedMaterials().empty();
    }
    static float Yaw(const Furniture* piece) {
        const glm::vec3 f = piece->transform()->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    std::shared_ptr<engine::Material> woodMaterial = std::make_shared<engine::Material>("Wood");
    std::shared_ptr<engine::Material> placingMaterial = std::make_shared<engine::Material>("PlacingFurniture");
    std::shared_ptr<engine::Material> failMaterial = std::make_shared<engine::Material>("PlacingFail");
    FurnitureZoneHooks savedZoneHooks;
    SpecialSpace* zone = nullptr;
    Environment* environment = nullptr;
    FurnitureManager* furnitureManager = nullptr;
};

} // namespace shopfloor::testing
