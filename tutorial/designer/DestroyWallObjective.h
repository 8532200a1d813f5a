#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
class DesignerJobRoom;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done when the breakable wall of the job changes state. The wall is highlighted while the step
// runs: at once during a house job, otherwise once the player enters the target room with, or
// switches to, the wall-breaking tool. Everything it listens to and its highlight end with the step.
class DestroyWallObjective : public PlayerObjective {
public:
    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnComplete();
    void InstanceOnPlayerEnterTargetRoom();
    void InstanceOnPlayerChangedTool();
    // Highlights the target room's breakable wall during a house job when the hammer is held.
    void HighlightWhenHoldingHammer();
    void SetHighlight(DesignerJobRoom* room);
    void TurnHighlightOff();
    void Unsubscribe();

    engine::Handle<DesignerJobManager> manager_;
    engine::Handle<DesignerJobRoom> highlightedRoom_;
    engine::Event<>::Token wallToken_ = 0;
    engine::Event<>::Token roomToken_ = 0;
    engine::Event<>::Token toolToken_ = 0;
};

} // namespace shopfloor::tutorial
