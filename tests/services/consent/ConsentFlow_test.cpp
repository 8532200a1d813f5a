/*
 * Drives the consent manager from start-up to the SDKs it informs and checks who is notified, what
 * was stored and what each SDK was told. A test chooses the platform's answer in
 * ConsentPlatform::Settings(), builds the manager and then steps the world, because the answer
 * comes on a later frame. Where consent must be collected, the age popup stands between that
 * answer and the decisions. Outcomes arrive as one of two static events, which the fixture counts
 * in changed and errors. Settings must be in place before the manager's object becomes active,
 * since activation starts the flow.
 */
#include "tests/services/GameWorldFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/consent/AgePopup.h"

namespace shopfloor::testing {
namespace {

using services::AgePopup;
using services::ConsentApi;
using services::ConsentInitOutcome;
using services::ConsentLayerChoice;
using services::ConsentPlatform;
using services::InitializeResult;
using services::NBT_Usercentrics_Manager;

class ConsentFlowTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        Listen();
    }

    // Zeroes both counters and subscribes to the manager's static events. The lambdas hold this
    // and each call adds another pair, so a second call without clearing the earlier listeners
    // would count every event twice.
    void Listen() {
        changed = errors = 0;
        NBT_Usercentrics_Manager::ConsentsChanged.Add([this] { ++changed; });
        NBT_Usercentrics_Manager::InitializedWithError.Add([this] { ++errors; });
    }

    // A fresh application run with the host settings already chosen.
    void NewRun() {
        // The old world is destroyed before the services are reset and before a new one is built.
        // Assigning the new world directly would construct it while the old objects were still
        // alive.
        world.reset();
        // A copy, not a reference, so that what the test chose before calling NewRun outlives the
        // reset and can be put back.
        const services::ConsentPlatformSettings settings = ConsentPlatform::Settings();
        ResetOutsideServices();
        ConsentPlatform::Settings() = settings;
        world = std::make_unique<engine::World>();
        // The rows of the table tests expect counts of exactly 1, so the reset must have dropped
        // the listeners from SetUp before these are added.
        Listen();
    }

    // The consent manager as the start scene holds it, with its age popup below it.
    NBT_Usercentrics_Manager* MakeManager() {
        engine::GameObject* canvas = engine::ui::CreateCanvas("Consent");
        // Kept inactive while the components are added and wired, so that the manager does not
        // start before debug is set and the popup has its label, slider and button. The
        // SetActive(true) at the end lets the flow begin.
        canvas->SetActive(false);
        auto* manager = canvas->AddComponent<NBT_Usercentrics_Manager>();
        // The tests read the wrapper's trace, which shipped builds leave off.
        manager->debug = true;
        engine::GameObject* popupObject = engine::ui::CreateUIObject("AgePopup", canvas->transform());
        // Starts hidden on its own account, so activating the canvas does not show it. The tests
        // then read activeSelf to see whether the flow has opened or closed it.
        popupObject->SetActive(false);
        popup = popupObject->AddComponent<AgePopup>();
        popup->ageCheckLabel = engine::ui::CreateUIObject("Question", popupObject->transform())->AddComponent<engine::ui::Text>();
        popup->ageSlider = engine::ui::CreateUIObject("Slider", popupObject->transform())->AddComponent<engine::ui::Slider>();
        popup->ageLabel = engine::ui::CreateUIObject("Age", popupObject->transform())->AddComponent<engine::ui::Text>();
        popup->confirmAgeButton = engine::ui::CreateUIObject("Confirm", popupObject->transform())->AddComponent<engine::ui::Button>();
        canvas->SetActive(true);
        return manager;
    }

    int changed = 0;
    int errors = 0;
    // Set by MakeManager and belonging to the world of that moment. After NewRun it must not be
    // used until MakeManager has run again.
    AgePopup* popup = nullptr;
    // Copies of the unity_ads metadata taken while an event fires, since Pushed has only character
    // pointers and could not own the text.
    std::string unityConsent, unityOverAge, gdprConsent;
};

