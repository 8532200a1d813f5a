/*
 * Runs the consent flow from platform start to the moment the SDKs and the game hear the result.
 * StartInitialize subscribes to consent updates and starts the platform; InitializeCallback then
 * accepts all, reuses stored consents, or asks through the age popup and the banner. Platform
 * updates arrive in OnConsentUpdated, and FetchConsents copies the decisions into consentApis,
 * pushes them to the SDKs and raises ConsentsChanged. A failed start takes a path of its own that
 * denies everything and raises InitializedWithError. The chosen age is kept in the preferences.
 */
#include "services/consent/NBT_Usercentrics_Manager.h"

#include <algorithm>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "services/consent/AgePopup.h"
#include "services/consent/ConsentApis.h"

namespace shopfloor::services {

namespace {
const auto consentApiRecord = engine::RegisterRecord<ConsentApi>("ConsentApi")
                                  .Field("Name", &ConsentApi::Name)
                                  .Field("TemplateId", &ConsentApi::TemplateId);
const auto registration = engine::RegisterComponent<NBT_Usercentrics_Manager>("NBT_Usercentrics_Manager")
                              .Field("autoInitialize", &NBT_Usercentrics_Manager::autoInitialize)
                              .Field("autoFillSdkConsents", &NBT_Usercentrics_Manager::autoFillSdkConsents)
                              .Field("debug", &NBT_Usercentrics_Manager::debug)
                              .Field("consentApis", &NBT_Usercentrics_Manager::consentApis)
                              .Field("ageCheck", &NBT_Usercentrics_Manager::ageCheck)
                              .Field("ageDeclarationPopup", &NBT_Usercentrics_Manager::ageDeclarationPopup)
                              .Method("ShowPrivacy", &NBT_Usercentrics_Manager::ShowPrivacy);

// The member states of the European Union, by the platform's country code.
constexpr const char* euCountries[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "GR", "ES", "NL", "IE",
                                       "LT", "LU", "MT", "DE", "PL", "PT", "RO", "SE", "SK", "SI", "HU", "IT", "LV"};

const char* Bool(bool value) { return value ? "True" : "False"; }

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += (out.empty() ? "" : ", ") + item;
    }
    return out;
}
} // namespace

std::vector<ConsentApi> NBT_Usercentrics_Manager::DefaultConsentApis() {
    // TemplateId is what ApplyConsents matches against the platform's list, and the name is what
    // GetConsent looks up, so both must be exact.
    return {{TenjinId, "XIQgHfhvd"},
            {GameAnalyticsId, "bQTbuxnTb"},
            {ApplovinId, "fHczTMzX8"},
            {FacebookId, "ocv9HNX_g"},
            {UnityAdsId, "hpb62D82I"}};
}

void NBT_Usercentrics_Manager::Awake() {
    PersistentSingleton::Awake();
    // The base Awake runs first because the check needs to know which instance is registered. A
    // duplicate looks for no popup, and a popup already set in the scene is kept.
    if (IsRegisteredInstance() && !ageDeclarationPopup) {
        ageDeclarationPopup = GetComponentInChildren<AgePopup>(true);
    }
}

void NBT_Usercentrics_Manager::Start() {
    if (IsRegisteredInstance() && autoInitialize) {
        StartInitialize();
    }
}

void NBT_Usercentrics_Manager::OnDestroy() {
    // Only the registered instance that subscribed clears the callback; a duplicate being
    // destroyed must not cut off the live one.
    if (IsRegisteredInstance() && onConsentChangedSubscribed) {
        ConsentPlatform::SetConsentUpdatedCallback(nullptr);
    }
}

void NBT_Usercentrics_Manager::SetDefaultSetting() {
    autoInitialize = true;
    debug = false;
    ageCheck = true;
    consentApis = DefaultConsentApis();
    ageDeclarationPopup = GetComponentInChildren<AgePopup>(true);
}

