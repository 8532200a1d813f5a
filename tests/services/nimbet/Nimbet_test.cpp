// The library's facade driven as the game drives it: a stepped world, the real downloader and a
// real loopback HTTPS server serving the sample configuration and its content files.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "services/nimbet/AdsManager.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/NativeMessagesEvents.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetAdsManager.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/NimbetRoutineRunner.h"
#include "services/nimbet/NimbetSettings.h"
#include "services/nimbet/TimeUtils.h"
#include "services/nimbet/crosspromo/CrossPromoData.h"
#include "tests/support/GameFolders.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using nimbet::Nimbet;
using nimbet::NimbetEndpoints;
using shopfloor::testing::LoopbackServer;

// Letters and digits only, because a key with other characters is not sent. The first test also
// expects this text back from AppKey() and in the logged record, so it has to match the app_id of
// the sample configuration.
constexpr const char* AppKey = "0123456789abcdef0123456789abcdef";
constexpr float Step = 1.0f / 60.0f;

// Found through __FILE__, so the fixtures are read from the source tree the test was compiled
// from, whatever content folder a test sets. If the compiler was given a relative path, the
// working directory matters too.
fs::path Fixtures() { return fs::path(__FILE__).parent_path() / "fixtures"; }

// Binary mode keeps the bytes unchanged, which the comparisons with downloaded images need. A file
// that cannot be opened gives an empty string here instead of a failure.
std::string ReadFixture(const std::string& rel) {
    std::ifstream in(Fixtures() / rel, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Has the shape of ConfigUrlTemplate(), host plus "/{0}/config.json", with the key in place of
// {0}.
std::string ConfigPath() { return std::string("/") + AppKey + "/config.json"; }

// The sample configuration with one text replaced.
std::string ConfigWith(const std::string& from, const std::string& to) {
    std::string text = ReadFixture("config.json");
    const size_t at = text.find(from);
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The check below is
    // still needed: replace at npos would throw, whereas this way the failure is recorded and the
    // text comes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// What one start of the library reported.
struct StartReport {
    std::vector<std::string> order; // "content", "crosspromo", "init:true"/"init:false"
    // Empty until the completion event fires, which keeps "not reported yet" apart from a reported
    // false.
    std::optional<bool> completed;
};

class NimbetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, so that the folders are in place before the library or a world is touched.
        folders.emplace("nimbet");
        Nimbet::Reset();
        // Engine-wide state that another test may have switched off; with it off, downloads are
        // refused without a request.
        engine::Platform::SetNetworkReachable(true);
        world = std::make_unique<engine::World>();
    }

    void TearDown() override {
        world.reset();
        Nimbet::Reset();
        // Writes may still be under way when the world is gone. The folders may be removed only
        // after they finish, or a late write would miss its folder.
        engine::Files::WaitForWrites();
        folders.reset();
    }

    // The server paths are the fixture paths without their leading "content". The promotion's
    // video is deliberately not served, since the library is expected to leave it alone.
    void ServeSample(const std::string& config) {
        server.Serve(ConfigPath(), config, 200, "application/json");
        server.Serve("/promo/bakery.png", ReadFixture("content/promo/bakery.png"), 200, "image/png");
        server.Serve("/images/sale.png", ReadFixture("content/images/sale.png"), 200, "image/png");
    }

    // The settings as shipped, then the content host pointed at the test's server.
    void PointAtServer() {
        // Load goes first because it fills these same fields from the settings file. Restart
        // resets the library's statics, so tests call this again after it.
        NimbetEndpoints::Load();
        NimbetEndpoints::ContentHost = server.BaseUrl();
        NimbetEndpoints::Http.caFile = server.CaFile();
    }

    // A fresh start of the application on the same device: statics and world go, the data
    // folder and the preferences stay.
    void Restart() {
        // The preferences and the data folder hold the configuration backup and the content cache,
        // so keeping them is what lets a second start work without the server.
        world.reset();
        Nimbet::Reset();
        world = std::make_unique<engine::World>();
    }

    // Frames until the library reported (and `more` holds), bounded by the download's own
    // time-out: each frame gives the download thread its turn, nothing sleeps.
    void StepUntil(const std::function<bool()>& done) {
        // Longer than the shipped download time-out of 10 s, so a download that hangs ends by its
        // own time-out and is reported before this loop gives up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            world->Step(Step);
            std::this_thread::yield();
        }
        // A failed ASSERT leaves only this helper, not the calling test; a caller that needs the
        // outcome has to check it again, as the tests do with run.completed.
        ASSERT_TRUE(done()) << "the library did not report";
    }

    // Starts the library and steps until it reported its completion; later content and
    // promotion reports land in run_ too.
    StartReport Start(const std::string& key = AppKey, bool debugMode = false) {
        // The handlers write to this member and not to a local, because content and promotion can
        // report after Start has returned. Initialize works once per run, so a second Start in a
        // test needs Restart before it.
        run_ = StartReport{};
        Nimbet::OnContentDownloaded.Add([this] { run_.order.push_back("content"); });
        Nimbet::OnCrossPromoReady.Add([this] { run_.order.push_back("crosspromo"); });
        Nimbet::OnInitializationCompleted.Add([this](bool ok) {
            run_.order.push_back(ok ? "init:true" : "init:false");
            run_.completed = ok;
        });
        Nimbet::Initialize(key, debugMode);
        StepUntil([this] { return run_.completed.has_value(); });
        // Returns a copy taken at the completion. Whatever its `order` holds was reported up to
        // then, which is how the second start below shows that content and promotion came before
        // "init:true".
        return run_;
    }

    // An optional, so that SetUp and TearDown decide when the folders appear and vanish; as a
    // plain member they would outlive TearDown.
    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
    LoopbackServer server;
    StartReport run_;
};

