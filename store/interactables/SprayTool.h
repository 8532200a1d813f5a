#pragma once

#include "engine/core/Object.h"
#include "store/interactables/PlayerTool.h"

namespace engine {
class ParticleSystem;
} // namespace engine

namespace shopfloor {

// A spray: using it plays its particles.
class SprayTool : public PlayerTool {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ParticleSystem> particleSystem;

    void StartUseAnimation() override;
    void StopUseAnimation() override;
};

} // namespace shopfloor
