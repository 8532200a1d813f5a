/*
 * Feeds short CSV texts to ParseCsv and compares the returned rows, and the error and
 * malformed-quote fields, with literal expectations. The first test covers readable input, the
 * second a quote that never closes, the third quotes in odd places. The two kinds of trouble are
 * reported apart: an unclosed quote sets the error text and ends the rows, while a misplaced quote
 * leaves the error empty, keeps the text and is only counted and placed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization/Csv.h"

using namespace engine;

namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(Csv, ReadsQuotedFieldsLineEndingsAndEmptyCells) {
    struct Case {
        std::string name;
        std::string text;
        Rows rows;
    };
    const std::vector<Case> cases{
        {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"crlf and lone cr", "a,b\r\nc\rd\r\n", {{"a", "b"}, {"c"}, {"d"}}},
        {"byte-order mark", "\xEF\xBB\xBFkey,en\n", {{"key", "en"}}},
        {"comma in quotes", "k,\"one, two\"\n", {{"k", "one, two"}}},
        {"doubled quote", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
        {"line breaks in quotes", "k,\"line 1\r\nline 2\nline 3\"\nz\n", {{"k", "line 1\r\nline 2\nline 3"}, {"z"}}},
        {"empty cells", "k,,\n,\n", {{"k", "", ""}, {"", ""}}},
        {"empty quoted cell", "k,\"\"\n", {{"k", ""}}},
        {"blank lines skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
        {"stray quote kept", "k,it\"s\n", {{"k", "it\"s"}}},
        {"text after closing quote kept", "k,\"a\"b\n", {{"k", "ab"}}},
        {"spaces kept", " k , v \n", {{" k ", " v "}}},
        {"utf-8", "k,Grüße — 日本\n", {{"k", "Grüße — 日本"}}},
    };
    for (const Case& c : cases) {
        const CsvDocument doc = ParseCsv(c.text);
        EXPECT_TRUE(doc.error.empty()) << c.name;
        EXPECT_EQ(doc.rows, c.rows) << c.name;
    }
}

TEST(Csv, AnUnclosedQuoteKeepsTheRowsBeforeItAndNamesItsLine) {
    const CsvDocument doc = ParseCsv("key,en\nA,\"two\nlines\"\nB,\"never closed\nC,c\n");
    EXPECT_FALSE(doc.error.empty());
    EXPECT_EQ(doc.errorLine, 4);
    EXPECT_EQ(doc.rows, (Rows{{"key", "en"}, {"A", "two\nlines"}}));
}

TEST(Csv, MalformedQuotingIsReadAsWrittenAndItsFirstFieldIsPlaced) {
    struct Case {
        std::string name;
        std::string text;
        Rows rows;
        // The count is of fields, not quotes. Line and column start at 1 and point to the
        // beginning of the first bad field, not to the quote itself: in k,it"s the field starts at
        // column 3. All three stay 0 for well-formed text.
        int count, line, column;
    };
    const std::vector<Case> cases{
        {"well formed", "k,\"a, \"\"b\"\"\"\nz,\"\"\n", {{"k", "a, \"b\""}, {"z", ""}}, 0, 0, 0},
        {"stray quote", "key,en\nk,it\"s\n", {{"key", "en"}, {"k", "it\"s"}}, 1, 2, 3},
        {"text after closing quote", "k,v,\"a\"b\n", {{"k", "v", "ab"}}, 1, 1, 5},
        {"after an empty quoted field", "\"\"x,y\n", {{"x", "y"}}, 1, 1, 1},
        {"column counts characters", "k,\u00fc\u00fc,\"a\"\"b\",c\"d\n", {{"k", "\u00fc\u00fc", "a\"b", "c\"d"}}, 1, 1, 13},
        {"after a quoted line break", "k,\"x\ny\",z\"\nq,\"r\"s\n", {{"k", "x\ny", "z\""}, {"q", "rs"}}, 2, 2, 4},
        {"one count per field", "k,a\"b\"c\n", {{"k", "a\"b\"c"}}, 1, 1, 3},
    };
    for (const Case& c : cases) {
        const CsvDocument doc = ParseCsv(c.text);
        EXPECT_TRUE(doc.error.empty()) << c.name;
        EXPECT_EQ(doc.rows, c.rows) << c.name;
        EXPECT_EQ(doc.malformedCount, c.count) << c.name;
        EXPECT_EQ(doc.malformedLine, c.line) << c.name;
        EXPECT_EQ(doc.malformedColumn, c.column) << c.name;
    }
}

} // namespace
