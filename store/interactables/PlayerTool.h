#pragma once

#include "engine/core/Component.h"

namespace shopfloor {

// A hand-held tool the authored scene drives (controls, animations, events): it starts and stops
// its use animation, and is always at rest when its object comes on.
class PlayerTool : public engine::Behaviour {
public:
    // Switches the tool's object on or off.
    void SetToolActive(bool value);
    virtual void StartUseAnimation() = 0;
    virtual void StopUseAnimation() = 0;

    void OnEnable() override;
};

} // namespace shopfloor
