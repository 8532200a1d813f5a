#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "services/outside/ConsentPlatform.h"

namespace shopfloor::services {

class AgePopup;

// How the consent platform's initialisation went.
enum class InitializeResult { None = 0, Error = 1, Success = 2 };

// One service whose consent the game tracks, matched to the platform's decision by template id.
struct ConsentApi {
    std::string Name;
    std::string TemplateId;
    // Not authored: false until a decision is applied.
    bool IsConsent = false;

    void SetConsent(bool value) { IsConsent = value; }
};

// The consent wrapper: settles with the consent platform what the player allows before any
// analytics or advertising starts, asks the player's age where consent must be collected, copies
// the platform's decisions into the services the game uses and pushes them into their SDKs. The
// game starts its services on the first of ConsentsChanged and InitializedWithError.
class NBT_Usercentrics_Manager : public PersistentSingleton<NBT_Usercentrics_Manager> {
public:
    static constexpr const char* TenjinId = "Tenjin";
    static constexpr const char* GameAnalyticsId = "GameAnalytics";
    static constexpr const char* ApplovinId = "Applovin";
    static constexpr const char* FacebookId = "Facebook";
    static constexpr const char* UnityAdsId = "UnityAds";
    static constexpr int EUPlayerAdultAge = 17;
    static constexpr int OtherPlayerAdultAge = 14;
    static constexpr const char* AgeDeclarationKey = "NBT_USERCENTRICS_AGE_DECLARATION";
    static constexpr const char* LogPrefix = "[USERCENTRICS_NBT] ";

    // Raised after the decisions were applied and pushed into the SDKs.
    static inline engine::Event<> ConsentsChanged;
    // Raised when the platform could not initialise.
    static inline engine::Event<> InitializedWithError;

    InitializeResult initializeResult = InitializeResult::None;
    bool autoInitialize = true;
    bool autoFillSdkConsents = true;
    // Off in shipped builds: the wrapper's lines are for tracing the flow.
    bool debug = false;
    std::vector<ConsentApi> consentApis = DefaultConsentApis();
    bool ageCheck = true;
    engine::Handle<AgePopup> ageDeclarationPopup;
    std::optional<ConsentReadyStatus> readyStatus;
    bool isEUPlayer = false;
    // A tracking-permission prompt this game never shows.
    bool shouldPromptAtt = false;
    int attAuthorizationStatus = 0;
    bool onConsentChangedSubscribed = false;

    static std::vector<ConsentApi> DefaultConsentApis();

    // Finds the age popup among its children when none is authored.
    void Awake() override;
    // Every component of the scene exists by now, so the game's listeners are in place.
    void Start() override;
    void OnDestroy() override;

    // The defaults of every authored value.
    void SetDefaultSetting();
    void StartInitialize();
    // The options screen's privacy entry.
    void ShowPrivacy();

    // True while no age is stored; else the stored age reaches the adult age of the player's region.
    static bool IsUserAdult();
    static int GetAdultAge(bool euPlayer) { return euPlayer ? EUPlayerAdultAge : OtherPlayerAdultAge; }
    static bool HaveAgeDeclaration();
    // The stored age, 17 when none is stored.
    static int GetAgeDeclaration();
    static void RememberAge(int age);

    bool GetConsent(std::string_view apiName, bool defaultValue) const;
    // Tenjin, GameAnalytics, Applovin, Facebook, UnityAds.
    std::array<bool, 5> GetNbtStandardSdkConsents() const;
    void FillNbtStandardSdkConsents();
    void FetchConsents(bool notify);

    const ConsentReadyStatus* GetReadyStatus() const { return readyStatus ? &*readyStatus : nullptr; }
    bool ShowPrivacyIsRequired() const { return readyStatus && readyStatus->bannerRequiredAtLocation; }
    bool ShouldAskAboutAge() const { return ageCheck; }
    bool ShouldPromptAtt() const { return false; }
    static std::string UsercentricsReadyStatusToLog(const ConsentReadyStatus& status);
    // Success without initialising, as in the editor.
    void StartInitializeOnEditor();

    // The wrapper's log lines, written only while the instance's debug flag is set.
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);

private:
    void SubscribeToOnConsentUpdated();
    void InitializeCallback(const ConsentReadyStatus* status);
    void InitializeErrorCallback(const std::string& message);
    void UpdateIsEuPlayer(const std::string& countryCode);
    void ShowAgePopup(int defaultAge);
    void OnAgeConfirmClick(int age);
    void OnConsentUpdated();
    void ApplyConsents(const std::vector<ConsentPlatformConsent>& consents);
};

} // namespace shopfloor::services
