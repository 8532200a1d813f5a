/*
 * Turns CSV text into a table that maps each key to one text per accepted locale column, and
 * answers lookups with a fallback. FromCsv does the parsing and the checks, while Load reads the
 * file and hands its text over. Unusable columns and rows are dropped, but a missing key header
 * rejects the whole table. Lookups return pointers into the table's own storage, so a result must
 * not outlive the table.
 */
#include "engine/localization/StringTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/localization/Csv.h"

namespace engine {
namespace {

std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {};
    }
    const size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

} // namespace

std::optional<StringTable> StringTable::FromCsv(std::string name, std::string_view text, std::string_view sourceName) {
    const std::string src(sourceName);
    CsvDocument doc = ParseCsv(text);
    // A parse error does not end the load: the rows read before it still build a table if a good
    // header is among them.
    if (!doc.error.empty()) {
        Log::Error("Localization: " + src + " line " + std::to_string(doc.errorLine) + ": " + doc.error +
                   "; the rows from there on are ignored");
    }
    if (doc.malformedCount > 0) {
        Log::Warning("Localization: " + src + " line " + std::to_string(doc.malformedLine) + " column " +
                     std::to_string(doc.malformedColumn) + ": malformed quoting, field read as written (" +
                     std::to_string(doc.malformedCount) + " such field(s) in the file)");
    }
    if (doc.rows.empty() || doc.rows[0].empty() || Trim(doc.rows[0][0]) != "key") {
        Log::Error("Localization: " + src + " has no header row starting with \"key\"; table not loaded");
        return std::nullopt;
    }

    StringTable table;
    table.name_ = std::move(name);
    // Header columns, by position in the file; a repeated or empty locale column is ignored.
    const auto& header = doc.rows[0];
    // Maps file columns to locale indices, with -1 for columns to skip. A header of key,en,,de
    // gives {-1, 0, -1, 1}, so the row hi,Hello,x,Hallo stores {Hello, Hallo}.
    std::vector<int> columnLocale(header.size(), -1);
    for (size_t c = 1; c < header.size(); ++c) {
        std::string code = Trim(header[c]);
        if (code.empty() || table.LocaleIndex(code) >= 0) {
            Log::Warning("Localization: " + src + " column " + std::to_string(c + 1) +
                         (code.empty() ? " has no locale code" : " repeats the locale \"" + code + "\"") +
                         "; column ignored");
            continue;
        }
        columnLocale[c] = static_cast<int>(table.locales_.size());
        table.locales_.push_back(std::move(code));
    }
    const int en = table.LocaleIndex("en");
    // With no locale columns this is 0 although locales_ is empty; Find copes by checking for an
    // empty text list before it uses the index.
    table.fallback_ = en >= 0 ? en : 0;

    for (size_t r = 1; r < doc.rows.size(); ++r) {
        const auto& row = doc.rows[r];
        std::string key = Trim(row[0]);
        if (key.empty()) {
            bool blank = true;
            for (const auto& cell : row) {
                // Cells are tested untrimmed, so one holding only spaces counts as text and brings
                // the warning, while a fully empty row is skipped silently.
                blank = blank && cell.empty();
            }
            if (!blank) {
                Log::Warning("Localization: " + src + " row " + std::to_string(r + 1) + " has texts but no key; ignored");
            }
            continue;
        }
        if (table.entries_.contains(key)) {
            Log::Warning("Localization: " + src + " repeats the key \"" + key + "\"; the first row is kept");
            continue;
        }
        if (row.size() > header.size()) {
            Log::Warning("Localization: " + src + " row " + std::to_string(r + 1) + " (\"" + key +
                         "\") has more cells than the header; the extra cells are ignored");
        }
        // Sized by locale and not by the row, so a short row leaves empty texts, which Find treats
        // as missing. Texts are stored untrimmed, unlike keys.
        std::vector<std::string> texts(table.locales_.size());
        for (size_t c = 1; c < row.size() && c < header.size(); ++c) {
            if (columnLocale[c] >= 0) {
                texts[static_cast<size_t>(columnLocale[c])] = row[c];
            }
        }
        // The copy into keys_ has to come first, since the next line moves key away.
        table.keys_.push_back(key);
        table.entries_.emplace(std::move(key), std::move(texts));
    }
    return table;
}

std::optional<StringTable> StringTable::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Localization: cannot read " + path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The table is named after the file without its folder and extension: ui/menu.csv becomes
    // menu.
    return FromCsv(std::filesystem::path(path).stem().string(), text.str(), path);
}

int StringTable::LocaleIndex(std::string_view code) const {
    for (size_t i = 0; i < locales_.size(); ++i) {
        if (locales_[i] == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool StringTable::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

const std::string* StringTable::Find(std::string_view key, int localeIndex) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.empty()) {
        return nullptr;
    }
    const auto& texts = it->second;
    // The index -1 that LocaleIndex gives for an unknown code fails the first test, before the
    // cast to an unsigned type, and so leads to the fallback.
    if (localeIndex >= 0 && static_cast<size_t>(localeIndex) < texts.size() && !texts[static_cast<size_t>(localeIndex)].empty()) {
        return &texts[static_cast<size_t>(localeIndex)];
    }
    const auto& fallback = texts[static_cast<size_t>(fallback_)];
    return fallback.empty() ? nullptr : &fallback;
}

const std::string* StringTable::Find(std::string_view key, std::string_view localeCode) const {
    return Find(key, LocaleIndex(localeCode));
}

} // namespace engine