TEST_F(NimbetTest, AGoodConfigurationIsDownloadedParsedAndServedThenTheNextStartWorksFromBackupAndCache) {
    ServeSample(ReadFixture("config.json"));
    PointAtServer();
    engine::LogCapture log;

    // Subscribes by hand instead of through Start, because the test looks at the library between
    // Initialize and the completion, a moment that Start steps past.
    StartReport run;
    Nimbet::OnInitializationCompleted.Add([&](bool ok) { run.completed = ok; });
    Nimbet::OnContentDownloaded.Add([&] { run.order.push_back("content"); });
    Nimbet::OnCrossPromoReady.Add([&] { run.order.push_back("crosspromo"); });
    Nimbet::Initialize(AppKey, false);
    // Nothing is known while the download runs.
    EXPECT_FALSE(Nimbet::HasMetadataKey("interstitial_delay"));
    EXPECT_EQ(Nimbet::AppKey(), "");
    EXPECT_FALSE(Nimbet::IsContentManagerReady());
    StepUntil([&] { return run.completed.has_value(); });
    ASSERT_EQ(run.completed, true);
    EXPECT_TRUE(Nimbet::Initialized);
    EXPECT_TRUE(nimbet::NimbetAdsManager::Initialized());
    EXPECT_TRUE(log.Contains("nimbet</color>: successfully initialized"));
    EXPECT_TRUE(log.Contains("\"app_id\": \"0123456789abcdef0123456789abcdef\"")) << "the record is logged indented";
    // The backup is the served text byte for byte, not a document written out again from the
    // parsed record.
    EXPECT_EQ(engine::Preferences::GetString(nimbet::NimbetSettings::ConfigPrefsKey), ReadFixture("config.json"));

    // Two images to download: the content and the promotion are ready on later frames.
    StepUntil([&] { return run.order.size() == 2; });
    EXPECT_EQ(run.order, (std::vector<std::string>{"content", "crosspromo"}));
    EXPECT_EQ(server.Hits("/promo/bakery.png"), 1);
    EXPECT_EQ(server.Hits("/images/sale.png"), 1);
    EXPECT_EQ(server.Hits("/promo/bakery.mp4"), 0) << "videos are never downloaded";

    EXPECT_EQ(Nimbet::AppKey(), AppKey);
    // The first entry of a key wins; a number that is not whole gives the default and a line.
    EXPECT_EQ(Nimbet::GetMetadataValue("interstitial_delay", 0), 45);
    EXPECT_EQ(Nimbet::GetMetadataValueRaw("checkouts_for_interstitial"), "3");
    // Emptied so that the next check sees only what GetMetadataValue logs: a missing key gives the
    // default silently, an unreadable value gives it with an error line.
    log.Clear();
    EXPECT_EQ(Nimbet::GetMetadataValue("no_such_key", 7), 7);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Nimbet::GetMetadataValue("broken_number", 0), 0);
    EXPECT_TRUE(log.Contains("GetMetadataValue converting error: '4.5' is not a whole number"));

    EXPECT_TRUE(Nimbet::IsAdTypeSupported("interstitial"));
    EXPECT_TRUE(Nimbet::IsAdTypeSupported("video"));
    // Type names are matched with their case.
    EXPECT_FALSE(Nimbet::IsAdTypeSupported("Interstitial"));
    EXPECT_TRUE(Nimbet::IsAdNetworkSupported("applovin_maxsdk"));
    EXPECT_FALSE(Nimbet::IsAdNetworkSupported("other_network"));
    const auto interstitials = Nimbet::GetSupportedAdsNetworksForType("interstitial");
    ASSERT_TRUE(interstitials);
    EXPECT_EQ(interstitials->size(), 2u);
    const auto next = Nimbet::NextAdNetworkForType("interstitial");
    // Either network is accepted, since the test does not fix which of the two supported ones is
    // chosen.
    EXPECT_TRUE(next.second == "unity_ads" || next.second == "applovin_maxsdk") << next.second;

    nimbet::Content::ContentAsset asset;
    ASSERT_TRUE(Nimbet::GetAsset("banner_sale", asset));
    EXPECT_EQ(asset.Bytes, Bytes(ReadFixture("content/images/sale.png")));
    EXPECT_EQ(asset.TargetUrl, "https://promo.example.invalid/sale");
    ASSERT_TRUE(Nimbet::CrossPromoInitialized());
    const auto promo = Nimbet::GetPromoData();
    ASSERT_TRUE(promo);
    EXPECT_EQ(promo->PrefId(), "crosspromo_bakery");
    // Fetching is not showing: only the caller that shows it counts it.
    EXPECT_EQ(promo->ShowCounter(), 3);
    EXPECT_EQ(Nimbet::GetPromoData()->ShowCounter(), 3);
    ASSERT_TRUE(promo->StaticFrame);
    EXPECT_EQ(promo->StaticFrame->width(), 4);

    // Next start: the server is gone. The backup gives the configuration and the cache the
    // files; with nothing to download, content and promotion are ready before the completion.
    const std::string base = server.BaseUrl();
    // With the path removed the address answers 404, the same as the "404 with a backup" case
    // further down, and the start turns to the stored text.
    server.Remove(ConfigPath());
    server.Remove("/promo/bakery.png");
    server.Remove("/images/sale.png");
    Restart();
    PointAtServer();
    log.Clear();
    const StartReport second = Start();
    EXPECT_EQ(second.order, (std::vector<std::string>{"content", "crosspromo", "init:true"}));
    EXPECT_TRUE(log.Contains("Couldn't download config file, trying to reach a backup"));
    EXPECT_TRUE(log.Contains("Loaded 3 assets from"));
    // The hits are counted over both starts, so still 1 means the second start took the images
    // from the cache.
    EXPECT_EQ(server.Hits("/promo/bakery.png"), 1);
    EXPECT_EQ(server.Hits("/images/sale.png"), 1);
    ASSERT_TRUE(Nimbet::GetAsset("crosspromostatic_bakery", asset));
    EXPECT_EQ(asset.Bytes, Bytes(ReadFixture("content/promo/bakery.png")));
    EXPECT_EQ(Nimbet::GetMetadataValue("interstitial_first_boot", 0), 30);
}

