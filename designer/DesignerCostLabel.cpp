/*
 * Shows a booked amount as a coloured floating text and removes it when its drift ends. Init picks
 * the colour and writes the text; Start launches the move, whose completion destroys the whole
 * game object.
 */
#include "designer/DesignerCostLabel.h"

#include <algorithm>
#include <cstdio>

#include "core/Money.h"
#include "engine/content/Registration.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerCostLabel>("DesignerCostLabel")
                              .Field("moveOffset", &DesignerCostLabel::moveOffset)
                              .Field("moveDuration", &DesignerCostLabel::moveDuration)
                              .Field("text", &DesignerCostLabel::text)
                              .Field("goodColor", &DesignerCostLabel::goodColor)
                              .Field("defaultColor", &DesignerCostLabel::defaultColor)
                              .Field("badColor", &DesignerCostLabel::badColor);

// Clamping keeps each channel within 0 to 255, so two hex digits are enough and six plus the
// terminator fit FormatText's buffer. The cast drops the fraction: 0.5 gives 127.5, then 127,
// written 7F.
int Channel(float value) { return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f); }
} // namespace

std::string DesignerCostLabel::FormatText(const engine::Color& color, float value) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(color.r), Channel(color.g), Channel(color.b));
    return std::string("<color=#") + hex + ">" + (value > 0.0f ? "+" : "") + Money::FormatUpToCents(value) + "<sprite=0>";
}

void DesignerCostLabel::Init(float value) {
    const engine::Color& color = value > 0.0f ? goodColor : (value < 0.0f ? badColor : defaultColor);
    if (engine::ui::Text* label = text.Get()) {
        label->color = color;
        label->SetText(FormatText(color, value));
    }
}

void DesignerCostLabel::Start() {
    engine::GameObject* self = gameObject();
    // The target is worked out once from the position at Start, so the label must be placed before
    // then.
    engine::Tween::Move(transform(), transform()->position() + moveOffset, moveDuration).OnComplete([self] { engine::Destroy(self); });
}

} // namespace shopfloor
