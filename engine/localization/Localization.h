#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/core/World.h"
#include "engine/localization/StringTable.h"
#include "engine/localization/TextFormat.h"

namespace engine {

// A language the tables carry: its code ("en", "de") and its name in that language.
struct Locale {
    std::string code;
    std::string name;
};

// The world's localization: the string tables of the content folder's "localization" folder (one
// CSV file per table, named after it), the available locales and the selected one.
//
// Initialize loads the tables and selects the device's language (else English, else the first
// locale); its task completes on the next frame. Lookups and locale calls made before that start
// the initialisation themselves and already answer from the loaded tables.
class Localization : public WorldService {
public:
    // The current world's localization.
    static Localization& Current();

    // Host settings, read when a world's localization initialises. The content root defaults to
    // the environment variable SHOPFLOOR_CONTENT_DIR, else "content"; the system language to "en".
    static void SetContentRoot(std::string path);
    static std::string ContentRoot();
    static void SetSystemLanguage(std::string code);
    static std::string SystemLanguage();

    Task<void> Initialize();
    bool IsInitialized() const;

    // In the order of the tables' columns (tables by name, then columns in file order).
    const std::vector<Locale>& AvailableLocales();
    // -1 while there is no locale at all.
    int SelectedLocaleIndex();
    const Locale* SelectedLocale();
    // Unknown codes and indices log one line and change nothing. Selecting a different locale
    // refreshes every bound localized string, then raises OnSelectedLocaleChanged.
    bool SetSelectedLocale(std::string_view code);
    bool SetSelectedLocale(int index);
    Event<const Locale&> OnSelectedLocaleChanged;

    // The entry in the selected locale, formatted; a missing table or key gives the key itself
    // (logged once per key).
    std::string GetString(std::string_view table, std::string_view key);
    std::string GetString(std::string_view table, std::string_view key, const FormatArgs& args);
    std::string GetString(std::string_view table, std::string_view key, const std::vector<std::string>& positional);
    std::string GetString(std::string_view table, std::string_view key, std::string_view name, std::string_view value);

    bool HasEntry(std::string_view table, std::string_view key);
    const StringTable* FindTable(std::string_view table);
    // Every key of a table, in file order; empty (and logged) when there is no such table.
    std::vector<std::string> TableKeys(std::string_view table);

    // Raised after the initialisation completes and after each change of locale; the localized
    // strings that have bound text setters listen here.
    Event<> OnStringsChanged;
    // Lets a listener tell whether this localization still exists before unsubscribing.
    std::weak_ptr<void> LifeToken() const { return life_; }

    // The display name of a locale code, in its own language; the code itself when unknown.
    static std::string LocaleDisplayName(std::string_view code);

private:
    void EnsureLoaded();
    void LoadTables();
    void SelectInitialLocale();

    std::vector<StringTable> tables_;
    std::vector<Locale> locales_;
    int selected_ = -1;
    std::optional<Task<void>> init_;
    std::set<std::string, std::less<>> reportedMissing_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

} // namespace engine
