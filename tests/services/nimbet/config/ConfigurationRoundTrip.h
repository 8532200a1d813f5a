/*
 * Examine takes a text through the reader, its own re-serialised form, the parser and a rebuilt
 * document, and stops at the first rule that does not hold. DocumentOf and its text helpers turn a
 * parsed configuration back into the record of strings that the reader fills, and
 * SameConfiguration compares the two parses. The result pairs how far the text got with a message,
 * so a caller has to look at the message before it counts the outcome.
 */
#pragma once
// Shared by the random-input test and the fuzz target: what must hold for any text read and
// parsed as a configuration, down to a parsed configuration written back out reading the same.
#include <charconv>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "services/nimbet/config/Configuration.h"
#include "services/nimbet/config/ConfigurationDownloader.h"
#include "services/nimbet/config/ConfigurationParser.h"

namespace nimbet::Config::testing {

// Valid documents to start from: a full one, a minimal one, and one with bad content numbers
// (which the parser takes, keeping the entries).
inline const char* const SeedDocuments[] = {
    R"({"app_id": "0123456789abcdef0123456789abcdef", "config_ts": "1700000000", "adn_ts": "1", "cdn_ts": "2",
        "meta_ts": "3", "networks": [{"network_id": "1", "type_id": "1", "network_iid": "unity_ads",
        "type_iid": "interstitial", "weight": "0.75"}, {"network_id": "2", "type_id": "2",
        "network_iid": "applovin_maxsdk", "type_iid": "video", "weight": "2"}], "content": [{"name":
        "crosspromo_a", "type": "video", "file": "a.mp4", "validto": "4102444800", "limit": "3", "url":
        "https://example.invalid", "metats": "1", "filets": "2"}], "meta": [{"key": "show_type", "value": "2"},
        {"key": "interstitial_delay", "value": "30"}]})",
    R"({"app_id": "k", "config_ts": "1", "adn_ts": "2", "cdn_ts": "3", "meta_ts": "4"})",
    R"({"app_id": "k", "config_ts": "1", "adn_ts": "2", "cdn_ts": "3", "meta_ts": "4", "content": [{"name": "a",
        "type": "gif", "validto": "1.5", "limit": "2"}, {"name": "b", "type": "Video"}], "meta": []})",
};

template <class T>
std::string NumberText(T value) {
    // to_chars writes no terminator, so the string ends at result.ptr. For a floating-point value
    // it gives the shortest text that reads back as the same number, whatever the locale: 0.75
    // gives "0.75" and 2.0 gives "2". The exact comparison of weights in SameConfiguration depends
    // on that.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline std::string TypeText(ContentType type) {
    switch (type) {
    case ContentType::Image:
        return "image";
    case ContentType::Gif:
        return "gif";
    case ContentType::Video:
        return "video";
    case ContentType::Unknown:
        return "unknown";
    }
    // Reached when the value matches none of the cases. With no default label, a compiler can warn
    // about an enumerator added without a case.
    return "unknown";
}

// The document of a parsed configuration, as far as the configuration tells.
inline ConfigurationJson DocumentOf(const Configuration& c) {
    ConfigurationJson j;
    j.app_id = c.ApplicationKey;
    j.config_ts = NumberText(c.ConfigurationTimestamp);
    j.adn_ts = NumberText(c.AdsNetworksTimestamp);
    j.cdn_ts = NumberText(c.ContentTimestamp);
    j.meta_ts = NumberText(c.MetadataTimestamp);
    // Set even for an empty list: the configuration holds the networks as a plain list and cannot
    // tell absent from empty, while content and meta stay unset when absent.
    auto& networks = j.networks.emplace();
    for (const auto& n : c.AdsNetworks) {
        networks.push_back({NumberText(n.Id), NumberText(n.TypeId), n.NetworkName, n.TypeName, NumberText(n.Weight)});
    }
    if (c.Content) {
        auto& content = j.content.emplace();
        for (const auto& e : *c.Content) {
            content.push_back({e.Name, TypeText(e.Type), e.FilePath, NumberText(e.ValidTo), NumberText(e.Limit), e.Url,
                               NumberText(e.MetaTimestamp), NumberText(e.FileTimestamp)});
        }
    }
    if (c.Metadata) {
        auto& meta = j.meta.emplace();
        for (const auto& m : *c.Metadata) {
            meta.push_back({m.Key, m.Value});
        }
    }
    return j;
}

