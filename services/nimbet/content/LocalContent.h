#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/nimbet/config/Configuration.h"
#include "services/nimbet/content/ContentAsset.h"

namespace nimbet::Content {

// The cached content items, kept in one file in the private data folder and rewritten whole after
// every change. The file is a plain record file of our own (see WriteCacheFile): nothing in it is
// trusted, every length and count is checked against what the file holds, and a file that does
// not read is set aside whole (the next Save replaces it).
class LocalContent {
public:
    // Loads the cache file, when there is one.
    LocalContent();

    // "<data folder>/NimbetData.dat".
    static std::filesystem::path FilePath();

    // The first asset with that id; false (logged) when there is none.
    bool GetAsset(const std::string& id, ContentAsset& asset) const;
    std::vector<ContentAsset> GetAllAssets() const { return _assets; }
    std::vector<ContentAsset>& Assets() { return _assets; }

    // Replaces the first asset with the same id, or appends it, then saves. An asset that would
    // take the file past the cache's bound is not stored (logged).
    void SaveAsset(const ContentAsset& asset);
    // Takes the entry's data into the asset of the same name, keeping its id and bytes; saves.
    void UpdateAssetMetadata(const Config::ContentEntry& entry);
    // Drops what the entries no longer name (everything without entries); saves.
    void UpdateAssetsExistance(const std::optional<std::vector<Config::ContentEntry>>& entries);
    // Writes the whole list; on failure the list in memory stays as it is (logged).
    bool Save();

    // The file's form: "NBTCACHE", the format version and the record count (little-endian 32-bit),
    // then each record's fields in order, texts and bytes with their lengths before them and a
    // presence byte before the bytes.
    static constexpr std::string_view Magic = "NBTCACHE";
    static constexpr uint32_t FormatVersion = 1;
    static std::string WriteCacheFile(const std::vector<ContentAsset>& assets);
    // The list, or none with what was wrong; `foreign` tells a file that is not a cache of this
    // format at all (wrong magic or version) from a damaged one.
    static std::optional<std::vector<ContentAsset>> ReadCacheFile(std::string_view bytes, std::string* why = nullptr,
                                                                 bool* foreign = nullptr);
    // What WriteCacheFile would make of the list, in bytes.
    static size_t FileSize(const std::vector<ContentAsset>& assets);

private:
    void Load();
    bool WithinBound(const std::vector<ContentAsset>& assets, const std::string& id) const;

    std::vector<ContentAsset> _assets;
};

} // namespace nimbet::Content
