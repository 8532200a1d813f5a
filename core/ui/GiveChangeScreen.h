#pragma once
#include "core/ui/BaseUIScreen.h"

namespace engine {
class Template;
}
namespace engine::ui {
class Text;
}

namespace shopfloor {

// The row of coin and bill buttons with which the player hands back the change of a cash payment
// at the counter the player serves; it closes once the counter accepts the change.
class GiveChangeScreen : public BaseUIScreen {
public:
    void Show() override;
    // Takes back all the change given.
    void ResetChange();
    void CofirmChange();
};

// One coin or bill: a value in dollars for a bill, in cents for a coin.
class ChangeButton : public engine::Behaviour {
public:
    int ChangeVal = 0;
    bool Dollars = true;
    engine::Handle<engine::ui::Text> Label;
    const engine::Template* MoneyPrefab = nullptr;

    void Start() override;
    float GetChangeValue() const;
    void GiveChange();
};

} // namespace shopfloor
