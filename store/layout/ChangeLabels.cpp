/*
 * Fills the three cash labels with two-decimal amounts and colours the one for the change being
 * given. SetReceivedAndChange starts a payment and stores the change due, against which each later
 * UpdateGiving call is judged.
 */
#include "store/layout/ChangeLabels.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ChangeLabels>("ChangeLabels")
                              .Field("Received", &ChangeLabels::Received)
                              .Field("Change", &ChangeLabels::Change)
                              .Field("Giving", &ChangeLabels::Giving)
                              .Field("wrongColor", &ChangeLabels::wrongColor)
                              .Field("okColor", &ChangeLabels::okColor);

std::string Money(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}
} // namespace

void ChangeLabels::SetReceivedAndChange(float received, float change) {
    if (engine::ui::Text* text = Received.Get()) {
        text->SetText(Money(received));
    }
    if (engine::ui::Text* text = Change.Get()) {
        text->SetText(Money(change));
    }
    requiredChange = change;
    // Comes after requiredChange is stored, because the colour is worked out from it. With no
    // change due, zero is already enough and the label starts in okColor.
    UpdateGiving(0.0f);
}

void ChangeLabels::UpdateGiving(float value) {
    engine::ui::Text* text = Giving.Get();
    if (!text) {
        return;
    }
    text->SetText(Money(value));
    // Green as soon as the counter would take it: at least the change due, within the tolerance.
    const bool short_ = value < requiredChange && std::fabs(value - requiredChange) >= Tolerance;
    // With 7.50 due, 7.49 is short, while 7.4995 is within the tolerance and passes, as does
    // 10.00.
    text->color = short_ ? wrongColor : okColor;
}

} // namespace shopfloor
