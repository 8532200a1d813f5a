#pragma once
#include <vector>

#include "core/catalogue/ActionData.h"
#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"

namespace shopfloor {

class ActionButton;

// The in-game HUD screen: a pool of context-action buttons and the end-day button.
class ActionsScreen : public BaseUIScreen {
public:
    // Raised after every ShowActions that had a list.
    static inline engine::Event<> OnEveryShow;

    // Parent of the action buttons; inactive when no actions are offered.
    engine::Handle<engine::GameObject> ActionContainer;
    // The authored pool, used in order.
    std::vector<engine::Handle<ActionButton>> ActionButtons;
    // The end-day button.
    engine::Handle<engine::GameObject> EndDayAction;

    // The actions as buttons in list order, as many as the pool holds; null hides the container
    // and leaves the buttons as they are.
    void ShowActions(const ActionList* actions);
    void ShowEndDay(bool flag);
};

} // namespace shopfloor
