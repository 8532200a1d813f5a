/*
 * Exercises how one cross promotion is picked at each start of the application, and how its show
 * limit, versions and end date decide whether it can be picked at all. Video and Still build the
 * assets, Start feeds them to a fresh CrossPromoManager, and the outcome is read from
 * GetPromoData, the log and the values kept in Preferences. Those preferences carry a promotion's
 * state from one start to the next, so loops that spend or seed counters give each case its own
 * id. The last test drives CrossPromoDataParser directly, without a manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Texture2D.h"
#include "services/nimbet/TimeUtils.h"
#include "services/nimbet/crosspromo/CrossPromoData.h"
#include "services/nimbet/crosspromo/CrossPromoDataParser.h"
#include "services/nimbet/crosspromo/CrossPromoGif.h"
#include "services/nimbet/crosspromo/CrossPromoManager.h"
#include "tests/support/GameFolders.h"

namespace nimbet::CrossPromo {
namespace {

using Config::ContentType;
using Content::ContentAsset;
using engine::Preferences;

// Filled by position, so the order of the fields matters: {"crosspromo_golf", 4, 1700000000123,
// 42} is a limit of 4, a FileTimestamp of 1700000000123 and a MetaTimestamp of 42. Fields left out
// give three showings, versions of 0 and no end date.
struct VideoSpec {
    std::string id;
    int limit = 3;
    int64_t filets = 0;
    int64_t metats = 0;
    int64_t validTo = 0;
    std::string target = "https://example.invalid/game";
};

ContentAsset Video(const VideoSpec& v) {
    ContentAsset a;
    a.Id = v.id;
    a.Type = ContentType::Video;
    a.FilePath = v.id + ".mp4";
    a.FileTimestamp = v.filets;
    a.MetaTimestamp = v.metats;
    a.TargetUrl = v.target;
    a.ShowLimit = v.limit;
    a.ValidTo = v.validTo;
    return a;
}

// The type can be overridden so that real PNG bytes can arrive as a Gif or Unknown asset, which
// shows that the type decides about decoding and not the content.
ContentAsset Still(const std::string& id, std::vector<uint8_t> bytes, ContentType type = ContentType::Image) {
    ContentAsset a;
    a.Id = id;
    a.Type = type;
    a.FilePath = id + ".png";
    a.Bytes = std::move(bytes);
    return a;
}

// Starts of the application on one device: the preferences live in the test's data folder and
// every start is a fresh manager fed with the cached assets.
class CrossPromoTest : public ::testing::Test {
protected:
    // The clock and the random generator are global, so both are pinned here: the expiry cases
    // compare against a fixed second, and the random pick starts from a known seed.
    void SetUp() override {
        engine::Clock::SetStart(engine::DateTime::FromParts(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        engine::Random::InitState(11);
    }
    void TearDown() override { engine::Clock::Reset(); }

    // A new run: what was written reaches the file, and the store reads it back from there.
    std::unique_ptr<CrossPromoManager> Start(const std::vector<ContentAsset>& assets) {
        // Writes must be finished before the folder changes, or the values of the previous start
        // might not be in the file yet when it is read again.
        engine::Files::WaitForWrites();
        // Asking for a key while the store points at another folder makes it let go of the values
        // it holds in memory, so the switch back has to load them from disk.
        engine::Platform::SetDataDir(folders.Root() / "away");
        (void)Preferences::HasKey("anything");
        engine::Platform::SetDataDir(folders.Root() / "data");
        auto manager = std::make_unique<CrossPromoManager>();
        // The count and the handler have to be in place before FeedWithAssets, because
        // OnInitialized is raised before that call returns.
        initializedRaised = 0;
        manager->OnInitialized.Add([this] { ++initializedRaised; });
        manager->FeedWithAssets(assets);
        return manager;
    }

    // Shows the run's promotion, if there is one; true when there was.
    bool StartAndShow(const std::vector<ContentAsset>& assets) {
        // The manager lives only for this call, so what a showing leaves behind is the counter
        // that RegisterShown lowered. With a limit of 3 and unchanged versions, three calls return
        // true and the fourth returns false.
        auto manager = Start(assets);
        const auto data = manager->GetPromoData();
        if (data) {
            data->RegisterShown();
        }
        return data != nullptr;
    }

    // Goes through a file because WritePng takes a path; each call overwrites still.png. The red
    // pixel at (0, 0) lets a test see that decoding keeps the orientation.
    std::vector<uint8_t> PngBytes(int width, int height) {
        engine::Texture2D picture(width, height);
        picture.SetPixel(0, 0, engine::Color{1, 0, 0, 1});
        std::filesystem::create_directories(folders.Root());
        const auto file = folders.Root() / "still.png";
        EXPECT_TRUE(picture.WritePng(file.string()));
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    shopfloor::testing::GameFolders folders{"crosspromo"};
    engine::LogCapture log;
    int initializedRaised = 0;
    const int64_t now = 1780315200; // 2026-06-01 12:00 UTC
};

// Ties the constant to the date set in SetUp. If the two drifted apart, the cases around now in
// the ValidTo test would mean nothing.
TEST_F(CrossPromoTest, TheClockIsTheOneTheTestSet) { ASSERT_EQ(TimeUtils::NowSeconds(), now); }

TEST_F(CrossPromoTest, CountersAreStoredUnderTheVideoId) {
    const auto manager = Start({Video({"crosspromo_golf", 4, 1700000000123, 42})});
    ASSERT_TRUE(manager->Ready());
    EXPECT_EQ(initializedRaised, 1);
    EXPECT_EQ(Preferences::GetInt("ShowCounter_crosspromo_golf"), 4);
    EXPECT_EQ(Preferences::GetString("FileTimestamp_crosspromo_golf"), "1700000000123");
    EXPECT_EQ(Preferences::GetString("MetaTimestamp_crosspromo_golf"), "42");
    const auto data = manager->GetPromoData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->PrefId(), "crosspromo_golf");
    EXPECT_EQ(data->FileTimestamp(), 1700000000123);
    EXPECT_EQ(data->MetaTimestamp(), 42);
}

TEST_F(CrossPromoTest, FetchingCountsNothingAndAShowingCountsOne) {
    const auto manager = Start({Video({"crosspromo_golf", 2})});
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(manager->GetPromoData(), nullptr);
    }
    EXPECT_EQ(manager->GetPromoData()->ShowCounter(), 2);
    // Three showings against a limit of 2 take the counter through 1 and 0 to -1. It is not held
    // at zero, so a spent promotion can have a negative counter.
    manager->GetPromoData()->RegisterShown();
    manager->GetPromoData()->RegisterShown();
    manager->GetPromoData()->RegisterShown();
    EXPECT_EQ(Preferences::GetInt("ShowCounter_crosspromo_golf"), -1);
    // The run's promotion stays, spent or not; only the next start decides again.
    EXPECT_TRUE(manager->Ready());
    EXPECT_NE(manager->GetPromoData(), nullptr);
}

// Each case spends the limit in full, then starts once more with the new configuration. The
// counter is refilled when either version is greater than the stored one: 10 to 11 brings it back
// to 3, while 10 to 9 leaves it at 0, so being different is not enough.
TEST_F(CrossPromoTest, ShowLimitHoldsAcrossStartsUntilANewVersionArrives) {
    struct Case {
        const char* name;
        int64_t filets, metats;    // the versions the limit was spent on
        int64_t newFilets, newMetats; // the configuration at the next start
        bool candidateAgain;
    };
    const std::vector<Case> cases = {
        {"same versions", 10, 20, 10, 20, false},
        {"newer file", 10, 20, 11, 20, true},
        {"newer data", 10, 20, 10, 21, true},
        {"older versions", 10, 20, 9, 19, false},
        {"no versions at all", 0, 0, 0, 0, false},
        {"a first version after none", 0, 0, 5, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "crosspromo_case" + std::to_string(n++);
        for (int run = 0; run < 3; ++run) {
            EXPECT_TRUE(StartAndShow({Video({id, 3, c.filets, c.metats})})) << c.name << ", run " << run;
        }
        EXPECT_FALSE(StartAndShow({Video({id, 3, c.filets, c.metats})})) << c.name << ": spent";
        auto manager = Start({Video({id, 3, c.newFilets, c.newMetats})});
        EXPECT_EQ(manager->Ready(), c.candidateAgain) << c.name;
        // The event comes once even when no candidate is left.
        EXPECT_EQ(initializedRaised, 1) << c.name;
        EXPECT_EQ(Preferences::GetInt("ShowCounter_" + id), c.candidateAgain ? 3 : 0) << c.name;
    }
}

TEST_F(CrossPromoTest, AClickSpendsEveryPromotionOfTheSameTarget) {
    for (const int64_t version : {int64_t{0}, int64_t{7}}) {
        const std::string suffix = std::to_string(version);
        const std::vector<ContentAsset> videos = {
            Video({"crosspromo_a" + suffix, 5, version, version, 0, "https://example.invalid/a"}),
            Video({"crosspromo_a_too" + suffix, 5, version, version, 0, "https://example.invalid/a"}),
            Video({"crosspromo_b" + suffix, 5, version, version, 0, "https://example.invalid/b"}),
        };
        auto manager = Start(videos);
        // The clicked promotion is built from the asset because the manager's own pick is random
        // and might be b. The match goes by target, so the second promotion for /a drops to 0
        // without being clicked, and b keeps its 5.
        manager->CrossPromoAdClicked(std::make_shared<CrossPromoData>(videos[0]));
        EXPECT_EQ(Preferences::GetInt("ShowCounter_crosspromo_a" + suffix), 0);
        EXPECT_EQ(Preferences::GetInt("ShowCounter_crosspromo_a_too" + suffix), 0);
        EXPECT_EQ(Preferences::GetInt("ShowCounter_crosspromo_b" + suffix), 5);

        // Every later start picks b, versions 0 or not.
        for (int run = 0; run < 6; ++run) {
            // If either promotion for /a were still a candidate, the draws of six different seeds
            // would all have to miss it for this to pass.
            engine::Random::InitState(static_cast<uint64_t>(run));
            auto next = Start(videos);
            ASSERT_TRUE(next->Ready());
            EXPECT_EQ(next->GetPromoData()->PrefId(), "crosspromo_b" + suffix) << "version " << version;
        }
    }
    auto manager = Start({});
    manager->CrossPromoAdClicked(nullptr);
    EXPECT_EQ(log.Count("Cross Promo Data in CrossPromoAdClicked function is null"), 1);
}

// The end is exclusive: a promotion valid to now is already over, one valid to now + 1 still runs,
// and 0 means no end. The last value lies above 2147483647, more than a signed 32-bit integer can
// hold.
TEST_F(CrossPromoTest, ValidToEndsAtItsOwnSecond) {
    struct Case {
        int64_t validTo;
        bool candidate;
    };
    const std::vector<Case> cases = {
        {0, true},
        {now - 1, false},
        {now, false},
        {now + 1, true},
        {4102444800, true}, // 2100: seconds beyond 32 bits
    };
    int n = 0;
    for (const Case& c : cases) {
        const auto manager = Start({Video({"crosspromo_until" + std::to_string(n++), 3, 1, 1, c.validTo})});
        EXPECT_EQ(manager->Ready(), c.candidate) << "valid to " << c.validTo;
    }
}

// Each asset fails for its own reason: no prefix, a prefix with a capital letter, a type other
// than video, a limit of 0. The spent one is still a promotion video, so its counter is stored
// although it cannot be picked.
TEST_F(CrossPromoTest, OnlyPromotionVideosAreCandidatesAndAnEmptyPickStillReports) {
    ContentAsset imageWithVideoPrefix = Still("crosspromo_picture", {});
    const auto manager = Start({
        Video({"promo_golf"}),
        Video({"Crosspromo_golf"}),
        imageWithVideoPrefix,
        Video({"crosspromo_spent", 0}),
    });
    EXPECT_FALSE(manager->Ready());
    EXPECT_EQ(initializedRaised, 1);
    EXPECT_EQ(manager->GetPromoData(), nullptr);
    EXPECT_FALSE(Preferences::HasKey("ShowCounter_promo_golf"));
    EXPECT_FALSE(Preferences::HasKey("ShowCounter_crosspromo_picture"));
    EXPECT_TRUE(Preferences::HasKey("ShowCounter_crosspromo_spent"));

    // Candidates are drawn at random: each comes up over a few starts.
    std::set<std::string> picked;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        engine::Random::InitState(seed);
        // Nothing is shown here, so both keep their 100 and stay candidates for all 40 seeds. The
        // id is taken out before the temporary manager goes away at the end of the statement.
        picked.insert(Start({Video({"crosspromo_x", 100}), Video({"crosspromo_y", 100})})->GetPromoData()->PrefId());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"crosspromo_x", "crosspromo_y"}));
}

// Where a counter is stored it is 0, and the asset has versions 5 and 5, so values read back as 5
// and 5 would leave the promotion spent. With one value spoiled or absent the promotion counts as
// new: the counter goes to the limit of 2 and the file version is written again.
TEST_F(CrossPromoTest, UnreadableStoredValuesCountAsNeverStored) {
    struct Case {
        const char* name;
        std::optional<std::string> fileText;
        std::optional<std::string> metaText;
        bool storeCounter;
    };
    const std::vector<Case> cases = {
        {"file version is text", "soon", "5", true},
        {"data version has trailing junk", "5", "5x", true},
        {"file version missing", std::nullopt, "5", true},
        {"counter missing", "5", "5", false},
        {"file version far too long", "99999999999999999999999", "5", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "crosspromo_stored" + std::to_string(n++);
        if (c.fileText) {
            Preferences::SetString("FileTimestamp_" + id, *c.fileText);
        }
        if (c.metaText) {
            Preferences::SetString("MetaTimestamp_" + id, *c.metaText);
        }
        if (c.storeCounter) {
            Preferences::SetInt("ShowCounter_" + id, 0);
        }
        const auto manager = Start({Video({id, 2, 5, 5})});
        EXPECT_TRUE(manager->Ready()) << c.name;
        EXPECT_EQ(Preferences::GetInt("ShowCounter_" + id), 2) << c.name;
        EXPECT_EQ(Preferences::GetString("FileTimestamp_" + id), "5") << c.name;
    }
}

TEST_F(CrossPromoTest, TheStillImageIsDecodedWhenThereIsOne) {
    const std::vector<uint8_t> png = PngBytes(3, 2);
    // The cut falls inside the header: 8 bytes of signature, 4 of chunk length, 4 of chunk type
    // and 4 of width make 20, so the data begins like a PNG but ends before the height.
    std::vector<uint8_t> broken(png.begin(), png.begin() + 20);
    struct Case {
        const char* name;
        std::vector<ContentAsset> stills;
        bool decoded;
        int errorLines;
    };
    // A still belongs to the video whose id has the same ending, here golf. The first asset with
    // that id settles it, so a good copy behind a broken one is not tried. A failed decoding logs
    // one line, while a missing still, another promotion's still or an animation stays silent. The
    // video remains a candidate in every case.
    const std::vector<Case> cases = {
        {"an image", {Still("crosspromostatic_golf", png)}, true, 0},
        {"no still", {}, false, 0},
        {"a broken image", {Still("crosspromostatic_golf", broken)}, false, 1},
        {"an image without bytes", {ContentAsset{"crosspromostatic_golf", ContentType::Image}}, false, 1},
        {"an animation", {Still("crosspromostatic_golf", png, ContentType::Gif)}, false, 0},
        {"the first of that id counts", {Still("crosspromostatic_golf", broken), Still("crosspromostatic_golf", png)}, false, 1},
        {"another promotion's still", {Still("crosspromostatic_chess", png)}, false, 0},
    };
    for (const Case& c : cases) {
        log.Clear();
        std::vector<ContentAsset> assets = c.stills;
        assets.push_back(Video({"crosspromo_golf", 9}));
        const auto manager = Start(assets);
        ASSERT_TRUE(manager->Ready()) << c.name;
        const auto frame = manager->GetPromoData()->StaticFrame;
        EXPECT_EQ(frame != nullptr, c.decoded) << c.name;
        if (frame) {
            EXPECT_EQ(frame->width(), 3);
            EXPECT_EQ(frame->height(), 2);
            EXPECT_EQ(frame->GetPixel(0, 0).r, 1.0f) << "bottom-left pixel as drawn";
        }
        EXPECT_EQ(log.Count("Couldn't extract a texture from asset"), c.errorLines) << c.name;
    }
}

TEST_F(CrossPromoTest, TheParserMakesOnePromotionPerAsset) {
    CrossPromoDataParser parser;
    std::vector<std::shared_ptr<CrossPromoData>> raised;
    // The handler runs inside Parse, so each result can be checked straight after the call.
    parser.OnFinishedParsing.Add([&](std::shared_ptr<CrossPromoData> data) { raised.push_back(std::move(data)); });

    parser.Parse(Video({"crosspromo_golf", 4}));
    ASSERT_EQ(raised.size(), 1u);
    ASSERT_NE(raised[0], nullptr);
    EXPECT_EQ(raised[0]->PrefId(), "crosspromo_golf");
    EXPECT_EQ(raised[0]->StaticFrame, nullptr);
    EXPECT_EQ(Preferences::GetInt("ShowCounter_crosspromo_golf"), 4);

    parser.Parse(Still("crosspromostatic_golf", PngBytes(2, 2)));
    ASSERT_EQ(raised.size(), 2u);
    ASSERT_NE(raised[1], nullptr);
    ASSERT_NE(raised[1]->StaticFrame, nullptr);
    EXPECT_EQ(raised[1]->StaticFrame->width(), 2);

    // An image that cannot be decoded still raises the event, with null in place of the promotion,
    // so a handler has to check what it receives.
    parser.Parse(Still("crosspromostatic_golf", {'n', 'o', 'p', 'e'}));
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[2], nullptr);
    EXPECT_EQ(log.Count("Couldn't extract a texture from asset"), 1);

    parser.Parse(Still("crosspromostatic_golf", PngBytes(2, 2), ContentType::Gif));
    parser.Parse(Still("crosspromostatic_golf", PngBytes(2, 2), ContentType::Unknown));
    EXPECT_EQ(raised.size(), 3u) << "other types raise nothing";

    // The animated record is plain data.
    const CrossPromoGif gif{4, 3, {{raised[1]->StaticFrame, 0.1f}}};
    EXPECT_EQ(gif.Frames.size(), 1u);
}

} // namespace
} // namespace nimbet::CrossPromo
