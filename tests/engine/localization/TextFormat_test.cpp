/*
 * Checks FormatText, which replaces {index} and {name} placeholders with arguments and turns
 * doubled braces into single ones. Whatever it can't resolve stays in the text as written, so a
 * wrong placeholder shows up on screen and raises no error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization/TextFormat.h"

using namespace engine;

namespace {

TEST(TextFormat, FillsPlaceholdersAndLeavesEverythingElseAsWritten) {
    struct Case {
        std::string text;
        FormatArgs args;
        std::string expected;
    };
    const FormatArgs two = FormatArgs::Positional({"2", "5"});
    const FormatArgs named = FormatArgs::Named("X", "Ana");
    // In "{0{1}" the first brace meets another opening brace before it is closed, so "{0" is kept
    // and only {1} is replaced, giving "{05".
    const std::vector<Case> cases{
        {"{0} and {1}", two, "2 and 5"},
        {"{1}{0}{1}", two, "525"},
        {"Hello {X}!", named, "Hello Ana!"},
        {"{X} {0}", {{"7"}, {{"X", "Ana"}}}, "Ana 7"},
        {"Größe: {0} €", two, "Größe: 2 €"},
        // Unknown index or name, or no arguments at all: kept.
        {"{2}", two, "{2}"},
        {"{Y}", named, "{Y}"},
        {"{0}", named, "{0}"},
        {"{X}", two, "{X}"},
        {"{-1} {1.5} { 0 } {}", two, "{-1} {1.5} { 0 } {}"},
        {"{99999999999999999999}", two, "{99999999999999999999}"},
        // Unmatched braces.
        {"{0", two, "{0"},
        {"0}", two, "0}"},
        {"}{", two, "}{"},
        {"{0{1}", two, "{05"},
        {"{", two, "{"},
        {"", two, ""},
        // Escapes.
        {"{{0}} is {0}", two, "{0} is 2"},
        {"{{X}}", named, "{X}"},
        // Rich text passes through.
        {"<sprite=0> {0}", two, "<sprite=0> 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.text, c.args), c.expected) << "text: " << c.text;
    }
}

// Inserted text is not scanned again. The argument "{1}" comes out as it is, not as x, and "{{"
// keeps both braces, so a player's name containing braces can't change the result.
TEST(TextFormat, AnArgumentIsNotFormattedAgain) {
    EXPECT_EQ(FormatText("{0}", FormatArgs::Positional({"{1}", "x"})), "{1}");
    EXPECT_EQ(FormatText("{X}", FormatArgs::Named("X", "{{")), "{{");
}

} // namespace
