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

} // namespace
