#pragma once
#include <string>

#include "tutorial/designer/DesignerTaskObjective.h"

namespace shopfloor::tutorial {

// Follows the job's new furniture: done when every piece the order wants stands placed.
class OrderAndPlaceNewDesignerFurnitureObjective : public DesignerTaskObjective {
public:
    void FurnitureChanged();

protected:
    bool IsTaskDone(const DesignerJobManager& manager) const override;
    std::string TaskText(const DesignerJobManager& manager) const override;
    void AddStatusHandler(DesignerJobManager& manager) override;
    void RemoveStatusHandler(DesignerJobManager& manager) override;
};

} // namespace shopfloor::tutorial
