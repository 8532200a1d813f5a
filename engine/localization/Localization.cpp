/*
 * Loads the CSV string tables under the content root and returns their texts in the selected
 * locale. Loading is lazy: the accessors go through EnsureLoaded, which runs Initialize once, and
 * init_ records that it has run. Tables and selection are ready when Initialize returns, even if
 * its task completes later. A lookup that finds no text returns the key and logs the gap once.
 * Changing the locale raises events so that displayed text can be refreshed.
 */
#include "engine/localization/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// One setting for the whole process, not per world. It is read when the initial locale is chosen,
// so setting it later does not move a selection already made.
std::string& SystemLanguageSetting() {
    static std::string code = "en";
    return code;
}

// The separator keeps pairs apart: without it, table "ab" with key "c" and table "a" with key "bc"
// would both give "abc".
std::string MissingKey(std::string_view table, std::string_view key) {
    std::string k(table);
    k += '\x1f';
    k += key;
    return k;
}

// "de-AT" and "de_AT" -> "de".
std::string_view LanguagePart(std::string_view code) { return code.substr(0, code.find_first_of("-_")); }

} // namespace

Localization& Localization::Current() { return World::Current().Service<Localization>(); }

void Localization::SetContentRoot(std::string path) { engine::ContentRoot::Set(path); }

std::string Localization::ContentRoot() { return engine::ContentRoot::Get().string(); }

void Localization::SetSystemLanguage(std::string code) { SystemLanguageSetting() = std::move(code); }
std::string Localization::SystemLanguage() { return SystemLanguageSetting(); }

Task<void> Localization::Initialize() {
    // Repeated calls share the first task and do not load the tables again.
    if (init_) {
        return *init_;
    }
    // Tables come first because the selection is an index into the locales they supply.
    LoadTables();
    SelectInitialLocale();
    TaskCompletionSource<void> done;
    init_ = done.GetTask();
    World* world = World::CurrentOrNull();
    // Without a world there is no main thread queue to post to, so the task completes at once and
    // OnStringsChanged is not raised.
    if (!world) {
        done.TrySetResult();
        return *init_;
    }
    // Completing on the next frame keeps the start-up order the same on every run.
    std::weak_ptr<void> life = life_;
    // The posted work may run after this object is gone; the weak life token is checked before
    // `this` is touched.
    world->MainThread()->Post([this, life, done]() mutable {
        if (life.expired()) {
            return;
        }
        // Completed before the event is raised, so handlers already find the task finished.
        done.TrySetResult();
        OnStringsChanged.Raise();
    });
    return *init_;
}

bool Localization::IsInitialized() const { return init_ && init_->IsCompleted(); }

// Does not wait for the task: loading happens inside the Initialize call itself.
void Localization::EnsureLoaded() {
    if (!init_) {
        Initialize();
    }
}

void Localization::LoadTables() {
    const std::filesystem::path dir = std::filesystem::path(ContentRoot()) / "localization";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code overloads turn a missing or unreadable directory into an early end of the
    // loop instead of an exception.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".csv") {
            files.push_back(it->path());
        }
    }
    if (files.empty()) {
        Log::Error("Localization: no string tables in " + dir.string());
        return;
    }
    // Directory order is unspecified. Sorting fixes the order of the locales, and which table is
    // found first if two share a name.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (auto table = StringTable::Load(file.string())) {
            for (const std::string& code : table->LocaleCodes()) {
                // locales_ becomes the union of all tables' locales, each code once, in the order
                // first seen.
                const bool known = std::any_of(locales_.begin(), locales_.end(),
                                               [&](const Locale& l) { return l.code == code; });
                if (!known) {
                    locales_.push_back({code, LocaleDisplayName(code)});
                }
            }
            tables_.push_back(std::move(*table));
        }
    }
}

