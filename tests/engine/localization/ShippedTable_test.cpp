/*
 * Checks the game's real string table, read from the content folder named by a build macro, not a
 * made-up one. One test compares the languages with each other, one looks for keys the game uses,
 * and one formats real texts. The fixture sets the content root before a test creates its World,
 * so the tables are loaded from there. A failure here usually calls for a change in the CSV, not
 * in code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/localization/Localization.h"

using namespace engine;

namespace {

constexpr const char* kGameTable = "ZadedezadirUzedorezuded";

// Sorting makes the result independent of word order, so "{1} of {0}" and "{0} von {1}" compare
// equal. Repeats are kept: a text using {0} twice differs from one using it once.
std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{[A-Za-z0-9_]+\})");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        found.push_back(it->str());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class ShippedTable : public ::testing::Test {
protected:
    ShippedTable() { Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR); }
    ~ShippedTable() override { Localization::SetContentRoot(""); }
};

TEST_F(ShippedTable, LoadsCleanlyWithEnglishForEveryKeyAndTheSamePlaceholdersInEveryLanguage) {
    // The capture must exist before the World, so that warnings logged while the tables load are
    // caught.
    LogCapture log;
    World world;
    Localization& loc = Localization::Current();
    const StringTable* table = loc.FindTable(kGameTable);
    ASSERT_NE(table, nullptr);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Texts().front();
    ASSERT_GE(table->LocaleCodes().size(), 1u);
    EXPECT_EQ(table->LocaleCodes()[0], "en");
    for (const std::string& key : table->Keys()) {
        const std::string* english = table->Find(key, "en");
        // This also guards the dereference below: once English exists, a lookup in another
        // language has a text to fall back to.
        ASSERT_NE(english, nullptr) << key << " has no English text";
        for (const std::string& code : table->LocaleCodes()) {
            // An untranslated cell yields the English text and so matches itself. Only a
            // translation that is present can fail here.
            EXPECT_EQ(Placeholders(*table->Find(key, code)), Placeholders(*english)) << key << " in " << code;
        }
    }
}

TEST_F(ShippedTable, HoldsTheKeysTheGameCoreShows) {
    World world;
    const std::vector<std::string> keys = Localization::Current().TableKeys(kGameTable);
    std::vector<std::string> used{"SETTINGS_LANGUAGE", "UI_GAME_TIME_SPAN_FMT", "HINT_NO_NEW_CUSTOMERS",
                                  "HINT_STORE_CLOSED", "HINT_STORE_OPEN", "HINT_ALL_PRODUCTS_SOLD"};
    // Builds DAY_1 to DAY_7. The German text for DAY_7 is Sonntag, so day 1 is a Monday.
    for (int day = 1; day <= 7; ++day) {
        used.push_back("DAY_" + std::to_string(day));
    }
    for (const std::string& key : used) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
}

TEST_F(ShippedTable, TheTimeSpanTextTakesDaysHoursAndMinutes) {
    World world;
    Localization& loc = Localization::Current();
    EXPECT_EQ(loc.GetString(kGameTable, "UI_GAME_TIME_SPAN_FMT", {"1", "2", "3"}), "1d 2h 3m");
    ASSERT_TRUE(loc.SetSelectedLocale("de"));
    EXPECT_EQ(loc.GetString(kGameTable, "DAY_7"), "Sonntag");
}

} // namespace
