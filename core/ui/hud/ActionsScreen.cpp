/*
 * Lays a list of actions over a fixed pool of buttons by index and switches the surplus buttons
 * off. A null list and an empty one differ: null hides the container and raises nothing, while an
 * empty list keeps the container active, turns the pool's buttons off and still raises
 * OnEveryShow.
 */
#include "core/ui/hud/ActionsScreen.h"

#include "core/ui/hud/ActionButton.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ActionsScreen>("ActionsScreen")
                              .Base<BaseUIScreen>()
                              .Field("ActionContainer", &ActionsScreen::ActionContainer)
                              .Field("ActionButtons", &ActionsScreen::ActionButtons)
                              .Field("EndDayAction", &ActionsScreen::EndDayAction)
                              .Method("ShowEndDay", &ActionsScreen::ShowEndDay);
} // namespace

void ActionsScreen::ShowActions(const ActionList* actions) {
    engine::GameObject* container = ActionContainer.Get();
    if (!actions) {
        if (container) {
            container->SetActive(false);
        }
        return;
    }
    if (container) {
        container->SetActive(true);
    }
    for (size_t i = 0; i < ActionButtons.size(); ++i) {
        ActionButton* button = ActionButtons[i].Get();
        // An unset pool slot uses up its index: the action at that position is not shown, and
        // later actions do not move up.
        if (!button) {
            continue;
        }
        // With 5 buttons and 3 actions, buttons 0 to 2 are filled and 3 and 4 go inactive. With 3
        // buttons and 5 actions, the last two actions get no button.
        if (i < actions->size()) {
            button->gameObject()->SetActive(true);
            button->Init((*actions)[i]);
        } else {
            button->gameObject()->SetActive(false);
        }
    }
    OnEveryShow.Raise();
}

void ActionsScreen::ShowEndDay(bool flag) {
    if (engine::GameObject* button = EndDayAction.Get()) {
        button->SetActive(flag);
    } else {
        engine::Log::Warning("ActionsScreen: no EndDayAction to show or hide");
    }
}

} // namespace shopfloor
