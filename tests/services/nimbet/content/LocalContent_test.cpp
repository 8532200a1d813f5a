/*
 * Exercises LocalContent, a list of assets kept in step with a cache file, by its own saves and by
 * files prepared or damaged beforehand. Constructing one loads the file, changes to the list write
 * it again, and a second instance stands for the next run of the program. ReadCacheFile and
 * WriteCacheFile turn strings into lists and back, so damage can also be tried without the disk.
 * The offsets used for the damage follow the file's layout and have to change with it.
 */
#include "tests/services/nimbet/content/ContentTestSupport.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace shopfloor::testing {
namespace {

namespace fs = std::filesystem;

class LocalContentTest : public ContentTest {};

std::string Path() { return LocalContent::FilePath().string(); }

// Every field at a value a careless reader or writer would get wrong: bytes with zeros and high
// bits, empty bytes (present) beside none, seconds past 2038, negative numbers.
std::vector<ContentAsset> Awkward() {
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end: four raw bytes, "png" and the line break make 9.
    std::string raw("\x00\xff\x7f\x80png\r\n", 9);
    ContentAsset image = Asset("banner", ContentType::Image, 1, 2, raw);
    ContentAsset video = Asset("crosspromo_bakery", ContentType::Video, 3, 4, std::nullopt);
    video.ValidTo = int64_t{4102444800}; // the year 2100
    // The empty string gives present bytes of length zero, which have to stay distinct from the
    // video's absent ones. The largest 64-bit value and -1 show up a narrowed or unsigned field.
    ContentAsset gif = Asset("anim", ContentType::Gif, INT64_MAX, -1, std::string());
    ContentAsset unknown = Asset("odd", ContentType::Unknown, 0, 0, std::string("x"));
    unknown.ShowLimit = INT_MIN;
    unknown.TargetUrl = "";
    return {image, video, gif, unknown};
}

TEST_F(LocalContentTest, AssetsSavedInOneRunAreReadBackInTheNextWithTheirLines) {
    {
        // The scope ends the first instance before the next one is made, so the second can know
        // the assets only from the file.
        LocalContent first;
        EXPECT_TRUE(first.Assets().empty());
        EXPECT_TRUE(log->Texts().empty()) << "a first start has no cache file and says nothing";
        for (const ContentAsset& asset : Awkward()) {
            first.SaveAsset(asset);
        }
        EXPECT_EQ(first.Assets(), Awkward());
    }
    // Drops the lines written while saving, so the counts below cover loading alone.
    log->Clear();
    LocalContent next;
    EXPECT_EQ(next.Assets(), Awkward());
    EXPECT_EQ(next.GetAllAssets(), Awkward());
    EXPECT_TRUE(log->Contains("Loaded 4 assets from " + Path()));
    for (const char* line : {"Asset id: ", "Asset type: ", "Asset file path: ", "Asset bytes count: ",
                             "Asset timestamp: ", "Asset target url: ", "Asset show limit: "}) {
        // Each asset logs one line of each kind, so four assets give four.
        EXPECT_EQ(log->Count(line), 4) << line;
    }
    EXPECT_TRUE(log->Contains("Asset type: Video"));
    EXPECT_TRUE(log->Contains("Asset type: Gif"));
    EXPECT_TRUE(log->Contains("Asset bytes count: 9"));
    // The log shows 0 for absent and for empty bytes alike; the comparison with Awkward() above is
    // what tells them apart.
    EXPECT_EQ(log->Count("Asset bytes count: 0"), 2) << "the video without bytes and the gif with empty bytes";
    // This is the gif's file version. Its data version is -1, so the line shows which of the two
    // is logged.
    EXPECT_TRUE(log->Contains("Asset timestamp: 9223372036854775807"));
    EXPECT_TRUE(log->Contains("Asset show limit: -2147483648"));
}

TEST_F(LocalContentTest, LookupsReplacementAndRemovalFollowTheIds) {
    LocalContent local;
    local.SaveAsset(Asset("a", ContentType::Image, 1, 1, std::string("one")));
    local.SaveAsset(Asset("b", ContentType::Image, 1, 1, std::string("two")));
    local.SaveAsset(Asset("c", ContentType::Video, 1, 1, std::nullopt));
    // The fourth save reuses the first id, so three assets remain, and a keeps its place at index
    // 0 with the new bytes.
    local.SaveAsset(Asset("a", ContentType::Image, 2, 2, std::string("three")));
    ASSERT_EQ(local.Assets().size(), 3u) << "the same id replaces in place";
    EXPECT_EQ(local.Assets()[0].Bytes, Bytes("three"));
    EXPECT_EQ(log->Count("Saving: a"), 2);

    // Filled with other values first, so that a hit has to overwrite all of them and a miss has to
    // clear them.
    ContentAsset found = Asset("stale", ContentType::Gif, 9, 9, std::string("stale"));
    EXPECT_TRUE(local.GetAsset("b", found));
    EXPECT_EQ(found, local.Assets()[1]);
    EXPECT_FALSE(local.GetAsset("B", found)) << "ids compare exactly";
    EXPECT_EQ(found, ContentAsset{}) << "a miss clears the asset";
    EXPECT_TRUE(log->Contains("Couldn't find an asset: B"));

    // Differs from the stored a in everything but the name. An entry carries no bytes, so "three"
    // has to survive the update.
    ContentEntry fresh = Entry("a", ContentType::Gif, 7, 8, "moved/a.gif");
    // Above 4294967295, so it would not fit in 32 bits.
    fresh.ValidTo = 5000000000;
    fresh.Limit = 11;
    fresh.Url = "https://promo.example.invalid/new";
    local.UpdateAssetMetadata(fresh);
    ContentAsset expected = nimbet::Content::CreateContentAsset(fresh, Bytes("three"));
    EXPECT_EQ(local.Assets()[0], expected) << "every field of the entry, the bytes kept";

    // Assets whose id is not among the entries are removed, here a and b. An absent list further
    // down removes whatever is left.
    local.UpdateAssetsExistance(std::vector<ContentEntry>{Entry("c", ContentType::Video, 1, 1)});
    ASSERT_EQ(local.Assets().size(), 1u);
    EXPECT_EQ(local.Assets()[0].Id, "c");
    EXPECT_EQ(ReadCache(), local.Assets()) << "every change is on disk";
    local.UpdateAssetsExistance(std::nullopt);
    EXPECT_TRUE(local.Assets().empty());
    EXPECT_TRUE(ReadCache().empty());
}

// Overwrites four bytes, lowest first, whatever the byte order of the machine: 2 becomes 02 00 00
// 00. The string does not grow, so at + 4 must not pass its end.
void PutU32At(std::string& file, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A damaged or foreign cache file: nothing of it is taken, one error line names the file and
// what was wrong, and the file stays until the next save replaces it.
TEST_F(LocalContentTest, ABrokenCacheFileIsDiscardedWholeWithALineNamingIt) {
    const std::vector<ContentAsset> good = {Asset("banner", ContentType::Image, 1, 2, std::string("abcdef")),
                                            Asset("crosspromo_x", ContentType::Video, 1, 2, std::nullopt)};
    const std::string valid = LocalContent::WriteCacheFile(good);
    // The magic takes eight bytes, which puts the version at 8 and the count at 12, the offsets
    // the cases below overwrite.
    const size_t first = 16; // magic, version, count
    // A text is stored as a four-byte length and its characters. "banner" has 6, so the type is at
    // 16 + 4 + 6 = 26.
    const size_t typeAt = first + 4 + good[0].Id.size();
    // Past the type and the path's length come the 16 characters of "files/banner.png", so the
    // flag is at 26 + 4 + 4 + 16 = 50 and the length of the bytes at 51.
    const size_t flagAt = typeAt + 4 + 4 + good[0].FilePath.size();
    struct Case {
        const char* name;
        // Each case damages its own copy of the valid file. The line, followed by the path, has to
        // be logged exactly once, and the reason has to appear both in the log and in the text
        // ReadCacheFile gives.
        std::function<void(std::string&)> damage;
        const char* line;
        const char* reason;
    };
    const char* damaged = "Couldn't deserialize local content: ";
    const char* foreign = "Couldn't load assets from ";
    // The foreign line is for a file of another format or version, the damaged one for a file that
    // starts properly and then breaks. 0x00FFFFFF is 16777215 and 1u << 30 is 1073741824, both far
    // more than the file holds, so a length has to be compared with what is left. A type of
    // 0xFFFFFFFF is read as signed, hence -1. A count of 3 over two records fails at record 2,
    // counting from zero.
    const Case cases[] = {
        {"empty", [](std::string& f) { f.clear(); }, foreign, "does not begin as a content cache"},
        {"bad magic", [](std::string& f) { f[0] = 'X'; }, foreign, "does not begin as a content cache"},
        {"another serializer's file", [](std::string& f) { f = std::string("\x00\x01\x00\x00\x00\xff\xff", 7) + f; },
         foreign, "does not begin as a content cache"},
        {"bad version", [](std::string& f) { PutU32At(f, 8, 2); }, foreign, "format version 2 is not 1"},
        {"header cut", [](std::string& f) { f.resize(10); }, damaged, "the format version is cut short"},
        {"truncated record", [](std::string& f) { f.resize(f.size() - 5); }, damaged, "record 1: the end of validity is cut short"},
        {"text past the end", [&](std::string& f) { PutU32At(f, first, 0x00FFFFFF); }, damaged,
         "record 0: the id of 16777215 bytes runs past the end"},
        {"bytes past the end", [&](std::string& f) { PutU32At(f, flagAt + 1, 1u << 30); }, damaged,
         "record 0: the bytes of 1073741824 run past the end"},
        {"huge count", [](std::string& f) { PutU32At(f, 12, 0xFFFFFFFFu); }, damaged, "record count 4294967295 is more than"},
        {"count above the records", [](std::string& f) { PutU32At(f, 12, 3); }, damaged, "record 2: the id is cut short"},
        {"trailing junk", [](std::string& f) { f += "junk"; }, damaged, "4 bytes follow the last record"},
        {"type out of range", [&](std::string& f) { PutU32At(f, typeAt, 4); }, damaged, "the type 4 of asset 'banner'"},
        {"negative type", [&](std::string& f) { PutU32At(f, typeAt, 0xFFFFFFFFu); }, damaged, "the type -1 of asset"},
        {"bad presence flag", [&](std::string& f) { f[flagAt] = 2; }, damaged, "presence flag is 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = valid;
        c.damage(file);
        ASSERT_TRUE(engine::Files::WriteAllText(LocalContent::FilePath(), file));
        log->Clear();
        // Made after the damaged file is in place, since the file is read at construction.
        LocalContent local;
        EXPECT_TRUE(local.Assets().empty());
        EXPECT_EQ(log->Count(std::string(c.line) + Path()), 1) << ::testing::PrintToString(log->Texts());
        EXPECT_TRUE(log->Contains(c.reason)) << ::testing::PrintToString(log->Texts());
        EXPECT_FALSE(log->Contains("Loaded "));
        EXPECT_EQ(engine::Files::ReadAllText(LocalContent::FilePath()), file) << "left for the next save";

        std::string why;
        // The same bytes handed over directly have to be refused for the same reason as through
        // the file.
        EXPECT_FALSE(LocalContent::ReadCacheFile(file, &why).has_value());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;

        // Saving one asset has to leave exactly that one on disk; a record taken from the damaged
        // file would show up beside it.
        local.SaveAsset(good[1]);
        EXPECT_EQ(ReadCache(), std::vector<ContentAsset>{good[1]}) << "the save replaced it";
    }
}

TEST_F(LocalContentTest, ACacheFileAboveTheBoundIsRefusedUnread) {
    const std::vector<ContentAsset> good = {Asset("banner", ContentType::Image, 1, 2, std::string(1000, 'z'))};
    WriteCache(good);
    // FileSize gives the length the list takes when written, so this limit is one byte too small.
    // Below, the limit equals the size and the file loads, which shows that the limit itself is
    // still allowed.
    nimbet::NimbetEndpoints::CacheMaxBytes = LocalContent::FileSize(good) - 1;
    {
        LocalContent local;
        EXPECT_TRUE(local.Assets().empty());
        EXPECT_TRUE(log->Contains("Couldn't deserialize local content: " + Path()));
        EXPECT_TRUE(log->Contains("more than the content cache's bound of"));
    }
    // The refused file is still there unchanged, because the first instance saved nothing.
    nimbet::NimbetEndpoints::CacheMaxBytes = LocalContent::FileSize(good);
    LocalContent atTheBound;
    EXPECT_EQ(atTheBound.Assets(), good);
}

TEST_F(LocalContentTest, AnAssetThatWouldPassTheBoundIsNotStoredAndTheRestGoesOn) {
    const ContentAsset a = Asset("a", ContentType::Image, 1, 1, std::string(100, 'a'));
    const ContentAsset b = Asset("b", ContentType::Image, 1, 1, std::string(100, 'b'));
    // Exactly enough for a and b, so even a small third asset would pass it.
    nimbet::NimbetEndpoints::CacheMaxBytes = LocalContent::FileSize({a, b});
    LocalContent local;
    local.SaveAsset(a);
    local.SaveAsset(b);
    local.SaveAsset(Asset("c", ContentType::Image, 1, 1, std::string(100, 'c')));
    EXPECT_TRUE(log->Contains("Couldn't store asset c: the content cache would hold"));
    // A refused asset is left out of memory as well as of the file, so the two still agree.
    EXPECT_EQ(local.Assets(), (std::vector<ContentAsset>{a, b}));
    EXPECT_EQ(ReadCache(), (std::vector<ContentAsset>{a, b}));

    // Replacing counts the replaced asset out: a smaller file fits, a larger one does not.
    const ContentAsset smallA = Asset("a", ContentType::Image, 2, 2, std::string(10, 'A'));
    // The new a is 90 bytes shorter than the old one, which leaves room for 90 more. A b with 200
    // bytes would need 100, so it is refused and the old b stays.
    local.SaveAsset(smallA);
    EXPECT_EQ(local.Assets()[0], smallA);
    local.SaveAsset(Asset("b", ContentType::Image, 2, 2, std::string(200, 'B')));
    EXPECT_TRUE(log->Contains("Couldn't store asset b"));
    EXPECT_EQ(local.Assets()[1], b);
    EXPECT_LE(fs::file_size(LocalContent::FilePath()), nimbet::NimbetEndpoints::CacheMaxBytes);
}

// A write that fails (disk full, no permission, killed before the rename) keeps the list in
// memory for the run; the file keeps what it had.
TEST_F(LocalContentTest, AFailedWriteKeepsTheListInMemory) {
    struct Case {
        const char* name;
        // Gets the test's root folder, where the second case puts its blocking file.
        std::function<void(const fs::path& root)> breakWrites;
        bool fileKeepsOldList;
    };
    const Case cases[] = {
        {"interrupted before the rename", [](const fs::path&) { engine::Platform::SetInterruptAtomicWrites(true); }, true},
        {"the data folder is a file",
         [](const fs::path& root) {
             // No folder can exist beneath a plain file, so a write to a path under "blocked" has
             // to fail.
             ASSERT_TRUE(engine::Files::WriteAllText(root / "blocked", "not a folder"));
             engine::Platform::SetDataDir(root / "blocked");
         },
         false},
    };
    const ContentAsset a = Asset("a", ContentType::Image, 1, 1, std::string("one"));
    const ContentAsset b = Asset("b", ContentType::Image, 1, 1, std::string("two"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Noted before the writes are broken, because the second case points the data folder
        // elsewhere and it has to be put back.
        const fs::path dataDir = engine::Platform::DataDir();
        const fs::path file = LocalContent::FilePath();
        WriteCache({a});
        LocalContent local;
        ASSERT_EQ(local.Assets().size(), 1u);
        log->Clear();
        c.breakWrites(folders->Root());
        local.SaveAsset(b);
        EXPECT_TRUE(log->Contains("Couldn't save local content to " + Path())) << ::testing::PrintToString(log->Texts());
        EXPECT_EQ(local.Assets(), (std::vector<ContentAsset>{a, b}));
        ContentAsset found;
        EXPECT_TRUE(local.GetAsset("b", found));
        // Another attempt under the same conditions reports failure through its return value.
        EXPECT_FALSE(local.Save());

        // Both settings are put back before the file is looked at; otherwise the reading and the
        // second save would meet the same obstacle.
        engine::Platform::SetInterruptAtomicWrites(false);
        engine::Platform::SetDataDir(dataDir);
        if (c.fileKeepsOldList) {
            EXPECT_EQ(ReadCache(), std::vector<ContentAsset>{a});
        }
        // The list kept in memory is enough to catch up: one save once writing works again brings
        // b to disk with no new SaveAsset.
        EXPECT_TRUE(local.Save());
        EXPECT_EQ(ReadCache(), (std::vector<ContentAsset>{a, b}));
        ASSERT_TRUE(engine::Files::Delete(file));
    }
}

// Bounded random damage of valid files, from a fixed seed: every input is refused with a reason
// or read whole, and what is read is the writer's spelling of it. Every 50th goes through the
// file road of a start.
TEST_F(LocalContentTest, RandomlyDamagedFilesAreRefusedCleanlyOrReadWhole) {
    // One base has no records and the other has the awkward ones, so damage falls on a bare header
    // as well as on texts, flags and numbers.
    const std::vector<std::string> valid = {LocalContent::WriteCacheFile({}), LocalContent::WriteCacheFile(Awkward())};
    std::mt19937 random(20261227);
    int refused = 0;
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string file = valid[random() % valid.size()];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits; ++e) {
            // An earlier edit can cut the file to nothing, and a remainder by zero is undefined,
            // so the position is then 0.
            const size_t at = file.empty() ? 0 : random() % file.size();
            switch (random() % 4) {
            case 0:
                if (!file.empty()) {
                    // Flips a single bit.
                    file[at] = static_cast<char>(file[at] ^ (1 << (random() % 8)));
                }
                break;
            case 1:
                // Cuts the file at the position, possibly down to nothing.
                file.resize(at);
                break;
            case 2:
                file.insert(at, 1, static_cast<char>(random() & 0xFF));
                break;
            default:
                // Skipped when fewer than four bytes remain. Adding to the position avoids a
                // subtraction that would wrap round for a short file.
                if (file.size() >= at + 4) {
                    PutU32At(file, at, static_cast<uint32_t>(random()));
                }
                break;
            }
        }
        std::string why;
        const auto assets = LocalContent::ReadCacheFile(file, &why);
        if (!assets) {
            ++refused;
            // A refusal without a reason would leave the log line with nothing to say about the
            // cause.
            ASSERT_FALSE(why.empty()) << "input " << i;
        } else {
            ++taken;
            // Comparing with the input, not with the undamaged file, means a reader that ignored
            // or repaired part of the damage would be caught.
            ASSERT_EQ(LocalContent::WriteCacheFile(*assets), file) << "input " << i;
        }
        // That makes 400 of the 20000 inputs, which keeps the disk work small.
        if (i % 50 == 0) {
            ASSERT_TRUE(engine::Files::WriteAllText(LocalContent::FilePath(), file));
            log->Clear();
            LocalContent local;
            EXPECT_EQ(local.Assets().size(), assets ? assets->size() : 0u);
            // The line is expected for a valid file without records too, so it depends on the file
            // being read and not on the number of assets.
            EXPECT_EQ(log->Contains("Loaded "), assets.has_value()) << "input " << i;
        }
    }
    // Both counts have to be above zero, or one branch of the loop was never tested.
    EXPECT_GT(refused, 0);
    EXPECT_GT(taken, 0) << "some damage (a flipped byte inside a text or a number) still reads";
}

} // namespace
} // namespace shopfloor::testing
