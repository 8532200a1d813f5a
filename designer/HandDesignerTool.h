#pragma once
#include "designer/DesignerTool.h"

namespace shopfloor {

// The hand: removes old furniture and may carry objects; it does not move by itself.
class HandDesignerTool : public DesignerTool {
public:
    bool CanWork() override { return true; }
    void StartUse() override {}
    void StopUse() override {}
    void OnUsingMaterialChanged() override {}
};

} // namespace shopfloor
