/*
 * Walks the player through PlayerObjectives one at a time, with currentObjective as the shared
 * index. ShowTutorial takes the index from the save and shows that step; a step's change comes
 * back through NotifyObjetiveChanged, which refreshes the panel and passes a completed step to
 * HandIn. HandIn advances the index, saves and schedules the next show until the list ends. The
 * hints, errors, guide hands and arrows do not touch the index. Start must run before a hand is
 * first shown, because it records the parents the hands return to.
 */
#include "tutorial/TutorialManager.h"

#include "core/behaviours/facing/FollowingObject.h"
#include "core/save/DataSaver.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "services/AnalyticsManager.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialMessageScreen.h"

namespace shopfloor::tutorial {

namespace {
const bool hints = engine::RegisterEnum<InitialIteractionHint>(
    "InitialIteractionHint", {{"TapToScan", InitialIteractionHint::TapToScan},
                              {"TapMoney", InitialIteractionHint::TapMoney},
                              {"TapCard", InitialIteractionHint::TapCard},
                              {"GiveTheChange", InitialIteractionHint::GiveTheChange},
                              {"EnterPayment", InitialIteractionHint::EnterPayment},
                              {"SetPriceUseSlider", InitialIteractionHint::SetPriceUseSlider},
                              {"ScanGymBand", InitialIteractionHint::ScanGymBand}});
const bool errors = engine::RegisterEnum<ErrorHint>("ErrorHint", {{"WrongPayment", ErrorHint::WrongPayment},
                                                                  {"WrongChange", ErrorHint::WrongChange},
                                                                  {"ToMuchChange", ErrorHint::ToMuchChange},
                                                                  {"WrongChangeTooMuch", ErrorHint::WrongChangeTooMuch}});
const auto registration = engine::RegisterComponent<TutorialManager>("TutorialManager")
                              .Field("PlayerObjectives", &TutorialManager::PlayerObjectives)
                              .Field("checkoutsForHints", &TutorialManager::checkoutsForHints)
                              .Field("GuiHand", &TutorialManager::GuiHand)
                              .Field("MovingGuiHand", &TutorialManager::MovingGuiHand)
                              .Field("arrowTemplate", &TutorialManager::arrowTemplate)
                              .Method("ShowTutorial", &TutorialManager::ShowTutorial)
                              .Method("CompleteCurrentStep", &TutorialManager::CompleteCurrentStep)
                              .Method("HideGuiHand", &TutorialManager::HideGuiHand)
                              .Method("HideMovingGuiHand", &TutorialManager::HideMovingGuiHand);

// The hand draws above other screens while it overrides the sorting.
void SetSorting(engine::ui::RectTransform* hand, bool overrideSorting) {
    // A hand without a Canvas keeps its sorting. Turning the override off also puts the order back
    // to 0, so the 1000 of an earlier show does not linger.
    if (auto* canvas = hand->GetComponent<engine::ui::Canvas>()) {
        canvas->overrideSorting = overrideSorting;
        canvas->sortingOrder = overrideSorting ? 1000 : 0;
    }
}

// Leaves the anchored position alone; both callers set it after this returns.
void Place(engine::ui::RectTransform* hand, engine::ui::RectTransform* parent, glm::vec3 rotation, bool overrideSorting) {
    hand->transform()->SetParent(parent->transform(), false);
    hand->gameObject()->SetActive(true);
    hand->transform()->SetLocalEulerAngles(rotation);
    SetSorting(hand, overrideSorting);
}
} // namespace

void TutorialManager::Start() {
    localization_ = &engine::Localization::Current();
    // The token lets OnDestroy find out whether the localization still exists before it uses the
    // raw pointer.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { OnLocaleChanged(); });
    // Read now because showing the hand reparents it, after which its own parent can no longer be
    // asked of it.
    if (GuiHand) {
        originGuiHandParent = GuiHand->transform()->parent();
    }
    if (MovingGuiHand) {
        originMovingGuiHandParent = MovingGuiHand->transform()->parent();
    }
}

void TutorialManager::OnDestroy() {
    // An expired token means the localization went first and took the event with it, so there is
    // nothing to remove the listener from.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    movingHandSlide_.Kill();
}

PlayerObjective* TutorialManager::Current() const {
    // Null both for an index outside the list and for an empty slot in it: with 5 steps, index 5
    // gives null.
    return currentObjective >= 0 && currentObjective < Count() ? PlayerObjectives[currentObjective].Get() : nullptr;
}

TutorialMessageScreen* TutorialManager::Panel() const {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = game ? game->MainUIManager() : nullptr;
    return ui ? ui->TutorialScreen.Get() : nullptr;
}

void TutorialManager::ShowTutorial() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Warning("TutorialManager.ShowTutorial: there is no saved game to read the step from");
        return;
    }
    // Has to come before ShowCurrent, which asks IsBroken about the step it is going to activate.
    CheckAuthoredList();
    currentObjective = saver->GetTutorialStep();
    if (currentObjective < Count()) {
        tutorialVisible = true;
        // Steps finished in an earlier run are told so without being activated: a saved step of 3
        // does this for 0, 1 and 2, then shows 3.
        for (int i = 0; i < currentObjective; ++i) {
            if (PlayerObjective* step = PlayerObjectives[i].Get()) {
                step->OnCompletedAndInactiveStep();
            }
        }
        ShowCurrent();
    } else {
        // The save is at or past the end, so the whole list is treated as done and no panel is
        // opened.
        for (const auto& step : PlayerObjectives) {
            if (step) {
                step->OnCompletedAndInactiveStep();
            }
        }
    }
    // Raised for a finished tutorial too, but not when the method left early for want of a saver.
    OnShowedInitialized.Raise();
}

