#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace shopfloor {

enum class GymMachineEffectType { Dirty = 0, Broke = 1 };

// One group of a gym machine's effects (its dirt, or its breakdown), switched together.
class GymMachineEffect : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    GymMachineEffectType Type = GymMachineEffectType::Dirty;
    std::vector<engine::Handle<engine::GameObject>> gameObjects;
    std::vector<engine::Handle<engine::ParticleSystem>> particleSystems;

    // The objects take the state; the particles play while on and stop while off.
    void SetEffectActive(bool value);
};

} // namespace shopfloor
