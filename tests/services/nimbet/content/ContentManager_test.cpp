/*
 * Runs a ContentManager against a prepared cache file and a list of entries, and checks what it
 * keeps, updates or downloads. The outcome is read from four places: the number of completion
 * events, the log lines, the assets in memory and the cache file. Most tests stand in for the
 * network by raising the shared downloader's event through Complete; the last one uses a loopback
 * server and steps the world instead. A test usually writes the cache, makes the manager, calls
 * Process and then completes the downloads, because the cache is read at construction.
 */
#include "tests/services/nimbet/content/ContentTestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "services/nimbet/content/ContentDownloader.h"
#include "services/nimbet/content/ContentManager.h"
#include "tests/support/LoopbackServer.h"

namespace shopfloor::testing {
namespace {

namespace fs = std::filesystem;
using nimbet::Content::ContentManager;
using nimbet::Content::CreateContentAsset;

// Handlers capture the fixture and add to one counter, so two managers alive at once would be
// counted together. Tests that make several destroy the earlier one first.
class ContentManagerTest : public ContentTest {
protected:
    // A manager as the facade makes it, counting its completions.
    std::unique_ptr<ContentManager> Make(std::optional<std::vector<ContentEntry>> content) {
        // Zeroed for each manager, so a test with several runs reads each count from the start.
        raised = 0;
        auto manager = std::make_unique<ContentManager>(std::move(content));
        // Added before the caller can run Process, since the event may be raised inside Process.
        manager->OnContentDownloaded.Add([this] { ++raised; });
        return manager;
    }

    // What the library's downloader reports for a tag: bytes, or a failure.
    static void Complete(const std::string& tag, std::optional<std::string> bytes) {
        // The tag is the entry's name in these tests. On failure Data is left as constructed. The
        // event is raised on the shared instance, so a manager also hears completions it never
        // asked for and has to sort them out by tag.
        nimbet::DownloadedData data;
        data.DataId = tag;
        data.Success = bytes.has_value();
        if (bytes) {
            data.Data = Bytes(*bytes);
        }
        nimbet::NimbetDataDownloader::Instance().OnDataDownloadCompleted.Raise(data);
    }

