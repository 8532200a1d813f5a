#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
class WorkingChairFurniture;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when talks with a designer client begin. With showArrow an arrow stands over a job chair
// while a client sits on it: one already seated at activation, or one that sits down later.
class StartDialogWithDesignerClientObjective : public PlayerObjective {
public:
    bool showArrow = true;
    glm::vec3 arrowPosDiff{0.0f, 0.2f, 0.0f};
    bool forceUseTargetTransformPosition = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnComplete();
    void OnClientSit(WorkingChairFurniture* chair);
    void OnClientGetUp(WorkingChairFurniture* chair);
    void ShowArrowOn(WorkingChairFurniture* chair);
    // The first job chair of the store with a designer client seated on it.
    static WorkingChairFurniture* ChairWithSeatedDesignerClient();
    void LeaveNegotiations();
    void LeaveChairs();

    engine::Handle<DesignerJobManager> manager_;
    engine::Event<>::Token negotiationsToken_ = 0;
    engine::Event<WorkingChairFurniture*>::Token sitToken_ = 0;
    engine::Event<WorkingChairFurniture*>::Token getUpToken_ = 0;
};

} // namespace shopfloor::tutorial
