/*
 * Builds string tables from CSV text held in memory and checks lookups, key order and logged
 * complaints, with no World or files involved. FromCsv yields nothing when the header is unusable;
 * otherwise it keeps what it can and logs the rest. Find returns a pointer that is null when
 * neither the asked locale nor the fallback has a text. The file name passed last serves the log
 * messages, while the first argument names the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/localization/StringTable.h"

using namespace engine;

namespace {

// Turns a null result into a visible marker, so that a missing text can stand in the expected
// column and a failing check prints it instead of dereferencing null.
std::string Text(const std::string* s) { return s ? *s : std::string("<null>"); }

TEST(StringTable, EmptyCellsAndUnknownLocalesFallBackToEnglishKeyByKey) {
    // English is not the first column here: the fallback is still English.
    const auto table = StringTable::FromCsv("T",
                                            "key,de,en,fr\n"
                                            "HELLO,Hallo,Hello,Bonjour\n"
                                            "ONLY_EN,,Only English,\n"
                                            "SHORT_ROW,Kurz\n"
                                            "NO_TEXT,,,\n",
                                            "T.csv");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->LocaleCodes(), (std::vector<std::string>{"de", "en", "fr"}));
    // The index counts locale columns from 0 and leaves out the key column: de is 0, en is 1.
    EXPECT_EQ(table->FallbackLocaleIndex(), 1);
    struct Case {
        const char* key;
        const char* locale;
        const char* expected;
    };
    // The fallback goes to English and no further. SHORT_ROW has only a German text, so asking for
    // French finds an empty cell, then no English, and gives null, not Kurz. A locale the table
    // lacks, such as ja, takes the same path as an empty cell.
    const Case cases[] = {
        {"HELLO", "de", "Hallo"},           {"HELLO", "fr", "Bonjour"},
        {"HELLO", "ja", "Hello"},           {"ONLY_EN", "de", "Only English"},
        {"ONLY_EN", "fr", "Only English"},  {"SHORT_ROW", "de", "Kurz"},
        {"SHORT_ROW", "en", "<null>"},      {"SHORT_ROW", "fr", "<null>"},
        {"NO_TEXT", "de", "<null>"},        {"MISSING", "en", "<null>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(table->Find(c.key, c.locale)), c.expected) << c.key << " in " << c.locale;
    }
    // Keys stay in file order, and NO_TEXT is listed although no lookup finds a text for it.
    EXPECT_EQ(table->Keys(), (std::vector<std::string>{"HELLO", "ONLY_EN", "SHORT_ROW", "NO_TEXT"}));
}

TEST(StringTable, WithoutEnglishTheFirstColumnIsTheFallback) {
    const auto table = StringTable::FromCsv("T", "key,de,fr\nA,Ja,\n", "T.csv");
    ASSERT_TRUE(table);
    EXPECT_EQ(Text(table->Find("A", "fr")), "Ja");
}

// The same \r\n ends a row outside quotes and is plain text inside them, so it reaches the string
// unchanged.
TEST(StringTable, QuotedCellsKeepCommasQuotesAndLineBreaks) {
    const auto table = StringTable::FromCsv(
        "T", "key,en\r\nMSG,\"Sell it, \"\"now\"\"?\r\nYes\"\r\n", "T.csv");
    ASSERT_TRUE(table);
    EXPECT_EQ(Text(table->Find("MSG", "en")), "Sell it, \"now\"?\r\nYes");
}

TEST(StringTable, BadRowsAreLoggedAndSkippedAndABadHeaderLoadsNothing) {
    {
        LogCapture log;
        // Columns are counted from 1 with the key column included, so the second en is column 3
        // and the empty header cell column 4; both are dropped. Rows also count from 1 with the
        // header included, which makes the orphan text row 4.
        const auto table = StringTable::FromCsv("T",
                                                "key,en,en,\n"
                                                "A,first,x,y\n"
                                                "A,second\n"
                                                ",orphan text\n"
                                                "B,b,c,d,extra\n",
                                                "T.csv");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->LocaleCodes(), std::vector<std::string>{"en"});
        // For a repeated key the first row wins; the later text is logged and dropped.
        EXPECT_EQ(Text(table->Find("A", "en")), "first");
        // B stays although its row has five cells against the header's four: only the surplus is
        // ignored, not the row.
        EXPECT_EQ(table->Keys(), (std::vector<std::string>{"A", "B"}));
        EXPECT_TRUE(log.Contains("column 3 repeats the locale \"en\""));
        EXPECT_TRUE(log.Contains("column 4 has no locale code"));
        EXPECT_TRUE(log.Contains("T.csv repeats the key \"A\""));
        EXPECT_TRUE(log.Contains("row 4 has texts but no key"));
        EXPECT_TRUE(log.Contains("row 5 (\"B\") has more cells than the header"));
    }
    // Blank lines are skipped while parsing, so "\n\n" has no rows, just like the empty text. The
    // middle case does have a header row, but its first cell is not "key".
    for (const char* text : {"", "name,en\nA,a\n", "\n\n"}) {
        LogCapture log;
        EXPECT_FALSE(StringTable::FromCsv("T", text, "broken.csv")) << text;
        EXPECT_EQ(log.Count("broken.csv has no header row starting with \"key\""), 1) << text;
    }
}

TEST(StringTable, MalformedQuotingIsLoggedOnceWithFileLineAndColumn) {
    LogCapture log;
    const auto table = StringTable::FromCsv("T", "key,en\nA,it\"s\nB,\"b\"x\nC,ok\n", "Quotes.csv");
    ASSERT_TRUE(table);
    EXPECT_EQ(Text(table->Find("A", "en")), "it\"s");
    EXPECT_EQ(Text(table->Find("B", "en")), "bx");
    EXPECT_EQ(Text(table->Find("C", "en")), "ok");
    EXPECT_EQ(log.Count("malformed quoting"), 1);
    EXPECT_TRUE(log.Contains("Quotes.csv line 2 column 3: malformed quoting")) << log.Count("");
    EXPECT_TRUE(log.Contains("(2 such field(s) in the file)"));
}

} // namespace
