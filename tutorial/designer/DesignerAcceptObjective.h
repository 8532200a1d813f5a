#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "tutorial/designer/DesignerEventObjective.h"

namespace engine::ui {
class RectTransform;
}

namespace shopfloor::tutorial {

// A designer step done when the player accepts something in a dialog: with showArrow the
// pointing hand sits on arrowParent (the accept button) from activation until completion.
class DesignerAcceptObjective : public DesignerEventObjective {
public:
    bool showArrow = true;
    engine::Handle<engine::ui::RectTransform> arrowParent;
    glm::vec3 HandShift{0.0f};
    glm::vec3 HandRotation{0.0f};

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

protected:
    void OnComplete() override;

private:
    void HideHand();

    // The hand is ours to hide (another step may have moved it since).
    bool handShown_ = false;
};

} // namespace shopfloor::tutorial
