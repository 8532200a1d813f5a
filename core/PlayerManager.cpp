/*
 * Runs once per frame after the world build has raised GameManager::Initialized: first the bonus
 * expiry check, then the offer countdown, then the fall check. The bonus itself lives in
 * DataSaver, and its percentage is worked out again from the saved end date and the UTC clock on
 * each query, so this class holds only the offer countdown and the previous frame's active flag.
 * Listeners follow the bonus through the two static events. Most paths tolerate a missing manager,
 * screen or player by returning early or logging, because any of them may be absent from a scene.
 */
#include "core/PlayerManager.h"

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "core/ui/dialogs/IncomeBonusScreen.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<PlayerManager>("PlayerManager")
                              .Field("_playerObject", &PlayerManager::_playerObject)
                              .Field("_playerSpawnPos", &PlayerManager::_playerSpawnPos)
                              .Field("_premiumIncomeBoostCost", &PlayerManager::_premiumIncomeBoostCost)
                              .Field("_incomeBonusTimeout", &PlayerManager::_incomeBonusTimeout)
                              .Method("SetLockControls", &PlayerManager::SetLockControls)
                              .Method("SpeedUpTimeout", &PlayerManager::SpeedUpTimeout)
                              .Method("MovePlayerToShootingRangePosition", &PlayerManager::MovePlayerToShootingRangePosition)
                              .Method("LeavePlayerToShootingRangePosition", &PlayerManager::LeavePlayerToShootingRangePosition);

// Once shown, the offer is not considered again in this run.
constexpr float kOfferShownTimeout = 2147483648.0f;
// Counted from the end of the last bonus, not from the last time the offer was shown.
constexpr double kHoursBetweenOffers = 24.0;
// Compared with the engine's running time, so it applies afresh after each launch.
constexpr double kPlaySecondsBeforeOffer = 300.0;

// Null without a GameManager, so callers test the result before using it.
MainUIManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MainUIManager() : nullptr;
}

} // namespace

// The countdown starts from the authored value. The subscribed_ flag keeps a repeated Start from
// adding a second handler, whose token would overwrite the first and leave that one impossible to
// remove.
void PlayerManager::Start() {
    _currentIncomeBonusTimeout = _incomeBonusTimeout;
    if (!subscribed_) {
        initializedToken_ = GameManager::Initialized.Add(this, &PlayerManager::OnInitialized);
        subscribed_ = true;
    }
}

// Initialized is static and outlives this component, so a handler left behind would be called on a
// destroyed object. An instance destroyed before Start has no token to give back, which the flag
// covers.
void PlayerManager::OnDestroy() {
    if (subscribed_) {
        GameManager::Initialized.Remove(initializedToken_);
        subscribed_ = false;
    }
}

// Raises exactly one of the two events, so that listeners start from a known state. Setting init
// last keeps Update idle until this has happened.
void PlayerManager::OnInitialized() {
    if (GetIncomeBonusPercentage() > 0.0f) {
        IncomeBonusEnabled.Raise();
    } else {
        IncomeBonusDisabled.Raise();
    }
    init = true;
}

void PlayerManager::Update() {
    if (!init) {
        return;
    }
    CheckExpiry();
    CheckOffer();
    CheckFall();
}

// Detects the change from active to inactive by comparing with the previous frame, so Disabled is
// raised once per expiry and not on each frame without a bonus. A bonus taken between frames only
// sets the flag here, since the Enable methods raise their own event.
void PlayerManager::CheckExpiry() {
    const float p = GetIncomeBonusPercentage();
    if (p <= 0.0f && lastBonusActive) {
        engine::Log::Info("CheckIfIncomeBonusDisabled became disable");
        IncomeBonusDisabled.Raise();
    }
    lastBonusActive = p > 0.0f;
}

void PlayerManager::CheckOffer() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver || !saver->IsDataLoaded() || saver->GetTutorialStep() < OfferTutorialStep) {
        return;
    }
    // Time counts only on frames that pass the test above: with a timeout of 60, the offer comes
    // no sooner than 60 seconds after the data is loaded and the tutorial step reached. The frame
    // that crosses zero still returns, and the next one goes on.
    if (_currentIncomeBonusTimeout > 0.0f) {
        _currentIncomeBonusTimeout -= engine::Time::deltaTime;
        return;
    }
    // A refusal leaves the countdown at or below zero, so the conditions are tested again on each
    // frame until they hold.
    if (!CheckIfCanShowIncomeBoost()) {
        return;
    }
    MainUIManager* ui = Ui();
    if (shopfloor::IncomeBonusScreen* screen = ui ? ui->IncomeBonusScreen.Get() : nullptr) {
        screen->Show();
    } else {
        engine::Log::Warning("PlayerManager: no IncomeBonusScreen to offer the income bonus on");
    }
    // Set even when no screen was found, so the warning is logged once instead of every frame. At
    // this size a float cannot register a subtraction as small as a frame's time, so the countdown
    // stands still until SpeedUpTimeout sets it to 1.
    _currentIncomeBonusTimeout = kOfferShownTimeout;
}

