#pragma once
#include <memory>
#include <string>
#include <vector>

#include "designer/DesignerJobTypes.h"

namespace engine {
class Texture2D;
}

namespace shopfloor {

class DesignerJobHouse;
class DesigningOrder;


// The task statuses of a house visit that the house model does not hold.
struct DesigningTaskStatuses {
    int removedFurniture = 0;
    int toRemoveFurniture = 0;
    int placedFurniture = 0;
    int toPlaceFurniture = 0;
};

// A snapshot of a job's progress in its house, from which the payment is computed. The house work
// is judged against the player's picks, not against the client's wishes.
class DesigningOrderResult {
public:
    int HouseId = 0;
    int RoomId = 0;
    int DoneWalls = 0;
    int TotalWalls = 0;
    int DoneFloors = 0;
    int TotalFloors = 0;
    int RemovedFurniture = 0;
    int TotalToRemoveFurniture = 0;
    int PlacedFurniture = 0;
    int TotalToPlaceFurniture = 0;
    bool HadWallToDestroy = false;
    bool WallToDestroyDone = false;
    std::shared_ptr<engine::Texture2D> BeforePicture;
    std::shared_ptr<engine::Texture2D> AfterPicture;

    DesigningOrderResult() = default;
    // The order's target room in the house (by the room setting's id and type); without that room
    // the walls, floors and breakable wall count as nothing to do.
    DesigningOrderResult(const DesigningOrder& designingOrder, const DesignerJobHouse* designerJobHouse,
                         const DesigningTaskStatuses& statuses = DesigningTaskStatuses());

    std::vector<DesignerTaskTypes> GetTasksToDo() const;
    std::vector<DesignerTaskTypes> GetDoneTasks() const;
    std::vector<DesignerTaskTypes> GetNotDoneTasks() const;
    bool AllTaskCompleted() const;
    // 0 for a value outside the enumeration, with an error line.
    float GetCorrectnessRatio(DesignerTaskTypes taskType) const;
    // Logs the five partial values.
    float GetTotalCorrectnessRatio() const;
    // The total ratio as a percentage, halves to the even neighbour.
    int GetCorrectnessPercentage() const;
    std::string ToString() const;

private:
    float WallsRatio() const;
    float FloorsRatio() const;
};

} // namespace shopfloor
