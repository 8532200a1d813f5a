#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "store/interactables/PlayerTool.h"

namespace engine {
class Transform;
} // namespace engine

namespace shopfloor {

// A wrench: using it swings its pivot there and back until stopped.
class WrenchTool : public PlayerTool {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> pivot;
    // The swing's far end, Euler degrees of the pivot's local rotation.
    glm::vec3 rotateVector{0.0f};
    // Seconds of one half swing.
    float duration = 0.5f;

    void StartUseAnimation() override;
    // Ends the swing and puts the pivot back at rest.
    void StopUseAnimation() override;
};

} // namespace shopfloor
