/*
 * Holds the host settings of the whole process in one struct behind one mutex; setters replace
 * fields and getters hand out copies, so no caller keeps a reference into the shared state. An
 * empty folder path means that none was set, and the default is worked out at each read. The
 * content root is kept elsewhere, in ContentRoot, and is only passed through here.
 */
#include "engine/platform/Platform.h"

#include "engine/core/ContentRoot.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

struct Settings {
    std::filesystem::path dataDir;
    std::filesystem::path cloudDir;
    bool network = true;
    bool cloudAvailable = true;
    CloudSyncOutcome syncOutcome = CloudSyncOutcome::Success;
    int syncFrames = 1;
    bool interruptAtomicWrites = false;
};

std::mutex& SettingsMutex() {
    static std::mutex m;
    return m;
}

// The caller must hold SettingsMutex for as long as it uses the reference.
Settings& State() {
    static Settings s;
    return s;
}

} // namespace

void Platform::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(SettingsMutex());
    State().dataDir = dir;
}

std::filesystem::path Platform::DataDir() {
    std::lock_guard lock(SettingsMutex());
    return State().dataDir.empty() ? std::filesystem::path("data") : State().dataDir;
}

// An absolute name would replace the data folder rather than be joined to it.
std::filesystem::path Platform::DataPath(const std::filesystem::path& name) { return DataDir() / name; }

void Platform::SetContentDir(const std::filesystem::path& dir) { ContentRoot::Set(dir); }

std::filesystem::path Platform::ContentDir() { return ContentRoot::Get(); }

void Platform::SetNetworkReachable(bool reachable) {
    std::lock_guard lock(SettingsMutex());
    State().network = reachable;
}

bool Platform::IsNetworkReachable() {
    std::lock_guard lock(SettingsMutex());
    return State().network;
}

void Platform::SetCloudDir(const std::filesystem::path& dir) {
    std::lock_guard lock(SettingsMutex());
    State().cloudDir = dir;
}

std::filesystem::path Platform::CloudDir() {
    {
        // The block ends the lock before DataDir is called below, which locks the same
        // non-recursive mutex and would otherwise deadlock.
        std::lock_guard lock(SettingsMutex());
        if (!State().cloudDir.empty()) {
            return State().cloudDir;
        }
    }
    // From the absolute path, so that "." or ".." puts the cloud folder beside the data folder
    // rather than inside it.
    std::error_code ec;
    std::filesystem::path data = std::filesystem::absolute(DataDir(), ec);
    if (ec) {
        data = DataDir();
    }
    data = data.lexically_normal();
    // Normalising can leave a trailing slash and so an empty file name. In /games/shop, a data
    // folder of "." becomes /games/shop/, then /games/shop, and the result is /games/shop-cloud.
    if (!data.has_filename()) {
        data = data.parent_path();
    }
    return data.parent_path() / (data.filename().string() + "-cloud");
}

void Platform::SetCloudAvailable(bool available) {
    std::lock_guard lock(SettingsMutex());
    State().cloudAvailable = available;
}

bool Platform::IsCloudAvailable() {
    std::lock_guard lock(SettingsMutex());
    return State().cloudAvailable;
}

void Platform::SetCloudSyncOutcome(CloudSyncOutcome outcome, int frames) {
    std::lock_guard lock(SettingsMutex());
    State().syncOutcome = outcome;
    // Counts of 0 and -3 are both stored as 1.
    State().syncFrames = frames < 1 ? 1 : frames;
}

CloudSyncOutcome Platform::GetCloudSyncOutcome() {
    std::lock_guard lock(SettingsMutex());
    return State().syncOutcome;
}

int Platform::CloudSyncFrames() {
    std::lock_guard lock(SettingsMutex());
    return State().syncFrames;
}

void Platform::SetInterruptAtomicWrites(bool interrupt) {
    std::lock_guard lock(SettingsMutex());
    State().interruptAtomicWrites = interrupt;
}

bool Platform::InterruptAtomicWrites() {
    std::lock_guard lock(SettingsMutex());
    return State().interruptAtomicWrites;
}

void Platform::Reset() {
    {
        std::lock_guard lock(SettingsMutex());
        State() = Settings{};
    }
    // The content root is not part of Settings, so it needs its own reset.
    ContentRoot::Set({});
}

} // namespace engine
