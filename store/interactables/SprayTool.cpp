/*
 * Plays and stops a particle system as the tool's use animation. PlayerTool calls StopUseAnimation
 * on enable, so the spray is stopped whenever its object comes on; without a particle system both
 * calls do nothing.
 */
#include "store/interactables/SprayTool.h"

#include "engine/content/Registration.h"
#include "engine/render/ParticleSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<SprayTool>("SprayTool")
                              .Base<PlayerTool>()
                              .Field("particleSystem", &SprayTool::particleSystem);
} // namespace

void SprayTool::StartUseAnimation() {
    if (engine::ParticleSystem* particles = particleSystem.Get()) {
        particles->Play();
    }
}

void SprayTool::StopUseAnimation() {
    if (engine::ParticleSystem* particles = particleSystem.Get()) {
        particles->Stop();
    }
}

} // namespace shopfloor
