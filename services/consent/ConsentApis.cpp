/*
 * Passes consent decisions on to the ad, analytics, social and attribution SDKs, logging each one
 * first. The two ad networks and the analytics service are written to at once and nothing is kept
 * here. The social and attribution parts keep the decision in static fields, because their SDKs
 * may start later: OnInitializeUpdateConsent or TenjinConnect then applies the stored value.
 * SetKeys has to run before TenjinConnect, which does nothing without a key.
 */
#include "services/consent/ConsentApis.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "services/consent/NBT_Usercentrics_Manager.h"
#include "services/outside/AdNetworkSdk.h"
#include "services/outside/AnalyticsService.h"
#include "services/outside/AttributionService.h"
#include "services/outside/SocialSdk.h"

namespace shopfloor::services {

namespace {
const char* Bool(bool value) { return value ? "True" : "False"; }

void LogSetConsent(const char* service, bool value, bool isAdultUser) {
    NBT_Usercentrics_Manager::Log(std::string(service) + " SetConsent value: " + Bool(value) +
                                  ", isAdultUser: " + Bool(isAdultUser));
}
} // namespace

void UnityAdsConsent::SetConsent(bool value, bool isAdultUser) {
    LogSetConsent("UnityAds", value, isAdultUser);
    AdNetworkSdk& sdk = AdNetworkSdk::Get("unity_ads");
    const std::string text = value ? "true" : "false";
    sdk.SetMetaData("gdpr", "consent", text);
    sdk.SetMetaData("privacy", "consent", text);
    sdk.SetMetaData("privacy", "useroveragelimit", isAdultUser ? "true" : "false");
}

void ApplovinConsent::SetConsent(bool value, bool isAdultUser) {
    LogSetConsent("Applovin", value, isAdultUser);
    AdNetworkSdk& sdk = AdNetworkSdk::Get("applovin_maxsdk");
    sdk.hasUserConsent = value;
    // The two flags are opposites: agreeing gives hasUserConsent true and doNotSell false.
    sdk.doNotSell = !value;
}

void GameAnalyticsConsent::SetConsent(bool value, bool isAdultUser) {
    LogSetConsent("GameAnalytics", value, isAdultUser);
    AnalyticsService::SetEnabledEventSubmission(value);
}

void FacebookConsent::SetConsent(bool value, bool isAdultUser) {
    LogSetConsent("Facebook", value, isAdultUser);
    consent = value;
    isAdult = isAdultUser;
    // The limit is set whether or not the SDK runs; the second call acts only on a started SDK, so
    // after a later start it has to be called again.
    PreInitializeUpdateConsent();
    OnInitializeUpdateConsent();
}

void FacebookConsent::PreInitializeUpdateConsent() { SocialSdk::SetLimitEventUsage(!consent); }

void FacebookConsent::OnInitializeUpdateConsent() {
    // The social SDK's troubles must not stop the consent flow.
    try {
        if (SocialSdk::IsInitialized()) {
            SocialSdk::SetAdvertiserTrackingEnabled(consent);
            SocialSdk::SetAutoLogAppEventsEnabled(consent);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Facebook consent update failed: ") + e.what());
    }
}

void FacebookConsent::Reset() {
    consent = false;
    isAdult = false;
}

void TenjinConsent::SetKeys(const std::string& android, const std::string& ios) {
    androidKey = android;
    iosKey = ios;
}

// The game never runs on an iPhone here, so the other key serves.
std::string TenjinConsent::GetSDKKey() { return androidKey; }

void TenjinConsent::TenjinConnect(const std::function<void()>& onConnect) {
    const std::string key = GetSDKKey();
    // Without a key no instance is made and onConnect is not called.
    if (key.empty()) {
        return;
    }
    tenjinInstance = AttributionService::GetInstance(key);
    // The stored decision goes to the instance before Connect, so the connection starts under the
    // player's choice. Until SetConsent has run, consent is false, which means opting out.
    if (consent) {
        tenjinInstance->OptIn();
    } else {
        tenjinInstance->OptOut();
    }
    tenjinInstance->SetAppStoreType("googleplay");
    tenjinInstance->OptOutParams(optOutParams);
    tenjinInstance->Connect();
    if (onConnect) {
        onConnect();
    }
    NBT_Usercentrics_Manager::Log("Tenjin TenjinConnect via TenjinConsent");
}

AttributionInstance* TenjinConsent::GetTenjinInstance() {
    // Connects on first use; with no key the pointer stays null, so callers must check the result.
    if (!tenjinInstance) {
        TenjinConnect(nullptr);
    }
    return tenjinInstance;
}

void TenjinConsent::SetConsent(bool value, bool isAdultUser) {
    LogSetConsent("Tenjin", value, isAdultUser);
    consent = value;
    adult = isAdultUser;
    UpdateConsent();
}

void TenjinConsent::UpdateConsent() {
    // Before the first connect the decision only waits in consent, and TenjinConnect applies it.
    if (!tenjinInstance) {
        return;
    }
    if (consent) {
        tenjinInstance->OptIn();
    } else {
        tenjinInstance->OptOut();
    }
    tenjinInstance->OptOutParams(optOutParams);
}

// Static fields outlive scene objects, so a fresh start has to put the defaults back by hand, the
// opt-out list included.
void TenjinConsent::Reset() {
    androidKey.clear();
    iosKey.clear();
    tenjinInstance = nullptr;
    consent = false;
    adult = false;
    optOutParams = {"imei"};
}

} // namespace shopfloor::services
