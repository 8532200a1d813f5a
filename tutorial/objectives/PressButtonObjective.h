#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "tutorial/PlayerObjective.h"

namespace engine::ui {
class Button;
}

namespace shopfloor::tutorial {

// Done when any listed button is clicked; the hand points at the button ButtonIndexToFocus.
class PressButtonObjective : public PlayerObjective {
public:
    std::vector<engine::Handle<engine::ui::Button>> ButtonsToCheck;
    // -1 (or any index outside the list): no hand.
    int ButtonIndexToFocus = -1;
    glm::vec3 HandShift{0.0f};
    glm::vec3 HandRotation{0.0f};

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    void CheckAuthored(std::vector<std::string>& problems) const override;

protected:
    void RemoveListeners();

private:
    void ButtonClicked();
    // No button to click: the step is done, and says so once the activation is over.
    engine::Routine NotifyNextFrame();

    struct Listened {
        engine::Handle<engine::ui::Button> button;
        engine::Event<>::Token token = 0;
    };
    std::vector<Listened> listened_;
    engine::RoutineHandle pendingNotify_;
};

} // namespace shopfloor::tutorial
