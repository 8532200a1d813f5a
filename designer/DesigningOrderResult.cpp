/*
 * Condenses a visit into counts and turns them into task lists, ratios and a percentage. The
 * constructor reads the order and the house once; afterwards the queries work from the stored
 * counts, so later changes in the house do not show. A total of zero means there is no such task:
 * it is left out of the task lists and has a ratio of 1. GetNotDoneTasks is built from the other
 * two lists, and GetCorrectnessPercentage from GetTotalCorrectnessRatio.
 */
#include "designer/DesigningOrderResult.h"

#include <algorithm>
#include <charconv>

#include "core/Money.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesigningOrder.h"
#include "designer/RoomSetting.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
// Nothing counted is nothing left to do: a room without counted walls or floors is done, which
// keeps 0/0 out of the payment.
float Ratio(int done, int total) { return total == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total); }
// The clamp matters for furniture, where the placed count may exceed the total: 5 of 4 gives 1,
// not 1.25.
float Limited(int done, int total) { return total > 0 ? std::clamp(Ratio(done, total), 0.0f, 1.0f) : 1.0f; }

std::string FloatText(float value) {
    // to_chars writes the shortest text that reads back as the same float, which fits in 32
    // characters. It adds no terminator, so the string is built up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
const char* BoolText(bool value) { return value ? "True" : "False"; }
} // namespace

DesigningOrderResult::DesigningOrderResult(const DesigningOrder& designingOrder, const DesignerJobHouse* designerJobHouse,
                                           const DesigningTaskStatuses& statuses)
    : RemovedFurniture(statuses.removedFurniture),
      TotalToRemoveFurniture(statuses.toRemoveFurniture),
      PlacedFurniture(statuses.placedFurniture),
      TotalToPlaceFurniture(statuses.toPlaceFurniture),
      BeforePicture(designingOrder.BeforePicture),
      AfterPicture(designingOrder.AfterPicture) {
    HouseId = designingOrder.HouseData ? designingOrder.HouseData->ID() : 0;
    const RoomSetting* setting = designingOrder.RoomSetting;
    RoomId = setting ? setting->RoomId : 0;
    // Null if the order has no room setting, there is no house, or GetRoom returns no room.
    const DesignerJobRoom* room = setting && designerJobHouse ? designerJobHouse->GetRoom(setting->RoomId, setting->RoomType) : nullptr;
    if (!room) {
        engine::Log::Error("DesigningOrderResult: no target room " + std::to_string(RoomId) + " in the house");
        // The wall and floor counts keep their zeros, which makes both ratios 1, while the
        // furniture counts set above still apply.
        return;
    }
    DoneWalls = room->GetDoneWallsCount(designingOrder.SelectedWallColorData);
    TotalWalls = room->GetWallsCount();
    DoneFloors = room->GetDoneFloorsCount(designingOrder.SelectedFloorTextureData);
    TotalFloors = room->GetFloorsCount();
    HadWallToDestroy = room->HasWallToDestruct();
    WallToDestroyDone = room->IsWallDestroyed();
}

std::vector<DesignerTaskTypes> DesigningOrderResult::GetTasksToDo() const {
    std::vector<DesignerTaskTypes> tasks;
    if (TotalWalls > 0) tasks.push_back(DesignerTaskTypes::PaintWalls);
    if (TotalFloors > 0) tasks.push_back(DesignerTaskTypes::ChangeFloors);
    if (TotalToRemoveFurniture > 0) tasks.push_back(DesignerTaskTypes::RemoveOldFurniture);
    if (TotalToPlaceFurniture > 0) tasks.push_back(DesignerTaskTypes::OrderAndPlaceNewFurniture);
    if (HadWallToDestroy) tasks.push_back(DesignerTaskTypes::DestroyInternalWall);
    return tasks;
}

std::vector<DesignerTaskTypes> DesigningOrderResult::GetDoneTasks() const {
    std::vector<DesignerTaskTypes> tasks;
    // The total is tested as well, because 0 of 0 would otherwise list a task the job never had.
    if (TotalWalls > 0 && DoneWalls == TotalWalls) tasks.push_back(DesignerTaskTypes::PaintWalls);
    if (TotalFloors > 0 && DoneFloors == TotalFloors) tasks.push_back(DesignerTaskTypes::ChangeFloors);
    if (TotalToRemoveFurniture > 0 && RemovedFurniture == TotalToRemoveFurniture) tasks.push_back(DesignerTaskTypes::RemoveOldFurniture);
    // Surplus furniture still counts as done here, while removal needs the exact number.
    if (TotalToPlaceFurniture > 0 && PlacedFurniture >= TotalToPlaceFurniture) tasks.push_back(DesignerTaskTypes::OrderAndPlaceNewFurniture);
    if (HadWallToDestroy && WallToDestroyDone) tasks.push_back(DesignerTaskTypes::DestroyInternalWall);
    return tasks;
}