TEST_F(ConsentFlowTest, TheFirstStartSettlesOnceInTheWayThePlatformEnds) {
    struct Case {
        const char* name;
        ConsentInitOutcome outcome;
        int changed;
        int errors;
        InitializeResult result;
    };
    const Case cases[] = {
        {"success without a banner", ConsentInitOutcome::Success, 1, 0, InitializeResult::Success},
        {"an error", ConsentInitOutcome::Error, 0, 1, InitializeResult::Error},
        {"never", ConsentInitOutcome::Never, 0, 0, InitializeResult::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row chose. The row's own settings have to come after this and
        // before NewRun, which carries them over into the new run.
        ConsentPlatform::Reset();
        ConsentPlatform::Settings().outcome = c.outcome;
        ConsentPlatform::Settings().errorMessage = "offline";
        NewRun();
        engine::LogCapture log;
        NBT_Usercentrics_Manager* manager = MakeManager();

        world->Step(0.02f);
        EXPECT_EQ(changed + errors, 0) << "the platform answers on a later frame";
        // 100 frames of 0.02 make two seconds. In the "never" row both counters are still 0 and
        // the result is still None, so no timeout settles the start within that time.
        world->StepFrames(100, 0.02f);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(manager->initializeResult, c.result);
        // The error count doubles as the expected number of log lines: one when the start fails,
        // none when it succeeds or stays unanswered.
        EXPECT_EQ(log.Count("[USERCENTRICS_NBT] Error on AutoInitialize offline"), c.errors);
        for (const ConsentApi& api : manager->consentApis) {
            EXPECT_EQ(api.IsConsent, c.changed == 1) << api.Name;
        }
        // Consent given reaches the SDKs; after an error nothing was pushed.
        EXPECT_EQ(services::AdNetworkSdk::Get("applovin_maxsdk").hasUserConsent, c.changed == 1);
    }
}

TEST_F(ConsentFlowTest, WhereConsentMustBeCollectedTheDeclaredAgeDecides) {
    struct Case {
        const char* country;
        int age;
        int defaultAge;
        bool adult;
    };
    // The default age is also the limit, and reaching it is enough: in DE 16 is a child and 17 an
    // adult, in US 13 and 14. The last row would give a child if "de" were read like "DE", because
    // 14 is below 17.
    const Case cases[] = {
        {"DE", 16, 17, false}, {"DE", 17, 17, true}, {"US", 13, 14, false},
        {"US", 14, 14, true},  {"de", 14, 14, true}, // a lower-case code is not read as the European Union
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.age));
        ConsentPlatform::Reset();
        ConsentPlatform::Settings().bannerRequiredAtLocation = true;
        ConsentPlatform::Settings().shouldCollectConsent = true;
        ConsentPlatform::Settings().countryCode = c.country;
        NewRun();
        // An age left by the previous row would replace the default on the slider and decide
        // IsUserAdult before the popup is answered, so the store is emptied before the manager
        // starts.
        engine::Preferences::DeleteAll();
        NBT_Usercentrics_Manager* manager = MakeManager();

        // The popup opens some frames after the start. This has to be an ASSERT, as the steps
        // below act on the open popup.
        ASSERT_TRUE(world->StepUntil([&] { return popup->gameObject()->activeSelf(); }, 20, 0.02f));
        EXPECT_EQ(popup->ageCheckLabel->text, "What's your age?");
        EXPECT_EQ(popup->ageSlider->value, static_cast<float>(c.defaultAge));
        EXPECT_EQ(popup->ageLabel->text, std::to_string(c.defaultAge));
        EXPECT_TRUE(NBT_Usercentrics_Manager::IsUserAdult()) << "no age stored yet";

        popup->ageSlider->SetValue(static_cast<float>(c.age));
        EXPECT_EQ(popup->ageLabel->text, std::to_string(c.age));
        popup->confirmAgeButton->Press();
        // Checked without stepping a frame: the press itself closes the popup and stores the age,
        // and IsUserAdult reads the new value at once.
        EXPECT_FALSE(popup->gameObject()->activeSelf());
        EXPECT_EQ(engine::Preferences::GetInt(NBT_Usercentrics_Manager::AgeDeclarationKey), c.age);
        EXPECT_EQ(NBT_Usercentrics_Manager::IsUserAdult(), c.adult);

        world->StepFrames(20, 0.02f);
        // A child's refusal is a settled outcome like any other. It raises the changed event once,
        // not the error event.
        EXPECT_EQ(changed, 1);
        // A child never sees the banner: the platform denies everything.
        EXPECT_EQ(ConsentPlatform::FirstLayerShows(), c.adult ? 1 : 0);
        // The default passed in is true, so a false result for a child can only come from a record
        // that was found and denied.
        EXPECT_EQ(manager->GetConsent(NBT_Usercentrics_Manager::GameAnalyticsId, true), c.adult);
        EXPECT_EQ(services::AnalyticsService::IsEventSubmissionEnabled(), c.adult);
        auto& unity = services::AdNetworkSdk::Get("unity_ads").metaData;
        EXPECT_EQ(unity["gdpr"]["consent"], c.adult ? "true" : "false");
        EXPECT_EQ(unity["privacy"]["useroveragelimit"], c.adult ? "true" : "false");
    }
}

