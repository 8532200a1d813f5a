#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
class DesigningJobScreen;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when the player holds the designer tool with id targetToolId. With showArrows the
// pointing hand shows the button to press next on the job screen: the current-tool button while
// the tool menu is folded, the target tool's button while it is unfolded.
class ChangeToolObjective : public PlayerObjective {
public:
    int targetToolId = 0;
    bool showArrows = false;
    glm::vec3 HandShift{0.0f};
    glm::vec3 HandRotation{0.0f};

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;
    // The step's text with the localized name of the target tool.
    std::string GetDesctiption() override;

private:
    void OnPlayerChangedTool();
    void OnComplete();
    void OnScreenShow();
    void OnExpandToolsMenu();
    void OnHideToolsMenu();
    void PointAtCurrentToolButton();
    void PointAtTargetToolButton();
    void HideHand();
    void LeaveToolChange();
    void LeaveScreen();

    engine::Handle<DesignerJobManager> manager_;
    engine::Handle<DesigningJobScreen> screen_;
    engine::Event<>::Token toolToken_ = 0;
    engine::Event<>::Token showToken_ = 0;
    engine::Event<>::Token expandToken_ = 0;
    engine::Event<>::Token foldToken_ = 0;
    bool handShown_ = false;
};

} // namespace shopfloor::tutorial
