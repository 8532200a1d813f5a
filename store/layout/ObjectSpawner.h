#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace engine {
class SphereCollider;
class Template;
class Transform;
} // namespace engine

namespace shopfloor {

// A spawn area: objects are dropped at random points of its spheres, and relocated objects go to
// a random point of its safe box. Every started spawner is listed, in start order.
class ObjectSpawner : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::SphereCollider>> SpawnColliders;
    // Opposite corners of the safe box.
    engine::Handle<engine::Transform> SaveAreaLeft;
    engine::Handle<engine::Transform> SaveAreaRight;

    void Start() override;
    void OnDestroy() override;

    // At a random point of a random sphere, under the spawner.
    engine::GameObject* SpawnObject(engine::Template* prefab);
    // At the point, under the parent (the spawner without one), keeping the world position.
    engine::GameObject* SpawnObject(engine::Template* prefab, glm::vec3 point, engine::Transform* parent);
    glm::vec3 GetSaveAreaPosition();
    // A uniform point of the sphere; the spawner's own position without spheres.
    glm::vec3 RandomSpawnPoint();

    // The spawner nearest the player (the first started of equally near ones); none without any.
    static ObjectSpawner* GetPlayerClosestSpawner();
    // Started spawners, in start order.
    static const std::vector<ObjectSpawner*>& Spawners();
    // Forgets every spawner (tests, between worlds).
    static void ClearSpawners();

private:
    static std::vector<ObjectSpawner*>& spawners();
    bool registered_ = false;
};

} // namespace shopfloor
