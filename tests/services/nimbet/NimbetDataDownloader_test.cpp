/*
 * Runs the downloader against a loopback HTTPS server in a hand-stepped world and checks what
 * subscribers of its completion event hear. Download only starts a request; the outcome, good or
 * bad, comes through OnDataDownloadCompleted on a later frame. A test therefore subscribes with
 * Listen, calls Download and steps the world until enough reports are in. Endpoint settings and
 * the downloader instance are static state, so the fixture resets both before and after each test.
 */
#include "services/nimbet/NimbetDataDownloader.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/NimbetSettings.h"
#include "tests/support/GameFolders.h"
#include "tests/support/LoopbackServer.h"

namespace {

using nimbet::DownloadedData;
using nimbet::NimbetDataDownloader;
using nimbet::NimbetEndpoints;
using shopfloor::testing::GameFolders;
using shopfloor::testing::LoopbackServer;

constexpr float Dt = 0.02f;

// One completion as a subscriber saw it, with the frame count of that moment, so a test can tell a
// report made inside Download from one made on a later frame.
struct Heard {
    DownloadedData data;
    int64_t frame = 0;
};

std::string Prefixed(const std::string& message) { return std::string(nimbet::NimbetSettings::LoggerPrefix) + " " + message; }

// The braces pick the iterator-range constructor, because string iterators do not convert to
// uint8_t; the result has no terminating zero and compares equal to a served body.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class NimbetDataDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        NimbetEndpoints::Reset();
        NimbetDataDownloader::Reset();
        // Set after the reset, which would otherwise discard it; without this CA file the server's
        // certificate is not trusted and each https download here would fail.
        NimbetEndpoints::Http.caFile = server.CaFile();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        NimbetDataDownloader::Reset();
        NimbetEndpoints::Reset();
    }

    // Subscribes to the shared completion event and records what each frame heard.
    void Listen() {
        // Call it once per test: a second call would add a second handler and each completion
        // would be counted twice.
        NimbetDataDownloader::Instance().OnDataDownloadCompleted.Add(
            [this](const DownloadedData& data) { heard.push_back({data, engine::Time::frameCount}); });
    }

    // Frames until `count` completions were heard, each giving the download thread its turn;
    // bounded by the downloads' own time-out, nothing sleeps.
    bool StepUntilHeard(size_t count) {
        // The time-out is read at the time of the call, so a case that changes it must do so
        // first: 0.5 s gives a limit of 10.5 s.
        const auto giveUp = std::chrono::steady_clock::now() +
                            std::chrono::duration<double>(NimbetEndpoints::Http.timeoutSeconds + 10.0);
        while (heard.size() < count && std::chrono::steady_clock::now() < giveUp) {
            world->Step(Dt);
            std::this_thread::yield();
        }
        // A surplus report also ends the wait with true, which is why tests that care compare
        // heard.size() exactly afterwards.
        return heard.size() >= count;
    }

    GameFolders folders{"nimbet-downloader"};
    LoopbackServer server;
    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
    std::vector<Heard> heard;
};

TEST_F(NimbetDataDownloaderTest, OnePersistentObjectPerWorld) {
    NimbetDataDownloader& first = NimbetDataDownloader::Instance();
    EXPECT_EQ(&NimbetDataDownloader::Instance(), &first);
    ASSERT_NE(first.gameObject(), nullptr);
    EXPECT_EQ(first.gameObject()->name, "[NimbetDataDownloader]");

    // A scene load keeps it.
    world->DestroyAllExceptSurvivors();
    world->Step(Dt);
    EXPECT_EQ(&NimbetDataDownloader::Instance(), &first);
    EXPECT_EQ(first.gameObject()->name, "[NimbetDataDownloader]");

    // When its world goes, the next use makes a new one in the world of the day, which still
    // downloads.
    world.reset();
    world = std::make_unique<engine::World>();
    // From here on `first` refers to a component that went with its world and must not be used.
    // The addresses are not compared, since a new object may land where the old one was.
    NimbetDataDownloader& second = NimbetDataDownloader::Instance();
    EXPECT_EQ(second.gameObject()->name, "[NimbetDataDownloader]");
    server.Serve("/again", "yes");
    Listen();
    second.Download("again", server.BaseUrl() + "/again");
    ASSERT_TRUE(StepUntilHeard(1));
    EXPECT_TRUE(heard[0].data.Success);
}

