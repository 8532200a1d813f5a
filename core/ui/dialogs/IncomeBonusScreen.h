#pragma once
#include "core/ui/BaseUIScreen.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The income-bonus offer: a small bonus for free or a larger one for premium currency.
class IncomeBonusScreen : public BaseUIScreen {
public:
    // Shows the premium price.
    engine::Handle<engine::ui::Text> _premiumBonusCostText;

    void Show() override;
    // The free button.
    void OnFreeBonusClicked();
    // The premium button: taken only when the premium is there.
    void OnPremiumBonusClicked();
};

} // namespace shopfloor
