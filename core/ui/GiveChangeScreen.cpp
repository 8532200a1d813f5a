/*
 * Lets the player put together the change for a cash payment and hand it over. Each ChangeButton
 * press adds one coin or bill to the current checkout, and the screen's two actions clear that sum
 * or submit it. The sum is kept by the checkout, not here, so the screen and the buttons share no
 * state except the counter they both look up. The counter is looked up anew on each press, so a
 * press with no counter being served changes nothing.
 */
#include "core/ui/GiveChangeScreen.h"

#include <string>

#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {
const auto screenRegistration = engine::RegisterComponent<GiveChangeScreen>("GiveChangeScreen")
                                    .Method("ResetChange", &GiveChangeScreen::ResetChange)
                                    .Method("CofirmChange", &GiveChangeScreen::CofirmChange);

const auto buttonRegistration = engine::RegisterComponent<ChangeButton>("ChangeButton")
                                    .Field("ChangeVal", &ChangeButton::ChangeVal)
                                    .Field("Dollars", &ChangeButton::Dollars)
                                    .Field("Label", &ChangeButton::Label)
                                    .Field("MoneyPrefab", &ChangeButton::MoneyPrefab)
                                    .Method("GiveChange", &ChangeButton::GiveChange);

// Null both without an interaction system and without a counter being served, so callers test just
// once.
Checkout* CurrentCheckout() {
    InteractionSystem* system = InteractionSystem::Instance();
    return system ? system->CurrentCheckout() : nullptr;
}
} // namespace

void GiveChangeScreen::Show() { BaseUIScreen::Show(); }

void GiveChangeScreen::ResetChange() {
    if (Checkout* checkout = CurrentCheckout()) {
        checkout->ResetChange();
    }
}

void GiveChangeScreen::CofirmChange() {
    Checkout* checkout = CurrentCheckout();
    if (!checkout) {
        return;
    }
    tutorial::TutorialManager* tutorialManager = tutorial::TutorialManager::Instance();
    // The checkout judges the sum. Only an accepted sum closes the screen; too little or too much
    // shows its own hint and leaves the screen open, so the player can add money or reset.
    switch (checkout->ConfirmChange()) {
    case GiveChangeResult::OK:
        Hide();
        break;
    case GiveChangeResult::NOT_ENOUGH:
        if (tutorialManager) {
            tutorialManager->ShowInteractionError(tutorial::ErrorHint::WrongChange, true);
        }
        break;
    case GiveChangeResult::TOO_MUCH:
        if (tutorialManager) {
            tutorialManager->ShowInteractionError(tutorial::ErrorHint::WrongChangeTooMuch, true);
        }
        break;
    }
}

void ChangeButton::Start() {
    if (engine::ui::Text* label = Label.Get()) {
        // A bill of 20 reads "$20" and a coin of 25 reads "25C". The text is written once, so a
        // later change of ChangeVal or Dollars does not reach the label.
        label->SetText(Dollars ? "$" + std::to_string(ChangeVal) : std::to_string(ChangeVal) + "C");
    }
}

float ChangeButton::GetChangeValue() const {
    // A coin of 25 gives 0.25 dollars, a bill of 5 gives 5.0. Dividing by 100.0f matters:
    // whole-number division would turn every coin below 100 cents into 0.
    return Dollars ? static_cast<float>(ChangeVal) : static_cast<float>(ChangeVal) / 100.0f;
}

void ChangeButton::GiveChange() {
    // Each missing piece is reported by name; nothing is added without a counter.
    InteractionSystem* system = InteractionSystem::Instance();
    if (!system) {
        engine::Log::Error("ChangeButton GiveChange interactionSystemInstance is null!\n");
        return;
    }
    Checkout* checkout = system->CurrentCheckout();
    if (!checkout) {
        engine::Log::Error("ChangeButton GiveChange currentCheckout is null!\n");
        return;
    }
    SoundEngine* sound = SoundEngine::Instance();
    tutorial::TutorialManager* tutorialManager = tutorial::TutorialManager::Instance();
    // The counter is asked before anything is added, since AddMoreChange is called without
    // checking a result. At the limit the player gets a hint instead of another piece.
    if (checkout->CanGiveMoreChange()) {
        checkout->AddMoreChange(MoneyPrefab, GetChangeValue());
        if (sound) {
            // The sound follows the money, so a missing sound engine is logged but the piece stays
            // added.
            sound->PlayPlayerEffect(Dollars ? PlayerEffect::BILL : PlayerEffect::COIN);
        } else {
            engine::Log::Error("ChangeButton GiveChange soundEngineInstance is null!\n");
        }
        return;
    }
    if (tutorialManager) {
        tutorialManager->ShowInteractionError(tutorial::ErrorHint::ToMuchChange, false);
    } else {
        engine::Log::Error("ChangeButton GiveChange tutorialManagerInstance is null!\n");
    }
}

} // namespace shopfloor
