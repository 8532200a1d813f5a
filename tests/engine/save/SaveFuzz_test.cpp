// Bounded random-input test of the save readers: mutated valid saves (both forms) and random
// bytes, from a fixed seed. Every input must be rejected cleanly or loaded; whatever loads must
// write and read back unchanged.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/save/RecordFields.h"
#include "engine/save/SaveDatabase.h"
#include "tests/support/SaveMutations.h"

using namespace engine;
using namespace shopfloor::testing;

namespace {

struct Line {
    int id = 0;
    int count = 0;
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("id", self.id);
        field("count", self.count);
    }
};

struct Shelf {
    int FurnitureIndex = 0;
    glm::vec3 FurniturePosition{};
    DateTime when;
    std::string pid = "0";
    std::vector<Line> Products;
    template <class Self, class V>
    static void Fields(Self& self, V&& field) {
        field("FurnitureIndex", self.FurnitureIndex);
        field("FurniturePosition", self.FurniturePosition);
        field("when", self.when);
        field("pid", self.pid);
        field("Products", self.Products);
    }
};

SaveDatabase Seed() {
    SaveDatabase db;
    db.Add("PlayerData", "Player", "Dollars", 12.5f);
    db.Add("PlayerData", "Player", "Premium", int32_t{3});
    db.Add("PlayerData", "Player", "ShopOpened", false);
    db.Add("PlayerData", "Player", "LastCloseTime", std::string("638000000000000000"));
    db.Add("PlayerData", "Player", "Licenses", IntList{0, 1, 2});
    db.Add("PlayerData", "Player", "ProductPrices", StringDictionary{{"3", "1.25"}});
    for (int i = 0; i < 3; ++i) {
        Shelf s;
        s.FurnitureIndex = i;
        s.FurniturePosition = {float(i), 0.5f, -1.0f};
        s.Products = {{i, 4}, {i + 1, 2}};
        db.Add("Shelves", "Shelves", "Shelf_" + std::to_string(i), ToRecord(s));
    }
    db.Add("Shelves", "Shelves", "ShelvesNumber", int32_t{3});
    return db;
}

// A database holding something already: a rejected load must leave it exactly as it was.
SaveDatabase Occupied() {
    SaveDatabase db;
    db.Add("Before", "Before", "Kept", int32_t{7});
    return db;
}

