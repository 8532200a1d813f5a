#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The floating label of a booked cost: coloured by its sign, it drifts away and removes itself.
class DesignerCostLabel : public engine::Behaviour {
public:
    glm::vec3 moveOffset{0.0f};
    float moveDuration = 1.0f;
    engine::Handle<engine::ui::Text> text;
    engine::Color goodColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color badColor{1.0f, 0.0f, 0.0f, 1.0f};

    // Gains in the good colour with a "+", costs in the bad one, 0 in the default one.
    void Init(float value);
    void Start() override;

    // "<color=#RRGGBB>" ... "<sprite=0>"; each channel times 255, truncated.
    static std::string FormatText(const engine::Color& color, float value);
};

} // namespace shopfloor
