/*
 * Tracks the removal of old furniture and lights up the pieces concerned.
 * FurnitureToRemoveStatusChanged reports progress through TaskStatusChanged, while two further
 * events, entering the target room and changing tools, serve only the highlight. Their handlers
 * are added in OnFollowingTask and dropped in RemoveOwnHandlers, apart from the status handler.
 */
#include "tutorial/designer/RemoveDesignerFurnitureObjective.h"

#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobManager.h"
#include "designer/HandDesignerTool.h"
#include "engine/content/Registration.h"
#include "store/PlayerObject.h"

namespace shopfloor::tutorial {

namespace {
using Step = RemoveDesignerFurnitureObjective;
const auto registration = engine::RegisterComponent<Step>("RemoveDesignerFurnitureObjective").Base<DesignerTaskObjective>();
} // namespace

void RemoveDesignerFurnitureObjective::FurnitureChanged() { TaskStatusChanged(); }

// Does nothing unless whileDesigningHouse is set, so the callers need not check it. Handles that
// no longer yield a piece are passed over.
void RemoveDesignerFurnitureObjective::ActiveFurnitureToRemoveHighlight() {
    const DesignerJobManager* manager = Manager();
    if (!manager || !manager->whileDesigningHouse) {
        return;
    }
    for (const auto& handle : manager->furnitureToRemove) {
        if (DesignerJobFurniture* piece = handle.Get()) {
            piece->SetHighlightEnabled(true);
        }
    }
}

void RemoveDesignerFurnitureObjective::InstanceOnPlayerEnterTargetRoom() { ActiveFurnitureToRemoveHighlight(); }

void RemoveDesignerFurnitureObjective::InstanceOnPlayerChangedTool() {
    // Room entry highlights whatever the tool, whereas a tool change counts only if the hand is
    // the current tool by then.
    if (PlayerHoldsHand()) {
        ActiveFurnitureToRemoveHighlight();
    }
}

bool RemoveDesignerFurnitureObjective::IsTaskDone(const DesignerJobManager& manager) const {
    const DesignerJobManager::TaskCount status = manager.GetRemoveFurnitureTaskStatus();
    return status.done == status.total;
}

std::string RemoveDesignerFurnitureObjective::TaskText(const DesignerJobManager& manager) const {
    const DesignerJobManager::RemoveFurnitureTaskData data = manager.GetCurrentRemoveFurnitureTaskData();
    std::string names;
    for (const auto& handle : data.furniture) {
        const DesignerJobFurniture* piece = handle.Get();
        // A piece that is gone drops out of the names, but the progress still goes by the
        // manager's own figures.
        if (!piece) {
            continue;
        }
        std::string name = piece->GetLocalizedName();
        if (!piece->Removed) {
            name = "<color=yellow>" + name + "</color>";
        }
        names += (names.empty() ? "" : ", ") + name;
    }
    return LocalizationManager::GetLocalizedString("UI_REMOVE_OLD_FURNITURE_TASK") + " " + names + Progress(data.removed, data.total);
}

void RemoveDesignerFurnitureObjective::AddStatusHandler(DesignerJobManager& manager) {
    manager.FurnitureToRemoveStatusChanged.Add(this, &Step::FurnitureChanged);
}

void RemoveDesignerFurnitureObjective::RemoveStatusHandler(DesignerJobManager& manager) {
    manager.FurnitureToRemoveStatusChanged.Remove(this, &Step::FurnitureChanged);
}

void RemoveDesignerFurnitureObjective::OnFollowingTask(DesignerJobManager& manager) {
    // Clears earlier registrations first, so following the task twice does not leave each handler
    // in its event twice.
    RemoveOwnHandlers(manager);
    manager.PlayerEnterTargetRoom.Add(this, &Step::InstanceOnPlayerEnterTargetRoom);
    manager.PlayerChangedTool.Add(this, &Step::InstanceOnPlayerChangedTool);
    // A player already holding the hand causes no tool change, so the highlight is given at once.
    if (PlayerHoldsHand()) {
        ActiveFurnitureToRemoveHighlight();
    }
}

void RemoveDesignerFurnitureObjective::RemoveOwnHandlers(DesignerJobManager& manager) {
    manager.PlayerEnterTargetRoom.Remove(this, &Step::InstanceOnPlayerEnterTargetRoom);
    manager.PlayerChangedTool.Remove(this, &Step::InstanceOnPlayerChangedTool);
}

bool RemoveDesignerFurnitureObjective::PlayerHoldsHand() {
    const PlayerObject* player = PlayerManager::ScenePlayerObject();
    // The cast yields null for another tool as well as for no tool.
    return player && dynamic_cast<const HandDesignerTool*>(player->GetCurrentDesignerTool());
}

} // namespace shopfloor::tutorial
