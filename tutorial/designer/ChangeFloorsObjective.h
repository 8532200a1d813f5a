#pragma once
#include <string>

#include "tutorial/designer/DesignerTaskObjective.h"

namespace shopfloor::tutorial {

// Follows the job's floor change: done when every floor of the target room has the order's texture.
class ChangeFloorsObjective : public DesignerTaskObjective {
public:
    void FloorsChanged();

protected:
    bool IsTaskDone(const DesignerJobManager& manager) const override;
    std::string TaskText(const DesignerJobManager& manager) const override;
    void AddStatusHandler(DesignerJobManager& manager) override;
    void RemoveStatusHandler(DesignerJobManager& manager) override;
};

} // namespace shopfloor::tutorial
