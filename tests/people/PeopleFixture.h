#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Animation.h"
#include "people/walking/ClientModel.h"
#include "people/walking/WalkingClient.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {

// The store test world with a walkable floor: the store floor (x and z in [-20, 20], top at 0)
// with a real navigation surface built over it, and a wall across it at z = 12 that cuts off a
// back room (z beyond 12.2) no character of the main floor can reach. Characters are built in
// code: agent, walker, an animated model with the game's clips, and a body collider.
class PeopleTest : public StoreTest {
public:
    static constexpr float kBackWallZ = 12.0f;
    static constexpr float kFloorEdge = 20.0f;
    // A point on the back room's floor.
    static constexpr glm::vec3 kBackRoom{0.0f, 0.0f, 16.0f};
    // The clips of a character in their fixed order (walk, idle, buy, give money), then the named ones.
    static constexpr const char* kClips[] = {"walk", "idle", "buy", "give money", "Sitting Idle", "defeated", "victory", "sad"};

    void SetUp() override {
        StoreTest::SetUp();
        engine::Random::InitState(13);
    }

    // Builds the store floor, the back wall and the navigation surface; `before` runs inside the
    // creation batch (add shelves, counters, ... there). The mesh is built once everything is up.
    void Build(const std::function<void()>& before = {}) {
        StoreTest::Build([&] {
            backWall = Solid("BackWall", {0, 1.25f, kBackWallZ}, {42, 2.5f, 0.4f}, 12);
            surface = world->CreateGameObject("NavMeshSurface")->AddComponent<engine::NavMeshSurface>();
            surface->buildThreads = 2;
            if (before) {
                before();
            }
        });
        BuildNavigation();
    }

    // Builds the mesh anew, after furniture came or went.
    void BuildNavigation() { ASSERT_TRUE(surface->BuildNavMesh()); }

    // A character standing at `pos` (put on the mesh by its agent).
    engine::GameObject* MakeCharacter(glm::vec3 pos, const std::string& name = {}) {
        engine::GameObject* go = world->CreateGameObject(name.empty() ? "Client" + std::to_string(++characters) : name);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::NavMeshAgent>();
        go->AddComponent<WalkingClient>();

        engine::GameObject* model = world->CreateGameObject("Model", go->transform());
        engine::GameObject* arm = world->CreateGameObject("Arm", model->transform());
        arm->transform()->SetLocalPosition({0.25f, 1.3f, 0});
        engine::GameObject* headGo = world->CreateGameObject("Head", model->transform());
        headGo->transform()->SetLocalPosition({0, 1.65f, 0});
        engine::GameObject* bag = world->CreateGameObject("ShoppingBag", arm->transform());
        auto* animation = model->AddComponent<engine::Animation>();
        for (const char* clip : kClips) {
            animation->AddClip(Clip(clip));
        }
        auto* clientModel = model->AddComponent<ClientModel>();
        clientModel->head = headGo->transform();
        clientModel->ShoppingBag = bag;

        // A trigger, so that a standing character never cuts into a mesh built around it.
        engine::GameObject* body = world->CreateGameObject("Body", go->transform());
        auto* capsule = body->AddComponent<engine::CapsuleCollider>();
        capsule->SetIsTrigger(true);
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        return go;
    }

    // A 1.5 s keyframe clip swinging the arm; the walk, the idle and the sitting loop.
    static std::shared_ptr<engine::AnimationClip> Clip(const std::string& name) {
        const bool loops = name == "walk" || name == "idle" || name == "Sitting Idle";
        const nlohmann::json json = {
            {"name", name},
            {"length", 1.5},
            {"wrapMode", loops ? "Loop" : "Once"},
            {"curves", {{{"path", "Arm"}, {"property", "localEulerAngles"}, {"x", {{0, 0}, {0.75, 30}, {1.5, 0}}}}}}};
        return engine::AnimationClip::FromJson(json, "people fixture");
    }

    static WalkingClient* Walker(engine::GameObject* character) { return character->GetComponent<WalkingClient>(); }
    static ClientModel* Model(engine::GameObject* character) {
        return character->GetComponentInChildren<ClientModel>(true);
    }
    static engine::NavMeshAgent* AgentOf(engine::GameObject* character) {
        return character->GetComponent<engine::NavMeshAgent>();
    }

    void StepSeconds(float seconds) { Seconds(seconds); }
    // Frames until the predicate holds, at most `seconds` of them; true when it held.
    bool StepUntil(const std::function<bool()>& predicate, float seconds) {
        return world->StepUntil(predicate, static_cast<int>(seconds / kFrame) + 1, kFrame);
    }

    // Distance on the floor plane.
    static float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

    engine::NavMeshSurface* surface = nullptr;
    engine::GameObject* backWall = nullptr;
    int characters = 0;
};

} // namespace shopfloor::testing
