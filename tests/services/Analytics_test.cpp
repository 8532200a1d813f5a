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
    AnalyticsManager* StartAnalytics() {
        engine::GameObject* go = world->CreateGameObject("Analytics");
        auto* starter = go->AddComponent<services::NbtFacebookStarter>();
        auto* analytics = go->AddComponent<AnalyticsManager>();
        analytics->FacebookStarter = starter;
        analytics->Initialize();
        return analytics;
    }

    services::AttributionInstance* Attribution() { return AttributionService::Find(AnalyticsManager::TenjinAndroidKey); }
};

TEST_F(AnalyticsTest, StartingConnectsAttributionAnalyticsAndTheSocialNetwork) {
    AnalyticsManager* analytics = StartAnalytics();
    EXPECT_TRUE(analytics->inited);
    EXPECT_TRUE(AnalyticsService::IsInitialized());
    ASSERT_NE(Attribution(), nullptr);
    EXPECT_EQ(Attribution()->connects, 1);
    EXPECT_EQ(Attribution()->optedOutParams, std::vector<std::string>{"imei"});
    EXPECT_EQ(services::SocialSdk::ActivatedApps(), 0) << "the social SDK initialises first";
    world->StepFrames(2, 0.02f);
    EXPECT_EQ(services::SocialSdk::ActivatedApps(), 1);

    // A resume reconnects attribution and activates the app again; a pause does neither.
    world->SetApplicationPause(true);
    world->SetApplicationPause(false);
    EXPECT_EQ(Attribution()->connects, 2);
    EXPECT_EQ(services::SocialSdk::ActivatedApps(), 2);
}

TEST_F(AnalyticsTest, ConversionValueIsSentWhileTheSavedOneIsAtMostOneOrWhenForced) {
    struct Case {
        int saved;
        int val;
        bool always;
        bool sent;
        int stored;
        bool savedAtOnce;
    };
    const Case cases[] = {
        {0, 0, false, true, 0, false}, {0, 1, false, true, 1, false}, {1, 1, false, true, 1, false},
        {2, 1, false, false, 2, false}, {2, 5, true, true, 5, true},   {40, 7, true, true, 7, true},
    };
    LoadSavedGame();
    StartAnalytics();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " " + std::to_string(c.val) + (c.always ? " always" : ""));
        saver->SetConversionValue(c.saved, false);
        Attribution()->conversionValues.clear();
        const int slot = DataSaver::GetLastSaveIndex();
        engine::LogCapture log;

        AnalyticsManager::ReportCV(c.val, c.always);

        const std::vector<std::pair<int, std::string>> none;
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
        AnalyticsService::Reset();
        engine::LogCapture log;
        c.report();
        EXPECT_EQ(AnalyticsService::DesignEventNames(), c.events);
        EXPECT_TRUE(log.Contains("Analytics: design event " + c.events.front()));
    }

    // Without the player's consent the service drops what it is given.
    AnalyticsService::Reset();
    AnalyticsService::SetEnabledEventSubmission(false);
    AnalyticsManager::ReportDayStart(3);
    EXPECT_TRUE(AnalyticsService::DesignEventNames().empty());
}

TEST_F(AnalyticsTest, CoarseLabels) {
    const std::pair<int, const char*> cases[] = {{-3, "low"}, {0, "low"},      {15, "low"},
                                                 {16, "medium"}, {29, "medium"}, {30, "high"}};
    for (const auto& [value, label] : cases) {
        EXPECT_EQ(AnalyticsManager::GetCoarseLabel(value), label) << value;
    }
}

} // namespace
} // namespace shopfloor::testing
