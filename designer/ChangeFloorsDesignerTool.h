#pragma once
#include "designer/AnimatedDesignerTool.h"

namespace shopfloor {

// The floor trowel: one stroke over the floor per hold.
class ChangeFloorsDesignerTool : public AnimatedDesignerTool {
public:
    engine::Handle<engine::Transform> maxMovePoint;
    float useDuration = 0.25f;
    // Authored with the others; the stroke keeps the tweens' own ease.
    engine::Ease useEase = engine::Ease::OutQuad;

    // A floor texture is chosen.
    bool CanWork() override;
    void ShowTool() override;
    void StartUse() override;
    void StopUse() override;
    void OnUsingMaterialChanged() override {}
};

} // namespace shopfloor
