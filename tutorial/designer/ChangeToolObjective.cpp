/*
 * Completes the step once the player's current designer tool has the id targetToolId, and can lead
 * the player there with a pointing hand. Activation listens for tool changes on the job manager
 * and, with showArrows, for the job screen being shown and its tool menu unfolding or folding;
 * these screen events move the hand to the button to press next. The hand belongs to
 * TutorialManager and is shared, so handShown_ records whether this step put it up. Hand-in and
 * destruction drop the listeners and the hand.
 */
#include "tutorial/designer/ChangeToolObjective.h"

#include <vector>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTool.h"
#include "designer/DesignerToolButton.h"
#include "designer/DesigningJobScreen.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/PlayerObject.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
using Step = ChangeToolObjective;
const auto registration = engine::RegisterComponent<Step>("ChangeToolObjective")
                              .Base<PlayerObjective>()
                              .Field("targetToolId", &Step::targetToolId)
                              .Field("showArrows", &Step::showArrows)
                              .Field("HandShift", &Step::HandShift)
                              .Field("HandRotation", &Step::HandRotation);

DesigningJobScreen* JobScreen() {
    const GameManager* game = GameManager::Instance();
    const MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->DesigningJobScreen.Get() : nullptr;
}
} // namespace

void ChangeToolObjective::SetActive() {
    PlayerObjective::SetActive();
    // Old listeners go first because the Adds below overwrite the tokens; an earlier registration
    // whose token was lost could no longer be removed.
    LeaveToolChange();
    LeaveScreen();
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        manager_ = manager;
        toolToken_ = manager->PlayerChangedTool.Add(this, &Step::OnPlayerChangedTool);
    } else {
        // Activation goes on without a manager, so the hand can still be shown.
        engine::Log::Warning("ChangeToolObjective: no DesignerJobManager, tool changes cannot be heard");
    }
    if (!showArrows) {
        return;
    }
    DesigningJobScreen* screen = JobScreen();
    if (!screen) {
        engine::Log::Warning("ChangeToolObjective: no DesigningJobScreen, no hand can point at the tools");
        return;
    }
    screen_ = screen;
    showToken_ = screen->OnShow.Add(this, &Step::OnScreenShow);
    expandToken_ = screen->OnExpandToolsMenu.Add(this, &Step::OnExpandToolsMenu);
    foldToken_ = screen->OnHideToolsMenu.Add(this, &Step::OnHideToolsMenu);
    // The screen events report later changes only, so a screen that is already open gets its hand
    // here, chosen by whether the menu is unfolded.
    if (screen->IsVisible()) {
        if (screen->OtherToolsVisible) {
            PointAtTargetToolButton();
        } else {
            PointAtCurrentToolButton();
        }
    }
}

void ChangeToolObjective::HandleDone() {
    PlayerObjective::HandleDone();
    LeaveToolChange();
    // Handed in without the tool change (an authored completion): no hand stays behind.
    LeaveScreen();
    HideHand();
}

void ChangeToolObjective::OnDestroy() {
    LeaveToolChange();
    LeaveScreen();
    HideHand();
    PlayerObjective::OnDestroy();
}

std::string ChangeToolObjective::GetDesctiption() {
    const PlayerObject* player = PlayerManager::ScenePlayerObject();
    const DesignerTool* tool = player ? player->GetDesignerTool(targetToolId) : nullptr;
    // A missing player or an unknown tool id puts an empty name into the text instead of failing.
    const std::string toolName = tool ? LocalizationManager::GetLocalizedString(tool->LocalizationKey()) : std::string();
    return LocalizationManager::GetLocalizedStringParams(description, {toolName});
}

// The event carries no tool, so the handler asks the player for the current one. This relies on
// the player already holding the new tool when the event is raised. Switching to another tool
// leaves the step waiting.
void ChangeToolObjective::OnPlayerChangedTool() {
    const PlayerObject* player = PlayerManager::ScenePlayerObject();
    const DesignerTool* tool = player ? player->GetCurrentDesignerTool() : nullptr;
    if (tool && tool->Id() == targetToolId) {
        OnComplete();
    }
}

void ChangeToolObjective::OnComplete() {
    // The hand is released before CompleteStep, so a hand shown by whatever completion sets off is
    // not hidden by this step afterwards.
    HideHand();
    if (showArrows) {
        // Without the screen listeners, a later fold or unfold of the menu cannot bring the hand
        // back on a finished step.
        LeaveScreen();
    }
    CompleteStep();
}

void ChangeToolObjective::OnScreenShow() { PointAtCurrentToolButton(); }

void ChangeToolObjective::OnExpandToolsMenu() { PointAtTargetToolButton(); }

void ChangeToolObjective::OnHideToolsMenu() { PointAtCurrentToolButton(); }

void ChangeToolObjective::PointAtCurrentToolButton() {
    // Hiding first means that when no button is found below, no hand stays on a button that is no
    // longer the next one to press.
    HideHand();
    const DesigningJobScreen* screen = screen_.Get();
    const DesignerToolButton* button = screen ? screen->GetCurrentToolButton() : nullptr;
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || !button || !button->RectTransform()) {
        return;
    }
    tutorial->ShowGuiHand(button->RectTransform(), HandShift, HandRotation, false);
    handShown_ = true;
}

void ChangeToolObjective::PointAtTargetToolButton() {
    HideHand();
    const DesigningJobScreen* screen = screen_.Get();
    TutorialManager* tutorial = TutorialManager::Instance();
    if (!tutorial || !screen) {
        return;
    }
    // The first button whose tool has the target id wins. Entries with an expired handle or no
    // tool are skipped, and with no match the hand stays hidden.
    for (const auto& handle : screen->GetOtherToolsButtons()) {
        const DesignerToolButton* button = handle.Get();
        const DesignerTool* tool = button ? button->GetDesignerTool() : nullptr;
        if (tool && tool->Id() == targetToolId && button->RectTransform()) {
            tutorial->ShowGuiHand(button->RectTransform(), HandShift, HandRotation, false);
            handShown_ = true;
            return;
        }
    }
}

void ChangeToolObjective::HideHand() {
    // Without this check the step would also hide a hand it never showed, for example one put up
    // by another step.
    if (!handShown_) {
        return;
    }
    handShown_ = false;
    if (TutorialManager* tutorial = TutorialManager::Instance()) {
        tutorial->HideGuiHand();
    }
}

void ChangeToolObjective::LeaveToolChange() {
    // A manager that is already gone gives null and there is nothing to remove from; the fields
    // are reset either way, so a second call does nothing.
    if (DesignerJobManager* manager = manager_.Get(); manager && toolToken_ != 0) {
        manager->PlayerChangedTool.Remove(toolToken_);
    }
    manager_ = nullptr;
    toolToken_ = 0;
}

// With showArrows off, screen_ was never set and the tokens are 0, so the call only resets fields.
void ChangeToolObjective::LeaveScreen() {
    if (DesigningJobScreen* screen = screen_.Get()) {
        if (showToken_ != 0) {
            screen->OnShow.Remove(showToken_);
        }
        if (expandToken_ != 0) {
            screen->OnExpandToolsMenu.Remove(expandToken_);
        }
        if (foldToken_ != 0) {
            screen->OnHideToolsMenu.Remove(foldToken_);
        }
    }
    screen_ = nullptr;
    showToken_ = 0;
    expandToken_ = 0;
    foldToken_ = 0;
}

} // namespace shopfloor::tutorial