// A field added to Configuration has to be added here and in DocumentOf, or its loss on the way
// goes unnoticed.
inline bool SameConfiguration(const Configuration& a, const Configuration& b) {
    return a.ApplicationKey == b.ApplicationKey && a.ConfigurationTimestamp == b.ConfigurationTimestamp &&
           a.AdsNetworksTimestamp == b.AdsNetworksTimestamp && a.ContentTimestamp == b.ContentTimestamp &&
           a.MetadataTimestamp == b.MetadataTimestamp && a.AdsNetworks == b.AdsNetworks && a.Content == b.Content &&
           a.Metadata == b.Metadata;
}

// The random-input test casts these to indexes into three counters, so their order and number
// matter there.
enum class Outcome { NotRead, NotParsed, Taken };

struct Examination {
    Outcome outcome = Outcome::NotRead;
    // The first rule the text broke; null when every rule held.
    const char* broken = nullptr;
};

inline Examination Examine(const std::string& input) {
    Examination e;
    // Returns a copy of e with the rule noted; the outcome stays at the stage reached so far.
    auto fail = [&e](const char* what) {
        e.broken = what;
        return e;
    };
    ConfigurationJson record;
    // Planted so that a refusal that leaves the record untouched can be told from one that clears
    // it.
    record.app_id = "stale";
    if (!ConfigurationDownloader::LoadJson(input, record)) {
        if (record.app_id || record.networks || record.content || record.meta) {
            return fail("a refused text leaves an empty record");
        }
        return e;
    }
    // This works one way: LoadJson may refuse well-formed JSON, but may not take a text that
    // accept rejects.
    if (!nlohmann::json::accept(input)) {
        return fail("text that is no JSON document is refused");
    }
    const std::string indented = ConfigurationDownloader::ToIndentedJson(record);
    ConfigurationJson reread;
    if (!ConfigurationDownloader::LoadJson(indented, reread) || ConfigurationDownloader::ToIndentedJson(reread) != indented) {
        return fail("the record's own text reads back unchanged");
    }
    std::shared_ptr<Configuration> parsed;
    const bool taken = ConfigurationParser::Parse(record, parsed);
    // Checked before the split on taken, because the parser has to leave an object even when it
    // refuses; the lines below dereference it. A missing app_id counts as an empty key.
    if (!parsed || parsed->ApplicationKey != record.app_id.value_or("")) {
        return fail("the parser always leaves a configuration holding the key");
    }
    if (!taken) {
        e.outcome = Outcome::NotParsed;
        return parsed->Metadata ? fail("a refused document sets no metadata") : e;
    }
    e.outcome = Outcome::Taken;
    if (!parsed->Metadata) {
        return fail("a taken document has metadata, empty or not");
    }
    for (const auto& n : parsed->AdsNetworks) {
        // Comparisons with NaN are false, so the negated form catches it, where "below 0 or above
        // max" would let it pass. Infinity fails the upper limit.
        if (!(n.Weight >= 0.0 && n.Weight <= std::numeric_limits<double>::max())) {
            return fail("a weight is finite and not negative");
        }
    }
    ConfigurationJson again;
    std::shared_ptr<Configuration> second;
    // The order matters: second is dereferenced only after Parse has returned true.
    if (!ConfigurationDownloader::LoadJson(ConfigurationDownloader::ToIndentedJson(DocumentOf(*parsed)), again) ||
        !ConfigurationParser::Parse(again, second) || !SameConfiguration(*parsed, *second)) {
        return fail("a parsed configuration written out reads and parses back the same");
    }
    return e;
}

} // namespace nimbet::Config::testing
