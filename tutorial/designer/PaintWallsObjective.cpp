/*
 * Reports the wall-painting task as kept by the manager: WallsStatusChanged leads through
 * WallsChanged to TaskStatusChanged, while done state and text are read from the manager on
 * request, so no progress is stored here.
 */
#include "tutorial/designer/PaintWallsObjective.h"

#include "core/LocalizationManager.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PaintWallsObjective>("PaintWallsObjective").Base<DesignerTaskObjective>();
} // namespace

void PaintWallsObjective::WallsChanged() { TaskStatusChanged(); }

// Relies on the manager's own Done flag, not on the counts shown in the text.
bool PaintWallsObjective::IsTaskDone(const DesignerJobManager& manager) const { return manager.GetCurrentPaintWallsTask().Done; }

std::string PaintWallsObjective::TaskText(const DesignerJobManager& manager) const {
    const DesignerJobManager::PaintWallsTaskData data = manager.GetCurrentPaintWallsTaskData();
    // An order without colour data still gets its text, with an empty string as the parameter.
    const std::string color = data.color ? data.color->GetName() : std::string();
    return LocalizationManager::GetLocalizedStringParams("UI_PAINT_WALLS_COLOR", {color}) + Progress(data.done, data.total);
}

void PaintWallsObjective::AddStatusHandler(DesignerJobManager& manager) {
    manager.WallsStatusChanged.Add(this, &PaintWallsObjective::WallsChanged);
}

void PaintWallsObjective::RemoveStatusHandler(DesignerJobManager& manager) {
    manager.WallsStatusChanged.Remove(this, &PaintWallsObjective::WallsChanged);
}

} // namespace shopfloor::tutorial