// What reaches the configuration address, with and without a good backup: the backup is written
// only once a fresh document parsed, and whatever fails, the ads front starts.
TEST_F(NimbetTest, EachDownloadOutcomeEndsTheStartAndOnlyAParsedFreshDocumentReplacesTheBackup) {
    const std::string good = ReadFixture("config.json");
    // Differs from the good document only in config_ts, enough to tell from the stored text
    // whether the backup was replaced.
    const std::string older = ConfigWith("\"config_ts\": \"1766800000\"", "\"config_ts\": \"1700000000\"");
    // Still valid JSON, so only the size can get it refused: 8192 bytes of padding against the cap
    // of 4096 set below. The good document has to stay under that cap for its own cases to pass.
    const std::string huge = ConfigWith("\"meta\": [", "\"padding\": \"" + std::string(8192, 'x') + "\", \"meta\": [");
    // Two kinds of bad document end differently. One that is not JSON, or does not arrive whole,
    // falls back to the backup and can still succeed. One that is JSON but has a bad field ends
    // the start with false, even with a good backup stored, and leaves that backup alone.
    const struct {
        const char* name;
        std::optional<std::string> served; // none: nothing at the address (404)
        std::optional<std::string> backupBefore;
        bool success;
        std::string backupAfter;
        const char* line;
    } cases[] = {
        {"good document, first start", good, std::nullopt, true, good, "successfully initialized"},
        {"good document replaces an older backup", good, older, true, good, "successfully initialized"},
        {"404 with a backup", std::nullopt, good, true, good, "trying to reach a backup"},
        {"404 without a backup", std::nullopt, std::nullopt, false, "",
         "couldn't download any config. default behaviour is enabled."},
        {"a page that is not JSON falls back", std::string("<html>sign in to the wifi</html>"), older, true, older,
         "trying to reach a backup"},
        {"bad timestamp keeps the good backup", ConfigWith("\"adn_ts\": \"1766800001\"", "\"adn_ts\": \"17x\""), good,
         false, good, "couldn't parse configuration json object!"},
        {"comma weight is not a number", ConfigWith("\"weight\": \"0.5\"", "\"weight\": \"0,5\""), good, false, good,
         "couldn't parse configuration json object!"},
        {"a body over the cap falls back", huge, older, true, older, "trying to reach a backup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Restart keeps the preferences, so the backup written by the previous case has to be
        // wiped before this case stores its own or none.
        engine::Preferences::DeleteAll();
        if (c.backupBefore) {
            engine::Preferences::SetString(nimbet::NimbetSettings::ConfigPrefsKey, *c.backupBefore);
        }
        if (c.served) {
            server.Serve(ConfigPath(), *c.served, 200, "application/json");
        } else {
            // The server lives through all cases, so a document served earlier must be taken away
            // explicitly to get a 404.
            server.Remove(ConfigPath());
        }
        PointAtServer();
        // Has to follow PointAtServer, because loading the settings would put the shipped cap
        // back.
        NimbetEndpoints::Http.maxBodyBytes = 4096;
        engine::LogCapture log;
        const StartReport run = Start();
        // `completed` is an optional, and an empty one equals neither true nor false, so a start
        // that did not report fails here in either kind of case.
        EXPECT_EQ(run.completed, c.success);
        EXPECT_EQ(Nimbet::Initialized, c.success);
        // The ads front starts on every road; the library's own pacing only with a configuration.
        EXPECT_TRUE(nimbet::AdsManager::Initialized());
        EXPECT_EQ(nimbet::NimbetAdsManager::Initialized(), c.success);
        EXPECT_TRUE(log.Contains(c.line));
        // Without a stored backup GetString gives an empty text, which is what the case with
        // neither document nor backup expects.
        EXPECT_EQ(engine::Preferences::GetString(nimbet::NimbetSettings::ConfigPrefsKey), c.backupAfter);
        // No image is served in this test, so the content manager is ready as soon as a
        // configuration is in use, whether or not its files could be fetched.
        EXPECT_EQ(Nimbet::IsContentManagerReady(), c.success);
    }
}

TEST_F(NimbetTest, AHungServerEndsOnTheFallbackRoadAfterTheTimeOut) {
    server.Hang(ConfigPath(), 20.0);
    PointAtServer();
    // Set after PointAtServer, which loads the shipped 10 s. Half a second is far below the
    // server's 20 s, so the time-out is what ends the request.
    NimbetEndpoints::Http.timeoutSeconds = 0.5;
    engine::LogCapture log;
    const StartReport run = Start();
    EXPECT_EQ(run.completed, false);
    EXPECT_TRUE(nimbet::AdsManager::Initialized());
    EXPECT_TRUE(log.Contains("couldn't download any config. default behaviour is enabled."));
}

TEST_F(NimbetTest, TheShippedSettingsKnowNoHostAndTheStartTakesTheFallbackRoadOnTheNextFrames) {
    NimbetEndpoints::Load();
    EXPECT_EQ(NimbetEndpoints::ContentHost, "");
    EXPECT_EQ(NimbetEndpoints::TestHost, "");
    EXPECT_EQ(NimbetEndpoints::WebHost, "");
    EXPECT_EQ(NimbetEndpoints::Http.caFile, "");
    EXPECT_FALSE(NimbetEndpoints::Http.allowPlainHttp);
    EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 10.0);
    // 16 << 20 is 16777216 bytes and 64 << 20 is 67108864. The size_t braces make both sides of
    // the comparison the same unsigned type.
    EXPECT_EQ(NimbetEndpoints::Http.maxBodyBytes, size_t{16} << 20);
    EXPECT_EQ(NimbetEndpoints::CacheMaxBytes, size_t{64} << 20);

    engine::LogCapture log;
    std::optional<bool> completed;
    Nimbet::OnInitializationCompleted.Add([&](bool ok) { completed = ok; });
    Nimbet::Initialize(AppKey, false);
    // Asks whether the optional is empty, not whether the value is false; the value itself is
    // compared after the frames below.
    EXPECT_FALSE(completed) << "never inside Initialize";
    // No thread and no network: the same few frames every run.
    EXPECT_TRUE(world->StepUntil([&] { return completed.has_value(); }, 10, Step));
    EXPECT_EQ(completed, false);
    EXPECT_TRUE(nimbet::AdsManager::Initialized());
    EXPECT_TRUE(log.Contains("no content-delivery host is set in settings/nimbet.json"));
    EXPECT_TRUE(log.Contains("couldn't download any config. default behaviour is enabled."));
}

