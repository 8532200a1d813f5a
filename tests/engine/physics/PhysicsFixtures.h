/*
 * Builds small physics scenes for the tests and steps them. The helpers create an object in the
 * caller's world, place it, add its collider and return a plain pointer to it. Objects made
 * without a Rigidbody are static unless a parent carries one. The functions are inline because
 * several test files include this header.
 */
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// The size is given as full edge lengths, unlike the half extents that box queries take. The
// position is in world space even when a parent is given.
inline engine::GameObject* Box(engine::World& world, const std::string& name, const glm::vec3& position,
                               const glm::vec3& size, int layer = 0, bool trigger = false,
                               engine::Transform* parent = nullptr) {
    engine::GameObject* go = world.CreateGameObject(name, parent);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
}

inline engine::GameObject* Sphere(engine::World& world, const std::string& name, const glm::vec3& position,
                                  float radius, int layer = 0) {
    engine::GameObject* go = world.CreateGameObject(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    return go;
}

// A box that falls: the body goes on first, so the collider joins it straight away.
inline engine::GameObject* DynamicBox(engine::World& world, const std::string& name, const glm::vec3& position,
                                      const glm::vec3& size, float mass = 1.0f) {
    engine::GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    go->AddComponent<engine::Rigidbody>()->mass = mass;
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

inline engine::GameObject* Floor(engine::World& world, float top = 0.0f) {
    // The centre lies half the thickness below the requested top: with top 0 the slab spans y -1
    // to 0.
    return Box(world, "Floor", glm::vec3(0, top - 0.5f, 0), glm::vec3(40, 1, 40));
}

// Steps whole fixed steps of the default 0.02 s.
inline void StepFixed(engine::World& world, int steps) {
    for (int i = 0; i < steps; ++i) {
        // Each fixed step is its own frame, so 10 steps advance the world by 0.2 s.
        world.Step(engine::Time::fixedDeltaTime);
    }
}

} // namespace physics_test
