/*
 * Checks how tagged text is split into styled runs, how tags are stripped, how text is
 * upper-cased, and how the Text element combines these. Parser output is reduced by View() to
 * records that can be compared, mostly from a white base colour and a base size of 40. The cases
 * also fix what happens to input that is no valid tag: it stays in the text as written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

// Holds the parts of a run that the tables compare. A sprite index of -1 marks a text run, and a
// sprite run has empty text. Bold and strikethrough are not copied, so they need checks on the
// runs themselves.
struct RunView {
    std::string text;
    int sprite;
    Color color;
    float size;
    bool operator==(const RunView&) const = default;
};

std::vector<RunView> View(const std::vector<TextRun>& runs) {
    std::vector<RunView> out;
    for (const TextRun& r : runs) {
        out.push_back({r.text, r.spriteIndex, r.color, r.fontSize});
    }
    return out;
}

const Color kWhite = Colors::white;
const Color kYellow{1, 1, 0};
const Color kGreen{0, 1, 0};
const Color kPrizeGreen{0x12 / 255.0f, 0x9A / 255.0f, 0x04 / 255.0f};

TEST(RichTextTest, TagsBecomeRuns) {
    struct Case {
        std::string text;
        std::vector<RunView> expected;
    };
    // Sizes and colours nest: "+5" inside size 20 gives 25, the first closing tag returns to 20
    // and the second to 40. A percentage applies to the current size, so 70% of 40 is 28. An
    // unclosed colour lasts to the end, a stray closing tag disappears, and tags around nothing
    // produce no run.
    const Case cases[] = {
        {"plain", {{"plain", -1, kWhite, 40}}},
        {"<sprite=0> 1.99", {{"", 0, kWhite, 40}, {" 1.99", -1, kWhite, 40}}},
        {"5<sprite index=1>", {{"5", -1, kWhite, 40}, {"", 1, kWhite, 40}}},
        {"Reward: <color=#129A04>$50</color>!",
         {{"Reward: ", -1, kWhite, 40}, {"$50", -1, kPrizeGreen, 40}, {"!", -1, kWhite, 40}}},
        {"<color=yellow>(Shelf)</color>", {{"(Shelf)", -1, kYellow, 40}}},
        {"10% <color=green>(<sprite=0> 8)</color>",
         {{"10% ", -1, kWhite, 40}, {"(", -1, kGreen, 40}, {"", 0, kGreen, 40}, {" 8)", -1, kGreen, 40}}},
        {"total <size=70%>(discount)</size>", {{"total ", -1, kWhite, 40}, {"(discount)", -1, kWhite, 28}}},
        {"<size=20>a<size=+5>b</size>c</size>d",
         {{"a", -1, kWhite, 20}, {"b", -1, kWhite, 25}, {"c", -1, kWhite, 20}, {"d", -1, kWhite, 40}}},
        {"<color=#00B000FF>x</color><color=#AB806B80>y",
         {{"x", -1, Color{0, 0xB0 / 255.0f, 0, 1}, 40}, {"y", -1, Color{0xAB / 255.0f, 0x80 / 255.0f, 0x6B / 255.0f, 0x80 / 255.0f}, 40}}},
        {"a < b and <unknown> <color=nope>tags", {{"a < b and <unknown> <color=nope>tags", -1, kWhite, 40}}},
        {"</color>unopened", {{"unopened", -1, kWhite, 40}}},
        {"<b></b>", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View(ParseRichText(c.text, kWhite, 40.0f)), c.expected) << c.text;
    }
}

TEST(RichTextTest, StyleTagsMarkTheirRuns) {
    const auto runs = ParseRichText("<b>Kitchen</b> - <s>paint</s>", kWhite, 30.0f);
    // Must stop the test on failure, since the lines below index the runs.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[1].bold);
    EXPECT_TRUE(runs[2].strikethrough);
    // A sprite leaves no characters behind, but the space before it stays, hence the trailing
    // blank.
    EXPECT_EQ(StripRichText("<b>Kitchen</b> - <s>paint</s> <sprite=2>"), "Kitchen - paint ");
}

TEST(RichTextTest, UpperCaseIsInvariant) {
    // The mapping is one letter to one letter and the same for all languages. So ß stays as it is,
    // both i and ı become I, and both forms of sigma become Σ. A byte that is not valid UTF-8
    // passes through while the text around it is still converted.
    const std::pair<std::string, std::string> cases[] = {
        {"monday", "MONDAY"},
        {"mañana über straße", "MAÑANA ÜBER STRAßE"},
        {"çarşamba ığ", "ÇARŞAMBA IĞ"},
        {"środa żółć", "ŚRODA ŻÓŁĆ"},
        {"понедельник ёж", "ПОНЕДЕЛЬНИК ЁЖ"},
        {"δευτέρα σας", "ΔΕΥΤΈΡΑ ΣΑΣ"},
        {"thứ hai", "THỨ HAI"},
        {"月曜日 42", "月曜日 42"},
        {std::string("bad\xff byte"), std::string("BAD\xff BYTE")},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ToUpperInvariant(in), out) << in;
    }
}

TEST(RichTextTest, SpacedAnglesAndUndrawableSizesStayText) {
    struct Case {
        std::string text;
        std::vector<RunView> expected;
    };
    // A space next to either angle bracket rules out a tag. Sizes that are not finite or far too
    // large leave the tag as text, including 3e38em, which overflows a float once multiplied by
    // 40. 10000 is still accepted, and 2.5em gives 2.5 * 40 = 100.
    const Case cases[] = {
        {"a < b > c", {{"a < b > c", -1, kWhite, 40}}},
        {"x <b >y", {{"x <b >y", -1, kWhite, 40}}},
        {"x < b>y", {{"x < b>y", -1, kWhite, 40}}},
        {"<>", {{"<>", -1, kWhite, 40}}},
        {"<size=nan>a", {{"<size=nan>a", -1, kWhite, 40}}},
        {"<size=inf>a", {{"<size=inf>a", -1, kWhite, 40}}},
        {"<size=-inf>a", {{"<size=-inf>a", -1, kWhite, 40}}},
        {"<size=1e30>a", {{"<size=1e30>a", -1, kWhite, 40}}},
        {"<size=1e30%>a", {{"<size=1e30%>a", -1, kWhite, 40}}},
        {"<size=3e38em>a", {{"<size=3e38em>a", -1, kWhite, 40}}},
        {"<size=+1e30>a", {{"<size=+1e30>a", -1, kWhite, 40}}},
        {"<size=nanpx>a", {{"<size=nanpx>a", -1, kWhite, 40}}},
        {"<size=10000>a", {{"a", -1, kWhite, 10000}}},
        {"<size=2.5em>a", {{"a", -1, kWhite, 100}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View(ParseRichText(c.text, kWhite, 40.0f)), c.expected) << c.text;
    }
}

// Encodes code points as UTF-8 in one, two or three bytes, for example 0xB5 as C2 B5. There is no
// four-byte branch, so values must not exceed 0xFFFF.
std::string Utf8(std::initializer_list<uint32_t> codePoints) {
    std::string out;
    for (uint32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Letters across the claimed blocks, beyond the shipped languages, against the Unicode simple
// upper-case mapping.
TEST(RichTextTest, UpperCaseCoversTheLatinGreekAndCyrillicBlocks) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x00B5, 0x039C}, // micro sign
        {0x0180, 0x0243}, {0x01C6, 0x01C4}, {0x01C5, 0x01C4}, {0x01DD, 0x018E}, {0x0250, 0x2C6F},
        {0x0280, 0x01A6}, {0x03D0, 0x0392}, {0x03F2, 0x03F9}, {0x0345, 0x0399}, {0x04CF, 0x04C0},
        {0x04C2, 0x04C1}, {0x0501, 0x0500}, {0x1C80, 0x0412}, {0x1E9B, 0x1E60}, {0x1F00, 0x1F08},
        {0x1F80, 0x1F88}, {0x1FB3, 0x1FBC}, {0x1FBE, 0x0399}, {0x2C65, 0x023A}, {0xA641, 0xA640},
        {0xA7B5, 0xA7B4}, {0xAB53, 0xA7B3}, {0xFF41, 0xFF21},
        // Unchanged: no single upper-case letter, or already upper case.
        {0x00DF, 0x00DF}, {0x0149, 0x0149}, {0x0390, 0x0390}, {0x1E96, 0x1E96}, {0x0130, 0x0130},
        {0x039C, 0x039C}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7},
    };
    for (const auto& [lower, upper] : cases) {
        // The leading 'a' shows that ordinary text beside the letter is converted too. The encoded
        // length may change: 0x0250 takes two bytes, its upper case 0x2C6F three. On failure the
        // code point is printed in hex.
        EXPECT_EQ(ToUpperInvariant(Utf8({'a', lower})), Utf8({'A', upper})) << std::hex << lower;
    }
}

TEST(RichTextTest, TextElementKeepsTagsAndUpperCasesOnlyTheText) {
    // This is a plain TEST without the fixture, so it needs a world of its own before any object
    // is created.
    World world;
    GameObject* canvas = CreateCanvas("Canvas");
    Text* label = CreateUIObject("Label", canvas->transform())->AddComponent<Text>();
    label->fontSize = 50;
    label->color = kYellow;
    label->SetText("<color=red>day_1</color> <sprite=1>");
    label->upperCase = true;
    // Upper-casing does not touch the stored text. It shows only in the parsed text and the runs,
    // which keeps the tag names readable for the parser.
    EXPECT_EQ(label->text, "<color=red>day_1</color> <sprite=1>");
    EXPECT_EQ(label->GetParsedText(), "DAY_1 ");
    // The red tag overrides the label's colour for its own run only. The space and the sprite
    // after it return to yellow.
    EXPECT_EQ(View(label->Runs()), (std::vector<RunView>{{"DAY_1", -1, Color{1, 0, 0}, 50}, {" ", -1, kYellow, 50},
                                                          {"", 1, kYellow, 50}}));
    // With rich text off the tags count as ordinary characters, so they are shown and upper-cased
    // with the rest.
    label->richText = false;
    EXPECT_EQ(label->GetParsedText(), "<COLOR=RED>DAY_1</COLOR> <SPRITE=1>");
}

} // namespace
} // namespace uitest