TEST_F(ConsentFlowTest, EachPlatformDecisionSetsOneRecordOfItsTemplate) {
    ConsentPlatform::Settings().templateIds = {"T1", "T2"};
    engine::GameObject* go = world->CreateGameObject("Consent");
    go->SetActive(false);
    auto* manager = go->AddComponent<NBT_Usercentrics_Manager>();
    // Replaces the manager's list while its object is still inactive. The platform decides once
    // per template, so T1 sets First, the first record that carries it, and Second keeps false
    // although it shares the template. T2 sets Third, which gives the two applied and one not
    // found in the log.
    manager->consentApis = {{"First", "T1"}, {"Second", "T1"}, {"Third", "T2"}};
    manager->debug = true;
    engine::LogCapture log;
    go->SetActive(true);

    ASSERT_TRUE(world->StepUntil([&] { return changed == 1; }, 20, 0.02f));
    EXPECT_TRUE(manager->consentApis[0].IsConsent);
    EXPECT_FALSE(manager->consentApis[1].IsConsent);
    EXPECT_TRUE(manager->consentApis[2].IsConsent);
    EXPECT_TRUE(log.Contains("Applied consent changes for 2 APIs: First, Third\nNot found APIs 1: Second"));
    // An unknown name returns the default it was given and logs that, so a mistyped name can look
    // like consent.
    EXPECT_TRUE(manager->GetConsent("Unknown", true));
    EXPECT_TRUE(log.Contains("Not found consentApi with name Unknown, return default value True"));
}

TEST_F(ConsentFlowTest, PrivacySettingsRetryAFailedStartAndLaterChoicesNotifyAgain) {
    ConsentPlatform::Settings().outcome = ConsentInitOutcome::Error;
    NBT_Usercentrics_Manager* manager = MakeManager();
    world->StepFrames(10, 0.02f);
    ASSERT_EQ(errors, 1);

    ConsentPlatform::Settings().outcome = ConsentInitOutcome::Success;
    // After a failed start the same call runs the initialization again instead of opening the
    // popup, and its success raises the changed event for the first time.
    manager->ShowPrivacy();
    ASSERT_TRUE(world->StepUntil([&] { return changed == 1; }, 20, 0.02f));

    // From the options screen the age question comes back with the stored age (none: the adult age).
    ConsentPlatform::Settings().layerChoice = ConsentLayerChoice::DenyAll;
    manager->ShowPrivacy();
    // Now that the start has succeeded, ShowPrivacy opens the age question within the call, before
    // any frame is stepped.
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->ageSlider->value, 14.0f);
    popup->confirmAgeButton->Press();
    ASSERT_TRUE(world->StepUntil([&] { return changed == 2; }, 20, 0.02f));
    // The refused layer choice has overwritten the consent of the successful retry. The default of
    // true shows that the answer was read from the record.
    EXPECT_FALSE(manager->GetConsent(NBT_Usercentrics_Manager::UnityAdsId, true));
    EXPECT_EQ(errors, 1);
}

// What every SDK holds, as the consent flow left it.
struct Pushed {
    bool applovinConsent;
    bool applovinDoNotSell;
    // One expected value for two keys: both gdpr/consent and privacy/consent are compared with it.
    const char* unityConsent;
    const char* unityOverAge;
    bool analytics;
    bool facebook;
};

