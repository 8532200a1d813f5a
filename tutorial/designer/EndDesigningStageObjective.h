#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
}

namespace shopfloor::tutorial {

// Done when the designing stage ends. With showArrowOnGoodChoices the pointing hand sits on the
// client's wanted option of every set of choices shown, and goes when a choice is clicked.
class EndDesigningStageObjective : public PlayerObjective {
public:
    bool showArrowOnGoodChoices = false;
    glm::vec3 HandShift{0.0f};
    glm::vec3 HandRotation{0.0f};
    bool showArrowOverrideSorting = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnComplete();
    void OnDesigningStageChoicesShown(int properIndex);
    void OnDesigningStageChoiceClicked();
    void HideHand();
    void LeaveStageEnd();
    void LeaveChoices();

    engine::Handle<DesignerJobManager> manager_;
    engine::Event<>::Token endToken_ = 0;
    engine::Event<int>::Token shownToken_ = 0;
    engine::Event<>::Token clickedToken_ = 0;
    bool handShown_ = false;
};

} // namespace shopfloor::tutorial
