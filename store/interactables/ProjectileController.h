#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

namespace shopfloor {

// Holds a projectile model in its slot: spawns a copy of the template there, shows or hides it.
class ProjectileController : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> projectileSlot;
    engine::Template* projectilePrefab = nullptr;

    // ---- State ------------------------------------------------------------------------------
    // The copy in the slot.
    engine::Handle<engine::GameObject> projectile;

    void SpawnProjectile();
    void DisplayProjectile(bool state);
};

} // namespace shopfloor
