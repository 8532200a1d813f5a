/*
 * Makes analytics reports through the static report calls and reads back what the analytics,
 * attribution and social services recorded. The fixture's set-up already initialises the analytics
 * service, so the tests of early reports reset it first; reports then queue until Initialize runs
 * on the component. The attribution key kept by the test class both configures the component and
 * finds its attribution instance. Tests of the conversion value also load the saved game, because
 * the value is read from and written to it.
 */
#include "tests/services/GameWorldFixture.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "services/AnalyticsManager.h"

namespace shopfloor::testing {
namespace {

using services::AnalyticsManager;
using services::AnalyticsService;
using services::AttributionService;

class AnalyticsTest : public GameWorldTest {
protected:
    // The analytics object of the scene, started as the game does once consent is settled.
    // The attribution keys come with the scene, as settings.
    AnalyticsManager* StartAnalytics() {
        analytics = MakeAnalytics();
        analytics->Initialize();
        return analytics;
    }

    // Builds the component without starting it. The starter is made first and assigned together
    // with the keys, so that Initialize finds its settings in place.
    AnalyticsManager* MakeAnalytics() {
        engine::GameObject* go = world->CreateGameObject("Analytics");
        auto* starter = go->AddComponent<services::NbtFacebookStarter>();
        auto* made = go->AddComponent<AnalyticsManager>();
        made->FacebookStarter = starter;
        made->TenjinAndroidKey = androidKey;
        made->TenjinIosKey = "IOSKEY0000000000000000000000000A";
        return made;
    }

    services::AttributionInstance* Attribution() { return AttributionService::Find(androidKey); }

    // Read when MakeAnalytics runs, so a test that wants another key changes it before
    // StartAnalytics.
    std::string androidKey = "ANDROIDKEY00000000000000000000AB";
    AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, StartingConnectsAttributionAnalyticsAndTheSocialNetwork) {
    AnalyticsManager* analytics = StartAnalytics();
    EXPECT_TRUE(analytics->inited);
    EXPECT_TRUE(AnalyticsService::IsInitialized());
    // A null instance ends the test here, because the next lines dereference it.
    ASSERT_NE(Attribution(), nullptr);
    EXPECT_EQ(Attribution()->connects, 1);
    EXPECT_EQ(Attribution()->optedOutParams, std::vector<std::string>{"imei"});
    EXPECT_EQ(services::SocialSdk::ActivatedApps(), 0) << "the social SDK initialises first";
    // The activation follows only when frames run, which is why the count is 0 right after the
    // start and 1 here.
    world->StepFrames(2, 0.02f);
    EXPECT_EQ(services::SocialSdk::ActivatedApps(), 1);

    // A resume reconnects attribution and activates the app again; a pause does neither.
    world->SetApplicationPause(true);
    world->SetApplicationPause(false);
    // Both counts stood at 1 before the pause. A pause that acted as well would make them 3.
    EXPECT_EQ(Attribution()->connects, 2);
    EXPECT_EQ(services::SocialSdk::ActivatedApps(), 2);
}

TEST_F(AnalyticsTest, ConversionValueIsSentWhileTheSavedOneIsAtMostOneOrWhenForced) {
    // saved is the value in the save before the call, val and always are the arguments of
    // ReportCV. stored is what the save holds afterwards, and savedAtOnce tells whether the call
    // moved on to another save slot.
    struct Case {
        int saved;
        int val;
        bool always;
        bool sent;
        int stored;
        bool savedAtOnce;
    };
    // With 2 saved, an unforced 1 is dropped and the 2 stays, while a forced 5 is sent, stored and
    // saved at once. With 1 saved, an unforced 1 is sent again although nothing changes. A forced
    // value may also lower the saved one, as 7 does with 40.
    const Case cases[] = {
        {0, 0, false, true, 0, false}, {0, 1, false, true, 1, false}, {1, 1, false, true, 1, false},
        {2, 1, false, false, 2, false}, {2, 5, true, true, 5, true},   {40, 7, true, true, 7, true},
    };
    LoadSavedGame();
    StartAnalytics();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " " + std::to_string(c.val) + (c.always ? " always" : ""));
        saver->SetConversionValue(c.saved, false);
        // The attribution instance lives through the whole loop, so the values sent by the
        // previous case have to go first.
        Attribution()->conversionValues.clear();
        // Taken after the set-up and before the call, so a different index afterwards can only
        // come from ReportCV.
        const int slot = DataSaver::GetLastSaveIndex();
        engine::LogCapture log;

