#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The balance page of the order status screen: the reward, the three kinds of costs and what is
// left, each coloured by its sign.
class DesigningOrderBalance : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::GameObject> container;
    engine::Handle<engine::ui::Text> rewardText;
    engine::Handle<engine::ui::Text> paintsCosts;
    engine::Handle<engine::ui::Text> floorsCosts;
    engine::Handle<engine::ui::Text> furnitureCosts;
    engine::ui::Color goodColor{0.2f, 0.8f, 0.2f, 1.0f};
    engine::ui::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::ui::Color badColor{0.9f, 0.2f, 0.2f, 1.0f};
    engine::Handle<engine::ui::Text> totalIncomeText;

    void Show();
    void Hide();
    // "<color=#RRGGBB>" + sign when above 0 + the value to two decimals at most + "<sprite=0>".
    std::string FormatValue(float value) const;
};

} // namespace shopfloor