TEST_F(ConsentFlowTest, EachWayThePlatformStartsPushesItsDecisionsBeforeTheGameHearsOfThem) {
    // The do-not-sell flag is always the opposite of the consent. With no stored age the user
    // counts as over the limit, so the two denied sets differ only in unityOverAge. A failed start
    // still leaves explicit refusals: the expected metadata is the text "false", not an absent
    // value.
    const Pushed granted{true, false, "true", "true", true, true};
    const Pushed deniedAdult{false, true, "false", "true", false, false};
    const Pushed deniedChild{false, true, "false", "false", false, false};
    struct Case {
        const char* name;
        ConsentInitOutcome outcome;
        bool statusMissing;
        bool banner;
        int storedAge; // 0: none stored
        int changed;
        int errors;
        InitializeResult result;
        Pushed pushed;
    };
    // The stored ages 13 and 14 sit on either side of the limit. Without a banner the age changes
    // only the over-age flag: at 13 consent is still granted everywhere while useroveragelimit is
    // "false".
    const Case cases[] = {
        {"error, no age", ConsentInitOutcome::Error, false, false, 0, 0, 1, InitializeResult::Error, deniedAdult},
        {"error, a child", ConsentInitOutcome::Error, false, false, 10, 0, 1, InitializeResult::Error, deniedChild},
        // A ready answer without its status is no permission: it takes the error road.
        {"status missing, no age", ConsentInitOutcome::Success, true, false, 0, 0, 1, InitializeResult::Error, deniedAdult},
        {"status missing, an adult", ConsentInitOutcome::Success, true, true, 30, 0, 1, InitializeResult::Error, deniedAdult},
        {"no banner, no age", ConsentInitOutcome::Success, false, false, 0, 1, 0, InitializeResult::Success, granted},
        {"no banner, a child", ConsentInitOutcome::Success, false, false, 13, 1, 0, InitializeResult::Success,
         {true, false, "true", "false", true, true}},
        {"no banner, an adult", ConsentInitOutcome::Success, false, false, 14, 1, 0, InitializeResult::Success, granted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentPlatform::Reset();
        ConsentPlatform::Settings().outcome = c.outcome;
        ConsentPlatform::Settings().readyStatusMissing = c.statusMissing;
        ConsentPlatform::Settings().bannerRequiredAtLocation = c.banner;
        NewRun();
        engine::Preferences::DeleteAll();
        if (c.storedAge > 0) {
            engine::Preferences::SetInt(NBT_Usercentrics_Manager::AgeDeclarationKey, c.storedAge);
        }
        // The SDKs as they stand when the listener hears of the outcome.
        std::optional<Pushed> seen;
        // Runs inside the event, so it records what the SDKs hold at the moment the game is told.
        // Reading them after the 30 frames would also pass if the pushes came after the
        // notification.
        auto capture = [&] {
            auto& unity = services::AdNetworkSdk::Get("unity_ads").metaData;
            const auto& max = services::AdNetworkSdk::Get("applovin_maxsdk");
            seen = Pushed{max.hasUserConsent, max.doNotSell, "", "", services::AnalyticsService::IsEventSubmissionEnabled(),
                          services::FacebookConsent::consent};
            unityConsent = unity["privacy"]["consent"];
            unityOverAge = unity["privacy"]["useroveragelimit"];
            gdprConsent = unity["gdpr"]["consent"];
        };
        // Subscribed after NewRun, which clears earlier listeners, and to both events, so that the
        // snapshot is taken whichever way the start ends.
        NBT_Usercentrics_Manager::ConsentsChanged.Add(capture);
        NBT_Usercentrics_Manager::InitializedWithError.Add(capture);
        engine::LogCapture log;
        NBT_Usercentrics_Manager* manager = MakeManager();

        world->StepFrames(30, 0.02f);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(manager->initializeResult, c.result);
        // No row shows the banner, not even the one that requires it at the location: its missing
        // status turns the start into an error first.
        EXPECT_EQ(ConsentPlatform::FirstLayerShows(), 0);
        EXPECT_EQ(log.Count("[USERCENTRICS_NBT] Error on AutoInitialize the platform reported ready without a status"),
                  c.statusMissing ? 1 : 0);
        ASSERT_TRUE(seen.has_value()) << "the outcome reached the game";
        EXPECT_EQ(seen->applovinConsent, c.pushed.applovinConsent);
        EXPECT_EQ(seen->applovinDoNotSell, c.pushed.applovinDoNotSell);
        EXPECT_EQ(gdprConsent, c.pushed.unityConsent);
        EXPECT_EQ(unityConsent, c.pushed.unityConsent);
        EXPECT_EQ(unityOverAge, c.pushed.unityOverAge);
        EXPECT_EQ(seen->analytics, c.pushed.analytics);
        EXPECT_EQ(seen->facebook, c.pushed.facebook);
    }
}

TEST_F(ConsentFlowTest, TheShippedManagerKeepsItsTraceOff) {
    engine::LogCapture log;
    engine::GameObject* go = world->CreateGameObject("Consent");
    // Added to an active object and with debug left alone, unlike MakeManager, so the default
    // value is what gets tested.
    auto* manager = go->AddComponent<NBT_Usercentrics_Manager>();
    EXPECT_FALSE(manager->debug);
    manager->SetDefaultSetting();
    EXPECT_FALSE(manager->debug);
    world->StepFrames(10, 0.02f);
    // Proves that the flow ran to its end, without which the missing trace line below would mean
    // nothing.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(log.Count("[USERCENTRICS_NBT] OnConsentUpdated"), 0);
}

} // namespace
} // namespace shopfloor::testing
