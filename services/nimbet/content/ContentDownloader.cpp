/*
 * Turns requests for content entries into downloads and reports each result through one event.
 * DownloadAsset answers videos and unusable requests before it returns; for the rest it records
 * the entry and its tag, and OnDownloadedData later matches the completion to them. Listeners must
 * therefore be ready for the event during the DownloadAsset call itself.
 */
#include "services/nimbet/content/ContentDownloader.h"

#include <algorithm>
#include <utility>

#include "services/nimbet/Logger.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NimbetDataDownloader.h"

namespace nimbet::Content {

namespace {

// The path goes into an address: whitespace or control characters would let it reach past the
// request line, so such an entry is not fetched.
bool IsFetchablePath(const std::string& path) {
    return !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '\\';
    });
}

} // namespace

ContentDownloader::ContentDownloader() {
    NimbetDataDownloader& source = NimbetDataDownloader::Instance();
    _source.Reset(&source);
    // The lambda holds `this`, so the destructor has to remove it.
    _subscription = source.OnDataDownloadCompleted.Add([this](const DownloadedData& data) { OnDownloadedData(data); });
}

ContentDownloader::~ContentDownloader() {
    // The downloader's object may have gone with its world before us.
    if (NimbetDataDownloader* source = _source.Get()) {
        source->OnDataDownloadCompleted.Remove(_subscription);
    }
}

void ContentDownloader::DownloadAsset(const Config::ContentEntry& entry) {
    if (entry.Type == Config::ContentType::Video) {
        OnAssetDownloadCompleted.Raise(CreateContentAsset(entry, std::nullopt), true);
        return;
    }
    if (!IsFetchablePath(entry.FilePath)) {
        Logger::Error("Couldn't download content " + entry.Name + ": its file path is not usable in an address");
        OnAssetDownloadCompleted.Raise(ContentAsset{}, false);
        return;
    }
    NimbetDataDownloader* source = _source.Get();
    if (!source) {
        Logger::Error("Failed while downloading file");
        OnAssetDownloadCompleted.Raise(ContentAsset{}, false);
        return;
    }
    // Both lists are filled before Download, so a completion raised inside that call is still
    // recognised.
    _downloadingContent.push_back(entry);
    _awaited.push_back(entry.Name);
    source->Download(entry.Name, Nimbet::GetUrlFromFilePath(entry.FilePath));
}

void ContentDownloader::OnDownloadedData(const DownloadedData& data) {
    const auto awaited = std::find(_awaited.begin(), _awaited.end(), data.DataId);
    if (awaited == _awaited.end()) {
        return;
    }
    // One tag is used up per completion, whether it succeeded or failed.
    _awaited.erase(awaited);
    if (!data.Success) {
        Logger::Error("Failed while downloading file");
        OnAssetDownloadCompleted.Raise(ContentAsset{}, false);
        return;
    }
    const size_t count = data.Data ? data.Data->size() : 0;
    Logger::Info("Downloaded " + std::to_string(count) + " bytes");
    // The search always finds an entry: it was stored together with the tag and is never removed.
    const auto entry = std::find_if(_downloadingContent.begin(), _downloadingContent.end(),
                                    [&](const Config::ContentEntry& e) { return e.Name == data.DataId; });
    // A success without data becomes an empty byte list, not an absent one.
    OnAssetDownloadCompleted.Raise(CreateContentAsset(*entry, data.Data.value_or(std::vector<uint8_t>{})), true);
}

} // namespace nimbet::Content