void NBT_Usercentrics_Manager::StartInitialize() {
    // Subscribed before the start because InitializeCallback may call AcceptAll, whose result
    // comes back through this callback.
    SubscribeToOnConsentUpdated();
    // The callbacks may run after this object is gone; the handle then tests false, where a
    // captured this would dangle.
    engine::Handle<NBT_Usercentrics_Manager> self(this);
    ConsentPlatform::Initialize(
        [self](const ConsentReadyStatus* status) {
            if (self) {
                self->InitializeCallback(status);
            }
        },
        [self](const std::string& message) {
            if (self) {
                self->InitializeErrorCallback(message);
            }
        });
}

void NBT_Usercentrics_Manager::SubscribeToOnConsentUpdated() {
    if (onConsentChangedSubscribed) {
        return;
    }
    Log("SubscribeToOnConsentUpdated");
    onConsentChangedSubscribed = true;
    engine::Handle<NBT_Usercentrics_Manager> self(this);
    ConsentPlatform::SetConsentUpdatedCallback([self] {
        if (self) {
            self->OnConsentUpdated();
        }
    });
}

void NBT_Usercentrics_Manager::InitializeErrorCallback(const std::string& message) {
    LogWarning("Error on AutoInitialize " + message);
    initializeResult = InitializeResult::Error;
    // Nothing was decided, so every SDK is told no before the game starts analytics and ads.
    for (ConsentApi& api : consentApis) {
        api.SetConsent(false);
    }
    // Runs whatever autoFillSdkConsents says, unlike in FetchConsents, and before the event, so
    // its listeners find the SDKs already told.
    FillNbtStandardSdkConsents();
    InitializedWithError.Raise();
}

void NBT_Usercentrics_Manager::InitializeCallback(const ConsentReadyStatus* status) {
    if (!status) {
        // Without a status nothing says whether a banner is owed: never read that as consent.
        InitializeErrorCallback("the platform reported ready without a status");
        return;
    }
    Log("InitializeCallback status: " + UsercentricsReadyStatusToLog(*status));
    readyStatus = *status;
    initializeResult = InitializeResult::Success;

    if (!status->bannerRequiredAtLocation) {
        // The platform's consent-updated callback completes the flow.
        Log("InitializeCallback ShowPrivacyIsRequired is false, so accept all");
        ConsentPlatform::AcceptAll();
        return;
    }
    // Has to come before GetAdultAge below, which takes its age limit from isEUPlayer.
    UpdateIsEuPlayer(status->countryCode);
    Log(std::string("InitializeCallback shouldCollectConsent: ") + Bool(status->shouldCollectConsent));
    // Nothing new to ask: the consents the platform already holds are fetched and the flow ends
    // here.
    if (!status->shouldCollectConsent) {
        FetchConsents(true);
        return;
    }
    Log(std::string("InitializeCallback askAboutAge: ") + Bool(ageCheck));
    if (ageCheck) {
        ShowAgePopup(GetAdultAge(isEUPlayer));
    } else {
        ConsentPlatform::ShowFirstLayer();
    }
}

void NBT_Usercentrics_Manager::UpdateIsEuPlayer(const std::string& countryCode) {
    // An exact, case-sensitive match: "PL" is found, "pl" and "NO" are not, and an empty code
    // counts as outside the Union.
    isEUPlayer = std::find(std::begin(euCountries), std::end(euCountries), countryCode) != std::end(euCountries);
    Log(std::string("UpdateIsEuPlayer isEUPlayer: ") + Bool(isEUPlayer));
}

void NBT_Usercentrics_Manager::ShowAgePopup(int defaultAge) {
    if (!ageDeclarationPopup) {
        // Without the question the player still gets the banner, so the flow can settle.
        LogWarning("No age popup to ask the age, showing the consent banner");
        ConsentPlatform::ShowFirstLayer();
        return;
    }
    engine::Handle<NBT_Usercentrics_Manager> self(this);
    ageDeclarationPopup->Show(defaultAge, [self](int age) {
        if (self) {
            self->OnAgeConfirmClick(age);
        }
    });
}

