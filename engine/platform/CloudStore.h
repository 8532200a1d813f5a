#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

namespace engine {

// The platform's cloud key-value store: keys with string values, kept in a folder of their own
// (Platform::CloudDir), one file per key. Values are written through at once; Synchronize reads the
// folder again and completes on a later frame with the outcome the host chose (success, failure,
// or never), through OnSynchronizeComplete and the optional callback. One store per world. The
// files are written on the writer thread (Files::QueueWrites), in the order the values were set.
class CloudStore : public WorldService {
public:
    CloudStore();
    ~CloudStore() override;

    static CloudStore& Get() { return World::Current().Service<CloudStore>(); }

    void Synchronize(std::function<void(bool)> callback = {});
    bool IsAvailable() const;
    std::string GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    // Produces the value and writes it as a step of the caller's queued batch, so a large value is
    // made off the main thread too; false from `produce` (or an earlier failed step) keeps the old
    // value. Reading the key waits for it.
    using Producer = std::function<bool(std::string& value, std::string* error)>;
    Files::QueuedStep SetStringStep(std::string_view key, Producer produce);
    void Remove(std::string_view key);

    // Success flag of each finished synchronisation.
    Event<bool> OnSynchronizeComplete;

    int PendingSynchronizations() const { return static_cast<int>(pending_.size()); }

private:
    struct Pending {
        int64_t dueFrame;
        bool success;
        std::function<void(bool)> callback;
    };

    struct Produced {
        bool ready = false;
        std::string value;
    };

    void LoadFolder();
    void Tick();
    // Takes in the values the writer thread has produced.
    void Settle() const;

    mutable std::map<std::string, std::string, std::less<>> values_;
    mutable std::map<std::string, std::shared_ptr<Produced>, std::less<>> producing_;
    std::vector<Pending> pending_;
    World* world_ = nullptr;
    int hook_ = 0;
};

} // namespace engine
