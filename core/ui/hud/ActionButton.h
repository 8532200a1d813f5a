#pragma once
#include <memory>
#include <string>

#include "core/catalogue/ActionType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/localization/LocalizedString.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace shopfloor {

class ActionData;

// One context-action button of the HUD: shows an action's name in the current language and its
// picture, and hands a press to the interaction system.
class ActionButton : public engine::Behaviour {
public:
    // Raised after every press, with the pressed action's type.
    static inline engine::Event<shopfloor::ActionType> Clicked;

    engine::Handle<engine::ui::Text> ActionName;
    // Shows the action's button sprite.
    engine::Handle<engine::ui::Image> background;
    // The action name's entry of the game's string table; the label follows its text.
    std::unique_ptr<engine::LocalizedString> localizedAction;

    // The action the button stands for; null before the first Init.
    const ActionData* CurrentAction() const { return currentAction_; }

    // Binds the button to an action. The previous action's entry stops reaching the label.
    void Init(const ActionData* action);
    // The label's text (the handler of the localized entry).
    void ChangedValue(const std::string& text);
    // The button's click, bound in the scene.
    void PerformAction();

    void OnDestroy() override;

    // The authored name of an action type ("PICK_UP"), as the log lines print it.
    static std::string ActionTypeName(shopfloor::ActionType type);

private:
    void DropLocalizedAction();

    const ActionData* currentAction_ = nullptr;
    engine::LocalizedString::Token labelToken_ = 0;
};

} // namespace shopfloor
