/*
 * Keeps one spawned projectile copy in a slot. SpawnProjectile replaces the copy and remembers it
 * in the projectile handle, and DisplayProjectile shows or hides what that handle points to, so a
 * spawn has to come first.
 */
#include "store/interactables/ProjectileController.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ProjectileController>("ProjectileController")
                              .Field("projectileSlot", &ProjectileController::projectileSlot)
                              .Field("projectilePrefab", &ProjectileController::projectilePrefab)
                              .Method("SpawnProjectile", &ProjectileController::SpawnProjectile)
                              .Method("DisplayProjectile", &ProjectileController::DisplayProjectile);
} // namespace

void ProjectileController::SpawnProjectile() {
    // Checked before the old copy is destroyed, so a missing template or slot leaves the present
    // projectile in place.
    if (!projectilePrefab || !projectileSlot.Get()) {
        engine::Log::Warning("ProjectileController '" + name() + "': no projectile template or slot");
        return;
    }
    // The slot holds one projectile: an earlier copy would stay behind out of reach.
    if (engine::GameObject* old = projectile.Get()) {
        engine::Destroy(old);
    }
    projectile = engine::Instantiate(projectilePrefab, projectileSlot.Get());
}

void ProjectileController::DisplayProjectile(bool state) {
    // Before the first spawn, or once the copy has been destroyed elsewhere, the handle is empty
    // and the call does nothing.
    if (engine::GameObject* copy = projectile.Get()) {
        copy->SetActive(state);
    }
}

} // namespace shopfloor
