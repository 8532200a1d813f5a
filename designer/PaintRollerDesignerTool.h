#pragma once
#include <cstdint>

#include "designer/AnimatedDesignerTool.h"

namespace engine {
class Renderer;
}

namespace shopfloor {

class DesignerJobManager;

// The paint roller: rolls back and forth on a wall while held, tinted with the chosen paint.
class PaintRollerDesignerTool : public AnimatedDesignerTool {
public:
    engine::Handle<engine::Renderer> renderer;
    engine::Handle<engine::Transform> maxMovePoint;
    float useDuration = 0.25f;
    engine::Ease useEase = engine::Ease::OutQuad;

    // A paint is chosen.
    bool CanWork() override;
    void ShowTool() override;
    void StartUse() override;
    void StopUse() override;
    // Tints the roller with the chosen paint, white without one.
    void OnUsingMaterialChanged() override;
    void HideTool() override;

    bool SubscribedToPaintChanges() const { return subscribedManager_ != nullptr; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();

    // The manager whose event holds the subscription (it may be gone first).
    engine::Handle<DesignerJobManager> subscribedManager_;
    uint64_t paintChangedToken_ = 0;
};

} // namespace shopfloor
