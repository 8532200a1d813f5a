#pragma once
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace shopfloor::testing {

// A test's own game folders: a fresh data folder and cloud folder under the temporary directory
// and the shipped content. The platform settings go back to their defaults and the folders are
// removed when it goes, even when an assertion ends the test early.
class GameFolders {
public:
    explicit GameFolders(std::string_view tag) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("shopfloor-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        engine::Platform::Reset();
        engine::Platform::SetDataDir(root_ / "data");
        engine::Platform::SetCloudDir(root_ / "cloud");
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
    }
    ~GameFolders() {
        // Writes still queued would land in the folders while they are being removed.
        engine::Files::WaitForWrites();
        engine::Platform::Reset();
        std::filesystem::remove_all(root_);
    }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace shopfloor::testing
