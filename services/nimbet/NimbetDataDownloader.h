#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class HttpRequest;
}

namespace nimbet {

struct DownloadedData {
    // The caller's tag of the download.
    std::string DataId;
    // None on failure.
    std::optional<std::vector<uint8_t>> Data;
    bool Success = false;
};

// The library's downloader, on a persistent object "[NimbetDataDownloader]": each download is a
// routine that waits over frames for one HTTP GET and reports it on the main thread. Every
// subscriber hears every completion and keeps the tags it started.
class NimbetDataDownloader : public engine::Behaviour {
public:
    engine::Event<const DownloadedData&> OnDataDownloadCompleted;

    // The downloader, created with its object on first use.
    static NimbetDataDownloader& Instance();

    // One attempt with the library's endpoint settings (time-out, size cap, certificates).
    void Download(const std::string& dataId, const std::string& url);

    // Back to a fresh start (the object, if any, is left to its world).
    static void Reset();

    // One download in flight: its tag and its request (none when the network is not reachable).
    struct Pending {
        std::string dataId;
        std::shared_ptr<engine::HttpRequest> request;
    };

private:
    // The routines carry only a ticket into this list, so nothing they hold needs destroying
    // with their frames.
    std::map<uint64_t, Pending> pending_;
    uint64_t nextTicket_ = 0;

    friend struct DownloaderRoutines;
};

} // namespace nimbet
