#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "services/nimbet/config/Configuration.h"
#include "services/nimbet/content/ContentAsset.h"

namespace nimbet {
struct DownloadedData;
class NimbetDataDownloader;
} // namespace nimbet

namespace nimbet::Content {

// Fetches content files through the library's downloader, tagged with the entry's name. The
// downloader's completions are shared by every user, so it acts only on tags it started.
class ContentDownloader {
public:
    ContentDownloader();
    ~ContentDownloader();
    ContentDownloader(const ContentDownloader&) = delete;
    ContentDownloader& operator=(const ContentDownloader&) = delete;

    // The asset (empty on failure) and whether the download succeeded.
    engine::Event<const ContentAsset&, bool> OnAssetDownloadCompleted;

    // Videos are never fetched (they stream from their address): they complete at once, without bytes.
    void DownloadAsset(const Config::ContentEntry& entry);

private:
    void OnDownloadedData(const DownloadedData& data);

    // Every entry whose download was started, in order; a completion takes the first of its name.
    std::vector<Config::ContentEntry> _downloadingContent;
    // The tags still awaited, one per download started, so a stray or repeated completion is ignored.
    std::vector<std::string> _awaited;
    engine::Handle<NimbetDataDownloader> _source;
    engine::Event<const DownloadedData&>::Token _subscription = 0;
};

} // namespace nimbet::Content
