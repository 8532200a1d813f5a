/*
 * Serves preferences from an in-memory map that mirrors one JSON file. Each public call locks the
 * store, lets Refresh reload the map if the data folder has moved, and only then reads or changes
 * it. A change rewrites the whole file from the map, and that write is queued while the lock is
 * still held.
 */
#include "engine/platform/Preferences.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

using Value = std::variant<int, std::string>;

struct Store {
    std::mutex mutex;
    std::filesystem::path path;
    bool loaded = false;
    // std::less<> lets find take a string_view without building a string for each lookup.
    std::map<std::string, Value, std::less<>> values;
};

Store& TheStore() {
    static Store s;
    return s;
}

// Brings the cache in line with the current data folder. Called with the lock held.
void Refresh(Store& s) {
    const std::filesystem::path path = Platform::DataPath(Preferences::FileName);
    if (s.loaded && path == s.path) {
        return;
    }
    s.path = path;
    // Marked before the read, so a missing or unreadable file counts as loaded and is not tried
    // again on each call.
    s.loaded = true;
    s.values.clear();
    // Left by a write that was cut short; the file itself is the last one completed.
    Files::Delete(Files::TempPathFor(path));
    if (!Files::Exists(path)) {
        return;
    }
    std::string error;
    const std::optional<std::string> text = Files::ReadAllText(path, &error);
    // With exceptions off, broken JSON gives a discarded value, so it and a failed read both end
    // in the branch below.
    const nlohmann::json doc = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
    if (!doc.is_object()) {
        Log::Error("Preferences: " + path.string() + " is unreadable" + (text ? std::string() : " (" + error + ")") +
                   "; starting from empty preferences");
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer()) {
            // A number beyond an int is damage, not a value to wrap into one.
            const bool fits = value.is_number_unsigned()
                                  ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                  : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                        value.get<int64_t>() <= std::numeric_limits<int>::max();
            // 3000000000 is above 2147483647 and is skipped, so its key reads as absent. The next
            // write leaves it out of the file, as it does values that are neither integers nor
            // strings.
            if (fits) {
                s.values[key] = static_cast<int>(value.get<int64_t>());
            }
        } else if (value.is_string()) {
            s.values[key] = value.get<std::string>();
        }
    }
}

void Write(const Store& s) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& entry : s.values) {
        std::visit([&](const auto& v) { doc[entry.first] = v; }, entry.second);
    }
    // Queued in the order of the changes, so the file on the disk always follows the latest one
    // and never lands ahead of a save queued before it.
    Files::QueueAtomicWrite(s.path, doc.dump(1), [](bool ok, const std::string& error) {
        // With the interruption hook on, this runs inside QueueAtomicWrite while the store is
        // still locked, so it must not call Preferences: the mutex is not recursive.
        if (!ok) {
            Log::Error("Preferences: cannot write " + error);
        }
    });
}

template <class T, class D>
T Get(std::string_view key, D defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Refresh(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        return T(defaultValue);
    }
    const T* value = std::get_if<T>(&it->second);
    // If the key holds "80" as a string, GetInt with a default of 5 gives 5; nothing is converted.
    return value ? *value : T(defaultValue);
}

void Put(std::string_view key, Value value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Refresh(s);
    // Replaces a value of the other kind too, so a key can change from string to integer.
    s.values.insert_or_assign(std::string(key), std::move(value));
    Write(s);
}

} // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Refresh(s);
    return s.values.find(key) != s.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Refresh(s);
    auto it = s.values.find(key);
    // An absent key changes nothing, so no write is queued.
    if (it != s.values.end()) {
        s.values.erase(it);
        Write(s);
    }
}

void Preferences::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Refresh(s);
    s.values.clear();
    Write(s);
}

} // namespace engine