    int raised = 0;
};

// An absent list empties the cache, both in memory and on disk. There is nothing to wait for, so
// the event comes from within Process.
TEST_F(ContentManagerTest, NoContentEmptiesTheCacheAndCompletesAtOnce) {
    WriteCache({Asset("a", ContentType::Image, 1, 1, std::string("one")), Asset("b", ContentType::Video, 1, 1, std::nullopt)});
    auto manager = Make(std::nullopt);
    EXPECT_EQ(manager->GetAllAssets().size(), 2u) << "the cache is read when the manager is made";
    EXPECT_FALSE(manager->IsReady);
    manager->Process();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(manager->IsReady);
    EXPECT_TRUE(manager->GetAllAssets().empty());
    EXPECT_TRUE(ReadCache().empty());
    EXPECT_FALSE(log->Contains("Downloading"));
}

// One cached asset against one entry of the same name: only a newer file is downloaded; newer
// data alone is taken in place and the bytes stay.
TEST_F(ContentManagerTest, EachEntryIsDownloadedUpdatedOrLeftByItsVersions) {
    // Both versions are 5, so 4, 5 and 6 in the cases read as older, same and newer.
    const ContentAsset cached = Asset("x", ContentType::Image, 5, 5, std::string("old bytes"));
    struct Case {
        const char* name;
        int64_t filets;
        int64_t metats;
        bool downloads;
        bool updates;
    };
    // The file version decides first: 6 against 5 downloads even when the data version drops to 4.
    // Failing that, data version 6 against 5 updates in place, even beside file version 4. With
    // neither one newer, the cached asset stays as it was.
    const Case cases[] = {
        {"same versions", 5, 5, false, false},     {"newer data only", 5, 6, false, true},
        {"older file, newer data", 4, 6, false, true}, {"older file", 4, 5, false, false},
        {"both older", 4, 4, false, false},        {"newer file", 6, 5, true, false},
        {"newer file, older data", 6, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCache({cached});
        log->Clear();
        ContentEntry entry = Entry("x", ContentType::Image, c.filets, c.metats, "art/x-new.png");
        // With the path and the address changed too, an update that copied the versions alone
        // would not equal the expected asset.
        entry.Url = "https://promo.example.invalid/changed";
        auto manager = Make(std::vector<ContentEntry>{entry});
        manager->Process();
        ContentAsset now;
        ASSERT_TRUE(manager->GetAsset("x", now));
        if (!c.downloads) {
            EXPECT_EQ(raised, 1);
            EXPECT_FALSE(log->Contains("Downloading"));
            EXPECT_EQ(now, c.updates ? CreateContentAsset(entry, Bytes("old bytes")) : cached);
            EXPECT_EQ(ReadCache(), std::vector<ContentAsset>{now});
            continue;
        }
        EXPECT_EQ(raised, 0);
        EXPECT_TRUE(log->Contains("Downloading 1"));
        EXPECT_TRUE(log->Contains("Downloading from: " + nimbet::Nimbet::GetUrlFromFilePath("art/x-new.png")));
        EXPECT_EQ(now, cached) << "the old file serves until the new one arrives";
        Complete("x", "new bytes");
        EXPECT_EQ(raised, 1);
        // "new bytes" is nine characters long.
        EXPECT_TRUE(log->Contains("Downloaded 9 bytes"));
        EXPECT_EQ(ReadCache(), std::vector<ContentAsset>{CreateContentAsset(entry, Bytes("new bytes"))});
    }
}

// Follows three pending downloads through foreign, repeated, failed and late completions. A
// failure settles its download just as a success does, so the event still comes, once, when the
// last one ends.
TEST_F(ContentManagerTest, OneFailureAmongThreeStillCompletesOnceAfterTheThird) {
    auto manager = Make(std::vector<ContentEntry>{Entry("a", ContentType::Image, 1, 1), Entry("b", ContentType::Gif, 1, 1),
                                                  Entry("c", ContentType::Image, 1, 1)});
    manager->Process();
    EXPECT_TRUE(log->Contains("Downloading 3"));

    // Completions of downloads it did not start are someone else's.
    Complete("_nimbet_config", std::nullopt);
    // Even a successful result under an unknown tag is ignored: it is neither logged as downloaded
    // nor stored.
    Complete("elsewhere", "zzz");
    EXPECT_EQ(log->Count("Failed while downloading file"), 0);
    EXPECT_FALSE(log->Contains("Downloaded "));

    Complete("a", "aaa");
    Complete("b", std::nullopt);
    EXPECT_EQ(log->Count("Failed while downloading file"), 1);
    // By now a and b are settled and c is open. A plain countdown from three would reach zero here
    // and report ready without c.
    Complete("a", "again");
    EXPECT_EQ(raised, 0) << "a repeated completion does not count for another download";
    EXPECT_FALSE(manager->IsReady);
    Complete("c", "ccc");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(manager->IsReady);
    // Once all are settled, a further completion neither raises the event again nor replaces "ccc"
    // in the lists compared below.
    Complete("c", "late");
    EXPECT_EQ(raised, 1);

    // The failed b leaves no asset, and a keeps "aaa" because the repeat was not stored.
    const std::vector<ContentAsset> expected = {CreateContentAsset(Entry("a", ContentType::Image, 1, 1), Bytes("aaa")),
                                                CreateContentAsset(Entry("c", ContentType::Image, 1, 1), Bytes("ccc"))};
    EXPECT_EQ(manager->GetAllAssets(), expected);
    EXPECT_EQ(ReadCache(), expected);
}

// Two downloads wait under one tag, so each completion settles one of them and the event waits for
// the second. Both results are stored with the first entry's fields under the same id, so one
// asset remains, holding the later bytes; the second entry's type, address and data version 2 are
// not used.
TEST_F(ContentManagerTest, TwoEntriesOfOneNameShareTheTagAndTheFirstEntrysData) {
    const ContentEntry first = Entry("twin", ContentType::Image, 1, 1, "one/twin.png");
    ContentEntry second = Entry("twin", ContentType::Gif, 1, 2, "two/twin.gif");
    second.Url = "https://promo.example.invalid/second";
    auto manager = Make(std::vector<ContentEntry>{first, second});
    manager->Process();
    EXPECT_TRUE(log->Contains("Downloading 2"));
    Complete("twin", "early");
    EXPECT_EQ(raised, 0);
    Complete("twin", "last");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(ReadCache(), std::vector<ContentAsset>{CreateContentAsset(first, Bytes("last"))});
}

// Videos stream from their address and a path that cannot go into an address is never asked
// for: both end inside Process, so such a configuration is ready before Process returns.
TEST_F(ContentManagerTest, VideosAndUnusablePathsCompleteInsideProcess) {
    const ContentEntry v1 = Entry("crosspromo_a", ContentType::Video, 1, 1, "promo/a.mp4");
    const ContentEntry v2 = Entry("crosspromo_b", ContentType::Video, 1, 1, "promo/b.mp4");
    // The space and line break would end the request line early and add a header of their own, so
    // this path must not reach a request.
    const ContentEntry bad = Entry("sneaky", ContentType::Image, 1, 1, "a.png HTTP/1.1\r\nHost: elsewhere");
    // The unusable entry sits between the videos, which shows that the work goes on past it and
    // that its failure is counted.
    auto manager = Make(std::vector<ContentEntry>{v1, bad, v2});
    bool readyInside = false;
    // No completion is raised by hand in this test, so the flag can only be set from within
    // Process.
    manager->OnContentDownloaded.Add([&] { readyInside = true; });
    manager->Process();
    EXPECT_TRUE(readyInside);
    EXPECT_EQ(raised, 1);
    // All three entries count as needing a download, although no request line follows for any of
    // them.
    EXPECT_TRUE(log->Contains("Downloading 3"));
    EXPECT_FALSE(log->Contains("Downloading from:"));
    EXPECT_TRUE(log->Contains("Couldn't download content sneaky"));
    // Videos are stored without bytes, and the refused entry is not stored at all.
    EXPECT_EQ(ReadCache(), (std::vector<ContentAsset>{CreateContentAsset(v1, std::nullopt), CreateContentAsset(v2, std::nullopt)}));
}

// Three managers in turn stand for three starts that share one cache file. Each takes up what the
// one before it left on disk.
TEST_F(ContentManagerTest, TheCacheFollowsTheConfigurationAcrossRuns) {
    const ContentEntry a = Entry("a", ContentType::Image, 1, 1);
    const ContentEntry b = Entry("b", ContentType::Image, 1, 1);
    const ContentEntry v = Entry("crosspromo_v", ContentType::Video, 1, 1);
    {
        auto manager = Make(std::vector<ContentEntry>{a, b, v});
        manager->Process();
        // Completed in the opposite order to the entries. The cache keeps the order of saving: v
        // is stored inside Process, then b, then a.
        Complete("b", "bbb");
        Complete("a", "aaa");
        EXPECT_EQ(raised, 1);
    }
    EXPECT_EQ(ReadCache(), (std::vector<ContentAsset>{CreateContentAsset(v, std::nullopt), CreateContentAsset(b, Bytes("bbb")),
                                                      CreateContentAsset(a, Bytes("aaa"))}));

    // The next start: a dropped, b has a newer file, v newer data, c is new and fails.
    const ContentEntry b2 = Entry("b", ContentType::Image, 2, 1);
    const ContentEntry v2 = Entry("crosspromo_v", ContentType::Video, 1, 2);
    const ContentEntry c = Entry("c", ContentType::Image, 1, 1);
    log->Clear();
    {
        auto manager = Make(std::vector<ContentEntry>{b2, v2, c});
        EXPECT_TRUE(log->Contains("Loaded 3 assets from " + LocalContent::FilePath().string()));
        manager->Process();
        EXPECT_TRUE(log->Contains("Downloading 2"));
        // b still has its old version and bytes here, because a newer file is taken over only when
        // its download succeeds.
        EXPECT_EQ(ReadCache(), (std::vector<ContentAsset>{CreateContentAsset(v2, std::nullopt), CreateContentAsset(b, Bytes("bbb"))}))
            << "the dropped asset is gone and the data update saved before any download ends";
        Complete("c", std::nullopt);
        Complete("b", "BBB");
        EXPECT_EQ(raised, 1);
    }
    // b2 takes b's place, so the order stays v, b. c failed and left nothing behind, which is what
    // makes it missing again at the next start.
    EXPECT_EQ(ReadCache(),
              (std::vector<ContentAsset>{CreateContentAsset(v2, std::nullopt), CreateContentAsset(b2, Bytes("BBB"))}));

    // The failed entry is asked for again, and only it.
    log->Clear();
    // b2 and v2 now equal their cached versions, so c alone is left to ask for.
    auto manager = Make(std::vector<ContentEntry>{b2, v2, c});
    manager->Process();
    EXPECT_TRUE(log->Contains("Downloading 1"));
    EXPECT_EQ(log->Count("Downloading from: "), 1);
    EXPECT_TRUE(log->Contains(nimbet::Nimbet::GetUrlFromFilePath(c.FilePath)));
}

// The downloader's object goes with its world; a manager that outlives it must not reach for it.
TEST_F(ContentManagerTest, AManagerOutlivesTheDownloadersWorld) {
    auto manager = Make(std::vector<ContentEntry>{Entry("a", ContentType::Image, 1, 1)});
    manager->Process();
    // Taken away while the download of a is still pending, so the manager is left subscribed to a
    // downloader that no longer exists. The new world is there before the next completion is
    // raised.
    world.reset();
    nimbet::NimbetDataDownloader::Reset();
    world = std::make_unique<engine::World>();
    Complete("a", "for a new run");
    EXPECT_EQ(raised, 0) << "the new run's downloader is not this manager's";
    // Destroying the manager must cope with its downloader being gone, and the completion after it
    // must not find a handler of the dead manager.
    manager.reset();
    Complete("a", "again");
}

// The real road: a loopback HTTPS server holds the files, the library's content host points at
// it, and frames are stepped until the downloads end.
TEST_F(ContentManagerTest, DownloadsFromATrustedServerAndWorksFromTheCacheOffline) {
    // Two steps up from this source file's folder, then down into fixtures, so the test needs the
    // source tree at the path it was compiled from.
    const fs::path fixtures = fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "content";
    const auto sale = engine::Files::ReadAllText(fixtures / "images" / "sale.png");
    const auto bakery = engine::Files::ReadAllText(fixtures / "promo" / "bakery.png");
    // Has to stop the test on failure, because both contents are dereferenced below.
    ASSERT_TRUE(sale && bakery);

    LoopbackServer server;
    server.Serve("/images/sale.png", *sale);
    server.Serve("/promo/bakery.png", *bakery);
    // 4096 bytes against the limit of 2048 set below makes this download fail by size. The two
    // fixture images have to fit under that limit.
    server.Serve("/huge.png", std::string(4096, 'h'));
    // These settings are static, so they are set before the manager starts its requests; the
    // fixture resets them around each test.
    nimbet::NimbetEndpoints::ContentHost = server.BaseUrl();
    nimbet::NimbetEndpoints::Http.caFile = server.CaFile();
    nimbet::NimbetEndpoints::Http.maxBodyBytes = 2048;

    const std::vector<ContentEntry> entries = {
        Entry("crosspromo_bakery", ContentType::Video, 2, 2, "promo/bakery.mp4"),
        Entry("crosspromostatic_bakery", ContentType::Image, 2, 2, "promo/bakery.png"),
        Entry("banner_sale", ContentType::Image, 1, 1, "images/sale.png"),
        Entry("missing", ContentType::Image, 1, 1, "images/missing.png"),
        Entry("huge", ContentType::Image, 1, 1, "huge.png"),
    };
    // The requests run on their own threads: frames are stepped (yielding to them, never
    // sleeping) until the manager is ready, within a generous bound.
    auto RunUntilReady = [&](ContentManager& manager) {
        // The steady clock does not follow changes of the system time. When time runs out the loop
        // ends and the check after it fails, so a stuck download cannot hang the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!manager.IsReady && std::chrono::steady_clock::now() < giveUp) {
            world->Step(0.02f);
            std::this_thread::yield();
        }
        EXPECT_TRUE(manager.IsReady);
    };
    {
        auto manager = Make(entries);
        manager->Process();
        RunUntilReady(*manager);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(log->Count("Failed while downloading file"), 2) << "not found, above the cap";
    }
    const std::vector<ContentAsset> expected = {
        CreateContentAsset(entries[0], std::nullopt),
        CreateContentAsset(entries[1], Bytes(*bakery)),
        CreateContentAsset(entries[2], Bytes(*sale)),
    };
    auto cached = ReadCache();
    // Requests may finish in any order and the cache keeps the order of saving, so both lists are
    // sorted by id before they are compared.
    std::sort(cached.begin(), cached.end(), [](const ContentAsset& l, const ContentAsset& r) { return l.Id < r.Id; });
    std::vector<ContentAsset> sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](const ContentAsset& l, const ContentAsset& r) { return l.Id < r.Id; });
    EXPECT_EQ(cached, sorted);
    EXPECT_EQ(server.Hits("/images/sale.png"), 1);

