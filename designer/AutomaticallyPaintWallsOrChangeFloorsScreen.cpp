/*
 * Shows an offer with two ways to accept it and passes each button press to a callback from the
 * context. The context has to be set before Show, which copies its text and price into the labels;
 * the callbacks are read only when a button is pressed.
 */
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"

#include <string>

#include "engine/content/Registration.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<AutomaticallyPaintWallsOrChangeFloorsScreen>("AutomaticallyPaintWallsOrChangeFloorsScreen")
        .Base<BaseUIScreen>()
        .Field("text", &AutomaticallyPaintWallsOrChangeFloorsScreen::text)
        .Field("premiumPriceText", &AutomaticallyPaintWallsOrChangeFloorsScreen::premiumPriceText)
        .Field("ToShift", &AutomaticallyPaintWallsOrChangeFloorsScreen::ToShift)
        .Method("OnPremiumButtonClick", &AutomaticallyPaintWallsOrChangeFloorsScreen::OnPremiumButtonClick)
        .Method("OnAdButtonClick", &AutomaticallyPaintWallsOrChangeFloorsScreen::OnAdButtonClick);
} // namespace

// Replaces the whole context. Labels already on display keep their old text until the next Show,
// while the buttons use the new callbacks at once.
void AutomaticallyPaintWallsOrChangeFloorsScreen::SetContext(const Context& c) { context = c; }

bool AutomaticallyPaintWallsOrChangeFloorsScreen::IsAboutWalls() const { return context.IsWalls; }

void AutomaticallyPaintWallsOrChangeFloorsScreen::Show() {
    BaseUIScreen::Show();
    if (text) {
        text->SetText(context.Text);
    }
    if (premiumPriceText) {
        // The price follows an inline sprite tag, so a price of 50 gives "<sprite=1> 50".
        premiumPriceText->SetText("<sprite=1> " + std::to_string(context.PremiumPrice));
    }
}

void AutomaticallyPaintWallsOrChangeFloorsScreen::OnPremiumButtonClick() {
    // A copy: the action may hide the screen and refill the context.
    if (const std::function<void()> action = context.OnPremiumClick) {
        action();
    }
}

void AutomaticallyPaintWallsOrChangeFloorsScreen::OnAdButtonClick() {
    // Copied for the same reason as the premium action; with no callback set, the press does
    // nothing.
    if (const std::function<void()> action = context.OnAdClick) {
        action();
    }
}

} // namespace shopfloor
