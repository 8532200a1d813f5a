/*
 * Copies a configuration entry into a new asset and moves the given bytes into it; passing
 * std::nullopt gives an asset without bytes, which differs from an empty byte list.
 */
#include "services/nimbet/content/ContentAsset.h"

#include <utility>

namespace nimbet::Content {

ContentAsset CreateContentAsset(const Config::ContentEntry& entry, std::optional<std::vector<uint8_t>> data) {
    ContentAsset asset;
    asset.Id = entry.Name;
    asset.Type = entry.Type;
    asset.FilePath = entry.FilePath;
    asset.Bytes = std::move(data);
    asset.FileTimestamp = entry.FileTimestamp;
    asset.MetaTimestamp = entry.MetaTimestamp;
    asset.TargetUrl = entry.Url;
    asset.ShowLimit = entry.Limit;
    asset.ValidTo = entry.ValidTo;
    return asset;
}

} // namespace nimbet::Content
