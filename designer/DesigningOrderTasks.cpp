/*
 * Fills the task page and supplies the action behind each unfinished task line. Show writes the
 * job manager's current lines into the entries and repeats that on each locale change until Hide
 * or OnDestroy unsubscribes. Task progress is not listened to here, so it appears with the next
 * SetTexts. GetActionForTask is static and also serves DesigningOrderCurrentTaskView; its callback
 * runs TakePlayerToTask, which looks up the game, UI and player at that moment.
 */
#include "designer/DesigningOrderTasks.h"

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningJobTaskEntryUI.h"
#include "designer/DesigningOrderStatusScreen.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "store/PlayerObject.h"
#include "store/computer/ShopScreen.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningOrderTasks>("DesigningOrderTasks")
                              .Field("container", &DesigningOrderTasks::container)
                              .Field("entries", &DesigningOrderTasks::entries);

// Without a manager the list is empty, and SetTexts then hides all entries.
std::vector<DesignerJobManager::DesignerTaskLine> CurrentLines() {
    const DesignerJobManager* manager = DesignerJobManager::Instance();
    return manager ? manager->GetTasksTexts() : std::vector<DesignerJobManager::DesignerTaskLine>{};
}

// The task's tool made current, then the computer opened on that tool's tabs (or closed for the
// hammer, whose work is in the room).
void TakePlayerToTask(DesignerTaskTypes type) {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    if (!ui) {
        engine::Log::Warning("DesigningOrderTasks: no MainUIManager to take the player to a task");
        return;
    }
    if (DesigningOrderStatusScreen* status = ui->DesigningOrderStatusScreen.Get()) {
        status->HideInstant();
    }
    // For this kind, hiding the status screen is the whole action; the tool and the computer stay
    // as they are.
    if (type == DesignerTaskTypes::RemoveOldFurniture) {
        return;
    }
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    DesignerTool* tool = nullptr;
    if (player) {
        switch (type) {
        case DesignerTaskTypes::PaintWalls: tool = player->PaintRollerDesignerTool(); break;
        case DesignerTaskTypes::ChangeFloors: tool = player->ChangeFloorsDesignerTool(); break;
        case DesignerTaskTypes::OrderAndPlaceNewFurniture: tool = player->HandDesignerTool(); break;
        case DesignerTaskTypes::DestroyInternalWall: tool = player->DestroyWallsDesignerTool(); break;
        // Not reached, because this kind has already returned above.
        case DesignerTaskTypes::RemoveOldFurniture: break;
        }
    }
    DesigningJobScreen* jobScreen = ui->DesigningJobScreen.Get();
    if (tool && jobScreen) {
        jobScreen->SetCurrentTool(tool);
    } else {
        // A missing tool or job screen does not stop the method: the computer is still opened or
        // closed below.
        engine::Log::Warning(std::string("DesigningOrderTasks: no tool or job screen for the task ") + ToString(type));
    }
    if (type == DesignerTaskTypes::DestroyInternalWall) {
        if (ShopScreen* shop = ui->ShopScreen.Get()) {
            shop->Hide();
        }
        return;
    }
    // game cannot be null here, since ui was obtained through it.
    game->ShowShop();
    if (ShopScreen* shop = ui->ShopScreen.Get()) {
        shop->UpdateDesigningTabsActive();
    }
}
} // namespace

void DesigningOrderTasks::Show() {
    if (container) {
        container->SetActive(true);
    }
    SetTexts(CurrentLines());
    // Keeps a repeated Show from leaving an older callback registered beside the new one.
    Unsubscribe();
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { SetTexts(CurrentLines()); });
}

void DesigningOrderTasks::Hide() {
    if (container) {
        container->SetActive(false);
    }
    Unsubscribe();
}

void DesigningOrderTasks::OnDestroy() { Unsubscribe(); }

void DesigningOrderTasks::Unsubscribe() {
    // A non-null pointer marks an active subscription, so a second call does nothing; the weak
    // token keeps a destroyed localization from being used.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    localeToken_ = 0;
}

void DesigningOrderTasks::SetTexts(const std::vector<DesignerJobManager::DesignerTaskLine>& lines) {
    // Entries are switched off first, so that those filled by a longer list do not linger: 3 lines
    // on 5 entries leave the last two hidden.
    for (const auto& entry : entries) {
        if (entry) {
            entry->gameObject()->SetActive(false);
        }
    }
    for (size_t i = 0; i < entries.size() && i < lines.size(); ++i) {
        DesigningJobTaskEntryUI* entry = entries[i].Get();
        if (!entry) {
            // An unset entry uses up its line; the line is not moved on to the next entry.
            continue;
        }
        const auto& line = lines[i];
        entry->gameObject()->SetActive(true);
        entry->UpdateText(line.Text, line.Progress, line.Done, line.Type, GetActionForTask(line.Type, line.Done));
    }
}

std::function<void()> DesigningOrderTasks::GetActionForTask(DesignerTaskTypes type, bool completed) {
    if (completed) {
        return nullptr;
    }
    // Captures the kind alone, so the callback does not depend on a page or entry still existing.
    return [type] { TakePlayerToTask(type); };
}

} // namespace shopfloor