void NBT_Usercentrics_Manager::OnAgeConfirmClick(int age) {
    Log("OnAgeConfirmClick age: " + std::to_string(age));
    if (ageDeclarationPopup) {
        ageDeclarationPopup->Hide();
    }
    // Saved before the check, because IsUserAdult reads the age from the preferences, not from
    // this argument.
    RememberAge(age);
    if (IsUserAdult()) {
        Log("OnAgeConfirmClick is adult so show first layer");
        ConsentPlatform::ShowFirstLayer();
    } else {
        Log("OnAgeConfirmClick is child so deny all");
        ConsentPlatform::DenyAll();
    }
}

void NBT_Usercentrics_Manager::OnConsentUpdated() {
    Log("OnConsentUpdated");
    FetchConsents(true);
}

void NBT_Usercentrics_Manager::ShowPrivacy() {
    SubscribeToOnConsentUpdated();
    // A platform that has not started is started first, and InitializeCallback then decides what
    // to show.
    if (!ConsentPlatform::IsInitialized()) {
        StartInitialize();
        return;
    }
    if (!ageCheck) {
        ConsentPlatform::ShowSecondLayer();
        return;
    }
    // The slider starts at the age given earlier, or at the adult limit for the player's region
    // when none is stored.
    ShowAgePopup(HaveAgeDeclaration() ? GetAgeDeclaration() : GetAdultAge(isEUPlayer));
}

bool NBT_Usercentrics_Manager::IsUserAdult() {
    if (!HaveAgeDeclaration()) {
        // A player who was never asked, for example with ageCheck off, counts as an adult.
        return true;
    }
    const NBT_Usercentrics_Manager* manager = Instance();
    // An age equal to the limit counts as adult. Being static, this reads the region from the live
    // instance and treats a missing one as outside the Union.
    return GetAgeDeclaration() >= GetAdultAge(manager && manager->isEUPlayer);
}

bool NBT_Usercentrics_Manager::HaveAgeDeclaration() { return engine::Preferences::HasKey(AgeDeclarationKey); }

int NBT_Usercentrics_Manager::GetAgeDeclaration() {
    // The fallback applies only with no stored age; IsUserAdult and ShowPrivacy check
    // HaveAgeDeclaration first and so do not get it.
    return engine::Preferences::GetInt(AgeDeclarationKey, EUPlayerAdultAge);
}

void NBT_Usercentrics_Manager::RememberAge(int age) {
    engine::Preferences::SetInt(AgeDeclarationKey, age);
    Log("Saved age declaration: " + std::to_string(age));
}

bool NBT_Usercentrics_Manager::GetConsent(std::string_view apiName, bool defaultValue) const {
    for (const ConsentApi& api : consentApis) {
        if (api.Name == apiName) {
            return api.IsConsent;
        }
    }
    LogWarning("Not found consentApi with name " + std::string(apiName) + ", return default value " + Bool(defaultValue));
    return defaultValue;
}

std::array<bool, 5> NBT_Usercentrics_Manager::GetNbtStandardSdkConsents() const {
    // The array carries no names, so a reader tells the services apart by position alone and this
    // order must not change: Tenjin, GameAnalytics, Applovin, Facebook, UnityAds.
    return {GetConsent(TenjinId, false), GetConsent(GameAnalyticsId, false), GetConsent(ApplovinId, false),
            GetConsent(FacebookId, false), GetConsent(UnityAdsId, false)};
}

void NBT_Usercentrics_Manager::FillNbtStandardSdkConsents() {
    // One age answer serves all five services; a service missing from consentApis gets false, a
    // refusal.
    const bool adult = IsUserAdult();
    UnityAdsConsent::SetConsent(GetConsent(UnityAdsId, false), adult);
    ApplovinConsent::SetConsent(GetConsent(ApplovinId, false), adult);
    FacebookConsent::SetConsent(GetConsent(FacebookId, false), adult);
    GameAnalyticsConsent::SetConsent(GetConsent(GameAnalyticsId, false), adult);
    TenjinConsent::SetConsent(GetConsent(TenjinId, false), adult);
}

