#pragma once
#include <functional>
#include <string>
#include <vector>

namespace shopfloor::services {

// How the consent platform's initialisation ends, as the host (or a test) chooses.
enum class ConsentInitOutcome { Success, Error, Never };
// What the player does when the platform shows its banner or its settings.
enum class ConsentLayerChoice { None, AcceptAll, DenyAll };

// The platform's decision for one service template.
struct ConsentPlatformConsent {
    std::string templateId;
    bool status = false;
};

// What the platform reports when it is ready.
struct ConsentReadyStatus {
    bool shouldCollectConsent = false;
    std::string activeSettingsId;
    bool bannerRequiredAtLocation = false;
    std::string countryCode;
    std::string regionCode;
    std::vector<ConsentPlatformConsent> consents;
};

// Host settings of the consent platform. The defaults let a headless run through: the platform
// initialises a frame later, needs no banner, and a player shown a layer accepts everything.
struct ConsentPlatformSettings {
    ConsentInitOutcome outcome = ConsentInitOutcome::Success;
    // Frames each answer of the platform takes (at least 1).
    int frames = 1;
    std::string errorMessage = "the consent service cannot be reached";
    // A ready callback without a status.
    bool readyStatusMissing = false;
    bool shouldCollectConsent = false;
    bool bannerRequiredAtLocation = false;
    std::string countryCode = "US";
    std::string regionCode;
    std::string activeSettingsId = "local";
    // The templates the platform holds decisions for, in its order.
    std::vector<std::string> templateIds = {"XIQgHfhvd", "bQTbuxnTb", "fHczTMzX8", "ocv9HNX_g", "hpb62D82I"};
    ConsentLayerChoice layerChoice = ConsentLayerChoice::AcceptAll;
};

// The consent-management platform as this build has it: an in-engine store of the player's
// decisions that answers on later frames, as the real platform's callbacks do. Calls and
// callbacks run on the main thread.
class ConsentPlatform {
public:
    static ConsentPlatformSettings& Settings();
    // Back to the default settings and a platform that has decided nothing.
    static void Reset();

    // Exactly one of the two callbacks runs later, or neither when the outcome is Never. The
    // ready callback gets null when the status is missing.
    static void Initialize(std::function<void(const ConsentReadyStatus*)> onReady,
                           std::function<void(const std::string& message)> onError);
    static bool IsInitialized();
    // Called a frame after every change of the decisions.
    static void SetConsentUpdatedCallback(std::function<void()> onConsentUpdated);

    // The banner and the detailed settings; the player answers with the chosen layer choice.
    static void ShowFirstLayer();
    static void ShowSecondLayer();
    static void AcceptAll();
    static void DenyAll();
    static std::vector<ConsentPlatformConsent> GetConsents();

    static int FirstLayerShows();
    static int SecondLayerShows();
};

} // namespace shopfloor::services
