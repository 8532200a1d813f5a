#pragma once
#include <string>
#include <vector>

#include "core/catalogue/ActionType.h"
#include "engine/content/DataAsset.h"

namespace engine {
struct Sprite;
}

namespace shopfloor {

// One context action: its localized name and the picture of its button.
class ActionData : public engine::DataAsset {
public:
    shopfloor::ActionType actionType = shopfloor::ActionType::PICK_UP;
    // A localization key.
    std::string actionName = "Pick up";
    engine::Sprite* buttonSprite = nullptr;

    shopfloor::ActionType ActionType() const { return actionType; }
    const std::string& ActionName() const { return actionName; }
    engine::Sprite* ButtonSprite() const { return buttonSprite; }
};

// The actions an object offers, as the shared authored assets (the HUD shows them in order).
using ActionList = std::vector<const ActionData*>;

} // namespace shopfloor
