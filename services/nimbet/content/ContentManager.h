#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "services/nimbet/config/Configuration.h"
#include "services/nimbet/content/ContentAsset.h"

namespace nimbet::Content {

class ContentDownloader;
class LocalContent;

// Keeps the local cache in step with the configuration's content entries: drops what is no
// longer listed, downloads what is new or has a newer file, refreshes the data of the rest, and
// says when every download has ended.
class ContentManager {
public:
    explicit ContentManager(std::optional<std::vector<Config::ContentEntry>> content);
    ~ContentManager();
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    engine::Event<> OnContentDownloaded;
    bool IsReady = false;

    void Process();
    bool GetAsset(const std::string& id, ContentAsset& asset) const;
    std::vector<ContentAsset> GetAllAssets() const;

    LocalContent& Local() { return *_localContent; }

private:
    void OnAssetDownloadCompleted(const ContentAsset& asset, bool success);
    void SetReady() { IsReady = true; }

    std::optional<std::vector<Config::ContentEntry>> _content;
    std::unique_ptr<ContentDownloader> _downloader;
    std::unique_ptr<LocalContent> _localContent;
    int _assetsToDownloadCount = 0;
    // Process subscribes once, however often it runs.
    engine::Event<const ContentAsset&, bool>::Token _downloadSubscription = 0;
};

} // namespace nimbet::Content
