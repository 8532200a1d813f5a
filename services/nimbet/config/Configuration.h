#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nimbet::Config {

enum class ContentType { Unknown = 0, Image = 1, Gif = 2, Video = 3 };

// One ad network of one ad type, with its weight in the mediation.
struct AdsNetworkInfo {
    int Id = 0;
    int TypeId = 0;
    std::string NetworkName;
    std::string TypeName;
    double Weight = 0.0;
    bool operator==(const AdsNetworkInfo&) const = default;
};

// A file the library keeps in its local cache.
struct ContentEntry {
    std::string Name;
    ContentType Type = ContentType::Unknown;
    std::string FilePath;
    // Unix seconds; 0: no end.
    int64_t ValidTo = 0;
    int Limit = 0;
    std::string Url;
    int64_t MetaTimestamp = 0;
    int64_t FileTimestamp = 0;
    bool operator==(const ContentEntry&) const = default;
};

struct MetadataEntry {
    std::string Key;
    std::string Value;
    bool operator==(const MetadataEntry&) const = default;
};

// The remote configuration of this run, as the parser filled it. Content and Metadata are absent
// when the document had no such array (or the parser stopped before them).
class Configuration {
public:
    std::string ApplicationKey;
    int64_t ConfigurationTimestamp = 0;
    int64_t AdsNetworksTimestamp = 0;
    int64_t ContentTimestamp = 0;
    int64_t MetadataTimestamp = 0;
    std::vector<AdsNetworkInfo> AdsNetworks;
    std::optional<std::vector<ContentEntry>> Content;
    std::optional<std::vector<MetadataEntry>> Metadata;
};

// The document as read, before any number is parsed: every value is text. A field missing from
// the document is absent here.
struct NetworkJson {
    std::optional<std::string> network_id, type_id, network_iid, type_iid, weight;
};
struct ContentJson {
    std::optional<std::string> name, type, file, validto, limit, url, metats, filets;
};
struct MetaJson {
    std::optional<std::string> key, value;
};
struct ConfigurationJson {
    std::optional<std::string> app_id, config_ts, adn_ts, cdn_ts, meta_ts;
    std::optional<std::vector<NetworkJson>> networks;
    std::optional<std::vector<ContentJson>> content;
    std::optional<std::vector<MetaJson>> meta;
};

// What the downloader hands the facade. Text is the document the record was read from, and
// FreshDownload tells whether it came from the network (so the facade backs it up once it parsed)
// or from the backup.
struct DownloadConfigResult {
    bool Success = false;
    nimbet::Config::ConfigurationJson ConfigurationJson;
    std::string Text;
    bool FreshDownload = false;
};

} // namespace nimbet::Config
