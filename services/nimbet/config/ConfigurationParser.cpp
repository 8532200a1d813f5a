/*
 * Reads a document whose fields are optional texts and fills a typed configuration from it, in the
 * order application key, timestamps, networks, content, metadata. Parse drives the helpers. Each
 * number passes through ReadInteger or ReadWeight, which hand back a message instead of logging,
 * so the calling section decides what a bad value costs. Timestamps and networks are strict and
 * stop the parse; content numbers are lenient and only log. Texts other than numbers cannot fail:
 * an absent one becomes an empty string.
 */
#include "services/nimbet/config/ConfigurationParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "services/nimbet/Logger.h"
#include "services/nimbet/WholeNumber.h"

namespace nimbet::Config {

namespace {

// Why a number field could not be read; empty when it was.
using Failure = std::string;

// Builds the start of a message, so a weight of "abc" is reported as: weight 'abc' is not a
// decimal number.
std::string Quoted(std::string_view name, std::string_view text) {
    return std::string(name) + " '" + std::string(text) + "'";
}

// Whole text, invariant culture: "0,5" and " 5" are malformed, out of range is malformed.
template <class T>
Failure ReadInteger(std::string_view name, const std::optional<std::string>& text, T& out) {
    // On failure `out` keeps whatever it held, here and in ReadWeight; ParseContent relies on this
    // for its zero defaults.
    if (!text) {
        return std::string(name) + " is missing";
    }
    bool outOfRange = false;
    const std::optional<T> value = ParseWholeNumber<T>(*text, &outOfRange);
    if (!value) {
        return Quoted(name, *text) + (outOfRange ? " is out of range" : " is not a whole number");
    }
    out = *value;
    return {};
}

// A weight: a finite, non-negative decimal number with a dot.
Failure ReadWeight(std::string_view name, const std::optional<std::string>& text, double& out) {
    if (!text) {
        return std::string(name) + " is missing";
    }
    const char* first = text->data();
    const char* last = first + text->size();
    double value = 0.0;
    // from_chars takes no leading space or plus sign and ignores the locale. It does accept an
    // exponent, so "1e3" reads as 1000.
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        return Quoted(name, *text) + " is out of range";
    }
    // from_chars stops at the first character it can't use, so "1.5kg" gives 1.5 with `end` short
    // of `last`, and "0,5" stops after the 0. It also reads "inf" and "nan" without an error,
    // which is why isfinite is needed.
    if (ec != std::errc{} || end != last || !std::isfinite(value)) {
        return Quoted(name, *text) + " is not a decimal number";
    }
    if (value < 0.0) {
        return Quoted(name, *text) + " is negative";
    }
    out = value;
    return {};
}

std::string TextOf(const std::optional<std::string>& text) {
    return text ? *text : std::string();
}

bool ParseTimestamps(const ConfigurationJson& json, Configuration& c) {
    struct Field {
        const char* name;
        const std::optional<std::string>& text;
        int64_t& value;
    };
    // Each row ties a field name to its source text and its target by reference, so the loop
    // writes straight into the configuration. The first failure ends it, leaving earlier
    // timestamps set.
    const Field fields[] = {
        {"config_ts", json.config_ts, c.ConfigurationTimestamp},
        {"adn_ts", json.adn_ts, c.AdsNetworksTimestamp},
        {"cdn_ts", json.cdn_ts, c.ContentTimestamp},
        {"meta_ts", json.meta_ts, c.MetadataTimestamp},
    };
    for (const Field& f : fields) {
        const Failure failure = ReadInteger(f.name, f.text, f.value);
        if (!failure.empty()) {
            Logger::Error("timestamps parser error: " + failure);
            return false;
        }
    }
    return true;
}

bool ParseNetworks(const ConfigurationJson& json, Configuration& c) {
    // An absent network list counts as an empty one and succeeds.
    const size_t count = json.networks ? json.networks->size() : 0;
    c.AdsNetworks.assign(count, AdsNetworkInfo{});
    for (size_t i = 0; i < count; ++i) {
        const NetworkJson& from = (*json.networks)[i];
        AdsNetworkInfo& to = c.AdsNetworks[i];
        // The chain stops at the first bad number, so only that one is logged. The names are
        // filled after the numbers, so a rejected network has none.
        Failure failure = ReadInteger("network_id", from.network_id, to.Id);
        if (failure.empty()) {
            failure = ReadInteger("type_id", from.type_id, to.TypeId);
        }
        if (failure.empty()) {
            failure = ReadWeight("weight", from.weight, to.Weight);
        }
        if (!failure.empty()) {
            Logger::Error("ads network parser error: " + failure);
            return false;
        }
        to.NetworkName = TextOf(from.network_iid);
        to.TypeName = TextOf(from.type_iid);
    }
    return true;
}

// A bad number costs the entry its later numbers only; the entry stays.
void ParseContent(const std::vector<ContentJson>& content, Configuration& c) {
    // emplace makes the list present even when it has no items; Parse skips this call when the
    // document has no content, which leaves the two cases distinct.
    std::vector<ContentEntry>& entries = c.Content.emplace(content.size());
    for (size_t i = 0; i < content.size(); ++i) {
        const ContentJson& from = content[i];
        ContentEntry& to = entries[i];
        to.Name = TextOf(from.name);
        to.Type = ConfigurationParser::ParseContentType(TextOf(from.type));
        to.FilePath = TextOf(from.file);
        to.Url = TextOf(from.url);
        to.ValidTo = 0;
        to.Limit = 0;
        to.MetaTimestamp = 0;
        to.FileTimestamp = 0;
        // The optional numbers: an empty text is no number given, as a missing field is.
        const auto given = [](const std::optional<std::string>& text) { return text && !text->empty(); };
        // The order of the checks decides what is lost: with a bad "limit", ValidTo is kept, while
        // Limit, MetaTimestamp and FileTimestamp stay 0.
        Failure failure;
        if (given(from.validto)) {
            failure = ReadInteger("validto", from.validto, to.ValidTo);
        }
        if (failure.empty() && given(from.limit)) {
            failure = ReadInteger("limit", from.limit, to.Limit);
        }
        if (failure.empty() && given(from.metats)) {
            failure = ReadInteger("metats", from.metats, to.MetaTimestamp);
        }
        if (failure.empty() && given(from.filets)) {
            failure = ReadInteger("filets", from.filets, to.FileTimestamp);
        }
        if (!failure.empty()) {
            Logger::Error("content parse error: " + failure);
        }
    }
}

} // namespace