TEST_F(NimbetTest, ASecondInitializeInARunIsLoggedAndDoesNothing) {
    ServeSample(ReadFixture("config.json"));
    PointAtServer();
    engine::LogCapture log;
    int completions = 0;
    Nimbet::OnInitializationCompleted.Add([&](bool) { ++completions; });
    Nimbet::Initialize(AppKey, false);
    Nimbet::Initialize(AppKey, false);
    EXPECT_EQ(log.Count("Initialize was already called in this run"), 1);
    StepUntil([&] { return completions > 0; });
    // Thirty frames, half a second of game time, give a second completion the chance to show up if
    // the repeated call had started anything.
    world->StepFrames(30, Step);
    // Other arguments, and a moment after the first start has completed, make no difference: the
    // call is refused all the same, which brings the count of log lines to 2.
    Nimbet::Initialize("another-key", true);
    world->StepFrames(30, Step);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(server.Hits(ConfigPath()), 1);
    EXPECT_EQ(log.Count("Initialize was already called in this run"), 2);
}

// The key is a path segment of the address: a key that would change the path is never sent.
TEST_F(NimbetTest, AnApplicationKeyThatIsNotPlainIsNeverSentAndTheStartEndsOnTheFallbackRoad) {
    // Served so that an escape would be noticed: "../secret" put into the address gives
    // "/../secret/config.json", which becomes "/secret/config.json" once the path is normalised.
    server.Serve("/secret/config.json", ReadFixture("config.json"), 200, "application/json");
    PointAtServer();
    for (const char* key : {"../secret", "secret/..", "a?b", "a b", ""}) {
        SCOPED_TRACE(key);
        Restart();
        // Needed in each round, because Restart has just reset the host. With no host set the
        // start would also fail, but for another reason than the key.
        PointAtServer();
        engine::LogCapture log;
        EXPECT_EQ(Start(key).completed, false);
        EXPECT_TRUE(log.Contains("is not letters and digits; no configuration is requested"));
        EXPECT_TRUE(nimbet::AdsManager::Initialized());
    }
    // Hits add up over the rounds, so one check after the loop covers each of the keys.
    EXPECT_EQ(server.Hits("/secret/config.json"), 0);
}

