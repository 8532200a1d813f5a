/*
 * Shows one task line of the current visit and keeps it up to date through events. Show subscribes
 * to the job manager, the status screen and the localization; task and locale events lead to
 * UpdateCurrentTask, which reads the whole task list afresh and picks a line. Unsubscribe undoes
 * this and runs from Hide, OnDestroy and the start of Show. The callbacks capture this, so they
 * have to be gone before the view dies. ShowTasksList toggles the status screen, and the expand
 * button is meant for the time that screen is hidden.
 */
#include "designer/DesigningOrderCurrentTaskView.h"

#include <vector>

#include "core/GameManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesigningJobTaskEntryUI.h"
#include "designer/DesigningOrderStatusScreen.h"
#include "designer/DesigningOrderTasks.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningOrderCurrentTaskView>("DesigningOrderCurrentTaskView")
                              .Base<BaseUIScreen>()
                              .Field("currentRoomText", &DesigningOrderCurrentTaskView::currentRoomText)
                              .Field("taskEntry", &DesigningOrderCurrentTaskView::taskEntry)
                              .Field("expandButton", &DesigningOrderCurrentTaskView::expandButton)
                              .Method("ShowTasksList", &DesigningOrderCurrentTaskView::ShowTasksList);

// Null when the game, its UI manager or the screen is not there, so callers must test the result.
DesigningOrderStatusScreen* StatusScreen() {
    const GameManager* game = GameManager::Instance();
    const MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->DesigningOrderStatusScreen.Get() : nullptr;
}
} // namespace

void DesigningOrderCurrentTaskView::Show() {
    BaseUIScreen::Show();
    currentDesignerTaskType.reset();
    // A second Show without a Hide between would otherwise leave the first callbacks registered
    // with their tokens overwritten, and each event would be handled twice.
    Unsubscribe();
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        roomToken_ = manager->OnPlayerChangedRoomEvent.Add(
            [this](int roomId, DesignerJobRoomType roomType) { UpdateCurrentRoomText(roomId, roomType); });
        wallsToken_ = manager->WallsStatusChanged.Add([this] { UpdateCurrentTask(); });
        floorsToken_ = manager->FloorsStatusChanged.Add([this] { UpdateCurrentTask(); });
        removeToken_ = manager->FurnitureToRemoveStatusChanged.Add([this] { UpdateCurrentTask(); });
        placeToken_ = manager->FurnitureToPlaceStatusChanged.Add([this] { UpdateCurrentTask(); });
        wallDestroyToken_ = manager->DestructibleWallDestroyChanged.Add([this] { UpdateCurrentTask(); });
        wallCleanUpToken_ = manager->DestructibleWallCleanUpChanged.Add([this] { UpdateCurrentTask(); });
    }
    // The screen subscribed to is remembered, so that Unsubscribe removes the token from that same
    // screen rather than from whatever StatusScreen would find later.
    statusScreen_.Reset(StatusScreen());
    if (DesigningOrderStatusScreen* status = statusScreen_.Get()) {
        statusHideToken_ = status->OnHide.Add([this] { UpdateExpandButtonVisible(); });
    }
    localization_ = &engine::Localization::Current();
    // The raw pointer does not keep the localization alive; the weak token tells Unsubscribe
    // whether it may still be used.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { UpdateCurrentTask(); });
    subscribed_ = true;
    UpdateCurrentTask();
}

void DesigningOrderCurrentTaskView::Hide() {
    BaseUIScreen::Hide();
    Unsubscribe();
}

void DesigningOrderCurrentTaskView::OnDestroy() {
    Unsubscribe();
    BaseUIScreen::OnDestroy();
}

