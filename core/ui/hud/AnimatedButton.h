#pragma once
#include <glm/vec3.hpp>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
class ScrollRect;
}

namespace shopfloor {

// A standard button that shrinks while pressed and springs back with a punch when released; its
// click is raised only when that animation ends. Drags go on to the scroll view among its
// parents, and a press that scrolled the list does not click.
class AnimatedButton : public engine::ui::Button,
                       public engine::ui::IBeginDragHandler,
                       public engine::ui::IDragHandler,
                       public engine::ui::IEndDragHandler {
public:
    static constexpr float PressedScale = 0.75f;
    static constexpr float ScaleDuration = 0.05f;
    static constexpr float PunchStrength = 0.15f;
    static constexpr float PunchDuration = 0.05f;
    static constexpr int PunchVibrato = 10;
    static constexpr float PunchElasticity = 1.0f;

    // The scroll view the current drag goes to, found when it begins.
    engine::Handle<engine::ui::ScrollRect> _objectScrollRect;
    // Authored; not read.
    bool _isBackButton = false;
    // A release animation is running; further presses are ignored.
    bool _wasClicked = false;
    // The current press turned into a drag of the scroll view; the next click is swallowed.
    bool _isDragging = false;
    // The local scale when the button was created.
    glm::vec3 _baseButtonScale{1.0f};

    void Awake() override;
    // A disable kills the release animation, so the button goes back to idle at its own size.
    void OnDisable() override;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    // The click comes from HandleClick at the end of the release animation instead.
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    // The end of a press: clicks unless the press was a drag.
    void HandleClick();

    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
};

} // namespace shopfloor
