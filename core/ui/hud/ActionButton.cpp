/*
 * Fills a button from an action and forwards its press. Init swaps the localized entry behind the
 * label and sets the sprite; from then on the entry's callback rewrites the label through
 * ChangedValue. PerformAction reads the stored action, passes its type to InteractionSystem and
 * then raises the shared Clicked event. The stored pointer is not owned, so the action data has to
 * outlive its use here.
 */
#include "core/ui/hud/ActionButton.h"

#include <typeindex>

#include "core/LocalizationManager.h"
#include "core/catalogue/ActionData.h"
#include "engine/content/Registration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ActionButton>("ActionButton")
                              .Field("ActionName", &ActionButton::ActionName)
                              .Field("background", &ActionButton::background)
                              .Method("PerformAction", &ActionButton::PerformAction);
} // namespace

// Searches the registered enum values for a matching number. A type or value the registry does not
// know comes back as its number, so 42 without an entry gives "42" and the log line stays usable.
std::string ActionButton::ActionTypeName(shopfloor::ActionType type) {
    const auto value = static_cast<int64_t>(type);
    if (const engine::EnumInfo* info = engine::TypeRegistry::FindEnum(std::type_index(typeid(shopfloor::ActionType)))) {
        for (const auto& [name, v] : info->values) {
            if (v == value) {
                return name;
            }
        }
    }
    return std::to_string(value);
}

// Unbinds before freeing the entry, since the token only has meaning for the entry that issued it.
// Calling it with nothing bound is harmless, which lets Init and OnDestroy both call it
// unconditionally.
void ActionButton::DropLocalizedAction() {
    if (localizedAction) {
        localizedAction->Unbind(labelToken_);
        localizedAction.reset();
    }
    labelToken_ = 0;
}

void ActionButton::Init(const ActionData* action) {
    currentAction_ = action;
    // Has to come before the new entry is made: labelToken_ holds one token, and overwriting it
    // would lose the means to unbind the old callback.
    DropLocalizedAction();
    if (!action) {
        engine::Log::Warning("ActionButton " + gameObject()->name + ": no action to show");
        // Without an action the label and picture are blanked, so a reused button does not keep
        // showing the previous one.
        ChangedValue("");
        if (engine::ui::Image* image = background.Get()) {
            image->sprite = nullptr;
        }
        return;
    }
    localizedAction = std::make_unique<engine::LocalizedString>(LocalizationManager::LocalizationTable, action->actionName);
    labelToken_ = localizedAction->Bind([this](const std::string& text) { ChangedValue(text); });
    // Writes the current text at once, so the label does not depend on when the binding first
    // reports.
    ChangedValue(localizedAction->GetLocalizedString());
    if (engine::ui::Image* image = background.Get()) {
        image->sprite = action->buttonSprite;
    }
}

void ActionButton::ChangedValue(const std::string& text) {
    if (engine::ui::Text* label = ActionName.Get()) {
        label->text = text;
    }
}

void ActionButton::PerformAction() {
    if (!currentAction_) {
        engine::Log::Warning("ActionButton " + gameObject()->name + ": pressed without an action");
        return;
    }
    // Copied before the calls below, because performing the action may lead to another Init that
    // changes currentAction_. Clicked then still reports the type that was pressed.
    const shopfloor::ActionType type = currentAction_->actionType;
    engine::Log::Info("PRessed action " + ActionTypeName(type));
    if (InteractionSystem* interaction = InteractionSystem::Instance()) {
        interaction->PerformAction(type);
    } else {
        engine::Log::Warning("ActionButton: no InteractionSystem to perform " + ActionTypeName(type));
    }
    Clicked.Raise(type);
}

// The bound callback captures this, so it must be gone before the button is.
void ActionButton::OnDestroy() { DropLocalizedAction(); }

} // namespace shopfloor
