/*
 * Runs downloads as coroutines and announces each result through one event. Download files the
 * request under a fresh ticket and starts a routine; the routine waits until that request is done,
 * and Report then takes the entry out of the list and raises OnDataDownloadCompleted with the
 * caller's tag. An unreachable network takes the same path with an empty request, so the caller
 * hears of that failure through the event too.
 */
#include "services/nimbet/NimbetDataDownloader.h"

#include <memory>
#include <utility>

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/net/HttpRequest.h"
#include "engine/platform/Platform.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/NimbetEndpoints.h"

namespace nimbet {

namespace {

const auto reg = engine::RegisterComponent<NimbetDataDownloader>("NimbetDataDownloader");

engine::Handle<NimbetDataDownloader>& TheInstance() {
    static engine::Handle<NimbetDataDownloader> instance;
    return instance;
}

} // namespace

struct DownloaderRoutines {
    static void Report(NimbetDataDownloader& downloader, uint64_t ticket) {
        const auto found = downloader.pending_.find(ticket);
        if (found == downloader.pending_.end()) {
            return;
        }
        const NimbetDataDownloader::Pending pending = std::move(found->second);
        // Erased before the event is raised, so a subscriber that starts another download no
        // longer finds this one in the list, and a ticket is reported once at most.
        downloader.pending_.erase(found);
        if (pending.request && pending.request->Result().success) {
            downloader.OnDataDownloadCompleted.Raise(DownloadedData{pending.dataId, pending.request->Result().body, true});
            return;
        }
        const std::string error = pending.request ? pending.request->Result().error : "the network is not reachable";
        Logger::Error("error occurred while downloading: " + error);
        downloader.OnDataDownloadCompleted.Raise(DownloadedData{pending.dataId, std::nullopt, false});
    }

    // Waits frame by frame; without a request (no network) it reports on the next frame.
    static engine::Routine Wait(NimbetDataDownloader* downloader, uint64_t ticket) {
        co_await engine::WaitUntil([downloader, ticket] {
            const auto found = downloader->pending_.find(ticket);
            return found == downloader->pending_.end() || !found->second.request ||
                   found->second.request->IsDone();
        });
        Report(*downloader, ticket);
    }
};

NimbetDataDownloader& NimbetDataDownloader::Instance() {
    engine::Handle<NimbetDataDownloader>& instance = TheInstance();
    if (!instance) {
        engine::GameObject* object = engine::World::Current().CreateGameObject("[NimbetDataDownloader]");
        object->DontDestroyOnLoad();
        instance = object->AddComponent<NimbetDataDownloader>();
    }
    return *instance;
}

void NimbetDataDownloader::Download(const std::string& dataId, const std::string& url) {
    Logger::Info("Downloading from: " + url);
    // Keyed by ticket rather than dataId, so two downloads with the same tag can be in flight
    // together.
    const uint64_t ticket = nextTicket_++;
    Pending& pending = pending_[ticket];
    pending.dataId = dataId;
    if (engine::Platform::IsNetworkReachable()) {
        pending.request = engine::HttpRequest::Get(url, NimbetEndpoints::Http);
    }
    // Started last: the routine looks its ticket up in pending_, and without an entry it would end
    // without reporting.
    StartCoroutine(DownloaderRoutines::Wait(this, ticket));
}

// Only the handle is cleared, so the next Instance() makes a new object. The event belongs to the
// component, so subscribers of the old one must subscribe again.
void NimbetDataDownloader::Reset() { TheInstance().Reset(); }

} // namespace nimbet
