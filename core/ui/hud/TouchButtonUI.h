#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace shopfloor {

// A widget that only knows whether a pointer is pressed on it.
class TouchButtonUI : public engine::Behaviour,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
public:
    bool IsTouched() const { return isTouched_; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

private:
    bool isTouched_ = false;
};

} // namespace shopfloor
