#pragma once
#include <string>

#include "tutorial/designer/DesignerTaskObjective.h"

namespace shopfloor::tutorial {

// Follows the job's old furniture: done when every piece to remove is gone. While the task is
// open the pieces are highlighted when the player holds the hand or enters the target room.
class RemoveDesignerFurnitureObjective : public DesignerTaskObjective {
public:
    void FurnitureChanged();
    void ActiveFurnitureToRemoveHighlight();
    void InstanceOnPlayerEnterTargetRoom();
    void InstanceOnPlayerChangedTool();

protected:
    bool IsTaskDone(const DesignerJobManager& manager) const override;
    std::string TaskText(const DesignerJobManager& manager) const override;
    void AddStatusHandler(DesignerJobManager& manager) override;
    void RemoveStatusHandler(DesignerJobManager& manager) override;
    void OnFollowingTask(DesignerJobManager& manager) override;
    void RemoveOwnHandlers(DesignerJobManager& manager) override;

private:
    static bool PlayerHoldsHand();
};

} // namespace shopfloor::tutorial