// Checked when the tutorial first starts rather than at load, so the catalogues the steps ask
// are ready. A step with a problem would wait for ever on what is not there.
void TutorialManager::CheckAuthoredList() {
    if (listChecked_) {
        return;
    }
    listChecked_ = true;
    brokenSteps_.assign(PlayerObjectives.size(), false);
    for (int i = 0; i < Count(); ++i) {
        const PlayerObjective* step = PlayerObjectives[i].Get();
        if (!step) {
            engine::Log::Error("TutorialManager: step " + std::to_string(i) + " of the list names no step");
            brokenSteps_[i] = true;
            continue;
        }
        std::vector<std::string> problems;
        step->CheckAuthored(problems);
        for (const std::string& problem : problems) {
            engine::Log::Error("TutorialManager: step " + std::to_string(i) + " \"" + step->gameObject()->name +
                               "\": " + problem);
        }
        brokenSteps_[i] = !problems.empty();
    }
}

// Until CheckAuthoredList has filled brokenSteps_, the size test makes this false for any index.
bool TutorialManager::IsBroken(int index) const {
    return index >= 0 && index < static_cast<int>(brokenSteps_.size()) && brokenSteps_[index];
}

void TutorialManager::ShowCurrent() {
    if (currentObjective < 0 || currentObjective >= Count()) {
        return;
    }
    PlayerObjective* step = Current();
    if (!step || IsBroken(currentObjective)) {
        // Handed in untouched: activating it would listen to, or point at, what is not there.
        engine::Log::Warning("TutorialManager: step " + std::to_string(currentObjective) + " \"" +
                             (step ? step->gameObject()->name : std::string("<none>")) +
                             "\" cannot be done as authored and is handed in at once");
        if (step) {
            step->Complete();
        }
        // Goes straight to HandIn, so the done sound and the punch of NotifyObjetiveChanged are
        // not played from here. If the next step is broken as well, it is handed in the same way
        // after the usual delay.
        HandIn(step);
        return;
    }
    // Kept because SetActive can lead back through NotifyObjetiveChanged into HandIn, which
    // changes currentObjective before SetActive returns.
    const int index = currentObjective;
    engine::Log::Info("Setting objective : " + step->gameObject()->name);
    step->SetActive();
    // A last step that completes while it is activated leaves the index at Count(), with nothing
    // left to label or report.
    if (currentObjective < Count()) {
        UpdateTutorialLabels();
        // A step done during its own activation has moved the index on; the next step reports
        // its index when it is shown, so every index goes out once.
        if (currentObjective == index) {
            services::AnalyticsManager::ReportTutorial(currentObjective);
        }
    }
}