// In debug mode the text passed is the configuration's address and content comes from the test
// server; otherwise both come from the content host.
TEST_F(NimbetTest, DebugModeTakesTheAddressAsGivenAndFetchesContentFromTheTestServer) {
    server.Serve("/staging/config.json", ReadFixture("config.json"), 200, "application/json");
    server.Serve("/promo/bakery.png", ReadFixture("content/promo/bakery.png"));
    server.Serve("/images/sale.png", ReadFixture("content/images/sale.png"));
    NimbetEndpoints::Load();
    // Names under .invalid are reserved and do not resolve, so content fetched from this host by
    // mistake would fail instead of reaching some real server.
    NimbetEndpoints::ContentHost = "https://content.example.invalid";
    NimbetEndpoints::TestHost = server.BaseUrl();
    NimbetEndpoints::Http.caFile = server.CaFile();

    // Before Initialize the library is not in debug mode, so the content host is used. The path is
    // appended as it is, with its space left unescaped.
    EXPECT_EQ(Nimbet::GetUrlFromFilePath("promo/a b.png"), "https://content.example.invalid/promo/a b.png");
    StartReport run = Start(server.BaseUrl() + "/staging/config.json", true);
    ASSERT_EQ(run.completed, true);
    EXPECT_EQ(Nimbet::GetUrlFromFilePath("promo/a b.png"), server.BaseUrl() + "/promo/a b.png");
    // A hit shows only that the server was asked. The promotion is ready some frames later, once
    // its image has arrived, hence the second wait.
    StepUntil([&] { return server.Hits("/images/sale.png") == 1 && server.Hits("/promo/bakery.png") == 1; });
    StepUntil([&] { return Nimbet::CrossPromoInitialized(); });
}

TEST_F(NimbetTest, WithoutAConfigurationEveryQueryAnswersNothingAndCrossPromotionCallsAreLogged) {
    engine::LogCapture log;
    nimbet::Content::ContentAsset asset;
    EXPECT_FALSE(Nimbet::HasMetadataKey("show_type"));
    EXPECT_EQ(Nimbet::GetMetadataValueRaw("show_type"), std::nullopt);
    EXPECT_EQ(Nimbet::GetMetadataValue("show_type", 3), 3);
    EXPECT_EQ(Nimbet::AppKey(), "");
    EXPECT_FALSE(Nimbet::GetAsset("banner_sale", asset));
    EXPECT_FALSE(Nimbet::IsAdTypeSupported("interstitial"));
    // Index -1 with an empty name stands for "no network", for the lookup by type name and the one
    // by number alike.
    EXPECT_EQ(Nimbet::NextAdNetworkForType("interstitial"), (std::pair<int, std::string>{-1, ""}));
    EXPECT_EQ(Nimbet::NextAdNetworkForType(1), (std::pair<int, std::string>{-1, ""}));
    EXPECT_FALSE(Nimbet::GetSupportedAdsNetworksForType("interstitial"));
    EXPECT_TRUE(Nimbet::SupportedAdsTypes().empty());
    Nimbet::ReportAdNetworkFail("interstitial", "unity_ads");
    // Without a configuration there is nowhere to put the value, so it is dropped, and the key is
    // still unknown on the next line.
    Nimbet::SetMetadataValue("show_type", "2");
    EXPECT_FALSE(Nimbet::HasMetadataKey("show_type"));
    EXPECT_FALSE(Nimbet::CrossPromoInitialized());
    EXPECT_EQ(Nimbet::GetPromoData(), nullptr);
    Nimbet::CrossPromoAdClicked(nullptr);
    // Two lines for three calls: GetPromoData and CrossPromoAdClicked each log one, while
    // CrossPromoInitialized is a plain question and logs nothing.
    EXPECT_EQ(log.Count("Couldn't access CrossPromoManager, probably Nimbet is not initialized!"), 2);
}

