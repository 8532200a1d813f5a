#pragma once
#include <string>

#include "tutorial/designer/DesignerTaskObjective.h"

namespace shopfloor::tutorial {

// Follows the job's wall painting: done when every wall of the target room has the order's colour.
class PaintWallsObjective : public DesignerTaskObjective {
public:
    void WallsChanged();

protected:
    bool IsTaskDone(const DesignerJobManager& manager) const override;
    std::string TaskText(const DesignerJobManager& manager) const override;
    void AddStatusHandler(DesignerJobManager& manager) override;
    void RemoveStatusHandler(DesignerJobManager& manager) override;
};

} // namespace shopfloor::tutorial
