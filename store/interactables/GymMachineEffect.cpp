/*
 * Switches one authored group of objects and particle systems on or off in a single call, skipping
 * handles that resolve to nothing. SetEffectActive does not read Type, so Dirty and Broke groups
 * behave alike and choosing the group is left to the caller.
 */
#include "store/interactables/GymMachineEffect.h"

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace shopfloor {

namespace {
// Ties each name to its enum value for the Type field; a new enumerator needs its own pair here.
const bool effectTypes = engine::RegisterEnum<GymMachineEffectType>(
    "GymMachineEffectType", {{"Dirty", GymMachineEffectType::Dirty}, {"Broke", GymMachineEffectType::Broke}});

const auto registration = engine::RegisterComponent<GymMachineEffect>("GymMachineEffect")
                              .Field("Type", &GymMachineEffect::Type)
                              .Field("gameObjects", &GymMachineEffect::gameObjects)
                              .Field("particleSystems", &GymMachineEffect::particleSystems)
                              .Method("SetEffectActive", &GymMachineEffect::SetEffectActive);
} // namespace

void GymMachineEffect::SetEffectActive(bool value) {
    for (const auto& handle : gameObjects) {
        if (engine::GameObject* go = handle.Get()) {
            go->SetActive(value);
        }
    }
    for (const auto& handle : particleSystems) {
        if (engine::ParticleSystem* particles = handle.Get()) {
            if (value) {
                particles->Play();
            } else {
                particles->Stop();
            }
        }
    }
}

} // namespace shopfloor
