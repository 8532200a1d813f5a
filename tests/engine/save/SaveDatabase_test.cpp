/*
 * Checks the save store from four sides: addressing values by table, entry and key; keeping
 * insertion order; round trips through the binary form, JSON and files; and refusing broken input
 * without touching what the database holds. Small structs list their fields through a visitor, and
 * ToRecord and FromRecord use those lists to move them in and out of a SaveRecord. Sample builds
 * one such struct, and FullDatabase stores it beside plain values as shared input for several
 * tests. Whole databases are compared with ==, backed by a bit comparison for floats.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/save/RecordFields.h"
#include "engine/save/SaveDatabase.h"

namespace {
// Declared early so the specialization below can name it. The incomplete type is enough there,
// because Fields is a template and its member accesses are resolved when it is instantiated, after
// Span is defined.
struct Span;
}

// Has to come before the first code that converts a Span, since a specialization must be declared
// before anything would instantiate the primary template. Self can bind to a const or a mutable
// Span, so one list of names can serve both reading and writing.
template <>
struct engine::RecordFieldsOf<Span> {
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("Day", self.Day);
        field("DayTime", self.DayTime);
    }
};

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Kind { First = 0, Second = 1 };

// A type that does not name its own fields (it belongs elsewhere) is mapped from outside.
struct Span {
    int Day = 0;
    float DayTime = 0;
};

struct Line {
    int id = 0;
    int count = 0;
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("id", self.id);
        field("count", self.count);
    }
};

struct Base {
    // Starts at -1, so the 4 from Sample and the 2 in the missing-fields test cannot be mistaken
    // for the default.
    int Index = -1;
    glm::vec3 Position{};
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("Index", self.Index);
        field("Position", self.Position);
    }
};

struct Everything : Base {
    Kind kind = Kind::First;
    bool flag = false;
    std::string text;
    DateTime when;
    Span start;
    std::vector<Line> lines;
    std::vector<int> numbers;
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        // The visitor is passed on as an lvalue, not forwarded, because it is called again for the
        // fields below. Running the base first puts Index and Position at 0 and 1 and kind at 2,
        // the order the RecordFields test checks.
        Base::Fields(self, field);
        field("kind", self.kind);
        field("flag", self.flag);
        field("text", self.text);
        field("when", self.when);
        field("start", self.start);
        field("lines", self.lines);
        field("numbers", self.numbers);
    }
};

// Moves the members away from their defaults, so that a field lost on a round trip reads back as
// something visibly different.
Everything Sample() {
    Everything e;
    e.Index = 4;
    // -0.1f has no exact binary value and 3.0e-30f would vanish in fixed-point text, so the JSON
    // form needs enough digits and an exponent to give back equal floats.
    e.Position = {1.5f, -0.1f, 3.0e-30f};
    e.kind = Kind::Second;
    e.flag = true;
    // Mixes a two-byte UTF-8 character with quotes and a newline, which JSON has to escape.
    e.text = "caf\xC3\xA9 \"quoted\"\n";
    e.when = DateTime::FromParts(2026, 3, 29, 1, 30, 0, DateTimeKind::Utc);
    e.start = {3, 28800.25f};
    e.lines = {{7, 20}, {8, 0}};
    e.numbers = {1, -2, 3};
    return e;
}

// Every value kind, and float values whose bits must survive both forms.
SaveDatabase FullDatabase() {
    SaveDatabase db;
    db.Add("PlayerData", "Player", "Dollars", 0.1f);
    db.Add("PlayerData", "Player", "Premium", int32_t{-5});
    db.Add("PlayerData", "Player", "ShopOpened", true);
    db.Add("PlayerData", "Player", "LastCloseTime", std::string(""));
    // The lowest int32_t has no positive counterpart in 32 bits, so it catches a writer that
    // negates before encoding.
    db.Add("PlayerData", "Player", "Licenses", IntList{0, 3, std::numeric_limits<int32_t>::min()});
    db.Add("PlayerData", "Player", "ProductPrices", StringDictionary{{"1", "2.5"}, {"12", "0.99"}});
    db.Add("PlayerData", "Player", "Record", ToRecord(Sample()));
    // A table without entries has to survive as well; a form that derived tables from their values
    // would drop it.
    db.AddTable("Empty");
    db.Add("Shelves", "Shelves", "ShelvesNumber", int32_t{0});
    // Negative zero, the smallest denormal and both extremes strain number formatting, and the
    // infinities have no JSON number literal, so the text form needs another way to carry them.
    for (float f : {0.0f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                    std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        // Names come from the current value count. Values is null before the first Add, which
        // gives f0, and the eighth float becomes f7.
        db.Add("Floats", "All", "f" + std::to_string(db.Values("Floats", "All") ? db.Values("Floats", "All")->size() : 0),
               f);
    }
    return db;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Complements ==, under which -0.0f equals 0.0f although their bits differ (0x80000000 against 0).
// A failed ASSERT here leaves just this helper, and the calling test carries on.
void ExpectSameFloatBits(const SaveDatabase& a, const SaveDatabase& b) {
    const auto* va = a.Values("Floats", "All");
    const auto* vb = b.Values("Floats", "All");
    ASSERT_TRUE(va && vb);
    ASSERT_EQ(va->size(), vb->size());
    for (size_t i = 0; i < va->size(); ++i) {
        EXPECT_EQ(Bits(std::get<float>((*va)[i].value)), Bits(std::get<float>((*vb)[i].value))) << (*va)[i].name;
    }
}

TEST(SaveDatabase, ValuesAreAddressedByTableEntryAndKey) {
    SaveDatabase db;
    EXPECT_FALSE(db.Set("PlayerData", "Player", "Dollars", 1.0f)) << "set never creates";
    EXPECT_TRUE(db.Empty());
    EXPECT_TRUE(db.Add("PlayerData", "Player", "Dollars", 1.0f));
    EXPECT_FALSE(db.Add("PlayerData", "Player", "Dollars", 2.0f)) << "add never replaces";
    EXPECT_EQ(*db.Get<float>("PlayerData", "Player", "Dollars"), 1.0f);
    EXPECT_EQ(db.Get<int32_t>("PlayerData", "Player", "Dollars"), nullptr) << "another kind reads as absent";
    EXPECT_TRUE(db.Set("PlayerData", "Player", "Dollars", 3.0f));
    EXPECT_EQ(*db.Get<float>("PlayerData", "Player", "Dollars"), 3.0f);
    // An existing table is not enough: the entry is absent, so Set refuses and creates nothing.
    EXPECT_FALSE(db.Set("PlayerData", "Other", "Dollars", 1.0f));
    EXPECT_FALSE(db.Exists("PlayerData", "Player", "Premium"));
    EXPECT_TRUE(db.EntryExists("PlayerData", "Player"));
    EXPECT_FALSE(db.EntryExists("Nope", "Player"));

    // Reads hand out the stored object itself.
    db.Add("PlayerData", "Player", "Licenses", IntList{});
    db.Get<IntList>("PlayerData", "Player", "Licenses")->push_back(9);
    EXPECT_EQ(*db.Get<IntList>("PlayerData", "Player", "Licenses"), IntList{9});
    SaveRecord& settings = db.GetOrCreate<SaveRecord>("PlayerData", "Player", "Settings", ToRecord(Span{0, 1.0f}));
    settings.Set("Day", int32_t{5});
    EXPECT_EQ(FromRecordOrDefault<Span>(*db.Get<SaveRecord>("PlayerData", "Player", "Settings")).Day, 5);
    // Without a default argument, a newly created record would be empty. Size 2 means Day and
    // DayTime are still there, and also that the earlier Set of Day overwrote the field in place
    // of appending a third.
    EXPECT_EQ(db.GetOrCreate<SaveRecord>("PlayerData", "Player", "Settings").Size(), 2u) << "existing value kept";
}

TEST(SaveDatabase, EntriesAndValuesKeepInsertionOrderThroughRemovals) {
    SaveDatabase db;
    for (const char* entry : {"Zeta", "Alpha", "Mid"}) {
        for (int i = 0; i < 4; ++i) {
            // Keys go in as k3, k2, k1, k0 with values 0 to 3. Both these and the entry names are
            // out of alphabetical order, so sorted storage would fail the checks below.
            db.Add("T", entry, "k" + std::to_string(3 - i), int32_t{i});
        }
    }
    EXPECT_EQ(db.EntryNames("T"), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    EXPECT_TRUE(db.Remove("T", "Alpha", "k2"));
    EXPECT_FALSE(db.Remove("T", "Alpha", "k2"));
    std::vector<std::string> keys;
    for (const auto& v : *db.Values("T", "Alpha")) {
        keys.push_back(v.name);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k3", "k1", "k0"}));
    // Removing k2 moves k0 from position 3 to 2. A lookup still using the old position would miss
    // it or read something else.
    EXPECT_EQ(*db.Get<int32_t>("T", "Alpha", "k0"), 3) << "the index follows the removal";
    EXPECT_TRUE(db.RemoveEntry("T", "Zeta"));
    EXPECT_EQ(db.EntryNames("T"), (std::vector<std::string>{"Alpha", "Mid"}));
    // The same check one level up: Mid slides from position 2 to 1 when Zeta goes, and its values
    // must still be found.
    EXPECT_EQ(*db.Get<int32_t>("T", "Mid", "k3"), 0);
    EXPECT_EQ(db.Values("T", "Zeta"), nullptr);
    // An entry that is added again goes to the end and does not regain its former first place.
    db.Add("T", "Zeta", "again", true);
    EXPECT_EQ(db.EntryNames("T").back(), "Zeta");
}

TEST(SaveDatabase, EveryKindRoundTripsThroughTheFileAndJson) {
    const SaveDatabase db = FullDatabase();

    SaveDatabase fromBytes;
    ASSERT_TRUE(fromBytes.Deserialize(db.Serialize()));
    EXPECT_EQ(fromBytes, db);
    ExpectSameFloatBits(fromBytes, db);

    SaveDatabase fromJson;
    std::string error;
    ASSERT_TRUE(fromJson.ImportJson(db.ExportJson(), "1.0", &error)) << error;
    EXPECT_EQ(fromJson, db);
    ExpectSameFloatBits(fromJson, db);
    EXPECT_TRUE(fromJson.TableExists("Empty"));

    // Database equality compares records with records. Mapping one back into the struct also shows
    // that the JSON form kept field kinds that FromRecord accepts.
    Everything back;
    ASSERT_TRUE(FromRecord(*fromJson.Get<SaveRecord>("PlayerData", "Player", "Record"), back));
    const Everything expected = Sample();
    EXPECT_EQ(back.Index, expected.Index);
    EXPECT_EQ(back.Position, expected.Position);
    EXPECT_EQ(back.kind, Kind::Second);
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(back.text, expected.text);
    EXPECT_EQ(back.when, expected.when);
    EXPECT_EQ(back.when.kind, DateTimeKind::Utc);
    EXPECT_EQ(back.start.Day, 3);
    EXPECT_EQ(back.start.DayTime, 28800.25f);
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_EQ(back.lines[1].id, 8);
    EXPECT_EQ(back.numbers, expected.numbers);
}

// Kept apart from FullDatabase because NaN is unequal to itself and would break its == checks. The
// test asks for some NaN, not for the same bits.
TEST(SaveDatabase, NanRoundTripsAsNan) {
    SaveDatabase db;
    db.Add("T", "E", "nan", std::numeric_limits<float>::quiet_NaN());
    SaveDatabase a, b;
    ASSERT_TRUE(a.Deserialize(db.Serialize()));
    ASSERT_TRUE(b.ImportJson(db.ExportJson()));
    EXPECT_TRUE(std::isnan(*a.Get<float>("T", "E", "nan")));
    EXPECT_TRUE(std::isnan(*b.Get<float>("T", "E", "nan")));
}

TEST(SaveDatabase, FilesAreWrittenAsideAndLoadedInEitherForm) {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("shopfloor-savedb-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears leftovers from an earlier process with the same id. The folder is not created again
    // here, so SaveToFile has to make it.
    fs::remove_all(dir);
    const SaveDatabase db = FullDatabase();
    ASSERT_TRUE(db.SaveToFile(dir / "save"));
    EXPECT_FALSE(Files::Exists(Files::TempPathFor(dir / "save")));
    SaveDatabase loaded;
    ASSERT_TRUE(loaded.LoadFromFile(dir / "save"));
    EXPECT_EQ(loaded, db);

    // A byte order mark, a newline and spaces stand before the opening brace, so telling the two
    // forms apart cannot rest on the first byte alone.
    ASSERT_TRUE(Files::WriteAllText(dir / "text", "\xEF\xBB\xBF\n  " + db.ExportJson()));
    SaveDatabase fromText;
    ASSERT_TRUE(fromText.LoadFromFile(dir / "text"));
    EXPECT_EQ(fromText, db);

    std::string error;
    EXPECT_FALSE(loaded.LoadFromFile(dir / "missing", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(loaded, db) << "a failed load leaves the database as it was";
    fs::remove_all(dir);
}

TEST(SaveDatabase, BrokenInputIsRejectedWithAReasonAndChangesNothing) {
    const std::string bytes = FullDatabase().Serialize();
    std::string flipped = bytes;
    // Flips one bit halfway through, which must fall in the payload: damage to the header would be
    // reported for another reason.
    flipped[bytes.size() / 2] ^= 0x40;
    std::string badVersion = bytes;
    // Byte 4 follows the four-byte file mark and holds the version.
    badVersion[4] = 9;
    struct Case {
        std::string input;
        // A fragment that must occur in the error text, so that input refused for the wrong cause
        // still fails the test.
        std::string reason;
    };
    // Both a shortened and a lengthened save count as torn, while 10 bytes are too few even for
    // the header. In the JSON cases, 4294967296 is 2^32 and would wrap to 0 if cut to 32 bits, and
    // 1e300 fits a double but not a float.
    const Case cases[] = {
        {bytes.substr(0, bytes.size() - 7), "torn"},
        {bytes.substr(0, 10), "not a save file"},
        {flipped, "checksum"},
        {badVersion, "version"},
        {bytes + "x", "torn"},
        {"", "not a save file"},
        {"{\"version\": \"1.0\", \"tables\": [", "not JSON"},
        {"{\"version\": \"2.0\", \"tables\": []}", "another version"},
        {"{\"version\": \"1.0\"}", "without tables"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","int":1.5}]}]}]})",
         "not a 32-bit integer"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","int":4294967296}]}]}]})",
         "not a 32-bit integer"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","float":1e300}]}]}]})",
         "out of range"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","int":1},{"key":"k","int":2}]}]}]})",
         "duplicate key"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","vector3":[1,2]}]}]}]})",
         "unknown kind"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","record":[{"name":"p","vector3":[1,2]}]}]}]}]})",
         "three floats"},
        {R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","int":1,"bool":true}]}]}]})",
         "more than one kind"},
    };
    for (const Case& c : cases) {
        SaveDatabase db;
        db.Add("Keep", "Keep", "Keep", int32_t{1});
        std::string error;
        EXPECT_FALSE(db.LoadFromText(c.input, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
        EXPECT_TRUE(db.Exists("Keep", "Keep", "Keep"));
    }
}

TEST(SaveDatabase, HandWrittenJsonMayUseWholeNumbersForFloats) {
    SaveDatabase db;
    // The parser stores 100 as an integer, not a floating-point number, so the float reader has to
    // accept both. The dateTime kind is given as a number too, and 1 must come back as Utc.
    ASSERT_TRUE(db.ImportJson(R"({"version": "1.0", "tables": [{"name": "PlayerData", "entries": [{"name": "Player",
        "values": [{"key": "Dollars", "float": 100}, {"key": "When",
        "record": [{"name": "at", "dateTime": {"ticks": 0, "kind": 1}}]}]}]}]})"));
    EXPECT_EQ(*db.Get<float>("PlayerData", "Player", "Dollars"), 100.0f);
    EXPECT_EQ(db.Get<SaveRecord>("PlayerData", "Player", "When")->Find("at")->As<DateTime>()->kind, DateTimeKind::Utc);
}

TEST(RecordFields, MissingFieldsKeepDefaultsAndWrongKindsAreReported) {
    SaveRecord r;
    r.Set("Index", int32_t{2});
    Everything e;
    // Fields absent from the record are no error: the result is still true and the members keep
    // what they held.
    EXPECT_TRUE(FromRecord(r, e));
    EXPECT_EQ(e.Index, 2);
    EXPECT_EQ(e.kind, Kind::First);
    // A field that is present with the wrong kind turns the result false, and its member is left
    // alone.
    r.Set("text", int32_t{3});
    EXPECT_FALSE(FromRecord(r, e));
    EXPECT_EQ(e.text, "");
    // Field order is the declaration order, bases first.
    const SaveRecord full = ToRecord(Sample());
    ASSERT_GE(full.Size(), 3u);
    EXPECT_EQ(full.Fields()[0].name, "Index");
    EXPECT_EQ(full.Fields()[2].name, "kind");
}

} // namespace

namespace {

TEST(SaveDatabase, TextsThatAreNotUtf8KeepTheirBytesThroughJson) {
    // Each pair is two different texts that must stay two: a replacement character for bad
    // bytes, or a mark that is not itself escaped, would make one of them.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"a\xFF", "a\xFE"},
        {"\xFF", "\xEF\xBF\xBD"},        // a bad byte and the replacement character
        {"\xFF", "\xF4\x8F\xBF\xBF"},    // a bad byte and the character that marks it
        {"\xC3", "\xC3\xA9"},            // a cut sequence and the whole one
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // an encoded surrogate
        {"\xF4\x8F\xBC", "\xF4\x8F\xBC\x80"},
    };
    SaveDatabase db;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [a, b] = pairs[i];
        const std::string entry = "E" + std::to_string(i);
        // The entry name carries the pair's index because "\xFF" is the table name in two pairs;
        // with a shared entry the second Add would be refused. Using a and b as keys of one entry
        // means that merging them in the export would lose a value or give a duplicate key on
        // import.
        ASSERT_TRUE(db.Add(a, entry, a, a));
        ASSERT_TRUE(db.Add(a, entry, b, b));
        ASSERT_TRUE(db.Add(b, a, "dict", StringDictionary{{a, b}, {b, a}}));
        SaveRecord record;
        record.Append(a, SaveField(b));
        record.Append(b, SaveField(a));
        ASSERT_TRUE(db.Add(b, b, "record", std::move(record)));
    }
    const std::string json = db.ExportJson();
    // The parser refuses invalid UTF-8, so this fails if raw bytes reach the export unescaped.
    ASSERT_TRUE(nlohmann::json::accept(json)) << "the export is JSON text";
    SaveDatabase back;
    std::string error;
    ASSERT_TRUE(back.ImportJson(json, "1.0", &error)) << error;
    EXPECT_EQ(back, db);
}

TEST(SaveDatabase, AnOversizedSlotFileIsBroken) {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("shopfloor-savedb-huge-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    const std::string valid = FullDatabase().Serialize();
    ASSERT_TRUE(Files::WriteAllText(dir / "save", valid));
    // Extends a valid save with zeros to 3 GiB, which takes little disk space where the file
    // system supports sparse files. The cast matters, since 3 << 30 overflows a 32-bit int.
    fs::resize_file(dir / "save", uintmax_t{3} << 30);
    SaveDatabase db;
    db.Add("Keep", "Keep", "Keep", int32_t{1});
    std::string error;
    EXPECT_FALSE(db.LoadFromFile(dir / "save", &error));
    // The reason has to be the size. A message about a torn file would mean the length check did
    // not come first.
    EXPECT_NE(error.find("is larger than"), std::string::npos) << error;
    EXPECT_TRUE(db.Exists("Keep", "Keep", "Keep"));
    fs::remove_all(dir);
}

} // namespace
