#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One localization table: one row per key, one column per locale. Authored as a CSV file whose
// header is `key,en,de,...`; an empty cell of a locale falls back to the fallback locale (English
// when the table has it, else its first column).
class StringTable {
public:
    // Parses CSV text; `sourceName` names the file in log lines. A file that cannot be used at
    // all (no header, no "key" column) logs one error and gives nothing; bad rows are logged and
    // skipped.
    static std::optional<StringTable> FromCsv(std::string name, std::string_view text, std::string_view sourceName);
    static std::optional<StringTable> Load(const std::string& path);

    const std::string& Name() const { return name_; }
    const std::vector<std::string>& LocaleCodes() const { return locales_; }
    int LocaleIndex(std::string_view code) const;
    int FallbackLocaleIndex() const { return fallback_; }

    // Every key, in file order.
    const std::vector<std::string>& Keys() const { return keys_; }
    bool HasKey(std::string_view key) const;
    // The text of the key in the locale (its column index), falling back to the fallback locale
    // when that cell is empty or the locale is not in the table. Null when neither has text.
    const std::string* Find(std::string_view key, int localeIndex) const;
    const std::string* Find(std::string_view key, std::string_view localeCode) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::string name_;
    std::vector<std::string> locales_;
    int fallback_ = 0;
    std::vector<std::string> keys_;
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> entries_;
};

} // namespace engine
