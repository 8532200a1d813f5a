#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {

// Clips the widgets below it to its rectangle: outside it they take no pointer hits (the
// viewport of a scroll view).
class RectMask2D : public Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine::ui
