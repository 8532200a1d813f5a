/*
 * Names and fixed values shared by the library, held as compile-time constants with no state or
 * logic. Several are keys into stored preferences, so changing their text loses sight of what a
 * device has already saved.
 */
#pragma once

namespace nimbet {

// Constants of the in-house library. The addresses of its services are settings, not constants:
// see NimbetEndpoints.
struct NimbetSettings {
    static constexpr const char* LoggerPrefix = "<color=white>nimbet</color>:";
    static constexpr float DefaultInterstitialDelay = 60.0f;
    static constexpr const char* AdsBehaviourKey = "show_type";
    // ConfigurationBackup both writes and reads under this key, so a new text would hide the
    // existing backup.
    static constexpr const char* ConfigPrefsKey = "_nimbet_config_backup";
    static constexpr const char* InterstitialAdTypeString = "interstitial";
    // The text for rewarded ads is "video", not "rewarded"; compare against this constant.
    static constexpr const char* RewardedAdTypeString = "video";
    static constexpr const char* InterstitialDelayKey = "interstitial_delay";
    // The "{0}" must be replaced before this is used as a key.
    static constexpr const char* InterstitialDelayKeyLocationTemplate = "interstitial_{0}_delay";
    static constexpr const char* InterstitialFirstBootKey = "interstitial_first_boot";
    static constexpr const char* ApplovinInterstitialZonesKey = "applovin_interstitial_zones";
    static constexpr const char* ApplovinRewardedZonesKey = "applovin_rewarded_zones";
    static constexpr const char* LocalAssetsFileName = "NimbetData.dat";
    static constexpr const char* GDPRShownPrefsKey = "_gdpr_shown_";
    // Adjacent literals join into one text, so each piece needs its own trailing space.
    static constexpr const char* GDPRMessage =
        "We don’t collect your personal data, however our ads suppliers may use them to personalise ads for "
        "you. Our analytics partners may collect some of the usage data to enable us improving the application. "
        "You’ll find links to our partners’ privacy policies in our Privacy Policy.\nYou can opt-out ads "
        "tracking and disable analytics from settings. By pressing OK you agree that this usage data may be used "
        "for some analysis and improvements of this application.";
};

} // namespace nimbet
