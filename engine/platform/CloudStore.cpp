/*
 * Keeps an in-memory map of string values that mirrors a folder with one file per key. Reads are
 * answered from the map, while changes go to both the map and the folder. Values made by a queued
 * step wait in producing_, shared with that step, until Settle moves them into values_; this
 * happens before the map is read or changed. A synchronisation waits in pending_ until the
 * early-update hook finds it due, then reloads the folder if it succeeded and reports the result.
 */
#include "engine/platform/CloudStore.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DueSteps.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

constexpr const char* Extension = ".value";

// Keys become hex file names, so no key can name a path outside the folder.
std::string FileNameOf(std::string_view key) {
    static const char* digits = "0123456789abcdef";
    std::string name;
    // Two digits per byte plus the six characters of the extension: key "ab" becomes "6162.value".
    name.reserve(key.size() * 2 + 6);
    // Unsigned, so bytes from 128 up give a digit index of 8 to 15, not a negative one.
    for (unsigned char c : key) {
        name += digits[c >> 4];
        name += digits[c & 15];
    }
    return name + Extension;
}

// Inverse of FileNameOf. Names it could not have made, such as those with an odd digit count or
// uppercase hex, give nullopt, so two files can't stand for one key. A bare ".value" decodes to
// the empty key.
std::optional<std::string> KeyOf(const std::string& fileName) {
    const std::string_view ext = Extension;
    if (fileName.size() < ext.size() || fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0) {
        return std::nullopt;
    }
    const std::string_view hex(fileName.data(), fileName.size() - ext.size());
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string key;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]);
        const int lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        key += static_cast<char>(hi * 16 + lo);
    }
    return key;
}

} // namespace

CloudStore::CloudStore() : world_(World::CurrentOrNull()) {
    LoadFolder();
    // Only this hook calls Tick, so without a world requested synchronisations stay pending.
    if (world_) {
        hook_ = world_->AddHook(FramePhase::EarlyUpdate, [this] { Tick(); });
    }
}

CloudStore::~CloudStore() {
    if (world_) {
        // The hook holds `this`, so it must not outlive the store.
        world_->RemoveHook(hook_);
    }
}

void CloudStore::Settle() const {
    if (producing_.empty()) {
        return;
    }
    // The queued step fills the shared entries without a lock; they may be read only after this
    // wait.
    Files::WaitForWrites();
    for (auto& [key, produced] : producing_) {
        // An entry whose producer or write failed is not ready and is dropped, leaving the key's
        // old value in place.
        if (produced->ready) {
            values_[key] = std::move(produced->value);
        }
    }
    producing_.clear();
}

void CloudStore::LoadFolder() {
    Settle();
    // The folder is listed as it stands: values still queued must be in it.
    Files::WaitForWrites();
    values_.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(Platform::CloudDir(), ec);
    // A folder that can't be opened leaves the store empty, as the map is already cleared.
    if (ec) {
        return;
    }
    // Deletion waits until the listing is over, because removing files during a directory
    // iteration makes what it visits unspecified.
    std::vector<std::filesystem::path> stale;
    for (const auto& file : it) {
        const std::string name = file.path().filename().string();
        if (name.ends_with(".tmp")) {
            // Left by a write that was cut short: its value never became the key's.
            stale.push_back(file.path());
            continue;
        }
        const std::optional<std::string> key = KeyOf(name);
        if (!key || !file.is_regular_file(ec)) {
            continue;
        }
        std::string error;
        if (std::optional<std::string> value = Files::ReadAllText(file.path(), &error)) {
            values_[*key] = std::move(*value);
        } else {
            Log::Error("CloudStore: value skipped: " + error);
        }
    }
    for (const std::filesystem::path& path : stale) {
        Files::Delete(path);
    }
}

void CloudStore::Synchronize(std::function<void(bool)> callback) {
    const CloudSyncOutcome outcome = Platform::GetCloudSyncOutcome();
    if (outcome == CloudSyncOutcome::Never) {
        // Nothing is queued for this outcome, so neither the callback nor the event fires.
        return;
    }
    // The outcome is fixed at the request, not on completion. Asked for on frame 100 with a delay
    // of 5, it is due on frame 105.
    pending_.push_back(
        {Time::frameCount + Platform::CloudSyncFrames(), outcome == CloudSyncOutcome::Success, std::move(callback)});
}

void CloudStore::Tick() {
    // The loop runs over a local list, so a callback may call Synchronize and append to pending_.
    std::vector<Pending> due = TakeDueSteps(pending_, Time::frameCount);
    for (Pending& p : due) {
        if (p.success) {
            // Reloading comes first so that the callback and listeners see the folder's values. A
            // failure leaves the map as it was.
            LoadFolder();
        }
        if (p.callback) {
            p.callback(p.success);
        }
        OnSynchronizeComplete.Raise(p.success);
    }
}

bool CloudStore::IsAvailable() const { return Platform::IsCloudAvailable(); }

// A missing key and a stored empty value both return an empty string; HasKey tells them apart.
std::string CloudStore::GetString(std::string_view key) const {
    Settle();
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

bool CloudStore::HasKey(std::string_view key) const {
    Settle();
    return values_.find(key) != values_.end();
}

void CloudStore::SetString(std::string_view key, std::string_view value) {
    // Settling first keeps a value produced earlier from overwriting this newer one at a later
    // Settle.
    Settle();
    values_.insert_or_assign(std::string(key), std::string(value));
    // The write gets its own copy, as the caller's view may be gone by the time it runs.
    Files::QueueAtomicWrite(Platform::CloudDir() / FileNameOf(key), std::string(value),
                            [](bool ok, const std::string& error) {
                                if (!ok) {
                                    Log::Error("CloudStore: cannot write " + error);
                                }
                            });
}

// Queue the returned step before the next call that settles: Settle forgets entries that aren't
// ready, so a step run later would change the file but not the map.
Files::QueuedStep CloudStore::SetStringStep(std::string_view key, Producer produce) {
    // Shared by the map and both lambdas, so the step can still run after the store has dropped
    // its entry.
    auto produced = std::make_shared<Produced>();
    producing_.insert_or_assign(std::string(key), produced);
    return Files::AtomicWriteStep(Platform::CloudDir() / FileNameOf(key),
                                  [produced, produce = std::move(produce)](std::string& value, std::string* error) {
                                      if (!produce(value, error)) {
                                          return false;
                                      }
                                      // Kept aside before the write: the step fails only after it.
                                      produced->value = value;
                                      return true;
                                  },
                                  [produced](bool written) { produced->ready = written; });
}

void CloudStore::Remove(std::string_view key) {
    // Without this, a value still waiting in producing_ would bring the key back at the next
    // Settle.
    Settle();
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
    std::string error;
    if (!Files::Delete(Platform::CloudDir() / FileNameOf(key), &error)) {
        Log::Error("CloudStore: cannot delete " + error);
    }
}

} // namespace engine
