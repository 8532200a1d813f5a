#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "services/RewardedType.h"

namespace shopfloor::services {

class AttributionInstance;
class NbtFacebookStarter;

// The attribution service's coarse grade of a conversion value.
enum class CoarseValue { LOW = 0, MEDIUM = 1, HIGH = 2 };

// The game's one entry to analytics, attribution and the social network's SDK. Other parts report
// what the player did through the static report operations; each becomes one or two design
// events. Consent for each service is applied by the consent wrapper; this only starts and sends.
class AnalyticsManager : public Singleton<AnalyticsManager> {
public:
    static inline const std::array<std::string, 3> coarseLabels = {"low", "medium", "high"};
    static inline const std::string checkout = "CHECKOUT_";
    static inline const std::string productOrder = "PRODUCT_ORDER_";
    static inline const std::string furniture_order = "FURNITURE_ORDER_";
    static inline const std::string rewardedStart = "REWARDED_";
    static inline const std::string premiumSpeedUp = "PREMIUM_SPPED_UP";
    static inline const std::string premiumSetPrice = "PREMIUM_SET_PRICE";
    static inline const std::string newDay = "DAY_";
    static inline const std::string tutorial = "TUTORIAL_";
    static inline const std::string license = "LICENSE_";
    static inline const std::string enlargement = "ENLARGEMENT_";
    static inline const std::string hotelUpgrade = "HOTEL_UPGRADE_";
    static inline const std::string hotelReceptionUpgrade = "HOTEL_RECEPTION_UPGRADE_";
    static inline const std::string productLicense = "PRODUCT_LICENSE_BUY_";
    static inline const std::string hairstylesLicense = "HAIRSTYLES_LICENSE_BUY_";
    static inline const std::string wallPaintsLicense = "WALL_PAINTS_LICENSE_BUY_";
    static inline const std::string floorTextureLicense = "FLOOR_TEXTURE_LICENSE_BUY_";
    static inline const std::string serviceBuy = "SERVICE_BUY_";
    static inline const std::string maidRoomCleanSpeedUp = "MAID_ROOM_CLEAN_SPEED_UP";
    static inline const std::string singleRoomAutoClean = "SINGLE_ROOM_AUTO_CLEAN_";
    static inline const std::string shootingGameStart = "SHOOTING_GAME_START";
    static inline const std::string shootingGameWin = "SHOOTING_GAME_WIN";
    static inline const std::string shootingGameLose = "SHOOTING_GAME_LOSE";
    // Numbered events are sent with their number only up to this one.
    static constexpr int maxNumber = 30;
    static inline bool lastConsent = true;
    // Nothing reads or sets it; the consent wrapper keeps the live attribution instance.
    static inline AttributionInstance* TenjinInstance = nullptr;
    static inline bool needTenjin = true;
    // Reports held while the analytics service has not started, sent in order when it does.
    static constexpr size_t MaxPendingReports = 512;

    // Account settings of the attribution service, authored with the scene (empty: attribution
    // stays off).
    std::string TenjinAndroidKey;
    std::string TenjinIosKey;

    engine::Handle<NbtFacebookStarter> FacebookStarter;
    bool inited = false;

    // Once consent is settled, before the ads start. Sends what was reported before it.
    void Initialize();
    // A resume from a pause reconnects attribution.
    void OnApplicationPause(bool paused) override;
    void OnConsentsUpdate(bool /*analsConsent*/, bool /*adsConsent*/) {}

    static void ReportTutorial(int step);
    static void ReportDayStart(int ord);
    static void ReportCustomEvent(std::string_view ev);
    static void ReportHotelUpgrade(int level);
    static void ReportHotelReceptionUpgrade(int level);
    static void ReportProductLicense(int id);
    static void ReportHairstylesLicense(int id);
    static void ReportWallPaintsLicense(int id);
    static void ReportFloorTextureLicense(int id);
    static void ReportServiceBuy(std::string_view serviceId);
    static void ReportMaidRoomCleanSpeedUp();
    static void ReportSingleRoomAutoClean(std::string_view kind);
    static void ReportCheckout(int n);
    static void ReportProductOrder(int n);
    static void ReportFurnitureOrder(int n);
    static void ReportRewardedStarted(RewardedType type);
    static void ReportShootingGameStart();
    static void ReportShootingGameFinish(bool win);
    static void ReportInterstitial() {}

    // Sends val as the conversion value while the saved one is at most 1 (or always), and saves it.
    static void ReportCV(int val, bool always);
    static void UpdateConversionValue(int value);
    static std::string GetCoarseLabel(CoarseValue coarse);
    static std::string GetCoarseLabel(int value);
    static CoarseValue GetCoarsVelue(int value);
    static void TenjinConnect();
    std::string GetTenjinSDKKey() const;
    // How many reports wait for the analytics service to start.
    static size_t PendingReports();
    // Drops the held reports: a fresh start of the application.
    static void ResetPending();
};

// Starts the social network's SDK and activates the app, again after every resume.
class NbtFacebookStarter : public engine::Behaviour {
public:
    bool connectDone = false;

    void ConnectFB();
    void OnApplicationPause(bool paused) override;
};

} // namespace shopfloor::services
