/*
 * Offers an income bonus in a free and a premium form and hands the chosen one to PlayerManager.
 * Show writes the current price and plays a notification; each button then applies its bonus,
 * reports an analytics event and hides the screen. The premium path first checks the balance
 * through GameManager and leaves the screen open when it is too low.
 */
#include "core/ui/dialogs/IncomeBonusScreen.h"

#include <string>

#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "services/AnalyticsManager.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<IncomeBonusScreen>("IncomeBonusScreen")
                              .Base<BaseUIScreen>()
                              .Field("_premiumBonusCostText", &IncomeBonusScreen::_premiumBonusCostText)
                              .Method("OnFreeBonusClicked", &IncomeBonusScreen::OnFreeBonusClicked)
                              .Method("OnPremiumBonusClicked", &IncomeBonusScreen::OnPremiumBonusClicked);

void PlayUi(UIClipType clip) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(clip);
    }
}

} // namespace

void IncomeBonusScreen::Show() {
    BaseUIScreen::Show();
    PlayerManager* players = PlayerManager::Instance();
    if (engine::ui::Text* cost = _premiumBonusCostText.Get()) {
        // Without a PlayerManager the label shows 0. A price of 25 gives "<sprite index=1> 25",
        // the tag being markup for an inline icon.
        const int price = players ? players->GetPremiumIncomeBoostCost() : 0;
        cost->SetText("<sprite index=1> " + std::to_string(price));
    }
    PlayUi(UIClipType::NOTIFICATION);
}

void IncomeBonusScreen::OnFreeBonusClicked() {
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->EnableIncomeBonus(PlayerManager::FreeBonusSeconds, PlayerManager::FreeBonusPercentage);
    } else {
        engine::Log::Warning("IncomeBonusScreen: no PlayerManager, the free bonus is not taken");
    }
    services::AnalyticsManager::ReportCustomEvent("INCOME_BONUS_FREE");
    Hide();
}

void IncomeBonusScreen::OnPremiumBonusClicked() {
    PlayerManager* players = PlayerManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (!players || !gm) {
        engine::Log::Warning("IncomeBonusScreen: no PlayerManager or GameManager, the premium bonus is not taken");
        return;
    }
    // Read again at the press instead of taken from the label, so the amount checked and the
    // amount passed on below are the same.
    const int price = players->GetPremiumIncomeBoostCost();
    // A refusal only plays a sound: no event is reported and the screen stays open, so the free
    // bonus can still be chosen.
    if (!gm->HasEnoughPremium(price)) {
        PlayUi(UIClipType::WRONG);
        return;
    }
    // The price travels with the bonus; this screen does not change the balance itself.
    players->EnablePaidIncomeBonus(PlayerManager::PremiumBonusSeconds, PlayerManager::PremiumBonusPercentage, price);
    services::AnalyticsManager::ReportCustomEvent("INCOME_BONUS_PREMIUM");
    Hide();
}

} // namespace shopfloor
