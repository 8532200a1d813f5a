#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/save/SaveRecord.h"

namespace engine {

using IntList = std::vector<int32_t>;
using StringDictionary = std::map<std::string, std::string, std::less<>>;

enum class SaveValueKind : uint8_t { Int = 1, Float, Bool, String, IntList, StringDictionary, Record };

// A top-level save value: one of the kinds a table entry holds.
using SaveValue = std::variant<int32_t, float, bool, std::string, IntList, StringDictionary, SaveRecord>;

inline SaveValueKind KindOf(const SaveValue& v) { return static_cast<SaveValueKind>(v.index() + 1); }

namespace detail {
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Items in insertion order with a name index.
template <class T>
class NamedList {
public:
    const std::vector<T>& Items() const { return items_; }
    T* Find(std::string_view name) {
        auto it = index_.find(name);
        return it == index_.end() ? nullptr : &items_[it->second];
    }
    const T* Find(std::string_view name) const { return const_cast<NamedList*>(this)->Find(name); }
    T& Append(T item) {
        index_.emplace(item.name, items_.size());
        items_.push_back(std::move(item));
        return items_.back();
    }
    bool Erase(std::string_view name) {
        auto it = index_.find(name);
        if (it == index_.end()) {
            return false;
        }
        const size_t pos = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (size_t i = pos; i < items_.size(); ++i) {
            index_[items_[i].name] = i;
        }
        return true;
    }
    void Reserve(size_t n) {
        items_.reserve(n);
        index_.reserve(n);
    }
    bool Empty() const { return items_.empty(); }
    friend bool operator==(const NamedList& a, const NamedList& b) { return a.items_ == b.items_; }

private:
    std::vector<T> items_;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
};
} // namespace detail

// The save database: tables of entries of named, typed values, kept in insertion order. Reads
// return the stored object itself (a record changed through the pointer is changed in the
// database). It writes and reads a compact checked file and exports and imports JSON text; every
// load is all or nothing: a broken input leaves the database as it was.
class SaveDatabase {
public:
    struct Value {
        std::string name;
        SaveValue value;
        friend bool operator==(const Value&, const Value&) = default;
    };
    struct Entry {
        std::string name;
        detail::NamedList<Value> values;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Table {
        std::string name;
        detail::NamedList<Entry> entries;
        friend bool operator==(const Table&, const Table&) = default;
    };

    static constexpr const char* JsonVersion = "1.0";

    // The stored value when (table, entry, key) exists, else null.
    const SaveValue* Find(std::string_view table, std::string_view entry, std::string_view key) const;
    SaveValue* Find(std::string_view table, std::string_view entry, std::string_view key);

    // The stored value when it exists and is of kind T, else null.
    template <class T>
    T* Get(std::string_view table, std::string_view entry, std::string_view key) {
        SaveValue* v = Find(table, entry, key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    template <class T>
    const T* Get(std::string_view table, std::string_view entry, std::string_view key) const {
        const SaveValue* v = Find(table, entry, key);
        return v ? std::get_if<T>(v) : nullptr;
    }

    // The stored value of kind T; when it is absent (or of another kind) the given defaults are
    // stored first.
    template <class T>
    T& GetOrCreate(std::string_view table, std::string_view entry, std::string_view key, T defaults = T{}) {
        if (T* existing = Get<T>(table, entry, key)) {
            return *existing;
        }
        SaveValue& slot = Put(table, entry, key, std::move(defaults));
        return std::get<T>(slot);
    }

    // Replaces an existing value; false (and no change) when the table, entry or key is absent.
    bool Set(std::string_view table, std::string_view entry, std::string_view key, SaveValue value);
    // Adds a value, creating the table and the entry when absent; false (and no change) when the
    // key already exists.
    bool Add(std::string_view table, std::string_view entry, std::string_view key, SaveValue value);

    bool Exists(std::string_view table, std::string_view entry, std::string_view key) const;
    bool EntryExists(std::string_view table, std::string_view entry) const;
    bool TableExists(std::string_view table) const;
    // Entry names of a table in insertion order (empty when the table is absent).
    std::vector<std::string> EntryNames(std::string_view table) const;
    // Values of an entry in insertion order, or null when the entry is absent.
    const std::vector<Value>* Values(std::string_view table, std::string_view entry) const;
    void AddTable(std::string_view table);

    bool Remove(std::string_view table, std::string_view entry, std::string_view key);
    bool RemoveEntry(std::string_view table, std::string_view entry);
    void Clear();
    bool Empty() const { return tables_.Empty(); }

    const std::vector<Table>& Tables() const { return tables_.Items(); }

    // The checked file form (binary), and the JSON text form.
    std::string Serialize() const;
    bool Deserialize(std::string_view bytes, std::string* error = nullptr);
    std::string ExportJson() const;
    bool ImportJson(std::string_view text, std::string_view version = JsonVersion, std::string* error = nullptr);

    // Written atomically. Loading takes either form (a slot file or a shipped JSON save).
    bool SaveToFile(const std::filesystem::path& path, std::string* error = nullptr) const;
    bool LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);
    // Either form, told apart by the file header.
    bool LoadFromText(std::string_view bytes, std::string* error = nullptr);

    friend bool operator==(const SaveDatabase& a, const SaveDatabase& b) { return a.tables_ == b.tables_; }

private:
    SaveValue& Put(std::string_view table, std::string_view entry, std::string_view key, SaveValue value);
    Entry* FindEntry(std::string_view table, std::string_view entry);

    detail::NamedList<Table> tables_;
};

} // namespace engine
