/*
 * Fills the static settings of NimbetEndpoints from a JSON file and builds service addresses from
 * them. Load runs ReadFile once, where the fields are checked one by one, so a bad value is logged
 * and keeps its default while the others still apply; ApplyOverrides then lays the stored
 * overrides on top. Overrides given before Load wait for it, later ones take effect at once. The
 * address builders read the host at the moment of the call, so an address built before Load uses
 * the default host.
 */
#include "services/nimbet/NimbetEndpoints.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/TextResources.h"

namespace nimbet {

namespace {

// Inclusive upper bounds for ReadNumber. They are doubles because the JSON value is compared as
// one; whole numbers of this size are exact in a double.
constexpr double MaxTimeoutSeconds = 300.0;
constexpr double MaxDownloadBytes = 1024.0 * 1024.0 * 1024.0;   // 1 GiB
constexpr double MaxCacheBytes = 4.0 * 1024.0 * 1024.0 * 1024.0; // 4 GiB

// An absent member means no override was given. Empty text is still an override: an empty caFile
// is applied, while an empty contentHost fails IsValidHost and is logged.
struct Overrides {
    std::optional<std::string> contentHost;
    std::optional<std::string> caFile;
};

Overrides& TheOverrides() {
    static Overrides overrides;
    return overrides;
}

bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

// Only logs. The caller must leave the setting unassigned for the message to be true.
void Refuse(const std::string& field, const std::string& why) {
    engine::Log::Error(std::string("nimbet settings: ") + NimbetEndpoints::SettingsPath + ": " + field + " " + why +
                       "; the default is kept");
}

// Letters, digits, dots and hyphens only, so a path, a query or a user name after the scheme is
// refused; the address builders append their own path directly to the host.
bool ValidHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) {
        return false;
    }
    for (char c : name) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can
        // be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            return false;
        }
    }
    return name.front() != '.' && name.front() != '-' && name.back() != '-';
}

void ApplyOverrides() {
    const Overrides& o = TheOverrides();
    if (o.contentHost) {
        // Checked here and not when the override is stored, because the settings file decides
        // whether plain http is allowed.
        if (NimbetEndpoints::IsValidHost(*o.contentHost, NimbetEndpoints::Http.allowPlainHttp)) {
            NimbetEndpoints::ContentHost = *o.contentHost;
        } else {
            engine::Log::Error("nimbet settings: the host '" + *o.contentHost +
                               "' is not https://host[:port] (plain http only where the settings allow it); "
                               "the settings' host is kept");
        }
    }
    if (o.caFile) {
        NimbetEndpoints::Http.caFile = *o.caFile;
    }
}

void ReadHost(const nlohmann::json& doc, const char* field, std::string& out, bool allowPlainHttp) {
    if (!doc.contains(field)) {
        return;
    }
    // The contains test above is required: operator[] on a const JSON object must not be given a
    // missing key.
    const nlohmann::json& v = doc[field];
    if (!v.is_string()) {
        Refuse(field, "is not text");
        return;
    }
    const std::string host = v.get<std::string>();
    // Empty text is accepted without a check and clears the host, which is how a settings file
    // says there is no such service.
    if (!host.empty() && !NimbetEndpoints::IsValidHost(host, allowPlainHttp)) {
        Refuse(field, "'" + host + "' is not https://host[:port]" +
                          (allowPlainHttp ? " or http://host[:port]" : " (plain http is not allowed)"));
        return;
    }
    out = host;
}

// A positive finite number no larger than `max`.
std::optional<double> ReadNumber(const nlohmann::json& doc, const char* field, double max) {
    if (!doc.contains(field)) {
        return std::nullopt;
    }
    const nlohmann::json& v = doc[field];
    if (!v.is_number()) {
        Refuse(field, "is not a number");
        return std::nullopt;
    }
    const double d = v.get<double>();
    // With a maximum of 300, the value 300 passes while 0, -1 and 300.5 are refused.
    if (!std::isfinite(d) || d <= 0.0 || d > max) {
        Refuse(field, "is out of range (above 0, at most " + std::to_string(static_cast<long long>(max)) + ")");
        return std::nullopt;
    }
    return d;
}

std::optional<size_t> ReadByteCount(const nlohmann::json& doc, const char* field, double max) {
    const std::optional<double> d = ReadNumber(doc, field, max);
    if (!d) {
        return std::nullopt;
    }
    // The result is at least 1: ReadNumber lets 0.5 through, but its floor is 0, so it is refused
    // here, as 1.5 is.
    if (*d != std::floor(*d)) {
        Refuse(field, "is not a whole number of bytes");
        return std::nullopt;
    }
    return static_cast<size_t>(*d);
}

