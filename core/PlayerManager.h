#pragma once
#include "core/Singleton.h"
#include "core/save/SaveRecords.h"
#include "engine/core/Event.h"

namespace engine {
class Transform;
}

namespace shopfloor {

class PlayerObject;

// Holds the player and its spawn point, locks and moves the player, puts it back after a fall
// through the floor, and runs the income bonus: when the offer shows, the saved bonus and
// whether one is active.
class PlayerManager : public Singleton<PlayerManager> {
public:
    // Bonus kinds the offer screen grants.
    static constexpr float FreeBonusSeconds = 600.0f;
    static constexpr float FreeBonusPercentage = 5.0f;
    static constexpr float PremiumBonusSeconds = 900.0f;
    static constexpr float PremiumBonusPercentage = 10.0f;
    // The tutorial step from which the offer is made.
    static constexpr int OfferTutorialStep = 25;
    // Below this local height the player has fallen through the floor.
    static constexpr float FallHeight = -1.0f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<shopfloor::PlayerObject> _playerObject;
    engine::Handle<engine::Transform> _playerSpawnPos;
    // Premium price of the larger bonus.
    int _premiumIncomeBoostCost = 0;
    // Seconds before the first offer of a run.
    float _incomeBonusTimeout = 0.0f;

    // ---- State ------------------------------------------------------------------------------
    float _currentIncomeBonusTimeout = 0.0f;
    // The world build has raised Initialized.
    bool init = false;
    bool lastBonusActive = false;

    // A bonus is active (at start-up) or has just been taken.
    static inline engine::Event<> IncomeBonusEnabled;
    // No bonus is active (at start-up) or the bonus has just run out.
    static inline engine::Event<> IncomeBonusDisabled;

    // ---- Engine calls -----------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Income bonus -----------------------------------------------------------------------
    // The saved percentage while now is before the end date, else 0.
    static float GetIncomeBonusPercentage();
    static float GetIncomeBonusMultiplier() { return GetIncomeBonusPercentage() / 100.0f; }
    static bool IsBonusActive() { return GetIncomeBonusPercentage() > 0.0f; }
    void EnableIncomeBonus(float bonusLengthInSeconds, float bonusValue);
    // The paid bonus: its record goes into the same save write as the premium debit.
    void EnablePaidIncomeBonus(float bonusLengthInSeconds, float bonusValue, int premiumCost);
    bool CheckIfCanShowIncomeBoost();
    IncomeBonusDatabox GetIncomeBonusData();
    int GetPremiumIncomeBoostCost() const { return _premiumIncomeBoostCost; }
    void SpeedUpTimeout() { _currentIncomeBonusTimeout = 1.0f; }
    bool CheckIfPlayerCanBuy(float price, bool isPremiumCurrency);

    // ---- The player -------------------------------------------------------------------------
    shopfloor::PlayerObject* PlayerObject() const { return _playerObject.Get(); }
    // The scene's player object, or none without a player manager.
    static shopfloor::PlayerObject* ScenePlayerObject() {
        const PlayerManager* players = Instance();
        return players ? players->PlayerObject() : nullptr;
    }
    void SetLockControls(bool lockControls);
    void MovePlayerToFixedPosition(engine::Transform* dest, bool lockControls);
    engine::Transform* GetPlayerSpawnPos() const { return _playerSpawnPos.Get(); }
    void MovePlayerToShootingRangePosition();
    void LeavePlayerToShootingRangePosition();

private:
    void OnInitialized();
    void CheckExpiry();
    void CheckOffer();
    void CheckFall();

    engine::Event<>::Token initializedToken_ = 0;
    bool subscribed_ = false;
};

} // namespace shopfloor
