#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace shopfloor {

// The look-drag area of the HUD: turns a finger's drag into a look input, scaled by the screen
// height so a drag across the whole screen turns the same on every device.
class ControllerRotationAreaUI : public engine::Behaviour, public engine::ui::IDragHandler {
public:
    // Screen height in pixels the drags are scaled by; 480 when the screen reports none.
    static inline float RectHeight = 480.0f;
    static inline float ScaleFactor = 300.0f;
    // The scaled drag. Subscribers: the player input system and the controls lesson.
    static inline engine::Event<glm::vec2> e_OnPlayerRotationControllerDrag;

    // Extra scale of this area.
    float multiplier = 1.0f;

    // Takes the screen height; every area writes the one shared value.
    void Start() override;
    // A drag notification with the pointer's movement in pixels since the previous one.
    void OnDrag(glm::vec2 delta);
    // The widget layer's drag notification.
    void OnDrag(engine::ui::PointerEventData& e) override;
};

} // namespace shopfloor
