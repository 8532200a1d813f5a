#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {

// The platform's cloud key-value store: keys with string values, kept in a folder of their own
// (Platform::CloudDir), one file per key. Values are written through at once; Synchronize reads the
// folder again and completes on a later frame with the outcome the host chose (success, failure,
// or never), through OnSynchronizeComplete and the optional callback. One store per world.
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

    void LoadFolder();
    void Tick();

    std::map<std::string, std::string, std::less<>> values_;
    std::vector<Pending> pending_;
    World* world_ = nullptr;
    int hook_ = 0;
};

} // namespace engine
