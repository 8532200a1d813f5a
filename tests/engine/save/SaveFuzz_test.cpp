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

using namespace engine;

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

uint32_t Crc32(std::string_view data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

// Gives a mutated payload a matching header, so the structure checks behind the checksum are
// reached too.
std::string WithHeader(const std::string& original, std::string payload) {
    std::string out = original.substr(0, 8);
    const uint64_t length = payload.size();
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>(length >> (8 * i)));
    }
    const uint32_t crc = Crc32(payload);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>(crc >> (8 * i)));
    }
    return out + payload;
}

std::string Mutate(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 6) {
        case 0:
            if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << (rng() % 8)));
            break;
        case 1:
            if (!s.empty()) s[at] = static_cast<char>(rng());
            break;
        case 2: s.insert(at, 1, static_cast<char>(rng())); break;
        case 3:
            if (!s.empty()) s.erase(at, 1 + rng() % 8);
            break;
        case 4: s.resize(at); break;
        case 5: {
            // Interesting numbers in place of four bytes: huge counts, negatives, zero.
            static const std::array<uint32_t, 5> values = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 255u};
            const uint32_t v = values[rng() % values.size()];
            for (int i = 0; i < 4 && at + static_cast<size_t>(i) < s.size(); ++i) {
                s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
            }
            break;
        }
        }
    }
    return s;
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

} // namespace
