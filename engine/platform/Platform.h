#pragma once
#include <filesystem>

namespace engine {

// How a cloud synchronisation ends, as the host (or a test) chooses.
enum class CloudSyncOutcome { Success, Failure, Never };

// Host settings of the device services: where the game's private data and its content live,
// whether a network is reachable, and how the cloud key-value store behaves. The executable sets
// them from its command line; tests set them per case. Reset returns to the defaults.
class Platform {
public:
    // The game's private data folder (default: "data" in the working folder).
    static void SetDataDir(const std::filesystem::path& dir);
    static std::filesystem::path DataDir();
    static std::filesystem::path DataPath(const std::filesystem::path& name);

    // The content root that text resources are read from (default: $SHOPFLOOR_CONTENT_DIR, else
    // "content" in the working folder).
    static void SetContentDir(const std::filesystem::path& dir);
    static std::filesystem::path ContentDir();

    // On by default.
    static void SetNetworkReachable(bool reachable);
    static bool IsNetworkReachable();

    // The folder of the cloud key-value store (default: beside the data folder, "<data>-cloud").
    static void SetCloudDir(const std::filesystem::path& dir);
    static std::filesystem::path CloudDir();
    // Whether the store reports itself available (signed in); on by default.
    static void SetCloudAvailable(bool available);
    static bool IsCloudAvailable();
    // Synchronisations end with this outcome after this many frames (at least 1).
    static void SetCloudSyncOutcome(CloudSyncOutcome outcome, int frames = 1);
    static CloudSyncOutcome GetCloudSyncOutcome();
    static int CloudSyncFrames();

    // For tests: atomic writes stop after the temporary file is written and report failure, as
    // if the process had been killed before the rename.
    static void SetInterruptAtomicWrites(bool interrupt);
    static bool InterruptAtomicWrites();

    static void Reset();
};

} // namespace engine