void TutorialManager::UpdateTutorialLabels() {
    engine::Log::Info("Updating labels");
    PlayerObjective* step = Current();
    TutorialMessageScreen* panel = Panel();
    if (!step || !panel) {
        return;
    }
    // The step's flag picks the localization key: set gives tutorialTitle, clear gives
    // tutorialObjective. The text is looked up on each call, which is why OnLocaleChanged only
    // needs to call this again.
    const std::string& title = step->TutorialObjective ? tutorialTitle : tutorialObjective;
    panel->ShowMessage(LocalizationManager::GetLocalizedString(title), step->GetDesctiption());
}

void TutorialManager::NotifyObjetiveChanged() {
    if (currentObjective >= Count()) {
        return;
    }
    engine::Log::Info("Notified tutorial changed");
    // Done before the completion test, so a step that has only made progress still gets its new
    // description on the panel.
    UpdateTutorialLabels();
    PlayerObjective* step = Current();
    if (handingIn_ || !step || !step->IsCompleted()) {
        return;
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayGameEffect(GameplayEffect::TUTORIAL_DONE);
    }
    if (TutorialMessageScreen* panel = Panel()) {
        panel->Punch();
    }
    HandIn(step);
}

// Accepts null for an empty slot: HandleDone is skipped but the index still moves, so the list
// cannot stall there. HandleDone runs before the increment, while the step is still the current
// one.
void TutorialManager::HandIn(PlayerObjective* step) {
    if (step) {
        handingIn_ = true;
        step->HandleDone();
        handingIn_ = false;
    }
    ++currentObjective;
    // The line a maintainer reads a player's progress from: what was done and what is saved.
    std::string done = "TutorialManager: step " + std::to_string(currentObjective - 1);
    if (step) {
        done += " \"" + step->gameObject()->name + "\"";
    }
    if (DataSaver* saver = DataSaver::Instance()) {
        // The saver advances its own counter and is not given currentObjective; ShowTutorial is
        // where the two are made equal. Without a saver the index still moves on for this run.
        saver->IncreaseTutorialStep();
        engine::Log::Info(done + " handed in, saved step " + std::to_string(saver->GetTutorialStep()));
    } else {
        engine::Log::Info(done + " handed in, nothing saved");
    }
    if (currentObjective < Count()) {
        StartCoroutine(ShowNextAfter(currentObjective, 0.2f));
    } else if (TutorialMessageScreen* panel = Panel()) {
        panel->Hide();
    }
}

// Shows nothing when the index moved on meanwhile: whoever moved it scheduled its own show.
engine::Routine TutorialManager::ShowNextAfter(int index, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // For example, handing in step 2 schedules a show for 3. If step 3 is handed in within the 0.2
    // seconds, the index is 4 when this wakes, and only the show scheduled for 4 goes ahead.
    if (currentObjective == index) {
        ShowCurrent();
    }
}

// Reads the save and not currentObjective, so the answer does not depend on ShowTutorial having
// run. With 10 steps a saved 10 is completed and 9 is not. Without a saver the step counts as 0.
bool TutorialManager::IsCompleted() {
    DataSaver* saver = DataSaver::Instance();
    return (saver ? saver->GetTutorialStep() : 0) >= Count();
}

void TutorialManager::CompleteCurrentStep() {
    if (PlayerObjective* step = Current()) {
        step->Complete();
        // The hand-in is left to the notification, so a step completed this way gets the same
        // sound, punch and save as one the player finishes.
        NotifyObjetiveChanged();
    }
}

// With the default limit of 5, saved counts 0 to 4 give true. The first call that finds 5 clears
// the flag, and later calls return false without asking the saver. A call made with no saver
// clears it too.
bool TutorialManager::ShouldShowInitialInteractionHints() {
    if (!initialInteractionHints) {
        return false;
    }
    DataSaver* saver = DataSaver::Instance();
    if (saver && saver->GetCheckouts() < checkoutsForHints) {
        return true;
    }
    initialInteractionHints = false;
    return false;
}

// The result says whether hints are still due, not whether a message appeared: it is true even
// when there is no GameManager to show one.
bool TutorialManager::ShowInitialInteractionHint(InitialIteractionHint hintType, bool left) {
    if (!ShouldShowInitialInteractionHints()) {
        return false;
    }
    if (GameManager* game = GameManager::Instance()) {
        // The enum value is the index into initialHints, so TapMoney, 1, picks HINT_TAP_MONEY.
        // Keep the enum and the array in the same order; at() throws for a value past the end.
        game->ShowInfoMessage(LocalizationManager::GetLocalizedString(initialHints.at(static_cast<size_t>(hintType))), "",
                              left);
    }
    return true;
}

