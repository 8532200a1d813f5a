#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/nimbet/config/Configuration.h"

namespace nimbet::Content {

// One cached content item, fields in the order they are stored.
struct ContentAsset {
    std::string Id;
    Config::ContentType Type = Config::ContentType::Unknown;
    std::string FilePath;
    // None for videos, which are never downloaded.
    std::optional<std::vector<uint8_t>> Bytes;
    int64_t FileTimestamp = 0;
    int64_t MetaTimestamp = 0;
    std::string TargetUrl;
    int ShowLimit = 0;
    int64_t ValidTo = 0;
    bool operator==(const ContentAsset&) const = default;
};

// The asset of an entry with the downloaded bytes, field by field.
ContentAsset CreateContentAsset(const Config::ContentEntry& entry, std::optional<std::vector<uint8_t>> data);

} // namespace nimbet::Content
