/*
 * Checks how runs of styled text become lines and positioned quads, using a font with fixed
 * metrics so that expected positions are plain arithmetic. Lay runs the layout with that font and
 * fills the quads; the lines kept by the layout then index into those quads, so the two are read
 * together after the same call. x grows to the right and y upwards, so the first line has the
 * highest baseline. The UTF-8 decoder is also tested directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/detail/TextLayout.h"

using namespace engine;
using namespace engine::display;
using engine::ui::Rect;
using engine::ui::TextRun;

namespace {

// Every character is half an em wide and one em tall, sitting on the baseline up to 0.8 em.
class FixedFont final : public GlyphSource {
public:
    // Resets the caller's struct first, so fields not set here hold their defaults. Bold doubles
    // the advance, which lets a test see from a width alone that the bold flag reached the font.
    bool Glyph(uint32_t, float size, bool bold, GlyphInfo& out) override {
        out = GlyphInfo{};
        out.advance = size * 0.5f * (bold ? 2.0f : 1.0f);
        out.left = 0.0f;
        out.top = size * 0.8f;
        out.width = out.advance;
        out.height = size;
        out.page = 0;
        return true;
    }
    // Ascent and descent add up to the font size, so the extra space in a line comes from the
    // layout alone: 12 - 10 = 2 px at size 10.
    float Ascent(float size) override { return size * 0.8f; }
    float Descent(float size) override { return size * 0.2f; }
};

// Most expected numbers rest on the default size: at 10 px a regular letter is 5 px wide.
TextRun Styled(std::string text, float size = 10.0f) {
    TextRun r;
    r.text = std::move(text);
    r.fontSize = size;
    return r;
}

class TextLayoutTest : public ::testing::Test {
protected:
    // Tests may call this several times on the same members; each call must replace the quads and
    // lines of the previous one.
    void Lay(const std::vector<TextRun>& runs, const Rect& rect, bool rtl = false) {
        layout.Layout(runs, rect, rtl, font, quads);
    }
    // Collects the characters of one line in quad order, which is left to right on screen even for
    // right-to-left text. Bars and coins are passed over, and spaces yield no quad, so "aaa bbb"
    // reads back as "aaabbb". The line must exist, as the index is not checked.
    std::u32string Codepoints(size_t line) const {
        std::u32string s;
        const auto& l = layout.lines()[line];
        // The range is half open: endQuad is one past the line's last quad.
        for (size_t i = l.firstQuad; i < l.endQuad; ++i) {
            if (quads[i].kind == GlyphQuad::Kind::Glyph) {
                s.push_back(quads[i].codepoint);
            }
        }
        return s;
    }

    FixedFont font;
    TextLayout layout;
    std::vector<GlyphQuad> quads;
};

TEST_F(TextLayoutTest, WrapsAtWordBoundaries) {
    // Each letter is 5 px: "aaa bbb" is 35 px and fits 41, "ccc" goes to the next line.
    Lay({Styled("aaa bbb ccc")}, Rect{0, 0, 41, 100});
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(Codepoints(0), U"aaabbb");
    EXPECT_EQ(Codepoints(1), U"ccc");
    // The space inside the line counts towards its width, 7 x 5 = 35, while the one at the break
    // counts for neither line.
    EXPECT_FLOAT_EQ(layout.lines()[0].width, 35.0f);
    EXPECT_FLOAT_EQ(layout.lines()[1].width, 15.0f);
    // The second line starts at its word, not at the space that broke it.
    EXPECT_FLOAT_EQ(quads[layout.lines()[1].firstQuad].x0, 20.5f - 7.5f);
}

TEST_F(TextLayoutTest, WrapsAcrossRunsAndKeepsExplicitBreaks) {
    // The word "two" is split between the runs and must stay whole. At 1000 px nothing wraps by
    // width, so the newline alone makes the second line.
    Lay({Styled("one tw"), Styled("o\nthree")}, Rect{0, 0, 1000, 100});
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(Codepoints(0), U"onetwo");
    EXPECT_EQ(Codepoints(1), U"three");
}

TEST_F(TextLayoutTest, CentresTheLineAndTheBlock) {
    Lay({Styled("ab")}, Rect{100, 50, 200, 100});
    ASSERT_EQ(quads.size(), 2u);
    // 10 px wide, centred on x = 200.
    EXPECT_FLOAT_EQ(quads[0].x0, 195.0f);
    EXPECT_FLOAT_EQ(quads[1].x1, 205.0f);
    // A 12 px line centred on y = 100, the font's 10 px of ascent and descent centred in it.
    EXPECT_FLOAT_EQ(layout.lines()[0].baseline, 97.0f);
    // The glyph reaches 8 px above the baseline and 2 px below it: 97 + 8 = 105 and 97 - 2 = 95.
    EXPECT_FLOAT_EQ(quads[0].y1, 105.0f);
    EXPECT_FLOAT_EQ(quads[0].y0, 95.0f);
}

TEST_F(TextLayoutTest, LineHeightFollowsTheLargestSizeOnTheLine) {
    Lay({Styled("a"), Styled("B\n", 20.0f), Styled("c")}, Rect{0, 0, 100, 100});
    ASSERT_EQ(layout.lines().size(), 2u);
    // A line is 1.2 times its largest font size high: 24 for size 20, 12 for size 10.
    EXPECT_FLOAT_EQ(layout.lines()[0].height, 24.0f);
    EXPECT_FLOAT_EQ(layout.lines()[1].height, 12.0f);
    // Block of 36 px centred on 50: the first line's top is at 68.
    EXPECT_FLOAT_EQ(layout.lines()[0].baseline, 68.0f - 2.0f - 16.0f);
    EXPECT_FLOAT_EQ(layout.lines()[1].baseline, 44.0f - 1.0f - 8.0f);
    // Both sizes share the first line's baseline.
    EXPECT_FLOAT_EQ(quads[0].y1 - quads[0].y0, 10.0f);
    EXPECT_FLOAT_EQ(quads[1].y1 - quads[1].y0, 20.0f);
    // Each glyph's bottom lies 0.2 of its own size below the baseline, so adding 2 and 4 px must
    // give the same height.
    EXPECT_FLOAT_EQ(quads[0].y0 + 2.0f, quads[1].y0 + 4.0f);
}

TEST_F(TextLayoutTest, RightToLeftReversesEachLine) {
    Lay({Styled("ab"), Styled("c d")}, Rect{0, 0, 1000, 100}, true);
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_EQ(Codepoints(0), U"dcba");
    for (size_t i = 1; i < quads.size(); ++i) {
        EXPECT_GT(quads[i].x0, quads[i - 1].x0);
    }
    // The space stays between the words it separates.
    EXPECT_FLOAT_EQ(quads[1].x0 - quads[0].x0, 10.0f);

    // Lines are broken in reading order before being reversed. "ab" takes 10 of the 12 px, so it
    // stays on the first line and shows as "ba".
    Lay({Styled("ab cd")}, Rect{0, 0, 12, 100}, true);
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(Codepoints(0), U"ba");
    EXPECT_EQ(Codepoints(1), U"dc");
}

TEST_F(TextLayoutTest, DecodesMultiByteCharacters) {
    Lay({Styled("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")}, Rect{0, 0, 100, 100});
    EXPECT_EQ(Codepoints(0), U"\u00E9\u20AC\U0001F600");
}

TEST(DecodeUtf8, TableOfSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // Each byte that cannot start or complete a valid sequence gives one U+FFFD, and decoding
    // resumes at the next byte, so a following "a" survives. Those literals are split because a
    // hex escape would otherwise swallow the "a" as another digit.
    const Case cases[] = {
        {"A", U"A"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},         // overlong slash
        {"\xE2\x82", U"\uFFFD\uFFFD"},         // cut short
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate half
        {"\xFF" "a", U"\uFFFDa"},
        {"\xC3" "a", U"\uFFFDa"},              // lead byte without its continuation
    };
    for (const Case& c : cases) {
        std::u32string got;
        // The loop has no step of its own: DecodeUtf8 moves i forward, and must do so even on bad
        // bytes or the loop would not end.
        for (size_t i = 0; i < c.bytes.size();) {
            got.push_back(DecodeUtf8(c.bytes, i));
        }
        EXPECT_EQ(got, c.expected) << "bytes of length " << c.bytes.size();
    }
}

TEST_F(TextLayoutTest, EmptyRunsChangeNothing) {
    Lay({Styled("abcd")}, Rect{0, 0, 100, 100});
    // A copy, because the next Lay overwrites quads.
    const auto alone = quads;
    Lay({Styled("ab"), Styled(""), Styled("cd")}, Rect{0, 0, 100, 100});
    ASSERT_EQ(quads.size(), alone.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].x0, alone[i].x0);
        EXPECT_FLOAT_EQ(quads[i].y0, alone[i].y0);
    }
    Lay({Styled("")}, Rect{0, 0, 100, 100});
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(layout.lines().empty());
}

TEST_F(TextLayoutTest, RunsWithoutADrawableSizeAreSkipped) {
    Lay({Styled("ab", 0.0f), Styled("c"), Styled("d", -4.0f)}, Rect{0, 0, 100, 100});
    EXPECT_EQ(Codepoints(0), U"c");
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineBreaksAtTheEdge) {
    // Four letters are exactly 20 px, and a line that is exactly full still fits.
    Lay({Styled("abcdefghij")}, Rect{0, 0, 20, 100});
    ASSERT_EQ(layout.lines().size(), 3u);
    EXPECT_EQ(Codepoints(0), U"abcd");
    EXPECT_EQ(Codepoints(1), U"efgh");
    EXPECT_EQ(Codepoints(2), U"ij");
    // Narrower than one letter: a letter per line, never an endless loop.
    Lay({Styled("abc")}, Rect{0, 0, 1, 100});
    EXPECT_EQ(layout.lines().size(), 3u);
}

TEST_F(TextLayoutTest, OverflowingTextStillLaysOut) {
    // Four lines of 12 px make a 48 px block centred on 2.5, from 26.5 down to -21.5, so it sticks
    // out above and below the 5 px rect instead of being cut.
    Lay({Styled("a b c d")}, Rect{0, 0, 5, 5});
    EXPECT_EQ(layout.lines().size(), 4u);
    EXPECT_EQ(quads.size(), 4u);
    EXPECT_GT(quads.front().y1, 5.0f);
    EXPECT_LT(quads.back().y0, 0.0f);
}

TEST_F(TextLayoutTest, StylesShapeTheQuads) {
    TextRun underlined = Styled("ab");
    underlined.underline = true;
    TextRun struck = Styled("cd");
    struck.strikethrough = true;
    struck.color = Color{1, 0, 0, 1};
    TextRun italic = Styled("e");
    italic.italic = true;
    TextRun bold = Styled("f");
    bold.bold = true;
    Lay({underlined, struck, italic, bold}, Rect{0, 0, 1000, 100});
    std::vector<GlyphQuad> bars;
    for (const GlyphQuad& q : quads) {
        if (q.kind == GlyphQuad::Kind::Bar) {
            bars.push_back(q);
        }
    }
    // Bars come in run order: the underline first, then the strikethrough.
    ASSERT_EQ(bars.size(), 2u);
    const float baseline = layout.lines()[0].baseline;
    // One bar under each styled run, as wide as the run.
    EXPECT_FLOAT_EQ(bars[0].x1 - bars[0].x0, 10.0f);
    EXPECT_LT(bars[0].y1, baseline);
    EXPECT_FLOAT_EQ(bars[1].x1 - bars[1].x0, 10.0f);
    EXPECT_GT(bars[1].y0, baseline);
    EXPECT_EQ(bars[1].color, struck.color);
    // Returns a copy of the first glyph with that character, or a default quad if there is none.
    const auto find = [&](char32_t c) {
        for (const GlyphQuad& q : quads) {
            if (q.kind == GlyphQuad::Kind::Glyph && q.codepoint == c) {
                return q;
            }
        }
        return GlyphQuad{};
    };
    EXPECT_GT(find(U'e').shear, 0.0f);
    EXPECT_FLOAT_EQ(find(U'a').shear, 0.0f);
    // Bold comes from the bold face, which this font makes twice as wide.
    EXPECT_FLOAT_EQ(find(U'f').x1 - find(U'f').x0, 10.0f);
}

TEST_F(TextLayoutTest, InlineSpriteIsACoinOfTheRunSize) {
    TextRun coin;
    coin.spriteIndex = 0;
    coin.fontSize = 20.0f;
    coin.color = Color{1, 0.8f, 0, 1};
    Lay({Styled("5"), coin}, Rect{0, 0, 100, 100});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].kind, GlyphQuad::Kind::Coin);
    EXPECT_EQ(quads[1].color, coin.color);
    EXPECT_NEAR(quads[1].x1 - quads[1].x0, 20.0f, 2.5f);
    EXPECT_FLOAT_EQ(quads[1].x1 - quads[1].x0, quads[1].y1 - quads[1].y0);
    // The coin advances by its full font size, unlike a letter: 5 + 20 = 25.
    EXPECT_FLOAT_EQ(layout.lines()[0].width, 25.0f);
    EXPECT_GE(quads[1].x0, quads[0].x1);
}

} // namespace
