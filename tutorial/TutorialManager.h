#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Localization;
class Template;
namespace ui {
class RectTransform;
}
} // namespace engine

namespace shopfloor {
class FollowingObject;
}

namespace shopfloor::tutorial {

class PlayerObjective;
class TutorialMessageScreen;

// First-time hints of the checkout, the payment screens and the price editors.
enum class InitialIteractionHint {
    TapToScan = 0,
    TapMoney = 1,
    TapCard = 2,
    GiveTheChange = 3,
    EnterPayment = 4,
    SetPriceUseSlider = 5,
    ScanGymBand = 6
};

// Interaction errors of the card terminal and the change screens.
enum class ErrorHint { WrongPayment = 0, WrongChange = 1, ToMuchChange = 2, WrongChangeTooMuch = 3 };

// The tutorial sequencer: activates the authored steps one at a time, shows the current one in
// the tutorial panel, moves on when it is done and saves the index, so a later run resumes where
// the player stopped. It also shows the first-time hints and the interaction errors.
class TutorialManager : public Singleton<TutorialManager> {
public:
    static inline std::string WrongColorPrefix = "<color=white>";
    // Raised at the end of every ShowTutorial, once the saved step has been applied.
    static inline engine::Event<> OnShowedInitialized;

    std::vector<engine::Handle<PlayerObjective>> PlayerObjectives;
    int currentObjective = 0;
    bool tutorialVisible = false;
    // Off for the rest of the run once the saved checkouts reach checkoutsForHints.
    bool initialInteractionHints = true;
    int checkoutsForHints = 5;
    engine::Handle<engine::ui::RectTransform> GuiHand;
    engine::Handle<engine::ui::RectTransform> MovingGuiHand;
    engine::Handle<engine::Transform> originGuiHandParent;
    engine::Handle<engine::Transform> originMovingGuiHandParent;
    // The 3D arrow; it carries a FollowingObject.
    const engine::Template* arrowTemplate = nullptr;
    std::vector<engine::Handle<shopfloor::FollowingObject>> tutorialArrows;
    std::array<std::string, 7> initialHints = {"HINT_TAP_PRODUCT", "HINT_TAP_MONEY",  "HINT_TAP_CARD",
                                               "HINT_GIVE_CHANGE", "HINT_ENTER_PAYMENT", "HINT_SET_PRICE",
                                               "HINT_SCAN_GYM_BAND"};
    std::array<std::string, 4> errorHints = {"HINT_WRONG_PAYMENT", "HINT_NOT_ENOUGH", "HINT_CANNOT_MORE",
                                             "HINT_CHANGE_TOO_MUCH"};
    std::string tutorialTitle = "TUTORIAL_TITLE";
    std::string tutorialObjective = "TUTORIAL_OBJECTIVE";

    // Listens for locale changes and notes where the hands belong.
    void Start() override;
    void OnDestroy() override;

    // Starts or resumes the tutorial at the saved step.
    void ShowTutorial();
    // Every step calls this after it changed its state.
    void NotifyObjetiveChanged();
    // The saved step is at or past the last one.
    bool IsCompleted();
    void CompleteCurrentStep();

    bool ShowInitialInteractionHint(InitialIteractionHint hintType, bool left);
    bool ShouldShowInitialInteractionHints();
    void ShowInteractionError(ErrorHint hint, bool left);

    void ShowGuiHand(engine::ui::RectTransform* parent, glm::vec3 shift, glm::vec3 rotation, bool overrideSorting);
    void HideGuiHand();
    void ShowMovingGuiHand(engine::ui::RectTransform* parent, glm::vec3 rotation, glm::vec2 startPosition,
                           glm::vec2 endPosition, float duration, bool overrideSorting);
    void HideMovingGuiHand();

    // An arrow at position that follows target from there on; every step's pointers share the list.
    void ShowTutorialArrow(glm::vec3 position, engine::Transform* target);
    void HideArrows();

    void OnLocaleChanged();

private:
    void ShowCurrent();
    void UpdateTutorialLabels();
    // Moves past the current step, saves, and schedules the next one (or hides the panel).
    void HandIn(PlayerObjective* step);
    engine::Routine ShowNextAfter(int index, float seconds);
    // Logs every authored problem of the list once and remembers which steps cannot be done.
    void CheckAuthoredList();
    bool IsBroken(int index) const;
    PlayerObjective* Current() const;
    int Count() const { return static_cast<int>(PlayerObjectives.size()); }
    TutorialMessageScreen* Panel() const;

    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
    engine::Tween movingHandSlide_;
    bool listChecked_ = false;
    std::vector<bool> brokenSteps_;
    // Set while a step is being handed in, so a notification from its own HandleDone does not
    // hand it in a second time.
    bool handingIn_ = false;
};

} // namespace shopfloor::tutorial
