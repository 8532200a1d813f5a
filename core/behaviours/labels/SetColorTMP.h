#pragma once
#include <vector>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// Recolours a text with one of its authored colours, for authored events.
class SetColorTMP : public engine::Behaviour {
public:
    std::vector<engine::Color> colors;
    engine::Handle<engine::ui::Text> text;

    void Awake() override;
    void SetColor(int index);
};

} // namespace shopfloor