TEST_F(NimbetDataDownloaderTest, ABodyArrivesOnALaterFrame) {
    server.Serve("/app/config.json", "{\"app_key\":\"k\"}");
    const std::string url = server.BaseUrl() + "/app/config.json";
    Listen();
    world->Step(Dt);
    const int64_t startFrame = engine::Time::frameCount;
    NimbetDataDownloader::Instance().Download("_nimbet_config", url);
    EXPECT_TRUE(heard.empty()) << "never reported inside Download";
    EXPECT_TRUE(log.Contains(Prefixed("Downloading from: " + url)));

    ASSERT_TRUE(StepUntilHeard(1));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[0].frame, startFrame);
    EXPECT_EQ(heard[0].data.DataId, "_nimbet_config");
    EXPECT_TRUE(heard[0].data.Success);
    ASSERT_TRUE(heard[0].data.Data.has_value());
    EXPECT_EQ(*heard[0].data.Data, Bytes("{\"app_key\":\"k\"}"));
    EXPECT_EQ(log.Count("error occurred while downloading"), 0);
    EXPECT_EQ(server.Hits("/app/config.json"), 1);

    // Reported once only.
    world->StepFrames(20, Dt);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(NimbetDataDownloaderTest, FailuresReportNoDataAndLogTheReason) {
    server.Serve("/missing-body", "gone", 404);
    server.Serve("/huge", std::string(4096, 'x'));
    server.Hang("/slow", 30.0);
    // The defaults describe a request with nothing wrong but its address: trusted certificate, 10
    // s, and a cap of 16u << 20 = 16777216 bytes. A case overrides just the value it is about.
    struct Case {
        const char* name;
        std::string url;
        std::string error;
        bool trust = true;
        double timeout = 10.0;
        size_t cap = 16u << 20;
    };
    // The untrusted case asks for the same path as the 404 case, so getting the certificate error
    // instead of "HTTP 404" shows that the certificate is checked before an answer counts.
    const std::vector<Case> cases = {
        {"not found", server.BaseUrl() + "/missing-body", "HTTP 404"},
        {"untrusted certificate", server.BaseUrl() + "/missing-body", "the server's certificate is not trusted", false},
        {"hung past the time-out", server.BaseUrl() + "/slow", "timed out after 0.5 s", true, 0.5},
        {"over the size cap", server.BaseUrl() + "/huge", "the answer is larger than 1024 bytes", true, 10.0, 1024},
        // An empty host leaves an address without one: refused at once, still reported later.
        {"address without a host", "/app/config.json", "the address has no scheme"},
        {"plain http not allowed", "http://127.0.0.1:" + std::to_string(server.Port()) + "/missing-body",
         "plain http is not allowed"},
    };
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        log.Clear();
        // Each case assigns all three settings before Download, so none inherits the 0.5 s or the
        // 1024 bytes of the case before it.
        NimbetEndpoints::Http.caFile = c.trust ? server.CaFile() : "";
        NimbetEndpoints::Http.timeoutSeconds = c.timeout;
        NimbetEndpoints::Http.maxBodyBytes = c.cap;
        const int64_t startFrame = engine::Time::frameCount;
        NimbetDataDownloader::Instance().Download(c.name, c.url);
        EXPECT_TRUE(heard.empty());
        ASSERT_TRUE(StepUntilHeard(1));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_GT(heard[0].frame, startFrame);
        EXPECT_EQ(heard[0].data.DataId, c.name);
        EXPECT_FALSE(heard[0].data.Success);
        // Holds for the 404 case too, although the server sends the body "gone" with it: an error
        // answer's body is not passed on.
        EXPECT_FALSE(heard[0].data.Data.has_value());
        EXPECT_TRUE(log.Contains(Prefixed("Downloading from: " + c.url)));
        EXPECT_EQ(log.Count(Prefixed("error occurred while downloading: " + c.error)), 1);
    }
}

TEST_F(NimbetDataDownloaderTest, EachTagIsReportedWithItsOwnData) {
    server.Serve("/first", "one");
    server.Hang("/first", 0.3); // answers "one" late, after the second
    server.Serve("/second", "two");
    Listen();
    NimbetDataDownloader& downloader = NimbetDataDownloader::Instance();
    downloader.Download("a", server.BaseUrl() + "/first");
    downloader.Download("b", server.BaseUrl() + "/second");
    ASSERT_TRUE(StepUntilHeard(2));
    ASSERT_EQ(heard.size(), 2u);
    // "a" was asked for first but "b" is answered first, so reports follow the order of completion
    // and only DataId ties a report to its request.
    EXPECT_EQ(heard[0].data.DataId, "b");
    EXPECT_EQ(heard[0].data.Data, std::optional(Bytes("two")));
    EXPECT_EQ(heard[1].data.DataId, "a");
    EXPECT_EQ(heard[1].data.Data, std::optional(Bytes("one")));
    EXPECT_TRUE(heard[0].data.Success && heard[1].data.Success);

    // A second subscriber hears every completion too.
    int alsoHeard = 0;
    // Added after "a" and "b" were reported, so it counts "c" alone and ends at 1 while `heard`
    // reaches 3.
    downloader.OnDataDownloadCompleted.Add([&](const DownloadedData&) { ++alsoHeard; });
    downloader.Download("c", server.BaseUrl() + "/second");
    ASSERT_TRUE(StepUntilHeard(3));
    EXPECT_EQ(alsoHeard, 1);
    EXPECT_EQ(heard[2].data.DataId, "c");
}

TEST_F(NimbetDataDownloaderTest, NoNetworkMeansNoRequest) {
    server.Serve("/x", "data");
    engine::Platform::SetNetworkReachable(false);
    Listen();
    world->Step(Dt);
    const int64_t startFrame = engine::Time::frameCount;
    NimbetDataDownloader::Instance().Download("x", server.BaseUrl() + "/x");
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.Contains(Prefixed("Downloading from: " + server.BaseUrl() + "/x")));
    // One step is enough and no waiting loop is needed: without a request there is no answer to
    // wait for, so the frame of the report is exact.
    world->Step(Dt);
    ASSERT_EQ(heard.size(), 1u) << "the failure comes on the next frame";
    EXPECT_EQ(heard[0].frame, startFrame + 1);
    EXPECT_EQ(heard[0].data.DataId, "x");
    EXPECT_FALSE(heard[0].data.Success);
    EXPECT_FALSE(heard[0].data.Data.has_value());
    EXPECT_EQ(log.Count(Prefixed("error occurred while downloading: the network is not reachable")), 1);
    // The server was up and had the body ready, so zero hits means the request was held back, not
    // that it failed.
    EXPECT_EQ(server.Hits("/x"), 0);
}

} // namespace