void ReadFile() {
    const std::optional<std::string> text = engine::TextResources::Load(NimbetEndpoints::SettingsPath);
    if (!text) {
        engine::Log::Error(std::string("nimbet settings: ") + NimbetEndpoints::SettingsPath +
                           " could not be read; the library runs without its services");
        return;
    }
    // The false argument turns parse exceptions off; a syntax error yields a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error(std::string("nimbet settings: ") + NimbetEndpoints::SettingsPath +
                           " is not a JSON object; every default is kept");
        return;
    }
    // Plain http first: the hosts are checked against it.
    if (doc.contains("allowPlainHttp")) {
        if (doc["allowPlainHttp"].is_boolean()) {
            NimbetEndpoints::Http.allowPlainHttp = doc["allowPlainHttp"].get<bool>();
        } else {
            Refuse("allowPlainHttp", "is not true or false");
        }
    }
    const bool plain = NimbetEndpoints::Http.allowPlainHttp;
    ReadHost(doc, "contentHost", NimbetEndpoints::ContentHost, plain);
    ReadHost(doc, "testHost", NimbetEndpoints::TestHost, plain);
    // The web host is opened in the player's browser: never plain.
    ReadHost(doc, "webHost", NimbetEndpoints::WebHost, false);
    if (doc.contains("caFile")) {
        if (doc["caFile"].is_string()) {
            NimbetEndpoints::Http.caFile = doc["caFile"].get<std::string>();
        } else {
            Refuse("caFile", "is not text");
        }
    }
    if (const auto t = ReadNumber(doc, "timeoutSeconds", MaxTimeoutSeconds)) {
        NimbetEndpoints::Http.timeoutSeconds = *t;
    }
    if (const auto n = ReadByteCount(doc, "maxDownloadBytes", MaxDownloadBytes)) {
        NimbetEndpoints::Http.maxBodyBytes = *n;
    }
    if (const auto n = ReadByteCount(doc, "cacheMaxBytes", MaxCacheBytes)) {
        NimbetEndpoints::CacheMaxBytes = *n;
    }
}

std::string Fill(std::string_view host, std::string_view path) { return std::string(host) + std::string(path); }

} // namespace

bool NimbetEndpoints::IsValidHost(const std::string& host, bool allowPlainHttp) {
    std::string_view rest(host);
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (allowPlainHttp && rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else {
        return false;
    }
    std::string_view name = rest;
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        name = rest.substr(0, colon);
        const std::string_view port = rest.substr(colon + 1);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (port.empty() || ec != std::errc() || ptr != port.data() + port.size() || value < 1 || value > 65535) {
            return false;
        }
    }
    return ValidHostName(name);
}

void NimbetEndpoints::Load() {
    if (Loaded()) {
        return;
    }
    // Set before reading, so a file that fails to load is not tried again until Reset.
    Loaded() = true;
    ReadFile();
    ApplyOverrides();
}

void NimbetEndpoints::OverrideContentHost(const std::string& host) {
    TheOverrides().contentHost = host;
    // Before Load the value is only stored, since ReadFile would otherwise overwrite it.
    if (Loaded()) {
        ApplyOverrides();
    }
}

void NimbetEndpoints::OverrideCaFile(const std::string& file) {
    TheOverrides().caFile = file;
    if (Loaded()) {
        ApplyOverrides();
    }
}

std::string NimbetEndpoints::ConfigUrlTemplate() { return Fill(ContentHost, "/{0}/config.json"); }
std::string NimbetEndpoints::TestServerPathTemplate() { return Fill(TestHost, "/{0}"); }
std::string NimbetEndpoints::ProductionServerPathTemplate() { return Fill(ContentHost, "/{0}"); }
std::string NimbetEndpoints::PrivacyPolicyURL() { return Fill(WebHost, "/privacy_policy"); }

// The values here must match the initialisers in the class, or a reset run would differ from a
// fresh one. The overrides go too, so they have to be given again before the next Load.
void NimbetEndpoints::Reset() {
    ContentHost.clear();
    TestHost.clear();
    WebHost.clear();
    Http = engine::HttpOptions{};
    CacheMaxBytes = 64u << 20;
    TheOverrides() = Overrides{};
    Loaded() = false;
}

} // namespace nimbet