void DesigningOrderCurrentTaskView::Unsubscribe() {
    // Hide followed by OnDestroy comes here twice; the flag makes the second call do nothing.
    if (!subscribed_) {
        return;
    }
    subscribed_ = false;
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        manager->OnPlayerChangedRoomEvent.Remove(roomToken_);
        manager->WallsStatusChanged.Remove(wallsToken_);
        manager->FloorsStatusChanged.Remove(floorsToken_);
        manager->FurnitureToRemoveStatusChanged.Remove(removeToken_);
        manager->FurnitureToPlaceStatusChanged.Remove(placeToken_);
        manager->DestructibleWallDestroyChanged.Remove(wallDestroyToken_);
        manager->DestructibleWallCleanUpChanged.Remove(wallCleanUpToken_);
    }
    if (DesigningOrderStatusScreen* status = statusScreen_.Get()) {
        status->OnHide.Remove(statusHideToken_);
    }
    statusScreen_.Reset();
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    roomToken_ = 0;
    wallsToken_ = floorsToken_ = removeToken_ = placeToken_ = wallDestroyToken_ = wallCleanUpToken_ = statusHideToken_ = 0;
    localeToken_ = 0;
}

void DesigningOrderCurrentTaskView::ShowTasksList() {
    DesigningOrderStatusScreen* status = StatusScreen();
    if (!status) {
        engine::Log::Warning("DesigningOrderCurrentTaskView.ShowTasksList: no order status screen");
        return;
    }
    if (status->IsVisible()) {
        status->Hide();
    } else {
        status->Show();
        status->ShowTasks();
    }
    // The view subscribes to the status screen's OnHide but to no event for showing, so the button
    // is updated directly.
    UpdateExpandButtonVisible();
}

void DesigningOrderCurrentTaskView::UpdateCurrentRoomText(int, DesignerJobRoomType roomType) {
    if (!currentRoomText) {
        return;
    }
    // Stays empty when the lookup throws, so an unknown room type clears the label instead of
    // leaving the previous room's name.
    std::string name;
    try {
        name = DesignerJobManager::GetRoomLocalizedName(roomType);
    } catch (const std::out_of_range&) {
        engine::Log::Warning("DesigningOrderCurrentTaskView: no name for the room type " + std::to_string(static_cast<int>(roomType)));
    }
    currentRoomText->SetText(name);
}

// With walls done and floors open, the floors line is chosen. Once the floors are finished too, no
// open line is left and the remembered type brings up the floors line again, now without an
// action.
void DesigningOrderCurrentTaskView::UpdateCurrentTask() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        return;
    }
    const std::vector<DesignerJobManager::DesignerTaskLine> lines = manager->GetTasksTexts();
    // Points into lines, which therefore has to stay unchanged until the end of the method.
    const DesignerJobManager::DesignerTaskLine* chosen = nullptr;
    bool allDone = true;
    for (const auto& line : lines) {
        if (!line.Done) {
            allDone = false;
            chosen = &line;
            break;
        }
    }
    // Every task done: the view stays on the type it showed, now struck through.
    if (!chosen && currentDesignerTaskType) {
        for (const auto& line : lines) {
            if (line.Type == *currentDesignerTaskType) {
                chosen = &line;
                break;
            }
        }
    }
    // Used when there are no lines, or when all are done and none matches a remembered type, as on
    // the first update after Show.
    const DesignerJobManager::DesignerTaskLine empty;
    const DesignerJobManager::DesignerTaskLine& line = chosen ? *chosen : empty;
    currentDesignerTaskType = line.Type;
    if (DesigningJobTaskEntryUI* entry = taskEntry.Get()) {
        entry->UpdateText(line.Text, line.Progress, line.Done, line.Type, DesigningOrderTasks::GetActionForTask(line.Type, line.Done));
    }
    // allDone is also true for an empty list, hence the last test. AllTasksCompletedInfoShown is
    // only read here; while it is set, later updates do not open the popup.
    if (manager->whileDesigningHouse && !manager->AllTasksCompletedInfoShown && allDone && !lines.empty()) {
        manager->ShowAllTasksCompletedInfoPopup();
    }
}

void DesigningOrderCurrentTaskView::UpdateExpandButtonVisible() {
    if (!expandButton) {
        return;
    }
    const DesigningOrderStatusScreen* status = StatusScreen();
    expandButton->gameObject()->SetActive(!(status && status->IsVisible()));
}

} // namespace shopfloor