// True when the input loaded. A loaded database writes and reads back unchanged in both forms;
// a rejected input says why and leaves the database as it was.
bool ExpectCleanOutcome(const std::string& input) {
    SaveDatabase db = Occupied();
    const std::string before = db.Serialize();
    std::string error;
    if (db.LoadFromText(input, &error)) {
        // Serialized bytes, not ==: a NaN field is never equal to itself.
        const std::string bytes = db.Serialize();
        SaveDatabase again;
        EXPECT_TRUE(again.Deserialize(bytes, &error)) << error;
        EXPECT_EQ(again.Serialize(), bytes);
        SaveDatabase viaJson;
        const std::string json = db.ExportJson();
        EXPECT_TRUE(viaJson.ImportJson(json, "1.0", &error)) << error;
        // As text: a NaN read back from text may carry other bits than the one written.
        EXPECT_EQ(viaJson.ExportJson(), json);
        return true;
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(db.Serialize(), before) << "a rejected load changed the database";
    return false;
}

TEST(SaveFuzz, TheUnmutatedSeedLoadsInBothForms) {
    const SaveDatabase seed = Seed();
    for (const std::string& form : {seed.Serialize(), seed.ExportJson()}) {
        SaveDatabase db = Occupied();
        std::string error;
        ASSERT_TRUE(db.LoadFromText(form, &error)) << error;
        EXPECT_EQ(db.Serialize(), seed.Serialize());
    }
}

TEST(SaveFuzz, MutatedFileFormIsLoadedOrRejected) {
    const std::string valid = Seed().Serialize();
    const std::string payload = valid.substr(20);
    std::mt19937 rng(1234);
    int changed = 0;
    int rejected = 0;
    int loaded = 0;
    for (int i = 0; i < 2500; ++i) {
        // The checksum covers the whole payload and the header is checked field by field, so
        // every byte changed anywhere in a file must be refused.
        const std::string whole = Mutate(valid, rng);
        const bool wholeLoaded = ExpectCleanOutcome(whole);
        if (whole != valid) {
            ++changed;
            rejected += wholeLoaded ? 0 : 1;
        } else {
            EXPECT_TRUE(wholeLoaded);
        }
        loaded += ExpectCleanOutcome(WithHeader(valid, Mutate(payload, rng)));
    }
    EXPECT_GT(changed, 2400);
    EXPECT_EQ(rejected, changed);
    // With a matching header the structure checks decide: both outcomes must be reached, or the
    // mutations test nothing.
    EXPECT_GT(loaded, 25);
    EXPECT_LT(loaded, 2475);
}

TEST(SaveFuzz, MutatedJsonFormIsLoadedOrRejected) {
    const std::string valid = Seed().ExportJson();
    std::mt19937 rng(5678);
    int notJson = 0;
    int notJsonRejected = 0;
    int loaded = 0;
    for (int i = 0; i < 2500; ++i) {
        const std::string input = Mutate(valid, rng);
        const bool ok = ExpectCleanOutcome(input);
        loaded += ok ? 1 : 0;
        // Text that is no JSON document at all can never load.
        if (!nlohmann::json::accept(input)) {
            ++notJson;
            notJsonRejected += ok ? 0 : 1;
        }
    }
    EXPECT_GT(notJson, 1000);
    EXPECT_EQ(notJsonRejected, notJson);
    EXPECT_GT(loaded, 25);
    EXPECT_LT(loaded, 2475);
}

TEST(SaveFuzz, RandomBytesAreRejected) {
    std::mt19937 rng(42);
    int rejected = 0;
    const int inputs = 500;
    for (int i = 0; i < inputs; ++i) {
        std::string s(rng() % 256, '\0');
        for (char& c : s) {
            c = static_cast<char>(rng());
        }
        if (i % 2 == 0 && s.size() >= 4) {
            s.replace(0, 4, "SFSV");
        }
        rejected += ExpectCleanOutcome(s) ? 0 : 1;
    }
    EXPECT_EQ(rejected, inputs);
}

TEST(SaveFuzz, DeepNestingIsRejectedWithoutExhaustingTheStack) {
    // A record nested far past the limit, in both forms.
    std::string json = R"({"version":"1.0","tables":[{"name":"T","entries":[{"name":"E","values":[{"key":"k","record":)";
    const int depth = 5000;
    for (int i = 0; i < depth; ++i) {
        json += R"([{"name":"n","record":)";
    }
    json += "[]";
    for (int i = 0; i < depth; ++i) {
        json += "}]";
    }
    json += "}]}]}]}";
    SaveDatabase db;
    std::string error;
    EXPECT_FALSE(db.ImportJson(json, "1.0", &error));
    EXPECT_NE(error.find("deeply"), std::string::npos) << error;

    // Names "T", "E", "k", "n", then table 0 / entry 1 / key 2 holding a record whose field 3 is a
    // record, and so on (every count and index below 128 is one byte).
    std::string payload = std::string("\x04\x01T\x01" "E\x01k\x01n", 9);
    payload += std::string("\x01\x00\x01\x01\x01\x02\x07", 7);
    for (int i = 0; i < depth; ++i) {
        payload += std::string("\x01\x03\x07", 3);
    }
    payload.push_back('\0');
    EXPECT_FALSE(db.Deserialize(WithHeader(Seed().Serialize(), payload), &error));
    EXPECT_NE(error.find("deeply"), std::string::npos) << error;
}

// Variable-length number as the slot form writes it.
std::string Var(uint64_t v) {
    std::string out;
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
    return out;
}

TEST(SaveFuzz, CountsClaimedPastTheirBytesCostNoMoreMemoryThanTheFileHolds) {
    if (Sanitized) {
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
    }
    // A checksum-valid 8 MB slot: thirty records nested in one another, each claiming four
    // million fields (within the bytes left, so each count alone passes), and zeros after.
    std::string payload = "\x01\x01n";                    // one name, "n"
    payload += Var(1) + Var(0) + Var(1) + Var(0) + Var(1) + Var(0) + "\x07"; // T/E/k: a record
    for (int depth = 0; depth < 30; ++depth) {
        payload += Var(4'000'000) + Var(0) + "\x07";
    }
    payload += Var(4'000'000);
    payload.resize(8'400'000, '\0');
    const std::string slot = WithHeader(Seed().Serialize(), payload);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LimitMemory(uint64_t{1} << 30);
            SaveDatabase db;
            std::string error;
            const bool loaded = db.Deserialize(slot, &error);
            std::exit(!loaded && error.find("unknown field kind") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SaveFuzz, ARecordOfManyFieldsLoadsWithEveryFieldAndRefusesADuplicateName) {
    // 100,000 fields: a load that compares each name with the ones before it takes seconds.
    constexpr int Fields = 100'000;
    SaveRecord wide;
    for (int i = 0; i < Fields; ++i) {
        wide.Append("field_" + std::to_string(i), SaveField(int32_t{i}));
    }
    SaveRecord twice = wide;
    twice.Append("field_7", SaveField(int32_t{0}));
    struct Case {
        const char* name;
        SaveRecord record;
        bool loads;
    };
    const std::vector<Case> cases = {{"distinct names", wide, true}, {"one name twice, at the end", twice, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDatabase db;
        db.Add("T", "E", "wide", c.record);
        for (const std::string& form : {db.Serialize(), db.ExportJson()}) {
            SaveDatabase loaded;
            std::string error;
            // Linear takes a fraction of a second; n squared, minutes (the suite's time limit then
            // stops it). bench/save_database_bench.cpp measures it.
            EXPECT_EQ(loaded.LoadFromText(form, &error), c.loads) << error;
            if (!c.loads) {
                EXPECT_NE(error.find("duplicate field \"field_7\""), std::string::npos) << error;
            } else {
                EXPECT_EQ(loaded.Get<SaveRecord>("T", "E", "wide")->Size(), static_cast<size_t>(Fields));
            }
        }
    }
}

TEST(SaveFuzz, RandomBytesInNamesAndTextsComeBackExactlyFromJson) {
    // Names and texts of any bytes, biased to the ones near the edges of UTF-8.
    std::mt19937 rng(2024);
    static const std::array<unsigned char, 12> edges = {0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC3, 0xE0,
                                                        0xED, 0xEF, 0xF4, 0x8F, 0xFF};
    auto text = [&] {
        std::string s(rng() % 12, '\0');
        for (char& c : s) {
            c = static_cast<char>(rng() % 2 ? edges[rng() % edges.size()] : rng());
        }
        return s;
    };
    for (int i = 0; i < 400; ++i) {
        SaveDatabase db;
        for (int k = 0; k < 8; ++k) {
            db.Add(text(), text(), text(), text());
            db.Add("D", "D", text(), StringDictionary{{text(), text()}, {text(), text()}});
            SaveRecord r;
            r.Set(text(), SaveField(text()));
            r.Set(text(), SaveField(SaveList{SaveField(text())}));
            db.Add("R", "R", text(), std::move(r));
        }
        const std::string json = db.ExportJson();
        SaveDatabase back;
        std::string error;
        ASSERT_TRUE(back.ImportJson(json, "1.0", &error)) << error;
        ASSERT_EQ(back, db);
    }
}

} // namespace
