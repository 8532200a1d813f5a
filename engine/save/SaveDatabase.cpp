/*
 * Finds, stores and removes values through three nested named lists (table, entry, key) and moves
 * the whole database to and from a file. A lookup goes down one level at a time and gives null at
 * the first missing name; Put creates the missing levels instead. Pointers and references handed
 * out point into vectors, so adding or removing items can invalidate them. Loading picks the JSON
 * or the binary reader by the first significant character.
 */
#include "engine/save/SaveDatabase.h"

#include "engine/platform/Files.h"

namespace engine {

SaveDatabase::Entry* SaveDatabase::FindEntry(std::string_view table, std::string_view entry) {
    Table* t = tables_.Find(table);
    return t ? t->entries.Find(entry) : nullptr;
}

const SaveValue* SaveDatabase::Find(std::string_view table, std::string_view entry, std::string_view key) const {
    // The non-const overload only reads, so casting const away here changes nothing.
    return const_cast<SaveDatabase*>(this)->Find(table, entry, key);
}

SaveValue* SaveDatabase::Find(std::string_view table, std::string_view entry, std::string_view key) {
    Entry* e = FindEntry(table, entry);
    if (!e) {
        return nullptr;
    }
    Value* v = e->values.Find(key);
    return v ? &v->value : nullptr;
}

// An existing value is overwritten even by one of another kind, which is how GetOrCreate replaces
// a value of the wrong kind. Otherwise the levels are found or created from the top down, each
// from the pointer just obtained, since an append may move a list's items.
SaveValue& SaveDatabase::Put(std::string_view table, std::string_view entry, std::string_view key, SaveValue value) {
    if (SaveValue* existing = Find(table, entry, key)) {
        *existing = std::move(value);
        return *existing;
    }
    Table* t = tables_.Find(table);
    if (!t) {
        t = &tables_.Append(Table{std::string(table), {}});
    }
    Entry* e = t->entries.Find(entry);
    if (!e) {
        e = &t->entries.Append(Entry{std::string(entry), {}});
    }
    return e->values.Append(Value{std::string(key), std::move(value)}).value;
}

bool SaveDatabase::Set(std::string_view table, std::string_view entry, std::string_view key, SaveValue value) {
    SaveValue* existing = Find(table, entry, key);
    if (!existing) {
        return false;
    }
    *existing = std::move(value);
    return true;
}

bool SaveDatabase::Add(std::string_view table, std::string_view entry, std::string_view key, SaveValue value) {
    if (Exists(table, entry, key)) {
        return false;
    }
    Put(table, entry, key, std::move(value));
    return true;
}

bool SaveDatabase::Exists(std::string_view table, std::string_view entry, std::string_view key) const {
    return Find(table, entry, key) != nullptr;
}

bool SaveDatabase::EntryExists(std::string_view table, std::string_view entry) const {
    return const_cast<SaveDatabase*>(this)->FindEntry(table, entry) != nullptr;
}

bool SaveDatabase::TableExists(std::string_view table) const { return tables_.Find(table) != nullptr; }

std::vector<std::string> SaveDatabase::EntryNames(std::string_view table) const {
    std::vector<std::string> names;
    if (const Table* t = tables_.Find(table)) {
        for (const Entry& e : t->entries.Items()) {
            names.push_back(e.name);
        }
    }
    return names;
}

const std::vector<SaveDatabase::Value>* SaveDatabase::Values(std::string_view table, std::string_view entry) const {
    const Entry* e = const_cast<SaveDatabase*>(this)->FindEntry(table, entry);
    return e ? &e->values.Items() : nullptr;
}

void SaveDatabase::AddTable(std::string_view table) {
    if (!tables_.Find(table)) {
        tables_.Append(Table{std::string(table), {}});
    }
}

// Removing an entry's last key leaves the entry and its table in place, so EntryExists still
// answers true.
bool SaveDatabase::Remove(std::string_view table, std::string_view entry, std::string_view key) {
    Entry* e = FindEntry(table, entry);
    return e && e->values.Erase(key);
}

bool SaveDatabase::RemoveEntry(std::string_view table, std::string_view entry) {
    Table* t = tables_.Find(table);
    return t && t->entries.Erase(entry);
}

void SaveDatabase::Clear() { tables_ = {}; }

bool SaveDatabase::SaveToFile(const std::filesystem::path& path, std::string* error) const {
    return Files::WriteAtomic(path, Serialize(), error);
}

bool SaveDatabase::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    const std::optional<std::string> bytes = Files::ReadAllText(path, error);
    // A failed read ends here, before anything in the database changes.
    return bytes && LoadFromText(*bytes, error);
}

bool SaveDatabase::LoadFromText(std::string_view bytes, std::string* error) {
    // This view serves only to tell the forms apart; the chosen reader gets the bytes whole, byte
    // order mark included.
    std::string_view rest = bytes;
    if (rest.starts_with("\xEF\xBB\xBF")) {
        rest.remove_prefix(3);
    }
    const size_t first = rest.find_first_not_of(" \t\r\n");
    // A binary file starts with S, so it never takes the JSON branch. Empty or blank input has no
    // first character and goes to Deserialize, which refuses it.
    if (first != std::string_view::npos && rest[first] == '{') {
        return ImportJson(bytes, JsonVersion, error);
    }
    return Deserialize(bytes, error);
}

} // namespace engine
