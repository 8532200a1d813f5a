/*
 * Completes when the manager raises EndDesigningStage, and with showArrowOnGoodChoices points the
 * hand at the proper option each time choices are shown. A click hides the hand but keeps the
 * listeners, so the next set of choices gets a hand again. The listeners form two groups that end
 * separately: completion drops the choice listeners, while hand-in and destruction drop those and
 * the stage-end listener.
 */
#include "tutorial/designer/EndDesigningStageObjective.h"

#include "core/GameManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesigningStageScreen.h"
#include "designer/GeneralProductButton.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
using Step = EndDesigningStageObjective;
const auto registration = engine::RegisterComponent<Step>("EndDesigningStageObjective")
                              .Base<PlayerObjective>()
                              .Field("showArrowOnGoodChoices", &Step::showArrowOnGoodChoices)
                              .Field("HandShift", &Step::HandShift)
                              .Field("HandRotation", &Step::HandRotation)
                              .Field("showArrowOverrideSorting", &Step::showArrowOverrideSorting);

// Gives null when the game, its UI or the screen is missing. The screen is looked up at each use,
// so it need not exist when the step activates.
DesigningStageScreen* StageScreen() {
    const GameManager* game = GameManager::Instance();
    const MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->DesigningStageScreen.Get() : nullptr;
}
} // namespace

void EndDesigningStageObjective::SetActive() {
    PlayerObjective::SetActive();
    // Both calls remove through the old manager_, so they have to run before it is replaced below.
    LeaveStageEnd();
    LeaveChoices();
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Warning("EndDesigningStageObjective: no DesignerJobManager, the stage's end cannot be heard");
        return;
    }
    manager_ = manager;
    endToken_ = manager->EndDesigningStage.Add(this, &Step::OnComplete);
    if (showArrowOnGoodChoices) {
        shownToken_ = manager->OnDesigningStageChoicesShown.Add(this, &Step::OnDesigningStageChoicesShown);
        clickedToken_ = manager->OnDesigningStageChoiceClicked.Add(this, &Step::OnDesigningStageChoiceClicked);
    }
}

void EndDesigningStageObjective::HandleDone() {
    PlayerObjective::HandleDone();
    LeaveStageEnd();
    // Handed in without the stage's end (an authored completion): no hand stays behind.
    LeaveChoices();
    HideHand();
}

void EndDesigningStageObjective::OnDestroy() {
    LeaveStageEnd();
    LeaveChoices();
    HideHand();
    PlayerObjective::OnDestroy();
}

void EndDesigningStageObjective::OnComplete() {
    // With the choice listeners gone, choices shown after completion cannot bring the hand back.
    LeaveChoices();
    HideHand();
    CompleteStep();
}

void EndDesigningStageObjective::OnDesigningStageChoicesShown(int properIndex) {
    // Hidden before the lookup, so if the new button cannot be found no hand is left on an option
    // of the earlier choices.
    HideHand();
    TutorialManager* tutorial = TutorialManager::Instance();
    const DesigningStageScreen* screen = StageScreen();
    // properIndex comes with the event and is passed on unchanged. A missing screen, button or
    // RectTransform ends in the warning, and the step still completes at the stage's end.
    const GeneralProductButton* button = screen ? screen->GetOptionButton(properIndex) : nullptr;
    engine::ui::RectTransform* target = button ? button->RectTransform() : nullptr;
    if (!tutorial || !target) {
        engine::Log::Warning("EndDesigningStageObjective: no option button " + std::to_string(properIndex) + " to point at");
        return;
    }
    tutorial->ShowGuiHand(target, HandShift, HandRotation, showArrowOverrideSorting);
    // Set only after the hand is really shown, so HideHand does not touch a hand this step did not
    // put up.
    handShown_ = true;
}

// The handler receives no index, so the hand goes away whichever option was clicked, the proper
// one or not.
void EndDesigningStageObjective::OnDesigningStageChoiceClicked() { HideHand(); }

void EndDesigningStageObjective::HideHand() {
    // Repeated calls are expected, such as a click followed by the stage's end; only the first
    // after a show reaches TutorialManager.
    if (!handShown_) {
        return;
    }
    handShown_ = false;
    if (TutorialManager* tutorial = TutorialManager::Instance()) {
        tutorial->HideGuiHand();
    }
}

// manager_ is left set on purpose of order: LeaveChoices runs right after this in the callers and
// still needs it to remove its own tokens.
void EndDesigningStageObjective::LeaveStageEnd() {
    if (DesignerJobManager* manager = manager_.Get(); manager && endToken_ != 0) {
        manager->EndDesigningStage.Remove(endToken_);
    }
    endToken_ = 0;
}

void EndDesigningStageObjective::LeaveChoices() {
    if (DesignerJobManager* manager = manager_.Get()) {
        if (shownToken_ != 0) {
            manager->OnDesigningStageChoicesShown.Remove(shownToken_);
        }
        if (clickedToken_ != 0) {
            manager->OnDesigningStageChoiceClicked.Remove(clickedToken_);
        }
    }
    // Zeroed so that the second call, from hand-in after completion, removes nothing. With
    // showArrowOnGoodChoices off they were 0 from the start.
    shownToken_ = 0;
    clickedToken_ = 0;
}

} // namespace shopfloor::tutorial
