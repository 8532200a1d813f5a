/*
 * Turns game happenings into named analytics reports and keeps the attribution and social SDKs
 * connected. The Report methods build a name from a prefix and pass it through Design or Numbered
 * to Send, which forwards it or queues it until the service runs. Initialize starts the service,
 * replays the queue and then makes the SDK connections, which the pause handlers repeat when the
 * game resumes. Conversion values go another way: ReportCV checks the saved value, informs the
 * attribution instance and then stores the new one.
 */
#include "services/AnalyticsManager.h"

#include <utility>
#include <vector>

#include "core/save/DataSaver.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "services/consent/ConsentApis.h"
#include "services/outside/AnalyticsService.h"
#include "services/outside/AttributionService.h"
#include "services/outside/SocialSdk.h"

namespace shopfloor::services {

namespace {
const auto registration = engine::RegisterComponent<AnalyticsManager>("AnalyticsManager")
                              .Field("FacebookStarter", &AnalyticsManager::FacebookStarter)
                              .Field("TenjinAndroidKey", &AnalyticsManager::TenjinAndroidKey)
                              .Field("TenjinIosKey", &AnalyticsManager::TenjinIosKey);
const auto starterRegistration = engine::RegisterComponent<NbtFacebookStarter>("NbtFacebookStarter");

// The name is an owned string, because the caller's string_view may no longer be valid at replay.
// The kind is kept so that the replay makes the same service call.
struct PendingReport {
    AnalyticsService::EventKind kind;
    std::string name;
};
// The queue is a function-local static, built at first use and shared by all managers, so a report
// made before any manager is initialized has a place to go.
std::vector<PendingReport>& Pending() {
    static std::vector<PendingReport> pending;
    return pending;
}

// An event for the analytics service; held until the service has started, so that nothing is
// handed to an SDK that cannot take it yet.
void Send(AnalyticsService::EventKind kind, std::string_view name) {
    if (!AnalyticsService::IsInitialized()) {
        // When the queue is full the new report is dropped and the older ones stay, so the
        // earliest events survive.
        if (Pending().size() >= AnalyticsManager::MaxPendingReports) {
            engine::Log::Warning("AnalyticsManager: too many reports before the start, dropped " + std::string(name));
            return;
        }
        Pending().push_back({kind, std::string(name)});
        return;
    }
    if (kind == AnalyticsService::EventKind::ProgressionStart) {
        AnalyticsService::NewProgressionStartEvent(name);
    } else {
        AnalyticsService::NewDesignEvent(name);
    }
}

void Design(std::string_view name) { Send(AnalyticsService::EventKind::Design, name); }

// The numbered event up to the maximum, then the bare prefix in every case.
void Numbered(const std::string& prefix, int n, bool withProgression = false) {
    // The limit bounds how many distinct event names can arise, while the bare prefix still counts
    // every occurrence. Within it, a checkout sends three reports: the numbered design event, a
    // progression start of the same name and the bare prefix. Above it, only the bare prefix goes
    // out.
    if (n <= AnalyticsManager::maxNumber) {
        const std::string name = prefix + std::to_string(n);
        Design(name);
        if (withProgression) {
            Send(AnalyticsService::EventKind::ProgressionStart, name);
        }
    }
    Design(prefix);
}
} // namespace

void AnalyticsManager::Initialize() {
    // The keys go in before anything below connects, since TenjinConnect takes no key of its own.
    TenjinConsent::SetKeys(TenjinAndroidKey, TenjinIosKey);
    inited = true;
    AnalyticsService::Initialize();
    // The queue is moved out before the replay because Send appends to it again if the service is
    // still not initialized; looping over the same vector would then invalidate the loop. The
    // clear is needed because a moved-from vector is not guaranteed to be empty.
    std::vector<PendingReport> pending = std::move(Pending());
    Pending().clear();
    for (const PendingReport& report : pending) {
        Send(report.kind, report.name);
    }
    if (needTenjin) {
        TenjinConnect();
    }
    // An authored starter takes precedence; otherwise one on the same object is looked for.
    if (!FacebookStarter) {
        FacebookStarter = GetComponent<NbtFacebookStarter>();
    }
    if (FacebookStarter) {
        FacebookStarter->ConnectFB();
    } else {
        engine::Log::Warning("AnalyticsManager: no social network starter, the app is not activated");
    }
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    // Acts on resume only, and not before Initialize has set the keys.
    if (!paused && inited && needTenjin) {
        TenjinConnect();
    }
}

// Tutorial steps, upgrades and licenses put their number in the name without a limit. Day starts,
// checkouts and orders go through Numbered and stop being numbered above maxNumber.
void AnalyticsManager::ReportTutorial(int step) { Design(tutorial + std::to_string(step)); }
void AnalyticsManager::ReportDayStart(int ord) { Numbered(newDay, ord); }
void AnalyticsManager::ReportCustomEvent(std::string_view ev) { Design(ev); }
void AnalyticsManager::ReportHotelUpgrade(int level) { Design(hotelUpgrade + std::to_string(level)); }
void AnalyticsManager::ReportHotelReceptionUpgrade(int level) { Design(hotelReceptionUpgrade + std::to_string(level)); }
void AnalyticsManager::ReportProductLicense(int id) { Design(productLicense + std::to_string(id)); }
void AnalyticsManager::ReportHairstylesLicense(int id) { Design(hairstylesLicense + std::to_string(id)); }
void AnalyticsManager::ReportWallPaintsLicense(int id) { Design(wallPaintsLicense + std::to_string(id)); }
void AnalyticsManager::ReportFloorTextureLicense(int id) { Design(floorTextureLicense + std::to_string(id)); }
void AnalyticsManager::ReportServiceBuy(std::string_view serviceId) { Design(serviceBuy + std::string(serviceId)); }
void AnalyticsManager::ReportMaidRoomCleanSpeedUp() { Design(maidRoomCleanSpeedUp); }
void AnalyticsManager::ReportSingleRoomAutoClean(std::string_view kind) {
    Design(singleRoomAutoClean + std::string(kind));
}
void AnalyticsManager::ReportCheckout(int n) { Numbered(checkout, n, true); }
void AnalyticsManager::ReportProductOrder(int n) { Numbered(productOrder, n); }
void AnalyticsManager::ReportFurnitureOrder(int n) { Numbered(furniture_order, n); }
void AnalyticsManager::ReportRewardedStarted(RewardedType type) { Design(rewardedStart + RewardedTypeName(type)); }
void AnalyticsManager::ReportShootingGameStart() { Design(shootingGameStart); }
void AnalyticsManager::ReportShootingGameFinish(bool win) { Design(win ? shootingGameWin : shootingGameLose); }

void AnalyticsManager::ReportCV(int val, bool always) {
    DataSaver* saver = DataSaver::Instance();
    // Without a saved game nothing is sent either, because the check below could not be made and
    // the value could not be recorded.
    if (!saver) {
        engine::Log::Warning("ReportCV: no saved game to keep the conversion value in");
        return;
    }
    // Unless always is set, a saved value above 1 blocks further updates. A saved 0 or 1 lets a 5
    // through; once 5 is stored, later calls stop here.
    if (!always && saver->GetConversionValue() > 1) {
        return;
    }
    UpdateConversionValue(val);
    saver->SetConversionValue(val, always);
}

void AnalyticsManager::UpdateConversionValue(int value) {
    AttributionInstance* instance = TenjinConsent::GetTenjinInstance();
    // Without the attribution instance this does nothing and reports no failure, so ReportCV still
    // stores the value.
    if (needTenjin && instance) {
        const std::string label = GetCoarseLabel(value);
        engine::Log::Info("Updating Conversion V: " + std::to_string(value) + " " + label);
        instance->UpdatePostbackConversionValue(value, label);
    }
}

// The enum value is used as an index, so coarseLabels must keep the order of CoarseValue.
std::string AnalyticsManager::GetCoarseLabel(CoarseValue coarse) { return coarseLabels[static_cast<size_t>(coarse)]; }
std::string AnalyticsManager::GetCoarseLabel(int value) { return GetCoarseLabel(GetCoarsVelue(value)); }

// Both limits matter: 15 is still LOW, 16 to 29 are MEDIUM and 30 is already HIGH. Negative values
// count as LOW.
CoarseValue AnalyticsManager::GetCoarsVelue(int value) {
    if (value <= 15) {
        return CoarseValue::LOW;
    }
    return value < 30 ? CoarseValue::MEDIUM : CoarseValue::HIGH;
}

void AnalyticsManager::TenjinConnect() { TenjinConsent::TenjinConnect(nullptr); }

// The game never runs on an iPhone here.
std::string AnalyticsManager::GetTenjinSDKKey() const { return TenjinAndroidKey; }

size_t AnalyticsManager::PendingReports() { return Pending().size(); }
// Discards the held reports without sending them.
void AnalyticsManager::ResetPending() { Pending().clear(); }

void NbtFacebookStarter::ConnectFB() {
    engine::Log::Info("Facebook INIT");
    // Records that connecting was asked for, not that it finished, so a later resume can start
    // Init again if the SDK is still not initialized.
    connectDone = true;
    // This consent step runs before either branch touches the SDK. The second one waits for the
    // Init callback, where it comes ahead of ActivateApp.
    FacebookConsent::PreInitializeUpdateConsent();
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    engine::Log::Info("Initiating FB");
    // The callback captures nothing, so it does not depend on this component still existing when
    // Init completes.
    SocialSdk::Init([] {
        FacebookConsent::OnInitializeUpdateConsent();
        engine::Log::Info("Activated FB properly!");
        SocialSdk::ActivateApp();
    });
}

void NbtFacebookStarter::OnApplicationPause(bool paused) {
    // Before ConnectFB has run, a resume must not start the SDK, as that would skip the consent
    // step made there.
    if (paused || !connectDone) {
        return;
    }
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
    } else {
        SocialSdk::Init([] { SocialSdk::ActivateApp(); });
    }
}

} // namespace shopfloor::services
