/*
 * Checks how the record of optional texts read by LoadJson is turned into a typed Configuration.
 * Documents pass through Read first, so these tests cover both steps, and captured log lines show
 * which stage complained. Timestamps are settled first, then networks, and metadata is filled only
 * once those have passed. A bad timestamp or network number rejects the document, while a bad
 * content number costs only part of its entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/nimbet/config/ConfigurationDownloader.h"
#include "services/nimbet/config/ConfigurationParser.h"

namespace nimbet::Config {
namespace {

// The second content entry leaves out its four numbers to show that they become zero, and meta_ts
// is negative to show that the sign is accepted. The unknown field at the end must change nothing
// and log nothing.
constexpr const char* GoodDocument = R"({
  "app_id": "0123456789abcdef0123456789abcdef",
  "config_ts": "1700000000", "adn_ts": "1700000001", "cdn_ts": "4102444800", "meta_ts": "-3",
  "networks": [
    {"network_id": "1", "type_id": "10", "network_iid": "unity_ads", "type_iid": "interstitial", "weight": "0.75"},
    {"network_id": "2", "type_id": "20", "network_iid": "applovin_maxsdk", "type_iid": "video", "weight": "3"}
  ],
  "content": [
    {"name": "crosspromo_a", "type": "video", "file": "a/b.mp4", "validto": "4102444800", "limit": "3",
     "url": "https://example.invalid/a", "metats": "11", "filets": "12"},
    {"name": "crosspromostatic_a", "type": "image", "file": "a/b.png", "url": "u"}
  ],
  "meta": [ {"key": "show_type", "value": "1"}, {"key": "interstitial_delay", "value": "30"} ],
  "unknown_field": {"ignored": [1, 2, 3]}
})";

// A fatal assertion can't be used in a function that returns a value, so a failed read is recorded
// here and the test goes on with an emptied record.
ConfigurationJson Read(const std::string& text) {
    ConfigurationJson record;
    EXPECT_TRUE(ConfigurationDownloader::LoadJson(text, record)) << text;
    return record;
}

// The good document with one network, content or top-level field replaced.
std::string With(const std::string& field, const std::string& value) {
    // The four timestamps are valid, so a test reaches the stage it is about. The value is pasted
    // in as raw JSON, which lets a caller close it and append further fields.
    return R"({"app_id": "k", "config_ts": "1", "adn_ts": "2", "cdn_ts": "3", "meta_ts": "4", )" "\"" + field +
           "\": " + value + "}";
}

TEST(ConfigurationParser, GoodDocumentFillsEveryField) {
    std::shared_ptr<Configuration> c;
    engine::LogCapture log;
    ASSERT_TRUE(ConfigurationParser::Parse(Read(GoodDocument), c));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(c->ApplicationKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(c->ConfigurationTimestamp, 1700000000);
    EXPECT_EQ(c->AdsNetworksTimestamp, 1700000001);
    // Past 2038: seconds are 64-bit.
    EXPECT_EQ(c->ContentTimestamp, int64_t{4102444800});
    EXPECT_EQ(c->MetadataTimestamp, -3);
    // Weights are compared exactly, which works because 0.75 and 3 have exact binary forms. Keep
    // to such values when adding entries.
    const std::vector<AdsNetworkInfo> networks = {{1, 10, "unity_ads", "interstitial", 0.75},
                                                  {2, 20, "applovin_maxsdk", "video", 3.0}};
    EXPECT_EQ(c->AdsNetworks, networks);
    ASSERT_TRUE(c->Content.has_value());
    const std::vector<ContentEntry> content = {
        {"crosspromo_a", ContentType::Video, "a/b.mp4", int64_t{4102444800}, 3, "https://example.invalid/a", 11, 12},
        {"crosspromostatic_a", ContentType::Image, "a/b.png", 0, 0, "u", 0, 0}};
    EXPECT_EQ(*c->Content, content);
    ASSERT_TRUE(c->Metadata.has_value());
    const std::vector<MetadataEntry> meta = {{"show_type", "1"}, {"interstitial_delay", "30"}};
    EXPECT_EQ(*c->Metadata, meta);
}

TEST(ConfigurationParser, ParseReplacesTheConfigurationAtOnce) {
    auto c = std::make_shared<Configuration>();
    // The address is kept for comparison only and must not be read through, since Parse may have
    // released the object.
    const Configuration* before = c.get();
    c->Metadata.emplace(1);
    ConfigurationJson record = Read(With("networks", "[]"));
    record.config_ts.reset();
    engine::LogCapture log;
    EXPECT_FALSE(ConfigurationParser::Parse(record, c));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c.get(), before);
    // A failed parse still leaves a new object with the application key filled in. Callers have to
    // go by the return value, not by whether the pointer is set.
    EXPECT_EQ(c->ApplicationKey, "k");
    EXPECT_FALSE(c->Metadata.has_value());
}

// Any timestamp missing or not a whole 64-bit number in the invariant form rejects the document
// before anything else is filled.
TEST(ConfigurationParser, BadTimestampRejectsTheDocument) {
    const char* names[] = {"config_ts", "adn_ts", "cdn_ts", "meta_ts"};
    // A null pointer stands for leaving the field out. 9223372036854775808 is one more than a
    // signed 64-bit number can hold.
    const char* bad[] = {nullptr, "\"\"", "\"12a\"", "\"1.5\"", "\" 12\"", "\"+12\"", "\"1,000\"",
                         "\"9223372036854775808\"", "\"0x10\""};
    for (const char* name : names) {
        for (const char* value : bad) {
            // The networks and the metadata are valid, so if they are missing from the result the
            // timestamp must be the cause.
            std::string doc = R"({"app_id": "k", "networks": [{"network_id": "1", "type_id": "1", "weight": "1"}],
                "meta": [{"key": "a", "value": "b"}])";
            for (const char* other : names) {
                // Both pointers come from the same array, so comparing addresses is enough to find
                // the field under test. The others get a valid 5.
                if (other != name) {
                    doc += std::string(", \"") + other + "\": \"5\"";
                } else if (value != nullptr) {
                    doc += std::string(", \"") + other + "\": " + value;
                }
            }
            doc += "}";
            SCOPED_TRACE(doc);
            std::shared_ptr<Configuration> c;
            engine::LogCapture log;
            EXPECT_FALSE(ConfigurationParser::Parse(Read(doc), c));
            EXPECT_EQ(log.Count("timestamps parser error: "), 1);
            EXPECT_TRUE(log.Contains(name));
            EXPECT_TRUE(c->AdsNetworks.empty());
            EXPECT_FALSE(c->Content.has_value());
            EXPECT_FALSE(c->Metadata.has_value());
        }
    }
}

// A null value leaves the field out of the entry; `taken` is what Parse should return.
struct NetworkCase {
    const char* field;
    const char* value;
    bool taken;
};

// A network number is read whole, in the invariant culture and within its range; a bad one rejects
// the document with the entries after it left zero and no metadata.
TEST(ConfigurationParser, NetworkNumbers) {
    // The ids take the full signed 32-bit range: -2147483648 and 2147483647 pass, 2147483648 is
    // one too many. A weight may use an exponent but must be finite and not negative, with a point
    // as its decimal sign and no space after it.
    const NetworkCase cases[] = {
        {"weight", "0.5", true},           {"weight", "0,5", false},
        {"weight", "1e3", true},           {"weight", "nan", false},
        {"weight", "inf", false},          {"weight", "-1", false},
        {"weight", "1e999", false},        {"weight", "", false},
        {"weight", nullptr, false},        {"weight", "0.5 ", false},
        {"network_id", "-2147483648", true}, {"network_id", "2147483648", false},
        {"network_id", "1.0", false},      {"network_id", nullptr, false},
        {"type_id", "2147483647", true},   {"type_id", "7x", false},
    };
    for (const NetworkCase& k : cases) {
        std::string bad = R"({"network_iid": "bad", "type_iid": "video")";
        for (const char* f : {"network_id", "type_id", "weight"}) {
            if (std::string(f) != k.field) {
                bad += std::string(", \"") + f + "\": \"2\"";
            } else if (k.value != nullptr) {
                bad += std::string(", \"") + f + "\": \"" + k.value + "\"";
            }
        }
        bad += "}";
        const std::string good = R"({"network_id": "9", "type_id": "9", "network_iid": "n", "type_iid": "t", "weight": "1.5"})";
        // The bad entry sits between two good ones to show what happens before and after it. The
        // value closes the networks array itself and adds a meta array, and With supplies the last
        // brace.
        const std::string doc = With("networks", "[" + good + ", " + bad + ", " + good + "], \"meta\": [{\"key\": \"a\"}]");
        SCOPED_TRACE(doc);
        std::shared_ptr<Configuration> c;
        engine::LogCapture log;
        EXPECT_EQ(ConfigurationParser::Parse(Read(doc), c), k.taken);
        // The list has its full length even when the document is rejected, so the entries after
        // the bad one exist but hold defaults.
        ASSERT_EQ(c->AdsNetworks.size(), 3u);
        EXPECT_EQ(c->AdsNetworks[0], (AdsNetworkInfo{9, 9, "n", "t", 1.5}));
        if (k.taken) {
            EXPECT_EQ(c->AdsNetworks[1].NetworkName, "bad");
            EXPECT_EQ(c->AdsNetworks[2], c->AdsNetworks[0]);
            EXPECT_TRUE(c->Metadata.has_value());
            EXPECT_EQ(log.Count("ads network parser error: "), 0);
        } else {
            EXPECT_EQ(c->AdsNetworks[2], AdsNetworkInfo{});
            EXPECT_FALSE(c->Metadata.has_value());
            EXPECT_EQ(log.Count("ads network parser error: "), 1);
        }
    }
    std::shared_ptr<Configuration> c;
    // Both names are left out here, which does not reject the entry; only the three numbers are
    // required.
    ASSERT_TRUE(ConfigurationParser::Parse(
        Read(With("networks", R"([{"network_id": "1", "type_id": "1", "weight": "0.5"}])")), c));
    EXPECT_EQ(c->AdsNetworks[0].Weight, 0.5);
}

// A bad content number costs that entry its later numbers only; the entry and the ones after it stay.
TEST(ConfigurationParser, ContentNumberErrorsKeepTheEntry) {
    // The numbers are read in the order validto, limit, metats, filets, and the first bad one ends
    // the reading for its entry. Entry a keeps validto 100, fails on limit "x" and so leaves
    // metats and filets at zero, although 5 and 6 are valid.
    const std::string doc = With("content", R"([
        {"name": "a", "type": "gif", "validto": "100", "limit": "x", "metats": "5", "filets": "6"},
        {"name": "b", "type": "image", "validto": "1.5", "limit": "2"},
        {"name": "c", "type": "video", "limit": "2147483648", "filets": "6"},
        {"name": "d", "type": "Video", "filets": "9223372036854775807"},
        {"name": "e", "type": "image", "validto": "", "limit": "4", "metats": "", "filets": "-1"}
    ])");
    std::shared_ptr<Configuration> c;
    engine::LogCapture log;
    ASSERT_TRUE(ConfigurationParser::Parse(Read(doc), c));
    // Entries a, b and c log one error each. The empty texts in e count as zero without an error,
    // unlike an empty document timestamp, which rejects the document.
    EXPECT_EQ(log.Count("content parse error: "), 3);
    const std::vector<ContentEntry> expected = {
        {"a", ContentType::Gif, "", 100, 0, "", 0, 0},
        {"b", ContentType::Image, "", 0, 0, "", 0, 0},
        {"c", ContentType::Video, "", 0, 0, "", 0, 0},
        {"d", ContentType::Unknown, "", 0, 0, "", 0, INT64_MAX},
        {"e", ContentType::Image, "", 0, 4, "", 0, -1},
    };
    ASSERT_TRUE(c->Content.has_value());
    EXPECT_EQ(*c->Content, expected);
}

TEST(ConfigurationParser, ContentTypeIsExact) {
    // Matching minds case and trims nothing. Other text gives Unknown and is no error, so a
    // document with an unfamiliar type still parses.
    const std::pair<const char*, ContentType> cases[] = {
        {"image", ContentType::Image}, {"gif", ContentType::Gif},       {"video", ContentType::Video},
        {"Video", ContentType::Unknown}, {"IMAGE", ContentType::Unknown}, {"", ContentType::Unknown},
        {"video ", ContentType::Unknown}, {"mp4", ContentType::Unknown},
    };
    for (const auto& [text, type] : cases) {
        EXPECT_EQ(ConfigurationParser::ParseContentType(text), type) << text;
    }
}

// Absent networks and meta count as empty; absent content stays absent; duplicate keys keep their order.
TEST(ConfigurationParser, ArraysAbsentEmptyAndDuplicated) {
    struct Case {
        std::string doc;
        size_t networks;
        bool content;
        std::vector<MetadataEntry> meta;
    };
    // The field "x" is not part of the record, so the first case stands for a document without any
    // arrays. In the last case the entry without a key is kept under an empty one.
    const Case cases[] = {
        {With("x", "1"), 0, false, {}},
        {With("content", "[]"), 0, true, {}},
        {With("networks", "null"), 0, false, {}},
        {With("meta", R"([{"key": "k", "value": "1"}, {"key": "k", "value": "2"}, {"value": "3"}])"), 0, false,
         {{"k", "1"}, {"k", "2"}, {"", "3"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.doc);
        std::shared_ptr<Configuration> c;
        ASSERT_TRUE(ConfigurationParser::Parse(Read(k.doc), c));
        EXPECT_EQ(c->AdsNetworks.size(), k.networks);
        EXPECT_EQ(c->Content.has_value(), k.content);
        // Metadata is present here even when the document has none, whereas a rejected document
        // leaves it without a value.
        ASSERT_TRUE(c->Metadata.has_value());
        EXPECT_EQ(*c->Metadata, k.meta);
    }
}

} // namespace
} // namespace nimbet::Config
