/*
 * Turns the manager's list of new-furniture tasks into a done state and a line of task text. Both
 * are worked out afresh from GetCurrentAddNewFurnitureTasks on each call, with nothing stored
 * here, and both count through PlacedTowardsOrder so that they agree.
 * FurnitureToPlaceStatusChanged leads to TaskStatusChanged, the inherited entry point for a
 * changed task.
 */
#include "tutorial/designer/OrderAndPlaceNewDesignerFurnitureObjective.h"

#include <algorithm>
#include <vector>

#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
using Step = OrderAndPlaceNewDesignerFurnitureObjective;

// A kind placed more often than asked does not stand in for another kind still missing.
int PlacedTowardsOrder(const DesignerJobManager::AddNewFurnitureTask& task) { return std::min(task.Placed, task.Required); }
const auto registration = engine::RegisterComponent<Step>("OrderAndPlaceNewDesignerFurnitureObjective").Base<DesignerTaskObjective>();
} // namespace

void OrderAndPlaceNewDesignerFurnitureObjective::FurnitureChanged() { TaskStatusChanged(); }

// Each kind is capped before summing. With chairs at 3 of 2 and lamps at 0 of 1, the sums are 2
// and 3, so the task stays open; raw counts would give 3 and 3. An empty task list gives 0 and 0,
// which counts as done.
bool OrderAndPlaceNewDesignerFurnitureObjective::IsTaskDone(const DesignerJobManager& manager) const {
    int placed = 0;
    int required = 0;
    for (const DesignerJobManager::AddNewFurnitureTask& task : manager.GetCurrentAddNewFurnitureTasks()) {
        placed += PlacedTowardsOrder(task);
        required += task.Required;
    }
    return placed == required;
}

std::string OrderAndPlaceNewDesignerFurnitureObjective::TaskText(const DesignerJobManager& manager) const {
    std::string names;
    int placed = 0;
    int required = 0;
    for (const DesignerJobManager::AddNewFurnitureTask& task : manager.GetCurrentAddNewFurnitureTasks()) {
        std::string name = task.Furniture ? LocalizationManager::GetLocalizedString(task.Furniture->GetName()) : std::string();
        if (task.Placed != task.Required) {
            name = "<color=yellow>" + name + "</color>";
        }
        // The separator depends on the text so far, so the first name gets none.
        names += (names.empty() ? "" : ", ") + name;
        placed += PlacedTowardsOrder(task);
        required += task.Required;
    }
    return LocalizationManager::GetLocalizedString("UI_ORDER_AND_PLACE_NEW_FURNITURE") + " " + names + Progress(placed, required);
}

void OrderAndPlaceNewDesignerFurnitureObjective::AddStatusHandler(DesignerJobManager& manager) {
    manager.FurnitureToPlaceStatusChanged.Add(this, &Step::FurnitureChanged);
}

void OrderAndPlaceNewDesignerFurnitureObjective::RemoveStatusHandler(DesignerJobManager& manager) {
    manager.FurnitureToPlaceStatusChanged.Remove(this, &Step::FurnitureChanged);
}

} // namespace shopfloor::tutorial
