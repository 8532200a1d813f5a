/*
 * Supplies the floor-specific answers that the DesignerTaskObjective base asks for while it
 * follows a job: whether the task is done, its text with the count, and which manager event
 * reports progress. The base decides when the status handler is added and removed; the handler
 * itself just forwards to TaskStatusChanged, which refreshes the panel and completes the step.
 */
#include "tutorial/designer/ChangeFloorsObjective.h"

#include "core/LocalizationManager.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<ChangeFloorsObjective>("ChangeFloorsObjective").Base<DesignerTaskObjective>();
} // namespace

void ChangeFloorsObjective::FloorsChanged() { TaskStatusChanged(); }

bool ChangeFloorsObjective::IsTaskDone(const DesignerJobManager& manager) const { return manager.GetCurrentChangeFloorsTask().Done; }

std::string ChangeFloorsObjective::TaskText(const DesignerJobManager& manager) const {
    const DesignerJobManager::ChangeFloorsTaskData data = manager.GetCurrentChangeFloorsTaskData();
    // A task without a texture gives an empty name, so the text is still built.
    const std::string texture = data.texture ? data.texture->GetName() : std::string();
    return LocalizationManager::GetLocalizedStringParams("UI_CHANGE_FLOORS_TEXTURE", {texture}) + Progress(data.done, data.total);
}

void ChangeFloorsObjective::AddStatusHandler(DesignerJobManager& manager) {
    // Registered by object and method with no token kept, so Remove has to name this same pair.
    manager.FloorsStatusChanged.Add(this, &ChangeFloorsObjective::FloorsChanged);
}

void ChangeFloorsObjective::RemoveStatusHandler(DesignerJobManager& manager) {
    manager.FloorsStatusChanged.Remove(this, &ChangeFloorsObjective::FloorsChanged);
}

} // namespace shopfloor::tutorial