void PlayerManager::CheckFall() {
    // The type needs its namespace here because the class has a method with the same name.
    shopfloor::PlayerObject* player = _playerObject.Get();
    const engine::Transform* spawn = _playerSpawnPos.Get();
    if (!player || !spawn) {
        return;
    }
    engine::Transform* body = player->transform();
    // A height of exactly FallHeight does not count as fallen. The rotation is reset along with
    // the position.
    if (body->localPosition().y < FallHeight) {
        body->SetPositionAndRotation(spawn->position(), spawn->rotation());
    }
}

// ---- Income bonus -----------------------------------------------------------------------------

float PlayerManager::GetIncomeBonusPercentage() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        return 0.0f;
    }
    const IncomeBonusDatabox bonus = saver->GetIncomeBonusData();
    // A broken percentage in the save counts as no bonus.
    if (!(bonus.BonusPercentage > 0.0f) || !(engine::Clock::UtcNow() < bonus.BonusEndDate)) {
        // A NaN percentage fails the comparison and ends up here too. The end date is exclusive:
        // at that very instant the bonus is already over.
        return 0.0f;
    }
    return bonus.BonusPercentage;
}

// The end date is now plus the length, and time left on a running bonus is not added: taking 600
// seconds with 200 remaining ends 600 seconds from now.
void PlayerManager::EnableIncomeBonus(float bonusLengthInSeconds, float bonusValue) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Warning("PlayerManager.EnableIncomeBonus: no DataSaver, the bonus is not taken");
        return;
    }
    saver->SetIncomeBonus(engine::Clock::UtcNow().AddSeconds(bonusLengthInSeconds), bonusValue);
    IncomeBonusEnabled.Raise();
}

void PlayerManager::EnablePaidIncomeBonus(float bonusLengthInSeconds, float bonusValue, int premiumCost) {
    DataSaver* saver = DataSaver::Instance();
    GameManager* gm = GameManager::Instance();
    // Both managers are required before anything is written, so a bonus is never recorded without
    // its debit being requested. The balance is not compared here; CheckIfPlayerCanBuy is the
    // method that does so.
    if (!saver || !gm) {
        engine::Log::Warning("PlayerManager.EnablePaidIncomeBonus: no DataSaver or GameManager, the bonus is not taken");
        return;
    }
    // The record first: the premium debit's save then writes both, so neither is lost alone.
    saver->SetIncomeBonus(engine::Clock::UtcNow().AddSeconds(bonusLengthInSeconds), bonusValue);
    gm->DecreasePremium(premiumCost);
    IncomeBonusEnabled.Raise();
}

bool PlayerManager::CheckIfCanShowIncomeBoost() {
    const DesignerJobManager* designer = DesignerJobManager::Instance();
    const bool designing = designer && designer->whileDesigningHouse;
    MainUIManager* ui = Ui();
    const shopfloor::IncomeBonusScreen* screen = ui ? ui->IncomeBonusScreen.Get() : nullptr;
    const bool visible = screen && screen->IsVisible();
    // The first offer waits for neither the 24 hours nor the play time, but never shows in a
    // designer house or over itself.
    if (designing || visible) {
        return false;
    }
    const IncomeBonusDatabox bonus = GetIncomeBonusData();
    // Zero ticks means no bonus has been recorded yet, which makes this the first offer.
    if (bonus.BonusEndDate.ticks == 0) {
        return true;
    }
    // Negative while a bonus is still running, so a running bonus blocks the offer as well. One
    // that ended 23.5 hours ago gives 23.5 and is refused; at 24 the play time decides.
    const double hours = engine::Clock::UtcNow().SecondsSince(bonus.BonusEndDate) / 3600.0;
    return hours >= kHoursBetweenOffers && engine::Time::time > kPlaySecondsBeforeOffer;
}

IncomeBonusDatabox PlayerManager::GetIncomeBonusData() {
    DataSaver* saver = DataSaver::Instance();
    return saver ? saver->GetIncomeBonusData() : IncomeBonusDatabox{};
}

// A price equal to the balance can be paid. Without a DataSaver the purchase is refused.
bool PlayerManager::CheckIfPlayerCanBuy(float price, bool isPremiumCurrency) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        return false;
    }
    return isPremiumCurrency ? static_cast<float>(saver->GetPremium()) >= price : saver->GetDollars() >= price;
}

// ---- The player -------------------------------------------------------------------------------

void PlayerManager::SetLockControls(bool lockControls) {
    // The player and the on-screen controls are handled separately, so a missing one does not stop
    // the other from changing.
    if (shopfloor::PlayerObject* player = _playerObject.Get()) {
        if (lockControls) {
            player->LockControls();
        } else {
            player->UnlockControls();
        }
    }
    if (MainUIManager* ui = Ui()) {
        if (lockControls) {
            ui->HideControls();
        } else {
            ui->ShowControls();
        }
    }
}

// Without a player the move is skipped, but the controls are still locked or unlocked as asked.
void PlayerManager::MovePlayerToFixedPosition(engine::Transform* dest, bool lockControls) {
    if (shopfloor::PlayerObject* player = _playerObject.Get()) {
        player->MoveTo(dest);
    }
    SetLockControls(lockControls);
}

// Locks the controls only; the player's position is not changed here.
void PlayerManager::MovePlayerToShootingRangePosition() { SetLockControls(true); }

void PlayerManager::LeavePlayerToShootingRangePosition() { SetLockControls(false); }

} // namespace shopfloor