TEST_F(NimbetTest, MetadataValuesConvertWholeAndInTheInvariantCultureAndCanBeSet) {
    // Swaps one metadata entry for six, keys a to f, so that all the number formats go through a
    // real download and parse in a single start.
    ServeSample(ConfigWith("{\"key\": \"broken_number\", \"value\": \"4.5\"}",
                           "{\"key\": \"a\", \"value\": \"-12\"}, {\"key\": \"b\", \"value\": \" 5\"}, "
                           "{\"key\": \"c\", \"value\": \"1,000\"}, {\"key\": \"d\", \"value\": \"2147483648\"}, "
                           "{\"key\": \"e\", \"value\": \"\"}, {\"key\": \"f\", \"value\": \"7x\"}"));
    PointAtServer();
    ASSERT_EQ(Start().completed, true);
    // The default asked for is 9, which none of the texts contains, so a 9 can only mean that the
    // conversion was refused. A leading minus is accepted; a leading space, a thousands comma, an
    // empty text and trailing letters are not. 2147483648 is one above the largest 32-bit integer
    // and gets a message of its own.
    const struct {
        const char* key;
        int value;
        const char* line; // empty: no error line
    } cases[] = {
        {"a", -12, ""},
        {"b", 9, "converting error: ' 5' is not a whole number"},
        {"c", 9, "converting error: '1,000' is not a whole number"},
        {"d", 9, "converting error: '2147483648' is out of the range of a 32-bit integer"},
        {"e", 9, "converting error: '' is not a whole number"},
        {"f", 9, "converting error: '7x' is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine::LogCapture log;
        EXPECT_EQ(Nimbet::GetMetadataValue(c.key, 9), c.value);
        // Looks at the first character, so an empty text means that no line may be logged at all.
        if (*c.line) {
            EXPECT_TRUE(log.Contains(c.line));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    // The first entry of a key is replaced; a new key is appended.
    Nimbet::SetMetadataValue("interstitial_delay", "12");
    Nimbet::SetMetadataValue("brand_new", "5");
    EXPECT_EQ(Nimbet::GetMetadataValue("interstitial_delay", 0), 12);
    EXPECT_EQ(Nimbet::GetMetadataValue("brand_new", 0), 5);
}

TEST_F(NimbetTest, TheLogSwitchesSilenceTheirOwnLevelOnly) {
    const struct {
        bool infos, errors;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        // Names the round by its two switches: "10" is infos on and errors off.
        SCOPED_TRACE(std::to_string(c.infos) + std::to_string(c.errors));
        // The function returns a reference to the switch itself, so assigning to the call changes
        // it.
        Nimbet::EnableInfoLogs() = c.infos;
        Nimbet::EnableErrorLogs() = c.errors;
        engine::LogCapture log;
        nimbet::Logger::Info("an info");
        nimbet::Logger::Error("an error");
        EXPECT_EQ(log.Contains("<color=white>nimbet</color>: an info"), c.infos);
        EXPECT_EQ(log.Contains("<color=white>nimbet</color>: an error"), c.errors);
        for (const engine::LogLine& line : log.Lines()) {
            // The expected level is worked out from the text: "an error" contains the word, "an
            // info" does not. With both switches off there are no lines and the loop checks
            // nothing.
            EXPECT_EQ(line.level, line.text.find("error") != std::string::npos ? engine::LogLevel::Error
                                                                                 : engine::LogLevel::Info);
        }
    }
}

TEST_F(NimbetTest, ThePrivacyNoticeUsesTheNullDialogsAndItsButtonOpensThePolicyOnce) {
    NimbetEndpoints::Load();
    // Assigned after Load, which would otherwise replace it with the empty host of the shipped
    // settings.
    NimbetEndpoints::WebHost = "https://maker.example.invalid";
    std::vector<std::string> opened;
    // Replaces the opener so that addresses are collected and no browser starts. It refers to the
    // local `opened`, so it is for use within this test only.
    Nimbet::openUrl = [&](const std::string& url) { opened.push_back(url); };
    engine::LogCapture log;
    EXPECT_TRUE(Nimbet::ShowGdprWindow());
    EXPECT_TRUE(log.Contains("Native Messages not supported on this platform!"));
    engine::GameObject* object = engine::GameObject::Find("NativeMessages");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->SurvivesSceneLoad());
    auto* events = object->GetComponent<nimbet::NativeMessagesEvents>();
    ASSERT_NE(events, nullptr);

    // The pressed button arrives as text. "one" is not a number, so the raw press is logged but no
    // button handler runs, and the notice's handler is still waiting for the "0" that follows.
    events->OnDialogButtonPressed("one");
    EXPECT_TRUE(log.Contains("BUTTON PRESSED: one"));
    EXPECT_FALSE(log.Contains("OnDialogButton Pressed"));
    events->OnDialogButtonPressed("0");
    EXPECT_TRUE(log.Contains("OnDialogButton Pressed: 0"));
    events->OnDialogButtonPressed("0"); // the handler was one-shot
    EXPECT_EQ(opened, (std::vector<std::string>{"https://maker.example.invalid/privacy_policy"}));
    EXPECT_EQ(log.Count("OnDialogButton Pressed"), 1);

    // Another button closes the notice without opening anything.
    Nimbet::ShowGdprWindow();
    // Showing the notice again put a new one-shot handler in place; this press uses it up, so the
    // check after it is about the button's number and not about a missing handler.
    events->OnDialogButtonPressed("1");
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(engine::GameObject::Find("NativeMessages"), object) << "one object for every dialog";

    // The shipped settings name no web site: nothing to open, and it says so.
    NimbetEndpoints::WebHost.clear();
    Nimbet::ShowGdprWindow();
    events->OnDialogButtonPressed("0");
    // Still the one address from the first press, so with an empty host nothing like a bare
    // "/privacy_policy" is opened.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(log.Contains("no web host is set: the privacy policy cannot be opened"));
}

TEST_F(NimbetTest, TheClockGivesWholeUnixSecondsPast2038) {
    // The first case shows that the fraction is cut, not rounded: 0.9 s gives 0. The second moment
    // is 2^31 seconds, one past a signed 32-bit counter, and the third is 2^32, one past an
    // unsigned one. The int64_t braces widen before the addition and the shift, which would
    // overflow in 32 bits.
    const struct {
        engine::DateTime at;
        int64_t seconds;
    } cases[] = {
        {engine::DateTime::FromParts(1970, 1, 1, 0, 0, 0.9, engine::DateTimeKind::Utc), 0},
        {engine::DateTime::FromParts(2038, 1, 19, 3, 14, 8, engine::DateTimeKind::Utc), int64_t{INT32_MAX} + 1},
        {engine::DateTime::FromParts(2106, 2, 7, 6, 28, 16, engine::DateTimeKind::Utc), int64_t{1} << 32},
    };
    for (const auto& c : cases) {
        engine::Clock::SetStart(c.at);
        EXPECT_EQ(nimbet::TimeUtils::NowSeconds(), c.seconds);
    }
    // The clock is shared by the whole process; without this, later tests would start in the year
    // 2106.
    engine::Clock::Reset();
}

TEST_F(NimbetTest, TheRoutineRunnerIsOnePersistentObjectWhoseRoutinesStopTogether) {
    nimbet::NimbetRoutineRunner& runner = Nimbet::RoutineRunner();
    EXPECT_EQ(&Nimbet::RoutineRunner(), &runner);
    ASSERT_NE(engine::GameObject::Find("[NimbetRoutineRunner]"), nullptr);
    EXPECT_TRUE(runner.gameObject()->SurvivesSceneLoad());
    int ticks = 0;
    // The counter is passed as a parameter and not captured. A coroutine copies its parameters
    // into its own frame, but captures stay in the lambda object, which a suspended routine could
    // outlive.
    auto counting = [](int* n) -> engine::Routine {
        for (;;) {
            ++*n;
            co_await engine::NextFrame();
        }
    };
    runner.Run(counting(&ticks));
    runner.Run(counting(&ticks));
    world->StepFrames(3, Step);
    const int before = ticks;
    // Two routines over three frames give at least 2 * 3 = 6 ticks. It is a lower bound because a
    // routine may already count once when Run starts it.
    EXPECT_GE(before, 6);
    runner.StopAll();
    world->StepFrames(3, Step);
    // Both routines add to the same counter, so an unchanged value means that neither of them went
    // on.
    EXPECT_EQ(ticks, before);
}

// The settings file: every value is checked, and a bad one is named in one line and leaves its
// default; the command line wins over the file.
TEST_F(NimbetTest, TheSettingsFileIsCheckedValueByValueAndTheCommandLineWins) {
    const fs::path content = folders->Root() / "content";
    fs::create_directories(content / "settings");
    const struct {
        std::string json;
        const char* line; // empty: no error line
        std::function<void()> check;
    } cases[] = {
        {R"({"contentHost": "https://cdn.example.invalid:8443", "timeoutSeconds": 2.5, "maxDownloadBytes": 1000,
             "cacheMaxBytes": 5000, "caFile": "/etc/ca.pem"})",
         "",
         [] {
             EXPECT_EQ(NimbetEndpoints::ContentHost, "https://cdn.example.invalid:8443");
             EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 2.5);
             EXPECT_EQ(NimbetEndpoints::Http.maxBodyBytes, 1000u);
             EXPECT_EQ(NimbetEndpoints::CacheMaxBytes, 5000u);
             EXPECT_EQ(NimbetEndpoints::Http.caFile, "/etc/ca.pem");
         }},
        {R"({"contentHost": "http://cdn.example.invalid"})", "contentHost 'http://cdn.example.invalid' is not",
         [] { EXPECT_EQ(NimbetEndpoints::ContentHost, ""); }},
        {R"({"allowPlainHttp": true, "testHost": "http://127.0.0.1:8080", "webHost": "http://maker.example.invalid"})",
         "webHost",
         [] {
             // One file with a good and a bad value: the refused webHost does not take testHost
             // down with it. Allowing plain http lets the loopback address through but not the
             // other host.
             EXPECT_EQ(NimbetEndpoints::TestHost, "http://127.0.0.1:8080");
             EXPECT_EQ(NimbetEndpoints::WebHost, "");
             EXPECT_TRUE(NimbetEndpoints::Http.allowPlainHttp);
         }},
        {R"({"contentHost": "https://cdn.example.invalid/path"})", "contentHost", [] { EXPECT_EQ(NimbetEndpoints::ContentHost, ""); }},
        {R"({"contentHost": "https://cdn.example.invalid:0"})", "contentHost", [] { EXPECT_EQ(NimbetEndpoints::ContentHost, ""); }},
        {R"({"contentHost": 5})", "contentHost is not text", [] { EXPECT_EQ(NimbetEndpoints::ContentHost, ""); }},
        {R"({"timeoutSeconds": 0})", "timeoutSeconds", [] { EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 10.0); }},
        {R"({"timeoutSeconds": "10"})", "timeoutSeconds is not a number", [] { EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 10.0); }},
        {R"({"timeoutSeconds": 1e300})", "timeoutSeconds", [] { EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 10.0); }},
        {R"({"maxDownloadBytes": 10.5})", "maxDownloadBytes is not a whole number",
         [] { EXPECT_EQ(NimbetEndpoints::Http.maxBodyBytes, size_t{16} << 20); }},
        {R"({"cacheMaxBytes": -1})", "cacheMaxBytes", [] { EXPECT_EQ(NimbetEndpoints::CacheMaxBytes, size_t{64} << 20); }},
        {R"({"allowPlainHttp": "yes"})", "allowPlainHttp", [] { EXPECT_FALSE(NimbetEndpoints::Http.allowPlainHttp); }},
        {"not json", "settings/nimbet.json is not a JSON object", [] { EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 10.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Resets before each case, or a value loaded by an earlier one could pass for a default,
        // or hide that a default was lost.
        NimbetEndpoints::Reset();
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(content / "settings" / "nimbet.json", std::ios::trunc) << c.json;
        engine::Platform::SetContentDir(content);
        engine::LogCapture log;
        NimbetEndpoints::Load();
        c.check();
        int errors = 0;
        for (const engine::LogLine& line : log.Lines()) {
            errors += line.level == engine::LogLevel::Error ? 1 : 0;
        }
        if (*c.line) {
            // Exactly one: a bad value must not be reported twice, nor make the good values beside
            // it be reported.
            EXPECT_EQ(errors, 1);
            EXPECT_TRUE(log.Contains(c.line));
            EXPECT_TRUE(log.Contains("settings/nimbet.json"));
        } else {
            EXPECT_EQ(errors, 0);
        }
    }

    // Overrides given before the file is read win over it, and so do ones given after.
    NimbetEndpoints::Reset();
    std::ofstream(content / "settings" / "nimbet.json", std::ios::trunc)
        << R"({"contentHost": "https://cdn.example.invalid", "caFile": "/etc/ca.pem"})";
    // Given before Load, so the override has to be remembered and win when the file is read. The
    // file's caFile has no override yet and comes through unchanged.
    NimbetEndpoints::OverrideContentHost("https://127.0.0.1:4443");
    NimbetEndpoints::Load();
    EXPECT_EQ(NimbetEndpoints::ContentHost, "https://127.0.0.1:4443");
    EXPECT_EQ(NimbetEndpoints::Http.caFile, "/etc/ca.pem");
    NimbetEndpoints::OverrideCaFile("/tmp/test-ca.pem");
    EXPECT_EQ(NimbetEndpoints::Http.caFile, "/tmp/test-ca.pem");
    // The template follows the overridden host; {0} stays in place for the application key.
    EXPECT_EQ(NimbetEndpoints::ConfigUrlTemplate(), "https://127.0.0.1:4443/{0}/config.json");
    // A plain-http override is refused while the settings do not allow it.
    engine::LogCapture log;
    NimbetEndpoints::OverrideContentHost("http://127.0.0.1:4443");
    // A refused override leaves the host that was in force before, here the earlier override, and
    // does not go back to the file's value.
    EXPECT_EQ(NimbetEndpoints::ContentHost, "https://127.0.0.1:4443");
    EXPECT_TRUE(log.Contains("http://127.0.0.1:4443"));

    // A missing file is one line, and every default stays.
    NimbetEndpoints::Reset();
    fs::remove(content / "settings" / "nimbet.json");
    log.Clear();
    NimbetEndpoints::Load();
    EXPECT_TRUE(log.Contains("settings/nimbet.json could not be read"));
    EXPECT_EQ(NimbetEndpoints::Http.timeoutSeconds, 10.0);
}

} // namespace
