/*
 * Keeps an index into the list of available locales and moves it one step either way, wrapping at
 * both ends. The index is first looked up by a coroutine once localization is ready, and until
 * that succeeds both step methods do nothing.
 */
#include "core/LanguageSelect.h"

#include "core/LocalizationManager.h"
#include "engine/content/Registration.h"
#include "engine/localization/Localization.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<LanguageSelect>("LanguageSelect")
                              .Method("SetNextLocaleSelected", &LanguageSelect::SetNextLocaleSelected)
                              .Method("SetPrevLocaleSelected", &LanguageSelect::SetPrevLocaleSelected);
} // namespace

void LanguageSelect::Awake() {
    LanguageName =
        std::make_unique<engine::LocalizedString>(LocalizationManager::LocalizationTable, "SETTINGS_LANGUAGE");
}

void LanguageSelect::Start() { StartCoroutine(FindSelected()); }

engine::Routine LanguageSelect::FindSelected() {
    // The selected locale and the list are read after this wait, since initialization has to
    // finish first.
    co_await engine::Localization::Current().Initialize();
    auto& localization = engine::Localization::Current();
    const engine::Locale* current = localization.SelectedLocale();
    const auto& locales = localization.AvailableLocales();
    // With no selected locale, or none with the same code, inited stays false and the picker stays
    // inactive.
    for (size_t i = 0; current && i < locales.size(); ++i) {
        if (locales[i].code == current->code) {
            selected = static_cast<int>(i);
            inited = true;
            break;
        }
    }
}

void LanguageSelect::SetNextLocaleSelected() {
    if (!inited) {
        return;
    }
    auto& localization = engine::Localization::Current();
    const int count = static_cast<int>(localization.AvailableLocales().size());
    // With three languages, index 2 goes on to 0. The inited check comes first because a match
    // proves the list had an entry, which keeps the divisor above 0.
    selected = (selected + 1) % count;
    localization.SetSelectedLocale(selected);
}

void LanguageSelect::SetPrevLocaleSelected() {
    if (!inited) {
        return;
    }
    auto& localization = engine::Localization::Current();
    const int count = static_cast<int>(localization.AvailableLocales().size());
    selected -= 1;
    // Wrapped by hand, because % in C++ would leave -1 negative.
    if (selected < 0) {
        selected = count - 1;
    }
    localization.SetSelectedLocale(selected);
}

} // namespace shopfloor