void Localization::SelectInitialLocale() {
    if (locales_.empty()) {
        return;
    }
    const std::string system = SystemLanguage();
    auto find = [&](auto&& match) {
        for (size_t i = 0; i < locales_.size(); ++i) {
            if (match(locales_[i].code)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    // Tries the exact code, then the same language, then "en", then the first locale. With "en"
    // and "de" loaded, a system language of "de-AT" has no exact match but shares "de", so index 1
    // is chosen.
    int index = find([&](const std::string& c) { return c == system; });
    if (index < 0) {
        index = find([&](const std::string& c) { return LanguagePart(c) == LanguagePart(system); });
    }
    if (index < 0) {
        index = find([](const std::string& c) { return c == "en"; });
    }
    selected_ = index < 0 ? 0 : index;
}

const std::vector<Locale>& Localization::AvailableLocales() {
    EnsureLoaded();
    return locales_;
}

int Localization::SelectedLocaleIndex() {
    EnsureLoaded();
    return selected_;
}

const Locale* Localization::SelectedLocale() {
    EnsureLoaded();
    return selected_ < 0 ? nullptr : &locales_[static_cast<size_t>(selected_)];
}

bool Localization::SetSelectedLocale(std::string_view code) {
    EnsureLoaded();
    for (size_t i = 0; i < locales_.size(); ++i) {
        // Codes must match exactly here; unlike the initial choice, "de-AT" does not select "de".
        if (locales_[i].code == code) {
            return SetSelectedLocale(static_cast<int>(i));
        }
    }
    Log::Warning("Localization: no locale \"" + std::string(code) + "\"; the selection stays");
    return false;
}

bool Localization::SetSelectedLocale(int index) {
    EnsureLoaded();
    if (index < 0 || static_cast<size_t>(index) >= locales_.size()) {
        Log::Warning("Localization: no locale at index " + std::to_string(index) + " of " +
                     std::to_string(locales_.size()) + "; the selection stays");
        return false;
    }
    // Selecting the current locale again succeeds without raising events.
    if (index == selected_) {
        return true;
    }
    // Set before the events go out, so a handler that calls GetString gets the new language.
    selected_ = index;
    const Locale locale = locales_[static_cast<size_t>(index)];
    OnStringsChanged.Raise();
    OnSelectedLocaleChanged.Raise(locale);
    return true;
}

// Returns the first table with the name, or null; the pointer refers to an element of tables_.
const StringTable* Localization::FindTable(std::string_view table) {
    EnsureLoaded();
    for (const StringTable& t : tables_) {
        if (t.Name() == table) {
            return &t;
        }
    }
    return nullptr;
}

bool Localization::HasEntry(std::string_view table, std::string_view key) {
    const StringTable* t = FindTable(table);
    return t && t->HasKey(key);
}

std::vector<std::string> Localization::TableKeys(std::string_view table) {
    if (const StringTable* t = FindTable(table)) {
        return t->Keys();
    }
    // insert reports true only for a name not yet in the set, so a missing table is logged once,
    // shared with GetString.
    if (reportedMissing_.insert(std::string(table)).second) {
        Log::Error("Localization: no string table \"" + std::string(table) + "\"");
    }
    return {};
}

std::string Localization::GetString(std::string_view table, std::string_view key) {
    return GetString(table, key, FormatArgs{});
}

std::string Localization::GetString(std::string_view table, std::string_view key, const FormatArgs& args) {
    const StringTable* t = FindTable(table);
    if (!t) {
        if (reportedMissing_.insert(std::string(table)).second) {
            Log::Error("Localization: no string table \"" + std::string(table) + "\"");
        }
        return std::string(key);
    }
    // With no locale selected the text counts as missing, which also avoids indexing locales_ with
    // a negative number.
    const std::string* text = selected_ < 0 ? nullptr : t->Find(key, locales_[static_cast<size_t>(selected_)].code);
    if (!text) {
        if (reportedMissing_.insert(MissingKey(table, key)).second) {
            Log::Warning("Localization: no text for \"" + std::string(key) + "\" in table \"" + std::string(table) + "\"");
        }
        // Returning the key gives the caller something to show in place of the text.
        return std::string(key);
    }
    return FormatText(*text, args);
}

std::string Localization::GetString(std::string_view table, std::string_view key,
                                    const std::vector<std::string>& positional) {
    return GetString(table, key, FormatArgs::Positional(positional));
}

std::string Localization::GetString(std::string_view table, std::string_view key, std::string_view name,
                                    std::string_view value) {
    return GetString(table, key, FormatArgs::Named(std::string(name), std::string(value)));
}

std::string Localization::LocaleDisplayName(std::string_view code) {
    struct Name {
        std::string_view code;
        std::string_view name;
    };
    static constexpr Name names[] = {
        {"ar", "العربية"}, {"cs", "Čeština"},  {"da", "Dansk"},     {"de", "Deutsch"},    {"el", "Ελληνικά"},
        {"en", "English"}, {"es", "Español"},  {"fi", "Suomi"},     {"fr", "Français"},   {"hi", "हिन्दी"},
        {"hu", "Magyar"},  {"id", "Bahasa Indonesia"}, {"it", "Italiano"}, {"ja", "日本語"}, {"ko", "한국어"},
        {"nl", "Nederlands"}, {"no", "Norsk"}, {"pl", "Polski"},    {"pt", "Português"},  {"ro", "Română"},
        {"ru", "Русский"}, {"sv", "Svenska"},  {"th", "ไทย"},       {"tr", "Türkçe"},     {"uk", "Українська"},
        {"vi", "Tiếng Việt"}, {"zh", "中文"},
    };
    // Only the language part is looked up, so "pt-BR" gives "Português"; a language not in the
    // list returns the full code unchanged.
    const std::string_view language = LanguagePart(code);
    for (const Name& n : names) {
        if (n.code == language) {
            return std::string(n.name);
        }
    }
    return std::string(code);
}

} // namespace engine
