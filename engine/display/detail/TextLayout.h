#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/UiTypes.h"

namespace engine::display {

// One glyph's metrics at the asked pixel size, and where its picture sits in the atlas.
struct GlyphInfo {
    float advance = 0.0f;
    // The picture's box relative to the pen on the baseline: left edge, top edge (up), size.
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Atlas coordinates of the picture's top-left (u0, v0) and bottom-right (u1, v1) corners.
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    int page = -1;
};

// What the layout needs of a font: the atlas implements it, tests use fixed advances.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // False when there is no font to draw with.
    virtual bool Glyph(uint32_t codepoint, float size, bool bold, GlyphInfo& out) = 0;
    // Height above and depth below the baseline (both positive) of a line at that size.
    virtual float Ascent(float size) = 0;
    virtual float Descent(float size) = 0;
};

// A positioned quad in screen pixels (origin bottom-left, y up).
struct GlyphQuad {
    enum class Kind { Glyph, Bar, Coin };
    Kind kind = Kind::Glyph;
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // Horizontal shift of the top edge against the bottom edge (italic); 0 when upright.
    float shear = 0.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    int page = -1;
    Color color;
    size_t run = 0;
    uint32_t codepoint = 0;
};

// Decodes one character of UTF-8 at text[i] and moves i past it; a broken sequence gives U+FFFD
// and moves past one byte.
uint32_t DecodeUtf8(std::string_view text, size_t& i);

// Lays rich-text runs out in a rectangle: wrapped at words to its width (a word longer than a line
// is broken where it reaches the edge), each line centred, the block centred vertically, lines
// 1.2 times their largest size apart. Right-to-left reverses each line's order. Buffers are kept
// between calls, so a steady frame allocates nothing.
class TextLayout {
public:
    struct Line {
        float width = 0.0f;
        float height = 0.0f;
        float baseline = 0.0f;
        size_t firstQuad = 0;
        size_t endQuad = 0;
    };

    // Replaces out with the quads of the runs; lines() describes them afterwards.
    void Layout(const std::vector<ui::TextRun>& runs, const ui::Rect& rect, bool rightToLeft, GlyphSource& font,
                std::vector<GlyphQuad>& out);
    const std::vector<Line>& lines() const { return lines_; }

    static constexpr float kLineSpacing = 1.2f;
    static constexpr float kItalicShear = 0.2f;

private:
    struct Element {
        uint32_t codepoint = 0;
        size_t run = 0;
        float advance = 0.0f;
        float size = 0.0f;
        bool space = false;
        bool newline = false;
        bool sprite = false;
        bool drawn = false;
        GlyphInfo glyph;
    };
    struct Span {
        size_t begin = 0;
        size_t end = 0;
        float size = 0.0f;
    };

    void Gather(const std::vector<ui::TextRun>& runs, GlyphSource& font);
    void Break(float maxWidth);
    void Place(const Span& span, float baseline, float centreX, bool rightToLeft,
               const std::vector<ui::TextRun>& runs, std::vector<GlyphQuad>& out);
    void AddBars(const Element& e, const ui::TextRun& run, float pen, float baseline);

    std::vector<Element> elements_;
    std::vector<Span> spans_;
    std::vector<size_t> order_;
    std::vector<GlyphQuad> bars_;
    std::vector<Line> lines_;
};

} // namespace engine::display
