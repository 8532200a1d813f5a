#pragma once
#include <vector>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Graphic;
}

namespace shopfloor {

// Recolours a graphic with one of its authored colours, for authored events.
class SetColorGraphic : public engine::Behaviour {
public:
    std::vector<engine::Color> colors;
    engine::Handle<engine::ui::Graphic> graphic;

    void Awake() override;
    void SetColor(int index);
};

} // namespace shopfloor