    // The next start without a network: what was stored serves at once; of the failed entries
    // only the one still listed is asked for, and its failure keeps the cache.
    engine::Platform::SetNetworkReachable(false);
    log->Clear();
    // Leaves out the last entry, huge. The first three are cached at the same versions, so missing
    // is the one still to be fetched.
    const std::vector<ContentEntry> listed(entries.begin(), entries.begin() + 4);
    auto offline = Make(listed);
    offline->Process();
    EXPECT_TRUE(log->Contains("Downloading 1"));
    ContentAsset image;
    ASSERT_TRUE(offline->GetAsset("banner_sale", image));
    // Looked at before waiting, so the image is the stored one and not the result of a new
    // download.
    EXPECT_EQ(image.Bytes, Bytes(*sale));
    RunUntilReady(*offline);
    EXPECT_EQ(raised, 1);
    cached = ReadCache();
    std::sort(cached.begin(), cached.end(), [](const ContentAsset& l, const ContentAsset& r) { return l.Id < r.Id; });
    EXPECT_EQ(cached, sorted);
    // The counts stand where the first run left them: no request of the offline run reached the
    // server, not even the one for the missing image.
    EXPECT_EQ(server.Hits("/images/sale.png"), 1);
    EXPECT_EQ(server.Hits("/promo/bakery.png"), 1);
    EXPECT_EQ(server.Hits("/images/missing.png"), 1);
}

} // namespace
} // namespace shopfloor::testing
