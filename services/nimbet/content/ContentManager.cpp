/*
 * Compares the configured entries with the local cache, starts the downloads that are needed and
 * raises OnContentDownloaded when the last one ends. Process first prunes the cache, then sorts
 * the entries into downloads and metadata refreshes; completions come back through
 * OnAssetDownloadCompleted, which stores the asset and counts down.
 */
#include "services/nimbet/content/ContentManager.h"

#include <algorithm>
#include <utility>

#include "services/nimbet/Logger.h"
#include "services/nimbet/content/ContentDownloader.h"
#include "services/nimbet/content/LocalContent.h"

namespace nimbet::Content {

ContentManager::ContentManager(std::optional<std::vector<Config::ContentEntry>> content)
    : _content(std::move(content)),
      _downloader(std::make_unique<ContentDownloader>()),
      _localContent(std::make_unique<LocalContent>()) {
    OnContentDownloaded.Add(this, &ContentManager::SetReady);
}

ContentManager::~ContentManager() = default;

void ContentManager::Process() {
    _localContent->UpdateAssetsExistance(_content);
    if (!_content) {
        OnContentDownloaded.Raise();
        return;
    }
    std::vector<Config::ContentEntry> toDownload;
    for (const Config::ContentEntry& entry : *_content) {
        const std::vector<ContentAsset>& assets = _localContent->Assets();
        const auto cached =
            std::find_if(assets.begin(), assets.end(), [&](const ContentAsset& a) { return a.Id == entry.Name; });
        // With cached versions file 5 and meta 7, an entry with file 6 is downloaded, while one
        // with file 5 and meta 9 only has its metadata refreshed.
        if (cached == assets.end() || entry.FileTimestamp > cached->FileTimestamp) {
            toDownload.push_back(entry);
        } else if (entry.MetaTimestamp > cached->MetaTimestamp) {
            _localContent->UpdateAssetMetadata(entry);
        }
    }
    if (toDownload.empty()) {
        OnContentDownloaded.Raise();
        return;
    }
    // The full count is set before the loop because a video completes inside DownloadAsset;
    // counting along the way would reach zero too early.
    _assetsToDownloadCount = static_cast<int>(toDownload.size());
    Logger::Info("Downloading " + std::to_string(_assetsToDownloadCount));
    if (_downloadSubscription == 0) {
        _downloadSubscription = _downloader->OnAssetDownloadCompleted.Add(this, &ContentManager::OnAssetDownloadCompleted);
    }
    for (const Config::ContentEntry& entry : toDownload) {
        _downloader->DownloadAsset(entry);
    }
}

void ContentManager::OnAssetDownloadCompleted(const ContentAsset& asset, bool success) {
    // Saved before the countdown, so listeners of the final event find the asset. A failed
    // download counts down too.
    if (success) {
        _localContent->SaveAsset(asset);
    }
    if (_assetsToDownloadCount <= 0) {
        return;
    }
    --_assetsToDownloadCount;
    if (_assetsToDownloadCount == 0) {
        OnContentDownloaded.Raise();
    }
}

bool ContentManager::GetAsset(const std::string& id, ContentAsset& asset) const {
    return _localContent->GetAsset(id, asset);
}

std::vector<ContentAsset> ContentManager::GetAllAssets() const { return _localContent->GetAllAssets(); }

} // namespace nimbet::Content