std::vector<DesignerTaskTypes> DesigningOrderResult::GetNotDoneTasks() const {
    const std::vector<DesignerTaskTypes> done = GetDoneTasks();
    std::vector<DesignerTaskTypes> notDone;
    // With walls at 7 of 10 and floors at 4 of 4, the tasks are walls and floors, the done list
    // holds floors, and walls remain.
    for (DesignerTaskTypes task : GetTasksToDo()) {
        if (std::find(done.begin(), done.end(), task) == done.end()) {
            notDone.push_back(task);
        }
    }
    return notDone;
}

// Missing tasks need no test of their own for the counts: they compare as 0 with 0.
bool DesigningOrderResult::AllTaskCompleted() const {
    return DoneWalls == TotalWalls && DoneFloors == TotalFloors && RemovedFurniture == TotalToRemoveFurniture &&
           PlacedFurniture >= TotalToPlaceFurniture && (!HadWallToDestroy || WallToDestroyDone);
}

float DesigningOrderResult::WallsRatio() const { return Ratio(DoneWalls, TotalWalls); }
float DesigningOrderResult::FloorsRatio() const { return Ratio(DoneFloors, TotalFloors); }

float DesigningOrderResult::GetCorrectnessRatio(DesignerTaskTypes taskType) const {
    switch (taskType) {
    case DesignerTaskTypes::PaintWalls: return WallsRatio();
    case DesignerTaskTypes::ChangeFloors: return FloorsRatio();
    case DesignerTaskTypes::RemoveOldFurniture: return Limited(RemovedFurniture, TotalToRemoveFurniture);
    case DesignerTaskTypes::OrderAndPlaceNewFurniture: return Limited(PlacedFurniture, TotalToPlaceFurniture);
    case DesignerTaskTypes::DestroyInternalWall: return !HadWallToDestroy || WallToDestroyDone ? 1.0f : 0.0f;
    }
    // Reached only by a value outside the kinds above, since each case returns.
    engine::Log::Error("DesigningOrderResult.GetCorrectnessRatio: no such task kind " + std::to_string(static_cast<int>(taskType)));
    return 0.0f;
}

float DesigningOrderResult::GetTotalCorrectnessRatio() const {
    const float walls = WallsRatio();
    const float floors = FloorsRatio();
    const float removal = Limited(RemovedFurniture, TotalToRemoveFurniture);
    const float placing = Limited(PlacedFurniture, TotalToPlaceFurniture);
    const float wall = !HadWallToDestroy || WallToDestroyDone ? 1.0f : 0.0f;
    // Walls and floors count even when the room has none, as a full 1 each, so the divisor is at
    // least 2; the other three join only if the job includes them. Walls 5 of 10, no floors and 1
    // of 4 pieces removed give (0.5 + 1 + 0.25) / 3, about 0.58.
    float sum = walls + floors;
    int terms = 2;
    if (TotalToRemoveFurniture > 0) {
        sum += removal;
        ++terms;
    }
    if (TotalToPlaceFurniture > 0) {
        sum += placing;
        ++terms;
    }
    if (HadWallToDestroy) {
        sum += wall;
        ++terms;
    }
    engine::Log::Info("GetTotalCorrectnessRatio\npaintWalls: " + FloatText(walls) + "\nchangeFloors: " + FloatText(floors) +
                      "\nremoveFurniture: " + FloatText(removal) + "\nplaceFurniture: " + FloatText(placing) +
                      "\ndestroyWall: " + FloatText(wall));
    return sum / static_cast<float>(terms);
}

// A ratio of 0.625 becomes 62.5 and then 62. Rounding can also reach 100 with work left: 299 of
// 300 walls and no other task give 99.83, so AllTaskCompleted is the test for a finished job. Each
// call also writes the log entry of the total ratio.
int DesigningOrderResult::GetCorrectnessPercentage() const {
    return static_cast<int>(Money::RoundHalfToEven(GetTotalCorrectnessRatio() * 100.0f));
}

// One name and value per line, with a newline after the last one too; the two pictures are left
// out.
std::string DesigningOrderResult::ToString() const {
    auto line = [](const char* name, const std::string& value) { return std::string(name) + ": " + value + "\n"; };
    return line("HouseId", std::to_string(HouseId)) + line("RoomId", std::to_string(RoomId)) +
           line("DoneWalls", std::to_string(DoneWalls)) + line("TotalWalls", std::to_string(TotalWalls)) +
           line("DoneFloors", std::to_string(DoneFloors)) + line("TotalFloors", std::to_string(TotalFloors)) +
           line("RemovedFurniture", std::to_string(RemovedFurniture)) +
           line("TotalToRemoveFurniture", std::to_string(TotalToRemoveFurniture)) +
           line("PlacedFurniture", std::to_string(PlacedFurniture)) + line("TotalToPlaceFurniture", std::to_string(TotalToPlaceFurniture)) +
           line("HadWallToDestroy", BoolText(HadWallToDestroy)) + line("WallToDestroyDone", BoolText(WallToDestroyDone));
}

} // namespace shopfloor
