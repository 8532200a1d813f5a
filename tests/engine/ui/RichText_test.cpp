#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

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
const Color kYellow(1, 1, 0);
const Color kGreen(0, 1, 0);
const Color kPrizeGreen(0x12 / 255.0f, 0x9A / 255.0f, 0x04 / 255.0f);

TEST(RichTextTest, TagsBecomeRuns) {
    struct Case {
        std::string text;
        std::vector<RunView> expected;
    };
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
         {{"x", -1, Color(0, 0xB0 / 255.0f, 0, 1), 40}, {"y", -1, Color(0xAB / 255.0f, 0x80 / 255.0f, 0x6B / 255.0f, 0x80 / 255.0f), 40}}},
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
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[1].bold);
    EXPECT_TRUE(runs[2].strikethrough);
    EXPECT_EQ(StripRichText("<b>Kitchen</b> - <s>paint</s> <sprite=2>"), "Kitchen - paint ");
}

TEST(RichTextTest, UpperCaseIsInvariant) {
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

TEST(RichTextTest, TextElementKeepsTagsAndUpperCasesOnlyTheText) {
    World world;
    GameObject* canvas = CreateCanvas("Canvas");
    Text* label = CreateUIObject("Label", canvas->transform())->AddComponent<Text>();
    label->fontSize = 50;
    label->color = kYellow;
    label->SetText("<color=red>day_1</color> <sprite=1>");
    label->upperCase = true;
    EXPECT_EQ(label->text, "<color=red>day_1</color> <sprite=1>");
    EXPECT_EQ(label->GetParsedText(), "DAY_1 ");
    EXPECT_EQ(View(label->Runs()), (std::vector<RunView>{{"DAY_1", -1, Color(1, 0, 0), 50}, {" ", -1, kYellow, 50},
                                                          {"", 1, kYellow, 50}}));
    label->richText = false;
    EXPECT_EQ(label->GetParsedText(), "<COLOR=RED>DAY_1</COLOR> <SPRITE=1>");
}

} // namespace
} // namespace uitest
