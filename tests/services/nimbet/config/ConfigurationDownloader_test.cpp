/*
 * Checks how downloaded configuration text becomes a record and what is served when it can't. The
 * first tests call LoadJson on text alone; the fixture tests run Download against a loopback
 * server, stepping the world until the completion handler has put a result in `results`. The
 * endpoints, the completion event, the backup and the preferences are shared static state, so the
 * handler must be added before Download, and NewRun sets all of this up again in a fixed order to
 * imitate a restart.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "services/nimbet/NimbetDataDownloader.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/NimbetSettings.h"
#include "services/nimbet/config/ConfigurationBackup.h"
#include "services/nimbet/config/ConfigurationDownloader.h"
#include "services/nimbet/config/ConfigurationParser.h"
#include "tests/services/GameWorldFixture.h"
#include "tests/support/LoopbackServer.h"

namespace nimbet::Config {
namespace {

using shopfloor::testing::LoopbackServer;

constexpr const char* Key = "0123456789abcdef0123456789abcdef";
// The first segment repeats Key. Change both together, or the request goes to a path under which
// the server has nothing registered.
constexpr const char* Path = "/0123456789abcdef0123456789abcdef/config.json";
constexpr float Step = 1.0f / 60.0f;

// The id is pasted in unescaped, so it must hold no quote or backslash. Equal ids give equal text,
// which lets tests compare a result's Text with a second call byte for byte.
std::string Document(const std::string& appId) {
    return R"({"app_id": ")" + appId +
           R"(", "config_ts": "1", "adn_ts": "2", "cdn_ts": "3", "meta_ts": "4",
               "networks": [{"network_id": "1", "type_id": "1", "network_iid": "unity_ads",
                             "type_iid": "interstitial", "weight": "1"}],
               "meta": [{"key": "interstitial_delay", "value": "30"}]})";
}

// A missing id reads as an empty string, so a failed result can be compared in the same way as a
// good one.
std::string AppId(const DownloadConfigResult& r) { return r.ConfigurationJson.app_id.value_or(""); }

// LoadJson alone: what reads as the record and what is a reading error.
TEST(ConfigurationLoadJson, ReadsByNameAndRefusesWrongShapes) {
    // `read` is the expected return value and `logged` tells whether a line is expected in the
    // log. Only the empty text fails without one.
    struct Case {
        const char* text;
        bool read;
        bool logged;
    };
    // Unknown fields are skipped whatever they hold, and null is accepted for a known one. A wrong
    // shape refuses the whole document at any depth, even in a single meta value. 1e400 is a bare
    // number like 17, but it lies beyond the range of a double, about 1.8e308, and is refused.
    const Case cases[] = {
        {R"({"app_id": "k", "other": [1, {"x": null}]})", true, false},
        {R"({"app_id": null, "networks": null})", true, false},
        // A bare number is taken as its text.
        {R"({"config_ts": 17})", true, false},
        {"", false, false},
        {"<html><body>Sign in to the hotel Wi-Fi</body></html>", false, true},
        {R"({"app_id": "k")", false, true},
        {"[]", false, true},
        {"\"text\"", false, true},
        {R"({"app_id": true})", false, true},
        {R"({"app_id": ["k"]})", false, true},
        {R"({"networks": {"network_id": "1"}})", false, true},
        {R"({"networks": ["1"]})", false, true},
        {R"({"content": [{"name": {"a": "b"}}]})", false, true},
        {R"({"meta": [{"key": "a", "value": false}]})", false, true},
        {"{\"app_id\": \"\xff\xfe\"}", false, true},
        {R"({"config_ts": 1e400})", false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        ConfigurationJson record;
        // The old value is planted so that a failed read has to clear the record; without it the
        // checks for absent fields would pass on an untouched one.
        record.app_id = "stale";
        engine::LogCapture log;
        EXPECT_EQ(ConfigurationDownloader::LoadJson(k.text, record), k.read);
        EXPECT_EQ(!log.Lines().empty(), k.logged);
        for (const engine::LogLine& line : log.Lines()) {
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
        if (!k.read) {
            EXPECT_FALSE(record.app_id.has_value());
            EXPECT_FALSE(record.networks.has_value());
        }
    }
    ConfigurationJson record;
    ASSERT_TRUE(ConfigurationDownloader::LoadJson(R"({"config_ts": 17, "app_id": null})", record));
    EXPECT_EQ(record.config_ts, "17");
    EXPECT_FALSE(record.app_id.has_value());
}

TEST(ConfigurationLoadJson, BoundsNestingAndSize) {
    ConfigurationJson record;
    engine::LogCapture log;
    // The brackets balance, so the text is well formed and only the depth limit can refuse it. The
    // log check below confirms that this was the reason.
    const std::string deep = "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(ConfigurationDownloader::LoadJson(deep, record));
    EXPECT_TRUE(log.Contains("nests deeper"));
    // Brackets inside text are no nesting.
    EXPECT_TRUE(ConfigurationDownloader::LoadJson("{\"app_id\": \"" + std::string(100, '[') + "\\\"{\"}", record));
    // The escaped quote doesn't end the text, so the brace after it is still content. A scan that
    // took that quote as the end would count the brace as nesting.
    EXPECT_EQ(record.app_id, std::string(100, '[') + "\"{");
    // The value alone is as long as the limit, and the 14 characters around it push the document
    // over.
    const std::string huge = "{\"app_id\": \"" + std::string(ConfigurationDownloader::MaxDocumentBytes, 'a') + "\"}";
    EXPECT_FALSE(ConfigurationDownloader::LoadJson(huge, record));
    EXPECT_TRUE(log.Contains("larger than"));
}

// The log's indented form reads back as the same record.
TEST(ConfigurationLoadJson, IndentedJsonReadsBack) {
    ConfigurationJson record;
    ASSERT_TRUE(ConfigurationDownloader::LoadJson(Document("k"), record));
    // This makes a list of one entry with its fields unset; only the name and filets are filled in
    // below.
    record.content.emplace(1);
    (*record.content)[0].name = "crosspromo_a";
    (*record.content)[0].filets = "7";
    const std::string text = ConfigurationDownloader::ToIndentedJson(record);
    EXPECT_NE(text.find("\n    \"app_id\": \"k\""), std::string::npos) << text;
    ConfigurationJson again;
    ASSERT_TRUE(ConfigurationDownloader::LoadJson(text, again));
    // Comparing the two renderings covers each field the log form writes, without naming them one
    // by one.
    EXPECT_EQ(ConfigurationDownloader::ToIndentedJson(again), text);
    EXPECT_FALSE((*again.content)[0].validto.has_value());
}

// The downloader against a real HTTPS server on the loopback, frames stepped as the engine does.
class ConfigurationDownloaderTest : public shopfloor::testing::GameWorldTest {
public:
    void SetUp() override {
        GameWorldTest::SetUp();
        engine::Platform::SetNetworkReachable(true);
        PointAtServer();
        Listen();
    }

    // Besides the address, the client needs the server's own certificate file for the HTTPS
    // connection. NewRun calls this again after its reset.
    void PointAtServer() {
        NimbetEndpoints::ContentHost = server.BaseUrl();
        NimbetEndpoints::Http.caFile = server.CaFile();
    }

    // The handler keeps a copy of each result. Download expects exactly one, so a handler that
    // outlived a reset would show up as a second entry.
    void Listen() {
        ConfigurationDownloader::OnDownloadConfigCompleted.Add(
            [this](const DownloadConfigResult& r) { results.push_back(r); });
    }

    // A fresh start on the same device: statics and world go; the preferences are read again
    // from the data folder.
    void NewRun() {
        world.reset();
        ResetOutsideServices();
        // Writes still under way have to land first, since the folder is switched next and then
        // read again.
        engine::Files::WaitForWrites();
        const auto data = engine::Platform::DataDir();
        engine::Platform::SetDataDir(data / "elsewhere");
        // The answer is not used. The call makes the preferences look into the other folder, so
        // that after the switch back they are read from disk and not from memory.
        engine::Preferences::HasKey("");
        engine::Platform::SetDataDir(data);
        engine::Platform::SetNetworkReachable(true);
        world = std::make_unique<engine::World>();
        // This ends the life of references that Download returned earlier, which is why tests that
        // loop over runs copy the result.
        results.clear();
        PointAtServer();
        Listen();
    }

    // Each frame gives the download thread its turn; nothing sleeps. The wall bound is only a
    // guard against a hung test.
    const DownloadConfigResult& Download() {
        ConfigurationDownloader::Download(Key);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (results.empty() && std::chrono::steady_clock::now() < deadline) {
            world->Step(Step);
            std::this_thread::yield();
        }
        EXPECT_EQ(results.size(), 1u);
        // Calling back() on an empty vector is undefined, so after a time-out a default result
        // stands in and the test fails on its expectations instead of crashing.
        if (results.empty()) {
            results.emplace_back();
        }
        return results.back();
    }

    // The server belongs to the fixture and is not touched by NewRun, so its hit counts add up
    // over the runs of one test.
    LoopbackServer server;
    std::vector<DownloadConfigResult> results;
};

TEST_F(ConfigurationDownloaderTest, GoodDocumentIsFreshAndNotYetBackedUp) {
    server.Serve(Path, Document("fresh"), 200, "application/json");
    const DownloadConfigResult& r = Download();
    EXPECT_TRUE(r.Success);
    EXPECT_TRUE(r.FreshDownload);
    EXPECT_EQ(r.Text, Document("fresh"));
    EXPECT_EQ(AppId(r), "fresh");
    EXPECT_EQ(server.Hits(Path), 1);
    // The facade backs it up once it parsed; the downloader never does.
    EXPECT_EQ(ConfigurationBackup::GetLastSavedConfig(), "");
    // Unsubscribed: a later completion of the same tag is not heard.
    EXPECT_EQ(NimbetDataDownloader::Instance().OnDataDownloadCompleted.Count(), 0u);
}

TEST_F(ConfigurationDownloaderTest, OtherTagsAreIgnored) {
    // No host: the request fails at once and, with no frame stepped, never reports by itself.
    NimbetEndpoints::ContentHost.clear();
    ConfigurationDownloader::Download(Key);
    NimbetDataDownloader& downloader = NimbetDataDownloader::Instance();
    const std::string body = Document("other");
    // The body is a valid configuration and the flag is the same as in the second raise below, so
    // the tag alone can be the reason for ignoring it. The second raise also shows that a foreign
    // tag doesn't end the subscription.
    downloader.OnDataDownloadCompleted.Raise(DownloadedData{"crosspromo_a", std::vector<uint8_t>(body.begin(), body.end()), true});
    EXPECT_TRUE(results.empty());
    downloader.OnDataDownloadCompleted.Raise(DownloadedData{ConfigurationDownloader::DataId, std::vector<uint8_t>(body.begin(), body.end()), true});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(AppId(results[0]), "other");
}

// Whatever keeps the downloaded text from serving falls back to the backup, which is kept as it was.
TEST_F(ConfigurationDownloaderTest, UnusableDownloadsFallBackToTheBackup) {
    // `serve` sets up the bad answer on the server. `notJsonLine` tells whether an error about the
    // text must be logged before the fallback message; a bad status or an empty body gives none.
    struct Case {
        const char* name;
        std::function<void(LoopbackServer&)> serve;
        bool notJsonLine;
    };
    // The 500 answer carries a well-formed document, so the status alone must rule it out. In the
    // last case the byte c3 opens a two-byte UTF-8 sequence, and 28 can't continue it.
    const Case cases[] = {
        {"404", [](LoopbackServer& s) { s.Serve(Path, "missing", 404); }, false},
        {"500", [](LoopbackServer& s) { s.Serve(Path, Document("error page"), 500); }, false},
        {"empty body", [](LoopbackServer& s) { s.Serve(Path, ""); }, false},
        {"captive portal", [](LoopbackServer& s) { s.Serve(Path, "<html>Log in first</html>", 200, "text/html"); }, true},
        {"not an object", [](LoopbackServer& s) { s.Serve(Path, "[1, 2]"); }, true},
        {"not UTF-8", [](LoopbackServer& s) { s.Serve(Path, "{\"app_id\": \"\xc3\x28\"}"); }, true},
    };
    for (const bool withBackup : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (withBackup ? " with a backup" : " without a backup"));
            NewRun();
            if (withBackup) {
                ConfigurationBackup::SubmitConfig(Document("backup"));
            } else {
                // Preferences outlive NewRun, so the backup stored by an earlier pass has to be
                // deleted here or it would be served.
                engine::Preferences::DeleteKey(NimbetSettings::ConfigPrefsKey);
            }
            k.serve(server);
            engine::LogCapture log;
            const DownloadConfigResult r = Download();
            EXPECT_EQ(r.Success, withBackup);
            EXPECT_FALSE(r.FreshDownload);
            EXPECT_EQ(AppId(r), withBackup ? "backup" : "");
            EXPECT_EQ(r.Text, withBackup ? Document("backup") : "");
            EXPECT_EQ(ConfigurationBackup::GetLastSavedConfig(), withBackup ? Document("backup") : "");
            const std::vector<engine::LogLine> lines = log.Lines();
            // The line count means "not found", which the assertion after the loop turns into a
            // failure.
            size_t info = lines.size();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].text.find("Couldn't download config file, trying to reach a backup") != std::string::npos) {
                    EXPECT_EQ(lines[i].level, engine::LogLevel::Info);
                    info = i;
                }
            }
            ASSERT_LT(info, lines.size());
            bool notJsonFirst = false;
            // Only lines before the fallback message are searched, so the order of the two
            // messages is tested as well.
            for (size_t i = 0; i < info; ++i) {
                notJsonFirst |= lines[i].level == engine::LogLevel::Error &&
                                lines[i].text.find("the downloaded config is not") != std::string::npos;
            }
            EXPECT_EQ(notJsonFirst, k.notJsonLine);
            server.Remove(Path);
        }
    }
}

TEST_F(ConfigurationDownloaderTest, HungRequestEndsOnTheBackupAfterTheTimeOut) {
    ConfigurationBackup::SubmitConfig(Document("backup"));
    NimbetEndpoints::Http.timeoutSeconds = 0.5;
    server.Hang(Path, 20);
    const auto started = std::chrono::steady_clock::now();
    const DownloadConfigResult& r = Download();
    // Ten seconds leaves ample room over the half-second time-out, yet stays under the 30-second
    // guard in Download, so a run ended by that guard fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(r.Success);
    EXPECT_FALSE(r.FreshDownload);
    EXPECT_EQ(AppId(r), "backup");
}

TEST_F(ConfigurationDownloaderTest, OversizedBodyEndsOnTheBackup) {
    ConfigurationBackup::SubmitConfig(Document("backup"));
    NimbetEndpoints::Http.maxBodyBytes = 1024;
    // The document is well formed, and its id alone is 4096 bytes against a cap of 1024, so size
    // is the only ground for refusing it.
    server.Serve(Path, Document(std::string(4096, 'x')));
    const DownloadConfigResult& r = Download();
    EXPECT_TRUE(r.Success);
    EXPECT_FALSE(r.FreshDownload);
    EXPECT_EQ(AppId(r), "backup");
}

// The backup outlives the run: what a run stored after its parse serves the next run offline,
// and a later failure still finds it.
TEST_F(ConfigurationDownloaderTest, BackupServesLaterRuns) {
    server.Serve(Path, Document("first"));
    {
        const DownloadConfigResult r = Download();
        ASSERT_TRUE(r.Success && r.FreshDownload);
        std::shared_ptr<Configuration> c;
        ASSERT_TRUE(ConfigurationParser::Parse(r.ConfigurationJson, c));
        ConfigurationBackup::SubmitConfig(r.Text);
    }
    // The second round shows that serving the backup neither uses it up nor overwrites it.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        NewRun();
        server.Remove(Path);
        const DownloadConfigResult r = Download();
        EXPECT_TRUE(r.Success);
        EXPECT_FALSE(r.FreshDownload);
        EXPECT_EQ(AppId(r), "first");
    }
    // No network at all: the same.
    NewRun();
    // This has to follow NewRun, which turns the network back on.
    engine::Platform::SetNetworkReachable(false);
    const DownloadConfigResult& r = Download();
    EXPECT_EQ(AppId(r), "first");
    // One hit comes from the first download and two from the runs with the path removed, which
    // still reach the server. The offline run adds none.
    EXPECT_EQ(server.Hits(Path), 3);
}

// Reset between runs leaves no handler behind: a downloader left over from an earlier start
// reporting the tag reaches nobody.
TEST_F(ConfigurationDownloaderTest, ResetForgetsTheSubscription) {
    // No host: the request fails at once and, with no frame stepped, never reports by itself.
    NimbetEndpoints::ContentHost.clear();
    ConfigurationDownloader::Download(Key);
    // The reference is taken before the reset, so the raise below goes to the downloader on which
    // the subscription was made.
    NimbetDataDownloader& old = NimbetDataDownloader::Instance();
    ConfigurationDownloader::Reset();
    EXPECT_TRUE(ConfigurationDownloader::OnDownloadConfigCompleted.Empty());
    int heard = 0;
    // Reset has also dropped the listener the fixture added, so a new one is needed to notice a
    // late report.
    ConfigurationDownloader::OnDownloadConfigCompleted.Add([&](const DownloadConfigResult&) { ++heard; });
    const std::string body = Document("late");
    old.OnDataDownloadCompleted.Raise(DownloadedData{ConfigurationDownloader::DataId, std::vector<uint8_t>(body.begin(), body.end()), true});
    EXPECT_EQ(heard, 0);
}

} // namespace
} // namespace nimbet::Config
