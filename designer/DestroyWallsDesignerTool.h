#pragma once
#include "designer/AnimatedDesignerTool.h"
#include "engine/core/Event.h"

namespace shopfloor {

// The hammer: swings while held, counting its hits; the breakable wall turns the count into
// cracks.
class DestroyWallsDesignerTool : public AnimatedDesignerTool {
public:
    // Raised at each hit with the hits of the current hold (1 for the first).
    static inline engine::Event<int> OnHit;

    engine::Handle<engine::Transform> movePoint1;
    engine::Handle<engine::Transform> movePoint2;
    float moveToPoint1Duration = 0.25f;
    engine::Ease moveToPoint1Ease = engine::Ease::OutQuad;
    float moveToPoint2Duration = 0.25f;
    engine::Ease moveToPoint2Ease = engine::Ease::OutQuad;
    float moveToDefaultDuration = 0.25f;
    engine::Ease moveToDefaultEase = engine::Ease::OutQuad;
    bool addCameraShakeOnReachPoint2 = false;
    float cameraShakeOnReachPoint2Duration = 0.1f;
    // Swings of the current hold.
    int hits = 0;

    bool CanWork() override { return true; }
    void ShowTool() override;
    void StartUse() override;
    void StopUse() override;
    void OnUsingMaterialChanged() override {}

private:
    void Hit();
};

} // namespace shopfloor
