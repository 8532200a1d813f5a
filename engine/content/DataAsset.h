#pragma once
#include <string>

namespace engine {

// The base of typed records authored as files of their own (the catalogue's products,
// furniture, ...). Loaded once per path by Resources and shared by every reference to it;
// register a subclass with RegisterDataAsset. A file reads:
//   { "asset": "ProductData", "price": 2.5, "icon": "sprites/apple.png" }
class DataAsset {
public:
    DataAsset() = default;
    virtual ~DataAsset() = default;
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;

    // The content path it was loaded from.
    const std::string& AssetPath() const { return path_; }

private:
    friend class Resources;
    std::string path_;
};

} // namespace engine
