#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/DayStateType.h"
#include "core/catalogue/ActionData.h"
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/RewardedType.h"

namespace engine {
class Camera;
class VirtualCamera;
class Volume;
class VolumeProfile;
} // namespace engine

namespace shopfloor {

class ActionData;
class Cupboard;
class GameDataSO;
class MainUIManager;
class ProductData;
class ShopProduct;
class StoreClient;
namespace hotel {
class HotelRoom;
}
namespace salon {
class HairstyleData;
}
namespace services {
class AdvertisingManager;
}

// Shortest text that reads back as the same float, as the game's log lines print numbers.
std::string FloatText(float value);

// The manager that starts the game's own logic: waits for the consent choices and the saved
// game, builds the world from the save one step per frame, then starts the run. It is also the
// money interface of the whole game (dollars, premium, experience, store level), runs the
// player's side of the day cycle and offers shortcuts to delays, screens and ads.
class GameManager : public Singleton<GameManager> {
public:
    // ---- Events -----------------------------------------------------------------------------
    // The store level rose.
    static inline engine::Event<> StoreLevelChanged;
    // Declared for jobs paid like a checkout; nothing raises it.
    static inline engine::Event<> JobCompleted;
    // Raised by the world build, in this order.
    static inline engine::Event<> Initialized;
    static inline engine::Event<> PostInitialized;
    // A cardbox placed one of its products on a cupboard.
    static inline engine::Event<Cupboard*, ShopProduct*> OnPlaceProductOnCupboard;

    // A checkout (or a job paid like one) was completed.
    engine::Event<> OnCheckoutDone;
    // Raw income of a checkout, or the profit of a designer order.
    engine::Event<float> OnMoneyEarn;
    // Orders were added to the delivery queue (their number).
    engine::Event<int> OnNewOrders;
    // Products of a completed checkout (their number, above 0).
    engine::Event<int> OnProductsSell;
    // Dollars were credited (the amount after the income bonus).
    engine::Event<float> OnMoneyChanged;
    // The consent choices were changed from the settings.
    engine::Event<> OnAnalyticsAdsConsentChanged;

    // ---- Authored ---------------------------------------------------------------------------
    const GameDataSO* _gameData = nullptr;
    engine::Handle<shopfloor::MainUIManager> mainUIManager;
    // Entry i: the experience at which store level i + 1 is reached (cumulative, strictly
    // increasing, at least two entries); past the end the last step repeats.
    std::vector<int32_t> checkoutsForLevel;
    engine::Handle<engine::Volume> volume;
    std::shared_ptr<engine::VolumeProfile> volumeProfileDefault;
    std::shared_ptr<engine::VolumeProfile> volumeProfileTattooing;
    std::shared_ptr<engine::VolumeProfile> volumeProfileHairing;
    engine::Handle<engine::Camera> MainCam;
    std::vector<engine::Handle<engine::VirtualCamera>> VirtualCams;
    engine::Handle<engine::Camera> toolCam;
    engine::Handle<engine::VirtualCamera> playerCam;

    // ---- State ------------------------------------------------------------------------------
    // The consent flow has settled.
    bool GDPRCompleted = false;
    // The run has not been started yet.
    bool ShouldStart = true;
    // The world build has finished.
    bool DataLoaded = false;
    // When set, losing focus saves nothing.
    bool BlockSavingOnLostFocus = false;

    // ---- Engine calls -----------------------------------------------------------------------
    // Creation: registers, sets the frame rate and waits for the consent flow.
    void Awake() override;
    // Field of view for narrow screens, the subscriptions, then the save starts loading.
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;

    // ---- Start-up ---------------------------------------------------------------------------
    // The consent flow has settled (its choices applied, or its initialisation failed): starts
    // the services; runs once.
    void OnGDPRDone();
    // The welcome screen's confirm button.
    void CofirmWelcomeMessage();
    // Applies the real time since the saved close time to the order queue.
    void UpdateTimePassed();
    void SetTargetFrameRate(int value);
    // Runs once both the consent and the saved game are settled: starts the run.
    void OnInitializationDone();
    void HandleGameStarted(bool showTutorial);

    // ---- Money, experience and store level --------------------------------------------------
    void IncreaseDollars(float val, bool showDollarsChange, float extraMultiplier);
    // Takes dollars, floored at 0; callers test HasEnoughDollars first. Without save only the
    // saved game in memory changes (the counters still show it); the caller writes the file.
    void DecreaseDollars(float val, bool save = true);
    bool HasEnoughDollars(float dollars);
    void IncreasePremium(int num);
    // Without save the change rides along with the next save.
    void DecreasePremium(int num, bool save = true);
    bool HasEnoughPremium(int prem);
    void UpdateDollars();
    void UpdatePremium();
    // One experience point (saved at once only when save is set), then the store-level check.
    void AddExp(bool save);
    // Raises the store level by at most one step when the experience has reached the next threshold.
    void HandleStoreLevelIncrease();
    // The threshold of level index ind past the authored list.
    int GetCheckoutsForLevel(int ind) const;
    // The hidden level-up of the settings screen.
    void HackStoreLevel();
    // A correct checkout payment; actions (may be null) become the HUD's action buttons.
    void OnCheckoutCompleted(float rawIncome, float income, int productsCount, const ActionList* actions);
    void OnClaimDoneDesignOrderPayment(float profit, float jobCosts);
    void OnJobCompleted(float income);
    void OnPlayerExp();

