#pragma once
#include <functional>
#include <string>
#include <vector>

namespace shopfloor::services {

class AttributionInstance;

// The per-service pushers: each hands the player's decision for one service to that service's
// SDK. The adult flag reaches only the first ad network's privacy metadata.
struct UnityAdsConsent {
    static void SetConsent(bool value, bool isAdultUser);
};

struct ApplovinConsent {
    static void SetConsent(bool value, bool isAdultUser);
};

struct GameAnalyticsConsent {
    static void SetConsent(bool value, bool isAdultUser);
};

struct FacebookConsent {
    static inline bool consent = false;
    static inline bool isAdult = false;

    static void SetConsent(bool value, bool isAdultUser);
    // Before the SDK starts: limit the use of app events unless the player agreed.
    static void PreInitializeUpdateConsent();
    // Once it has started: advertiser tracking and automatic app events follow the decision.
    static void OnInitializeUpdateConsent();
    static void Reset();
};

struct TenjinConsent {
    static inline std::string androidKey;
    static inline std::string iosKey;
    static inline AttributionInstance* tenjinInstance = nullptr;
    static inline bool consent = false;
    static inline bool adult = false;
    static inline std::vector<std::string> optOutParams = {"imei"};

    static void SetKeys(const std::string& android, const std::string& ios);
    static std::string GetSDKKey();
    // Nothing without a key; else connects the attribution service with the stored decision.
    static void TenjinConnect(const std::function<void()>& onConnect);
    static AttributionInstance* GetTenjinInstance();
    static void SetConsent(bool value, bool isAdultUser);
    static void UpdateConsent();
    static void Reset();
};

} // namespace shopfloor::services