// Whatever the checkout count; -1 leaves it on the line until another message replaces it.
void TutorialManager::ShowInteractionError(ErrorHint hint, bool left) {
    if (GameManager* game = GameManager::Instance()) {
        // errorHints is indexed by the enum value as well: WrongChange, 1, picks HINT_NOT_ENOUGH.
        game->ShowErrorMessage(LocalizationManager::GetLocalizedString(errorHints.at(static_cast<size_t>(hint))), left,
                               -1.0f);
    }
}

void TutorialManager::ShowGuiHand(engine::ui::RectTransform* parent, glm::vec3 shift, glm::vec3 rotation,
                                  bool overrideSorting) {
    if (!GuiHand || !parent) {
        return;
    }
    Place(GuiHand.Get(), parent, rotation, overrideSorting);
    // Only x and y of the shift are used; z is dropped.
    GuiHand->anchoredPosition = {shift.x, shift.y};
}

void TutorialManager::HideGuiHand() {
    if (!GuiHand) {
        return;
    }
    // The canvas sorting is left as it was, since the next show sets it again.
    GuiHand->gameObject()->SetActive(false);
    GuiHand->transform()->SetParent(originGuiHandParent.Get(), false);
    GuiHand->anchoredPosition = {0.0f, 0.0f};
}

void TutorialManager::ShowMovingGuiHand(engine::ui::RectTransform* parent, glm::vec3 rotation, glm::vec2 startPosition,
                                        glm::vec2 endPosition, float duration, bool overrideSorting) {
    if (!MovingGuiHand || !parent) {
        return;
    }
    Place(MovingGuiHand.Get(), parent, rotation, overrideSorting);
    // A second show replaces the slide instead of stacking another on it.
    movingHandSlide_.Kill();
    // The tween is given only the end position, so the hand must already stand at the start when
    // it is created. Each loop then restarts from there.
    MovingGuiHand->anchoredPosition = startPosition;
    movingHandSlide_ = engine::ui::AnchorPos(MovingGuiHand.Get(), endPosition, duration);
    movingHandSlide_.SetLoops(-1, engine::LoopType::Restart);
}

// The slide stops with the hand, so the hidden hand does not keep moving.
void TutorialManager::HideMovingGuiHand() {
    // Comes before the null check so that the endless slide ends even when the hand itself is
    // gone.
    movingHandSlide_.Kill();
    if (!MovingGuiHand) {
        return;
    }
    MovingGuiHand->gameObject()->SetActive(false);
    MovingGuiHand->transform()->SetParent(originMovingGuiHandParent.Get(), false);
    MovingGuiHand->anchoredPosition = {0.0f, 0.0f};
}

void TutorialManager::ShowTutorialArrow(glm::vec3 position, engine::Transform* target) {
    if (!arrowTemplate) {
        engine::Log::Warning("TutorialManager.ShowTutorialArrow: there is no arrow template");
        return;
    }
    // glm::quat takes w first, so this is the identity rotation.
    engine::GameObject* arrow = engine::Instantiate(arrowTemplate, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!arrow) {
        return;
    }
    arrow->SetActive(true);
    auto* following = arrow->GetComponent<FollowingObject>();
    if (!following) {
        engine::Log::Warning("TutorialManager.ShowTutorialArrow: the arrow template has no FollowingObject");
        // The list holds FollowingObject handles, so an arrow without this component could neither
        // follow the target nor be found by HideArrows.
        following = arrow->AddComponent<FollowingObject>();
    }
    following->SetFollowed(target);
    tutorialArrows.emplace_back(following);
}

// Removes the arrows of every step at once, as they share one list. It destroys the whole arrow
// object, not just the component, and skips handles whose object is already gone.
void TutorialManager::HideArrows() {
    for (auto& arrow : tutorialArrows) {
        if (FollowingObject* following = arrow.Get()) {
            engine::Destroy(following->gameObject());
        }
    }
    tutorialArrows.clear();
}

void TutorialManager::OnLocaleChanged() {
    engine::Log::Info("Locale changed ");
    // Before ShowTutorial has shown a step, refreshing the labels would open the panel, because
    // the first ShowMessage also shows it.
    if (tutorialVisible && currentObjective < Count()) {
        UpdateTutorialLabels();
    }
}

} // namespace shopfloor::tutorial