    // ---- Day cycle --------------------------------------------------------------------------
    void OnDayStateChanged(DayStateType type);
    void OnClientLeft(StoreClient* client);
    // The HUD's end-day button: once per night.
    void EndDay();

    // ---- Delays -----------------------------------------------------------------------------
    // After delay seconds of game time; skipped when empty, or when target (if given) has been
    // destroyed by then. Stops with this manager.
    void DelayedAction(float delay, std::function<void()> action);
    void DelayedAction(float delay, const engine::Object* target, std::function<void()> action);
    // After frameCount frames; at once, inside the call, for 0 or less.
    void DelayedFrameAction(int frameCount, std::function<void()> action);
    void DelayedFrameAction(int frameCount, const engine::Object* target, std::function<void()> action);

    // ---- Screens and messages ---------------------------------------------------------------
    // Unlocks the player's input and shows the in-game HUD.
    void ShowInGame();
    void OpenComputer();
    void ShowShop();
    void ShowManagementServices();
    void ShowPriceChangeLabel(ProductData* pd);
    void ShowEditHairstylePriceChangeLabel(salon::HairstyleData* pd, std::function<void()> onChanged);
    void ShowPriceRoomChangeLabel(hotel::HotelRoom* hotelRoom);
    void ShowErrorMessage(const std::string& lab, bool left, float time);
    void ShowInfoMessage(const std::string& lab, const std::string& extraLabel, bool left);
    void HideMessage();
    void ShowTutorialMessage(const std::string& title, const std::string& lab);
    void ShowTutorial();
    void ShowGDPRFromOptions();
    void OnGDPRChanged();
    // Tells the player in the bottom message area what the store needs now.
    void CheckShowMoreProductsInfo(bool openShopInfo);
    // The key CheckShowMoreProductsInfo shows, or none.
    std::optional<std::string> StoreStatusHintKey(bool openShopInfo) const;
    static std::string GetLocalizedHint(const std::string& key);

    // ---- Ads --------------------------------------------------------------------------------
    void ShowRewarded(services::RewardedType type, int todouble);
    void OnRewardedSuccess(services::RewardedType type, int val);
    void OnRewardedFailed(services::RewardedType type);
    void ShowInterstitial();
    void ShowInterstitialWithoutChecks();

    // ---- Post-processing --------------------------------------------------------------------
    void SetVolumeProfileHairing(bool v);
    void SetVolumeProfileTattooing(bool v);

    // ---- Other ------------------------------------------------------------------------------
    const GameDataSO* GetGameData() const { return _gameData; }
    shopfloor::MainUIManager* MainUIManager() const { return mainUIManager.Get(); }
    void SpawnTestFurnitureBox(int ind);
    void RunTest() {}

private:
    void OnCloudSaveInitialized(bool success);
    void HandleDataLoaded();
    void SaveOnExit();
    void UnsubscribeConsent();
    void UpdateUI();
    void RunInitStep(int step);
    void ShowDollarsChange(float change);
    // The input lock of the interaction system.
    void LockInput(bool locked);
    void ShowSetPriceHint();
    void ReportCV(int val, bool always);
    void ReportDayStart(int ord);
    bool HasShopingClients() const;
    void ShowEndDayButton(bool flag);
    float IncomeBonusMultiplier() const;
    void SetVolumeProfile(const std::shared_ptr<engine::VolumeProfile>& profile);

    engine::Routine ScheduledLoadData();
    engine::Routine ScheduledInitGame();
    engine::Routine InitData();
    engine::Routine ScheduledStartTutorial(float time);
    engine::Routine ScheduledShowNewLevel(float time);
    engine::Routine ScheduledStartDay(float time);
    engine::Routine DelayedRoutine(double seconds, int frames, engine::Handle<engine::Object> target, bool hasTarget,
                                   std::function<void()> action);

    // Guards the data-loaded handler against a second load event.
    bool dataLoaded = false;
    // The end of the day is under way (EndDay until the next day began).
    bool endingDay_ = false;
    bool reportedThresholds_ = false;
    engine::Event<>::Token dataLoadedToken_ = 0;
    engine::Event<DayStateType>::Token dayStateToken_ = 0;
    engine::Event<bool>::Token cloudInitToken_ = 0;
    engine::Event<>::Token consentsChangedToken_ = 0;
    engine::Event<>::Token consentErrorToken_ = 0;
    engine::Event<>::Token gdprChangedToken_ = 0;
    engine::Handle<services::AdvertisingManager> ads_;
    engine::Event<services::RewardedType, int>::Token rewardedShownToken_ = 0;
    engine::Event<services::RewardedType>::Token rewardedFailureToken_ = 0;
};

} // namespace shopfloor