void NBT_Usercentrics_Manager::FetchConsents(bool notify) {
    // With notify false only the records in consentApis change; the SDKs and listeners hear
    // nothing.
    ApplyConsents(ConsentPlatform::GetConsents());
    if (!notify) {
        return;
    }
    // The SDKs hold the new decisions before any listener of ConsentsChanged runs.
    Log("notify ConsentsChanged");
    if (autoFillSdkConsents) {
        FillNbtStandardSdkConsents();
    }
    ConsentsChanged.Raise();
}

void NBT_Usercentrics_Manager::ApplyConsents(const std::vector<ConsentPlatformConsent>& consents) {
    std::vector<std::string> found;
    for (const ConsentPlatformConsent& consent : consents) {
        for (ConsentApi& api : consentApis) {
            // A service takes the first entry that fits: if the platform lists its template as
            // true and later as false, the name is already in found at the second entry and the
            // service keeps true.
            if (std::find(found.begin(), found.end(), api.Name) != found.end() || api.TemplateId != consent.templateId) {
                continue;
            }
            Log("Apply consent for " + api.Name + " of templateId " + consent.templateId +
                " with status: " + Bool(consent.status));
            api.SetConsent(consent.status);
            found.push_back(api.Name);
            break;
        }
    }
    std::vector<std::string> notFound;
    for (const ConsentApi& api : consentApis) {
        // A service the platform did not mention keeps the value it had before; it is only logged.
        if (std::find(found.begin(), found.end(), api.Name) == found.end()) {
            notFound.push_back(api.Name);
        }
    }
    Log("Applied consent changes for " + std::to_string(found.size()) + " APIs: " + Join(found) + "\n" +
        "Not found APIs " + std::to_string(notFound.size()) + ": " + Join(notFound));
}

std::string NBT_Usercentrics_Manager::UsercentricsReadyStatusToLog(const ConsentReadyStatus& status) {
    std::string text = std::string("shouldCollectConsent: ") + Bool(status.shouldCollectConsent) + "\n";
    text += "status.geolocationRuleset.activeSettingsId: " + status.activeSettingsId + "\n";
    text += std::string("status.geolocationRuleset.bannerRequiredAtLocation: ") + Bool(status.bannerRequiredAtLocation) + "\n";
    text += "status.location.countryCode: " + status.countryCode;
    text += "\nstatus.location.regionCode: " + status.regionCode;
    text += "\nstatus.consents: \n";
    for (size_t i = 0; i < status.consents.size(); ++i) {
        text += (i ? "\n" : "") + std::string("templateId: ") + status.consents[i].templateId +
                " status: " + Bool(status.consents[i].status);
    }
    return text;
}

void NBT_Usercentrics_Manager::StartInitializeOnEditor() {
    // Marks success without starting the platform, then fetches and notifies as a normal run does.
    initializeResult = InitializeResult::Success;
    FetchConsents(true);
}

void NBT_Usercentrics_Manager::Log(std::string_view text) {
    const NBT_Usercentrics_Manager* manager = Instance();
    // With no instance the message is logged anyway, because there is no debug flag to ask; with
    // one, debug decides.
    if (!manager || manager->debug) {
        engine::Log::Info(std::string(LogPrefix) + std::string(text));
    }
}

void NBT_Usercentrics_Manager::LogWarning(std::string_view text) {
    const NBT_Usercentrics_Manager* manager = Instance();
    // Warnings follow the same rule, so with debug off a missing service or popup leaves no trace
    // in the log.
    if (!manager || manager->debug) {
        engine::Log::Warning(std::string(LogPrefix) + std::string(text));
    }
}

} // namespace shopfloor::services
