/*
 * Fills the balance page with the visit's money figures as rich text. Show turns the container on,
 * takes one balance sheet from the job manager and passes each figure through FormatValue to its
 * label. FormatValue rounds first, then picks the colour and plus sign from the rounded number.
 * Nothing here listens for changes, so the figures stay as they were until Show runs again.
 */
#include "designer/DesigningOrderBalance.h"

#include <cmath>
#include <cstdio>

#include "core/Money.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningOrderBalance>("DesigningOrderBalance")
                              .Field("container", &DesigningOrderBalance::container)
                              .Field("rewardText", &DesigningOrderBalance::rewardText)
                              .Field("paintsCosts", &DesigningOrderBalance::paintsCosts)
                              .Field("floorsCosts", &DesigningOrderBalance::floorsCosts)
                              .Field("furnitureCosts", &DesigningOrderBalance::furnitureCosts)
                              .Field("goodColor", &DesigningOrderBalance::goodColor)
                              .Field("defaultColor", &DesigningOrderBalance::defaultColor)
                              .Field("badColor", &DesigningOrderBalance::badColor)
                              .Field("totalIncomeText", &DesigningOrderBalance::totalIncomeText);

// The negated test also catches NaN, whose conversion to int would be undefined. The fraction is
// cut off, not rounded: 0.5 gives 127.5 and so 127.
int Channel(float value) {
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

void Write(const engine::Handle<engine::ui::Text>& label, const std::string& value) {
    if (label) {
        label->SetText(value);
    }
}
} // namespace

std::string DesigningOrderBalance::FormatValue(float value) const {
    // Sign and colour follow the value as written: 0.001 reads "0" in the plain colour, never "+0".
    float shown = Money::RoundCentsHalfToEven(value);
    // Infinity and NaN are written as a plain 0.
    if (!std::isfinite(shown)) {
        shown = 0.0f;
    }
    const engine::ui::Color& color = shown > 0.0f ? goodColor : shown < 0.0f ? badColor : defaultColor;
    // Six hex digits and the terminator take 7 bytes; Channel's range of 0 to 255 keeps each
    // channel at two digits.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(color.r), Channel(color.g), Channel(color.b));
    std::string text = "<color=#";
    text += hex;
    text += ">";
    if (shown > 0.0f) {
        text += "+";
    }
    text += Money::FormatUpToCents(shown);
    text += "<sprite=0>";
    return text;
}

void DesigningOrderBalance::Show() {
    if (container) {
        container->SetActive(true);
    }
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    // Without a manager the page shows a default-built sheet. Signs are passed on as the sheet
    // holds them, so a cost gets badColor only if it is stored below zero.
    const DesignerJobManager::BalanceSheet sheet = manager ? manager->GetBalanceSheet() : DesignerJobManager::BalanceSheet{};
    Write(rewardText, FormatValue(sheet.reward));
    Write(paintsCosts, FormatValue(sheet.paintWallsCosts));
    Write(floorsCosts, FormatValue(sheet.changeFloorsCosts));
    Write(furnitureCosts, FormatValue(sheet.newFurnitureCosts));
    Write(totalIncomeText, FormatValue(sheet.balance));
}

void DesigningOrderBalance::Hide() {
    if (container) {
        container->SetActive(false);
    }
}

} // namespace shopfloor
