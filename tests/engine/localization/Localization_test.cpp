/*
 * Runs the Localization service against small CSV files in a temporary folder, with a fresh World
 * for each scenario. The fixture writes the files and sets the content root first; a test may then
 * change the folder or the system language before it creates its World. Tables and locales can be
 * read as soon as the World exists, but initialisation completes only on the next Step, and that
 * is when awaiting routines resume and strings bound earlier get their text. The content root and
 * system language are static settings that outlast a World, so the fixture has to restore them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizedString.h"

using namespace engine;

namespace {

// The table's name is its file name without the extension: the fixture writes Game.csv and the
// lookups ask for Game.
constexpr const char* kTable = "Game";

// A content folder of its own with a small table, and the host settings put back afterwards.
class LocalizationTest : public ::testing::Test {
protected:
    // The column order matters to the tests: en, de and fr become locale indices 0, 1 and 2. The
    // empty cells are deliberate too, since GREET without French and ONLY_EN without German or
    // French exercise the fallback to English.
    LocalizationTest() {
        // Unique per run: the sanitizer build may run the same test at the same time.
        root = std::filesystem::temp_directory_path() /
               ("shopfloor_loc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(std::random_device{}()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "localization");
        Write(std::string(kTable) + ".csv",
              "key,en,de,fr\n"
              "HELLO,Hello,Hallo,Bonjour\n"
              "GREET,\"Hello, {X}!\",\"Hallo, {X}!\",\n"
              "SCORE,{0} of {1},{0} von {1},{0} sur {1}\n"
              "ONLY_EN,Only English,,\n");
        Localization::SetContentRoot(root.string());
        Localization::SetSystemLanguage("en");
    }
    // The settings are static, so without this a later test in the same process would look for its
    // tables in a folder that has been removed.
    ~LocalizationTest() override {
        Localization::SetContentRoot("");
        Localization::SetSystemLanguage("en");
        std::filesystem::remove_all(root);
    }
    // Binary mode writes the line breaks exactly as given; text mode would turn \n into \r\n on
    // Windows. The localization folder must exist already, as the stream does not create it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / "localization" / name, std::ios::binary) << text;
    }

    std::filesystem::path root;
};

// An empty component, there only because a coroutine is started on a Behaviour.
class Host : public Behaviour {};

// The coroutine keeps only a reference to the trace, so the caller's vector must live until the
// routine has finished. Each entry carries the frame number, which shows when the await resumed as
// well as that it did.
Routine WaitForLocalization(std::vector<std::string>& trace) {
    trace.push_back("waiting at frame " + std::to_string(Time::frameCount));
    co_await Localization::Current().Initialize();
    trace.push_back("ready at frame " + std::to_string(Time::frameCount) + ": " +
                    Localization::Current().GetString(kTable, "HELLO"));
}

TEST_F(LocalizationTest, InitialisationCompletesOnTheNextFrameForAwaitingRoutinesAndPollers) {
    World world;
    auto* host = world.CreateGameObject("host")->AddComponent<Host>();
    std::vector<std::string> trace;
    // The body runs at once up to its first co_await, which is why the trace already holds the
    // frame 0 entry before any Step.
    host->StartCoroutine(WaitForLocalization(trace));
    Localization& loc = Localization::Current();
    EXPECT_FALSE(loc.IsInitialized());
    EXPECT_EQ(trace, std::vector<std::string>{"waiting at frame 0"});
    world.Step(0.02f);
    EXPECT_TRUE(loc.IsInitialized());
    EXPECT_EQ(trace, (std::vector<std::string>{"waiting at frame 0", "ready at frame 1: Hello"}));
    // Asking again hands back the same completed initialisation.
    EXPECT_TRUE(loc.Initialize().IsCompleted());
}

TEST_F(LocalizationTest, LocalesComeFromTheTableColumnsAndTheSystemLanguageChoosesTheFirst) {
    struct Case {
        const char* system;
        const char* selected;
    };
    // An exact code wins, then the part before the hyphen or underscore, then English. With no
    // fr-CA column, fr-CA gives fr; ja and the empty string match nothing and give en. Each case
    // needs its own World because the first locale is chosen anew for each.
    for (const Case c : {Case{"de", "de"}, Case{"fr-CA", "fr"}, Case{"de_AT", "de"}, Case{"ja", "en"}, Case{"", "en"}}) {
        Localization::SetSystemLanguage(c.system);
        World world;
        Localization& loc = Localization::Current();
        ASSERT_EQ(loc.AvailableLocales().size(), 3u);
        EXPECT_EQ(loc.SelectedLocale()->code, c.selected) << "system " << c.system;
    }
    World world;
    const auto& locales = Localization::Current().AvailableLocales();
    EXPECT_EQ(locales[0].code, "en");
    EXPECT_EQ(locales[0].name, "English");
    EXPECT_EQ(locales[1].name, "Deutsch");
    EXPECT_EQ(locales[2].name, "Français");
}

// There is no Step here: lookups and locale changes work before initialisation has completed.
TEST_F(LocalizationTest, LookupsFormatArgumentsAndFallBackToEnglish) {
    World world;
    Localization& loc = Localization::Current();
    ASSERT_TRUE(loc.SetSelectedLocale("fr"));
    EXPECT_EQ(loc.GetString(kTable, "HELLO"), "Bonjour");
    EXPECT_EQ(loc.GetString(kTable, "SCORE", {"2", "5"}), "2 sur 5");
    // French has no greeting: the English one, with its argument.
    EXPECT_EQ(loc.GetString(kTable, "GREET", "X", "Ana"), "Hello, Ana!");
    // Index 1 is the second column after the key, which is German.
    ASSERT_TRUE(loc.SetSelectedLocale(1));
    EXPECT_EQ(loc.GetString(kTable, "GREET", "X", "Ana"), "Hallo, Ana!");
    EXPECT_EQ(loc.GetString(kTable, "ONLY_EN"), "Only English");
    // One argument for two placeholders: {0} becomes 2, and {1} stays visible as written.
    EXPECT_EQ(loc.GetString(kTable, "SCORE", {"2"}), "2 von {1}");
}

// Nine failed lookups over three rounds leave three log lines, one for each distinct miss. A
// lookup made every frame therefore can't flood the log.
TEST_F(LocalizationTest, AMissingKeyOrTableGivesTheKeyAndIsLoggedOnce) {
    World world;
    Localization& loc = Localization::Current();
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loc.GetString(kTable, "NOPE"), "NOPE");
        // A key handed back for want of a text is not formatted, so the argument 1 does not
        // replace its {0}.
        EXPECT_EQ(loc.GetString(kTable, "NOPE_{0}", {"1"}), "NOPE_{0}");
        EXPECT_EQ(loc.GetString("Other", "HELLO"), "HELLO");
    }
    EXPECT_EQ(log.Count("no text for \"NOPE\" in table \"Game\""), 1);
    EXPECT_EQ(log.Count("no text for \"NOPE_{0}\""), 1);
    EXPECT_EQ(log.Count("no string table \"Other\""), 1);
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_FALSE(loc.HasEntry(kTable, "NOPE"));
    EXPECT_TRUE(loc.HasEntry(kTable, "HELLO"));
}

// Listeners to the locale event may rely on bound strings being up to date, because those are
// refreshed before the event is raised.
TEST_F(LocalizationTest, SwitchingTheLocaleRefreshesBoundStringsThenNotifies) {
    World world;
    Localization& loc = Localization::Current();
    std::vector<std::string> label;
    std::vector<std::string> order;
    auto greeting = std::make_unique<LocalizedString>(kTable, "GREET", FormatArgs::Named("X", "Ana"));
    greeting->Bind([&](const std::string& text) {
        label.push_back(text);
        order.push_back("string");
    });
    // The first "string" entry comes from initialisation and the second from the switch to German.
    // Initialisation adds no locale entry, so this event reports later changes, not the first
    // choice of locale.
    loc.OnSelectedLocaleChanged.Add([&](const Locale& l) { order.push_back("locale " + l.code); });
    // Bound before the initialisation completed: the text comes when it does.
    EXPECT_TRUE(label.empty());
    world.Step(0.02f);
    EXPECT_EQ(label, std::vector<std::string>{"Hello, Ana!"});

    ASSERT_TRUE(loc.SetSelectedLocale("de"));
    EXPECT_EQ(label.back(), "Hallo, Ana!");
    EXPECT_EQ(order, (std::vector<std::string>{"string", "string", "locale de"}));

    // The same locale again, or one that does not exist: nothing changes.
    LogCapture log;
    EXPECT_TRUE(loc.SetSelectedLocale("de"));
    EXPECT_FALSE(loc.SetSelectedLocale("xx"));
    // The valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(loc.SetSelectedLocale(3));
    EXPECT_EQ(label.size(), 2u);
    EXPECT_EQ(loc.SelectedLocale()->code, "de");
    EXPECT_TRUE(log.Contains("no locale \"xx\""));
    EXPECT_TRUE(log.Contains("no locale at index 3 of 3"));

    // Bound after initialisation: the text comes at once. A handle that is gone hears nothing.
    LocalizedString score(kTable, "SCORE", FormatArgs::Positional({"2", "5"}));
    std::string scoreText;
    const auto token = score.Bind([&](const std::string& text) { scoreText = text; });
    EXPECT_EQ(scoreText, "2 von 5");
    // Destroying the handle also drops its setter. The setter is not called for the switch to
    // French, so label keeps its two entries.
    greeting.reset();
    ASSERT_TRUE(loc.SetSelectedLocale("fr"));
    EXPECT_EQ(label.size(), 2u);
    EXPECT_EQ(scoreText, "2 sur 5");
    // Unbinding stops further calls but does not clear what was delivered: scoreText still holds
    // the French text after the switch to English.
    score.Unbind(token);
    ASSERT_TRUE(loc.SetSelectedLocale("en"));
    EXPECT_EQ(scoreText, "2 sur 5");
    // Lookups through the handle still follow the locale.
    EXPECT_EQ(score.GetLocalizedString(), "2 of 5");
    // Arguments passed to the call replace the handle's own 2 and 5.
    EXPECT_EQ(score.GetLocalizedString({"3", "4"}), "3 of 4");
}

TEST_F(LocalizationTest, AHandleOutlivingItsWorldIsHarmless) {
    // Declared outside the inner scope so that the handle, with its setter still bound, is
    // destroyed after the first World.
    LocalizedString hello(kTable, "HELLO");
    std::vector<std::string> seen;
    {
        World world;
        hello.Bind([&](const std::string& text) { seen.push_back(text); });
        world.Step(0.02f);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"Hello"});
    World next;
    // The new World already exists, yet the language still takes effect, because nothing has asked
    // for its Localization so far.
    Localization::SetSystemLanguage("de");
    // A second Bind adds a setter and keeps the first; they are called in the order they were
    // bound.
    hello.Bind([&](const std::string& text) { seen.push_back("again " + text); });
    next.Step(0.02f);
    // Both setters follow the new world once it initialises.
    EXPECT_EQ(seen, (std::vector<std::string>{"Hello", "Hallo", "again Hallo"}));
}

TEST_F(LocalizationTest, TablesAreEveryCsvOfTheFolderAndABrokenOneIsSkipped) {
    Write("Extra.csv", "key,en,es\nBYE,Bye,Adiós\n");
    // A header is recognised by its first cell being "key", so this text has none and gives no
    // table.
    Write("Broken.csv", "not a header\n");
    Write("notes.txt", "key,en\nX,y\n");
    LogCapture log;
    World world;
    Localization& loc = Localization::Current();
    EXPECT_EQ(loc.GetString("Extra", "BYE"), "Bye");
    EXPECT_EQ(loc.TableKeys("Extra"), std::vector<std::string>{"BYE"});
    EXPECT_EQ(loc.TableKeys(kTable), (std::vector<std::string>{"HELLO", "GREET", "SCORE", "ONLY_EN"}));
    EXPECT_TRUE(loc.TableKeys("notes").empty());
    EXPECT_EQ(log.Count("Broken.csv has no header row"), 1);
    // Locales of every table, tables by name: Extra's Spanish comes before Game's columns.
    std::vector<std::string> codes;
    for (const Locale& l : loc.AvailableLocales()) {
        codes.push_back(l.code);
    }
    // Codes are joined in table and column order, with repeats dropped: Extra gives en and es,
    // then Game adds de and fr, its en being known already.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "es", "de", "fr"}));
    ASSERT_TRUE(loc.SetSelectedLocale("es"));
    EXPECT_EQ(loc.GetString("Extra", "BYE"), "Adiós");
    // Game has no Spanish column at all, and such a locale falls back to English just as an empty
    // cell does.
    EXPECT_EQ(loc.GetString(kTable, "HELLO"), "Hello");
}

// Initialisation has to complete even with nothing loaded, or routines awaiting it would never
// resume. With no locales the selected one is null, so callers must check the pointer before
// reading its code.
TEST_F(LocalizationTest, NoTablesAtAllStillInitialisesAndAnswersWithKeys) {
    std::filesystem::remove_all(root / "localization");
    LogCapture log;
    World world;
    Localization& loc = Localization::Current();
    EXPECT_TRUE(loc.AvailableLocales().empty());
    EXPECT_EQ(loc.SelectedLocale(), nullptr);
    EXPECT_EQ(loc.GetString(kTable, "HELLO"), "HELLO");
    world.Step(0.02f);
    EXPECT_TRUE(loc.IsInitialized());
    EXPECT_EQ(log.Count("no string tables in"), 1);
}

} // namespace
