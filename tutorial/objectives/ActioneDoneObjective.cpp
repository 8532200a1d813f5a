/*
 * Counts performed actions of one type and completes the step at ActionsNumber. SetActive resets
 * the count, subscribes OnAction to the interaction system and draws the optional hand and arrows;
 * HandleDone unsubscribes and takes the pointers down again. source_ and token_ describe the
 * current subscription, and shownArrow remembers whether there are arrows to hide.
 */
#include "tutorial/objectives/ActioneDoneObjective.h"

#include "core/catalogue/ActionData.h"
#include "core/GameManager.h"
#include "core/ui/hud/ActionButton.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "store/Interactable.h"
#include "store/InteractionSystem.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
// actionsDoneCounter and shownArrow are left out: they are runtime state, set while the step runs,
// not authored values.
const auto registration = engine::RegisterComponent<ActioneDoneObjective>("ActioneDoneObjective")
                              .Base<PlayerObjective>()
                              .Field("ActionsNumber", &ActioneDoneObjective::ActionsNumber)
                              .Field("ActionType", &ActioneDoneObjective::ActionType)
                              .Field("showHand", &ActioneDoneObjective::showHand)
                              .Field("handShift", &ActioneDoneObjective::handShift)
                              .Field("handRotation", &ActioneDoneObjective::handRotation)
                              .Field("interactablesToShowArrow", &ActioneDoneObjective::interactablesToShowArrow)
                              .Field("showArrowOnFurniture", &ActioneDoneObjective::showArrowOnFurniture)
                              .Field("arrowOffset", &ActioneDoneObjective::arrowOffset)
                              .Field("forceUseTargetTransformPosition",
                                     &ActioneDoneObjective::forceUseTargetTransformPosition);
} // namespace

void ActioneDoneObjective::SetActive() {
    PlayerObjective::SetActive();
    // The count starts over with each activation, so actions done earlier do not count.
    actionsDoneCounter = 0;
    Unsubscribe();
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        source_ = system;
        token_ = system->OnActionDone.Add(this, &ActioneDoneObjective::OnAction);
    } else {
        engine::Log::Warning("ActioneDoneObjective " + gameObject()->name + ": there is no interaction system to watch");
    }
    if (showHand) {
        ShowHand();
    }
    ShowArrows();
}

// Looks at the buttons once, as they stand at activation. If the HUD has no matching button at
// that moment, no hand is shown.
void ActioneDoneObjective::ShowHand() {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    ActionsScreen* actions = ui ? ui->ActionsScreen.Get() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (!actions || !manager) {
        return;
    }
    for (const auto& button : actions->ActionButtons) {
        // A pooled button keeps its last action while hidden; only a shown one can be pointed at.
        if (!button || !button->gameObject()->activeInHierarchy()) {
            continue;
        }
        const ActionData* action = button->CurrentAction();
        if (action && action->actionType == ActionType) {
            if (auto* rect = button->GetComponent<engine::ui::RectTransform>()) {
                manager->ShowGuiHand(rect, handShift, handRotation, true);
            }
            // The first match ends the search, even when it has no RectTransform and so gets no
            // hand.
            return;
        }
    }
}

// Listed interactables take precedence: a list that is not empty ends the method before the shelf
// fallback, even if its handles are all null.
void ActioneDoneObjective::ShowArrows() {
    TutorialManager* manager = TutorialManager::Instance();
    if (!manager) {
        return;
    }
    if (!interactablesToShowArrow.empty()) {
        shownArrow = true;
        for (const auto& interactable : interactablesToShowArrow) {
            if (interactable) {
                manager->ShowTutorialArrow(
                    InteractObjective::GetArrowPos(interactable.Get(), forceUseTargetTransformPosition, arrowOffset),
                    interactable->transform());
            }
        }
        return;
    }
    if (!showArrowOnFurniture) {
        return;
    }
    Environment* environment = Environment::Instance();
    Store* store = environment ? environment->Store.Get() : nullptr;
    if (!store || store->cupboards.empty() || !store->cupboards.front()) {
        return;
    }
    const std::vector<Shelf*>& shelves = store->cupboards.front()->Shelves();
    // Calling front() on an empty vector is undefined behaviour, so emptiness is tested before the
    // first entry.
    if (shelves.empty() || !shelves.front()) {
        return;
    }
    Shelf* shelf = shelves.front();
    shownArrow = true;
    manager->ShowTutorialArrow(InteractObjective::GetArrowPos(shelf, forceUseTargetTransformPosition, arrowOffset),
                               shelf->transform());
}

// With ActionsNumber 3, the first two matching actions raise the counter to 1 and 2, and the third
// completes the step. The count rises before the test, so 0 also takes one matching action. Once
// stepCompleted is set, further actions are ignored.
void ActioneDoneObjective::OnAction(shopfloor::ActionType action) {
    if (action != ActionType || stepCompleted) {
        return;
    }
    ++actionsDoneCounter;
    if (actionsDoneCounter >= ActionsNumber) {
        CompleteStep();
    }
}

void ActioneDoneObjective::HandleDone() {
    PlayerObjective::HandleDone();
    Unsubscribe();
    TutorialManager* manager = TutorialManager::Instance();
    if (showHand && manager) {
        manager->HideGuiHand();
    }
    // HideArrows takes no target, so the flag keeps a step that drew no arrows from clearing ones
    // it does not own.
    if (shownArrow) {
        shownArrow = false;
        if (manager) {
            manager->HideArrows();
        }
    }
}

void ActioneDoneObjective::OnDestroy() { Unsubscribe(); }

// Clearing source_ makes a repeat call do nothing, which matters because SetActive, HandleDone and
// OnDestroy may come here in turn.
void ActioneDoneObjective::Unsubscribe() {
    if (source_) {
        source_->OnActionDone.Remove(token_);
    }
    source_ = nullptr;
    token_ = 0;
}

} // namespace shopfloor::tutorial