bool ConfigurationParser::Parse(const ConfigurationJson& json, std::shared_ptr<Configuration>& configuration) {
    configuration = std::make_shared<Configuration>();
    Configuration& c = *configuration;
    c.ApplicationKey = TextOf(json.app_id);
    // Networks are not read once a timestamp has failed. A false result still leaves a partly
    // filled configuration in the caller's pointer.
    if (!ParseTimestamps(json, c) || !ParseNetworks(json, c)) {
        return false;
    }
    if (json.content) {
        ParseContent(*json.content, c);
    }
    // Unlike content, metadata is present after a successful parse even if the document has none.
    // Repeated keys are kept as separate entries, in document order.
    std::vector<MetadataEntry>& meta = c.Metadata.emplace();
    if (json.meta) {
        meta.reserve(json.meta->size());
        for (const MetaJson& m : *json.meta) {
            meta.push_back(MetadataEntry{TextOf(m.key), TextOf(m.value)});
        }
    }
    return true;
}

// The match is exact and case-sensitive: "gif" gives Gif, while "GIF" or a missing type gives
// Unknown, which is not an error.
ContentType ConfigurationParser::ParseContentType(const std::string& text) {
    if (text == "image") {
        return ContentType::Image;
    }
    if (text == "gif") {
        return ContentType::Gif;
    }
    if (text == "video") {
        return ContentType::Video;
    }
    return ContentType::Unknown;
}

} // namespace nimbet::Config
