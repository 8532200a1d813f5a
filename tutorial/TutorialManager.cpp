#include "tutorial/TutorialManager.h"

#include "core/save/DataSaver.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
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
                              .Method("ShowTutorial", &TutorialManager::ShowTutorial)
                              .Method("CompleteCurrentStep", &TutorialManager::CompleteCurrentStep)
                              .Method("HideGuiHand", &TutorialManager::HideGuiHand)
                              .Method("HideMovingGuiHand", &TutorialManager::HideMovingGuiHand);

// The hand draws above other screens while it overrides the sorting.
void SetSorting(engine::ui::RectTransform* hand, bool overrideSorting) {
    if (auto* canvas = hand->GetComponent<engine::ui::Canvas>()) {
        canvas->overrideSorting = overrideSorting;
        canvas->sortingOrder = overrideSorting ? 1000 : 0;
    }
}

void Place(engine::ui::RectTransform* hand, engine::ui::RectTransform* parent, glm::vec3 rotation, bool overrideSorting) {
    hand->transform()->SetParent(parent->transform(), false);
    hand->gameObject()->SetActive(true);
    hand->transform()->SetLocalEulerAngles(rotation);
    SetSorting(hand, overrideSorting);
}
} // namespace

void TutorialManager::Start() {
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { OnLocaleChanged(); });
    if (GuiHand) {
        originGuiHandParent = GuiHand->transform()->parent();
    }
    if (MovingGuiHand) {
        originMovingGuiHandParent = MovingGuiHand->transform()->parent();
    }
}

void TutorialManager::OnDestroy() {
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

PlayerObjective* TutorialManager::Current() const {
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
    currentObjective = saver->GetTutorialStep();
    if (currentObjective < Count()) {
        tutorialVisible = true;
        for (int i = 0; i < currentObjective; ++i) {
            if (PlayerObjective* step = PlayerObjectives[i].Get()) {
                step->OnCompletedAndInactiveStep();
            }
        }
        ShowCurrent();
    } else {
        for (const auto& step : PlayerObjectives) {
            if (step) {
                step->OnCompletedAndInactiveStep();
            }
        }
    }
    OnShowedInitialized.Raise();
}

void TutorialManager::ShowCurrent() {
    PlayerObjective* step = Current();
    if (!step) {
        engine::Log::Warning("TutorialManager: step " + std::to_string(currentObjective) + " is missing");
        return;
    }
    engine::Log::Info("Setting objective : " + step->gameObject()->name);
    step->SetActive();
    // The step may have finished during its own activation; the index has then moved on.
    if (currentObjective < Count()) {
        UpdateTutorialLabels();
        services::AnalyticsManager::ReportTutorial(currentObjective);
    }
}

void TutorialManager::UpdateTutorialLabels() {
    engine::Log::Info("Updating labels");
    PlayerObjective* step = Current();
    TutorialMessageScreen* panel = Panel();
    if (!step || !panel) {
        return;
    }
    const std::string& title = step->TutorialObjective ? tutorialTitle : tutorialObjective;
    panel->ShowMessage(LocalizationManager::GetLocalizedString(title), step->GetDesctiption());
}

void TutorialManager::NotifyObjetiveChanged() {
    if (currentObjective >= Count()) {
        return;
    }
    engine::Log::Info("Notified tutorial changed");
    UpdateTutorialLabels();
    PlayerObjective* step = Current();
    if (!step || !step->IsCompleted()) {
        return;
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayGameEffect(GameplayEffect::TUTORIAL_DONE);
    }
    TutorialMessageScreen* panel = Panel();
    if (panel) {
        panel->Punch();
    }
    step->HandleDone();
    ++currentObjective;
    if (DataSaver* saver = DataSaver::Instance()) {
        saver->IncreaseTutorialStep();
    }
    if (currentObjective < Count()) {
        StartCoroutine(ShowNextAfter(0.2f));
    } else if (panel) {
        panel->Hide();
    }
}

engine::Routine TutorialManager::ShowNextAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    ShowCurrent();
}

bool TutorialManager::IsCompleted() {
    DataSaver* saver = DataSaver::Instance();
    return (saver ? saver->GetTutorialStep() : 0) >= Count();
}

void TutorialManager::CompleteCurrentStep() {
    if (PlayerObjective* step = Current()) {
        step->Complete();
        NotifyObjetiveChanged();
    }
}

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

bool TutorialManager::ShowInitialInteractionHint(InitialIteractionHint hintType, bool left) {
    if (!ShouldShowInitialInteractionHints()) {
        return false;
    }
    if (GameManager* game = GameManager::Instance()) {
        game->ShowInfoMessage(LocalizationManager::GetLocalizedString(initialHints.at(static_cast<size_t>(hintType))), "",
                              left);
    }
    return true;
}

// Whatever the checkout count; -1 leaves it on the line until another message replaces it.
void TutorialManager::ShowInteractionError(ErrorHint hint, bool left) {
    if (GameManager* game = GameManager::Instance()) {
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
    GuiHand->anchoredPosition = {shift.x, shift.y};
}

void TutorialManager::HideGuiHand() {
    if (!GuiHand) {
        return;
    }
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
    MovingGuiHand->anchoredPosition = startPosition;
    engine::ui::AnchorPos(MovingGuiHand.Get(), endPosition, duration).SetLoops(-1, engine::LoopType::Restart);
}

// The running slide goes on; only the hand is put away.
void TutorialManager::HideMovingGuiHand() {
    if (!MovingGuiHand) {
        return;
    }
    MovingGuiHand->gameObject()->SetActive(false);
    MovingGuiHand->transform()->SetParent(originMovingGuiHandParent.Get(), false);
    MovingGuiHand->anchoredPosition = {0.0f, 0.0f};
}

void TutorialManager::OnLocaleChanged() {
    engine::Log::Info("Locale changed ");
    if (tutorialVisible && currentObjective < Count()) {
        UpdateTutorialLabels();
    }
}

} // namespace shopfloor::tutorial
