#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tutorial/PlayerObjective.h"

namespace engine::ui {
class Toggle;
}

namespace shopfloor::tutorial {

// Done when any listed tab is clicked; the hand points at the tab TabIndexToFocus.
class PressTabObjective : public PlayerObjective {
public:
    std::vector<engine::Handle<engine::ui::Toggle>> TabsToCheck;
    // Any index outside the list: no hand.
    int TabIndexToFocus = 0;
    glm::vec3 HandShift{0.0f};
    glm::vec3 HandRotation{0.0f};

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

private:
    void ButtonClicked();
    void RemoveListeners();
    // No tab to click: the step is done, and says so once the activation is over.
    engine::Routine NotifyNextFrame();

    struct Listened {
        engine::Handle<engine::ui::Toggle> tab;
        uint64_t token = 0;
        // A tab button hears every click; a plain toggle is clicked when it turns on.
        bool clickEvent = false;
    };
    std::vector<Listened> listened_;
    engine::RoutineHandle pendingNotify_;
};

} // namespace shopfloor::tutorial