        AnalyticsManager::ReportCV(c.val, c.always);

        const std::vector<std::pair<int, std::string>> none;
        // The values in the table are 15 or less, which is still in the low range, so one label
        // serves each case.
        const std::vector<std::pair<int, std::string>> one = {{c.val, "low"}};
        EXPECT_EQ(Attribution()->conversionValues, c.sent ? one : none);
        EXPECT_EQ(log.Count("Updating Conversion V: " + std::to_string(c.val) + " low"), c.sent ? 1 : 0);
        EXPECT_EQ(saver->GetConversionValue(), c.stored);
        EXPECT_EQ(DataSaver::GetLastSaveIndex() != slot, c.savedAtOnce);
    }
}

TEST_F(AnalyticsTest, ReportsBecomeDesignEvents) {
    struct Case {
        const char* name;
        void (*report)();
        std::vector<std::string> events;
    };
    // Days up to 30 are tested at 7 and 30 and give an event of their own followed by the shared
    // DAY_ event. Day 31 gives the shared one only, which puts the limit between 30 and 31.
    const Case cases[] = {
        {"day 7", [] { AnalyticsManager::ReportDayStart(7); }, {"DAY_7", "DAY_"}},
        {"day 30", [] { AnalyticsManager::ReportDayStart(30); }, {"DAY_30", "DAY_"}},
        {"day 31", [] { AnalyticsManager::ReportDayStart(31); }, {"DAY_"}},
        {"custom", [] { AnalyticsManager::ReportCustomEvent("INCOME_BONUS_FREE"); }, {"INCOME_BONUS_FREE"}},
        {"licence", [] { AnalyticsManager::ReportProductLicense(12); }, {"PRODUCT_LICENSE_BUY_12"}},
        {"service", [] { AnalyticsManager::ReportServiceBuy("CLEANER"); }, {"SERVICE_BUY_CLEANER"}},
        {"service without id", [] { AnalyticsManager::ReportServiceBuy(""); }, {"SERVICE_BUY_"}},
        {"room clean by an ad", [] { AnalyticsManager::ReportSingleRoomAutoClean("AD"); }, {"SINGLE_ROOM_AUTO_CLEAN_AD"}},
        {"rewarded", [] { AnalyticsManager::ReportRewardedStarted(services::RewardedType::AUTO_CLEAN_ROOM); },
         {"REWARDED_AUTO_CLEAN_ROOM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the events of the previous case. Initialize has to follow, because a report made
        // while the service is not started is queued instead of sent.
        AnalyticsService::Reset();
        AnalyticsService::Initialize();
        engine::LogCapture log;
        c.report();
        // The whole list is compared, so an extra event or another order fails too.
        EXPECT_EQ(AnalyticsService::DesignEventNames(), c.events);
        EXPECT_TRUE(log.Contains("Analytics: design event " + c.events.front()));
    }

    // Without the player's consent the service drops what it is given.
    AnalyticsService::Reset();
    AnalyticsService::Initialize();
    AnalyticsService::SetEnabledEventSubmission(false);
    // With submission enabled, day 3 would give an event of its own and DAY_, so an empty list
    // shows that both were dropped.
    AnalyticsManager::ReportDayStart(3);
    EXPECT_TRUE(AnalyticsService::DesignEventNames().empty());
}

// Reports made before the start (a tutorial step shown while consent is still open) wait, in
// their order, and reach the service when it starts; none is handed to it before.
TEST_F(AnalyticsTest, ReportsBeforeTheStartAreSentInOrderWhenItRuns) {
    // Undoes the fixture's Initialize. Without this the three reports would go straight through
    // and nothing would be pending.
    AnalyticsService::Reset();
    engine::LogCapture log;
    AnalyticsManager::ReportTutorial(0);
    AnalyticsManager::ReportCheckout(4);
    AnalyticsManager::ReportDayStart(31);
    EXPECT_TRUE(AnalyticsService::SentEvents().empty());
    EXPECT_EQ(log.Count("lost, the service has not started"), 0);
    // The queue counts events and not calls: one from the tutorial, three from the checkout and
    // one from day 31.
    EXPECT_EQ(AnalyticsManager::PendingReports(), 5u);

    AnalyticsManager* started = StartAnalytics();
    using Kind = AnalyticsService::EventKind;
    const auto& sent = AnalyticsService::SentEvents();
    const std::vector<std::pair<Kind, std::string>> expected = {{Kind::Design, "TUTORIAL_0"},
                                                                {Kind::Design, "CHECKOUT_4"},
                                                                {Kind::ProgressionStart, "CHECKOUT_4"},
                                                                {Kind::Design, "CHECKOUT_"},
                                                                {Kind::Design, "DAY_"}};
    // The loop below indexes expected by the size of sent, so a difference in length has to end
    // the test first.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].kind, expected[i].first) << i;
        EXPECT_EQ(sent[i].name, expected[i].second) << i;
    }
    EXPECT_EQ(AnalyticsManager::PendingReports(), 0u);
    EXPECT_EQ(started->GetTenjinSDKKey(), androidKey);

    // From then on reports go straight through.
    AnalyticsManager::ReportMaidRoomCleanSpeedUp();
    EXPECT_EQ(AnalyticsService::DesignEventNames().back(), "MAID_ROOM_CLEAN_SPEED_UP");
}

TEST_F(AnalyticsTest, ReportsHeldBeforeTheStartAreBounded) {
    AnalyticsService::Reset();
    // Each call makes one event, so E0 onwards fill the queue up to its limit and the last ten
    // find it full.
    for (size_t i = 0; i < AnalyticsManager::MaxPendingReports + 10; ++i) {
        AnalyticsManager::ReportCustomEvent("E" + std::to_string(i));
    }
    EXPECT_EQ(AnalyticsManager::PendingReports(), AnalyticsManager::MaxPendingReports);
    StartAnalytics();
    const auto names = AnalyticsService::DesignEventNames();
    // An exact match, so the start neither loses a held report nor adds a design event of its own.
    ASSERT_EQ(names.size(), AnalyticsManager::MaxPendingReports);
    EXPECT_EQ(names.front(), "E0") << "the oldest reports are kept";
}

// Without authored keys attribution stays off: no connection and no conversion value.
TEST_F(AnalyticsTest, WithoutAttributionKeysNothingConnects) {
    LoadSavedGame();
    // Has to come before StartAnalytics, which hands the key to the component.
    androidKey.clear();
    AnalyticsManager* started = StartAnalytics();
    // Only attribution is left out; the start itself still completes.
    EXPECT_TRUE(started->inited);
    AnalyticsManager::ReportCV(1, false);
    EXPECT_EQ(AttributionService::Find(""), nullptr);
    EXPECT_EQ(services::TenjinConsent::tenjinInstance, nullptr);
}

TEST_F(AnalyticsTest, CoarseLabels) {
    // The values sit on both sides of each limit: 15 is the last low and 16 the first medium, 29
    // the last medium and 30 the first high. A negative value counts as low.
    const std::pair<int, const char*> cases[] = {{-3, "low"}, {0, "low"},      {15, "low"},
                                                 {16, "medium"}, {29, "medium"}, {30, "high"}};
    for (const auto& [value, label] : cases) {
        EXPECT_EQ(AnalyticsManager::GetCoarseLabel(value), label) << value;
    }
}

} // namespace
} // namespace shopfloor::testing
