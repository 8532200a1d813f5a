/*
 * Turns styled text runs into positioned quads for glyphs, inline coins and line bars, centred in
 * a rectangle with y growing upward. Layout drives three steps that must run in order: runs are
 * decoded into measured elements, the elements are cut into line spans, and each span is placed on
 * its baseline. The steps share member vectors that every call refills, so one object cannot lay
 * out two texts at once. Elements and quads refer to runs by index, valid for the vector passed to
 * that call.
 */
#include "engine/display/detail/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::display {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
// Bars sit this far below the baseline (underline) or above it (strikethrough), in ems.
constexpr float kUnderlineDrop = 0.12f;
// Also sets how far a coin's middle sits above the baseline.
constexpr float kStrikeRise = 0.3f;
constexpr float kBarThickness = 0.07f;
// An inline coin is a little smaller than the run's em so it does not touch the next line.
constexpr float kCoinScale = 0.9f;

// Halves go up on both sides of zero: 2.5 gives 3, -0.5 gives 0.
float Snap(float v) { return std::floor(v + 0.5f); }

} // namespace

// Needs i < text.size(). Bad input moves i by one byte and yields the replacement, so a caller's
// loop advances and picks up again at the next byte. E2 82 AC starts from 2, becomes 130, then
// 8364 (U+20AC).
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    // The smallest value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is
    // rejected.
    uint32_t least = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
        least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + static_cast<size_t>(k));
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void TextLayout::Gather(const std::vector<ui::TextRun>& runs, GlyphSource& font) {
    elements_.clear();
    for (size_t r = 0; r < runs.size(); ++r) {
        const ui::TextRun& run = runs[r];
        // The negated comparison also catches NaN, which would otherwise spread into widths and
        // positions.
        if (!(run.fontSize > 0.0f) || !std::isfinite(run.fontSize)) {
            continue;
        }
        // A sprite run becomes one element an em wide; its text is not read.
        if (run.spriteIndex >= 0) {
            Element e;
            e.run = r;
            e.size = run.fontSize;
            e.advance = run.fontSize;
            e.sprite = true;
            e.drawn = true;
            elements_.push_back(e);
            continue;
        }
        for (size_t i = 0; i < run.text.size();) {
            const uint32_t cp = DecodeUtf8(run.text, i);
            // Dropped so that CR LF breaks the line once.
            if (cp == '\r') {
                continue;
            }
            Element e;
            e.codepoint = cp;
            e.run = r;
            e.size = run.fontSize;
            e.newline = cp == '\n';
            e.space = cp == ' ' || cp == '\t';
            if (!e.newline) {
                const uint32_t shown = cp == '\t' ? uint32_t{' '} : cp;
                if (font.Glyph(shown, run.fontSize, run.bold, e.glyph)) {
                    e.advance = e.glyph.advance * (cp == '\t' ? 4.0f : 1.0f);
                    e.drawn = !e.space && e.glyph.width > 0.0f && e.glyph.height > 0.0f;
                }
            }
            // Kept even when the font has no glyph, since newlines and spaces still steer the line
            // breaking.
            elements_.push_back(e);
        }
    }
}

// Greedy: a line takes elements until a non-space would pass maxWidth; zero or less turns wrapping
// off. With width 50 and letters and spaces 10 wide, "hello world" breaks at the w (60 + 10 >
// 50.01), so the span ends at the space, index 5, and the next starts at 6.
void TextLayout::Break(float maxWidth) {
    spans_.clear();
    const bool wrap = maxWidth > 0.0f;
    const size_t n = elements_.size();
    size_t start = 0;
    while (start < n) {
        float width = 0.0f;
        size_t lastSpace = n;
        size_t end = n;
        size_t next = n;
        bool wrapped = false;
        for (size_t j = start; j < n; ++j) {
            const Element& e = elements_[j];
            if (e.newline) {
                end = j;
                next = j + 1;
                break;
            }
            if (e.space) {
                // Spaces may run past the edge without wrapping; j > start puts at least one
                // element on each line, so the outer loop always advances.
                lastSpace = j;
            } else if (wrap && j > start && width + e.advance > maxWidth + 0.01f) {
                wrapped = true;
                if (lastSpace != n && lastSpace > start) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {
                    // One word wider than the line: it breaks where it reaches the edge.
                    end = j;
                    next = j;
                }
                break;
            }
            width += e.advance;
        }
        Span span{start, end, 0.0f};
        // Runs to next rather than end, so a blank line takes its height from its own newline.
        for (size_t j = start; j < std::min(next, n); ++j) {
            span.size = std::max(span.size, elements_[j].size);
        }
        spans_.push_back(span);
        start = next;
        // Only a wrapped line swallows the spaces that follow; after a newline they stay as
        // indentation.
        if (wrapped) {
            while (start < n && elements_[start].space) {
                ++start;
            }
        }
    }
}

void TextLayout::AddBars(const Element& e, const ui::TextRun& run, float pen, float baseline) {
    for (int bar = 0; bar < 2; ++bar) {
        if (!(bar == 0 ? run.underline : run.strikethrough) || e.advance <= 0.0f) {
            continue;
        }
        const float thickness = std::max(1.0f, e.size * kBarThickness);
        const float y = bar == 0 ? baseline - e.size * kUnderlineDrop : baseline + e.size * kStrikeRise;
        const uint32_t tag = bar == 0 ? uint32_t{'u'} : uint32_t{'s'};
        // Neighbouring letters of one run share one bar.
        auto same = std::find_if(bars_.rbegin(), bars_.rend(), [&](const GlyphQuad& b) {
            return b.run == e.run && b.codepoint == tag && std::abs(b.x1 - pen) < 0.01f;
        });
        if (same != bars_.rend()) {
            same->x1 = pen + e.advance;
            continue;
        }
        GlyphQuad b;
        b.kind = GlyphQuad::Kind::Bar;
        b.x0 = pen;
        b.x1 = pen + e.advance;
        b.y0 = y - thickness * 0.5f;
        b.y1 = y + thickness * 0.5f;
        b.color = run.color;
        b.run = e.run;
        b.codepoint = tag;
        bars_.push_back(b);
    }
}

// Layout must have pushed this line's entry first, as the results go into lines_.back().
void TextLayout::Place(const Span& span, float baseline, float centreX, bool rightToLeft,
                       const std::vector<ui::TextRun>& runs, std::vector<GlyphQuad>& out) {
    // Trailing spaces would pull the visible text off centre.
    size_t end = span.end;
    while (end > span.begin && elements_[end - 1].space) {
        --end;
    }
    order_.clear();
    float width = 0.0f;
    for (size_t j = span.begin; j < end; ++j) {
        order_.push_back(j);
        width += elements_[j].advance;
    }
    if (rightToLeft) {
        std::reverse(order_.begin(), order_.end());
    }
    Line& line = lines_.back();
    line.width = width;
    line.baseline = baseline;
    line.firstQuad = out.size();
    bars_.clear();
    float pen = centreX - width * 0.5f;
    for (const size_t j : order_) {
        const Element& e = elements_[j];
        const ui::TextRun& run = runs[e.run];
        if (e.sprite) {
            const float d = e.size * kCoinScale;
            GlyphQuad q;
            q.kind = GlyphQuad::Kind::Coin;
            q.x0 = pen + (e.advance - d) * 0.5f;
            q.x1 = q.x0 + d;
            const float middle = baseline + e.size * kStrikeRise;
            q.y0 = middle - d * 0.5f;
            q.y1 = middle + d * 0.5f;
            q.color = run.color;
            q.run = e.run;
            out.push_back(q);
        } else if (e.drawn) {
            GlyphQuad q;
            q.kind = GlyphQuad::Kind::Glyph;
            // Only the quad is rounded, not the pen, so rounding errors do not add up along the
            // line.
            q.x0 = Snap(pen + e.glyph.left);
            q.y1 = Snap(baseline + e.glyph.top);
            q.x1 = q.x0 + e.glyph.width;
            q.y0 = q.y1 - e.glyph.height;
            if (run.italic) {
                // Slanted about the baseline so the letters keep their place on the line.
                q.x0 += kItalicShear * (q.y0 - baseline);
                // Both edges move by the bottom's offset, and shear holds the top's further lean.
                // With the bottom 5 below the baseline and the top 10 above, the bottom moves by
                // -5 shears and the top ends at +10.
                q.x1 += kItalicShear * (q.y0 - baseline);
                q.shear = kItalicShear * (q.y1 - q.y0);
            }
            q.u0 = e.glyph.u0;
            q.v0 = e.glyph.v0;
            q.u1 = e.glyph.u1;
            q.v1 = e.glyph.v1;
            q.page = e.glyph.page;
            q.color = run.color;
            q.run = e.run;
            q.codepoint = e.codepoint;
            out.push_back(q);
        }
        AddBars(e, run, pen, baseline);
        pen += e.advance;
    }
    // Bars follow the line's other quads but stay inside its firstQuad to endQuad range.
    out.insert(out.end(), bars_.begin(), bars_.end());
    line.endQuad = out.size();
}

void TextLayout::Layout(const std::vector<ui::TextRun>& runs, const ui::Rect& rect, bool rightToLeft,
                        GlyphSource& font, std::vector<GlyphQuad>& out) {
    out.clear();
    lines_.clear();
    Gather(runs, font);
    Break(rect.width);
    float total = 0.0f;
    for (const Span& s : spans_) {
        total += s.size * kLineSpacing;
    }
    // Text taller than the rectangle spills out equally above and below.
    float top = rect.y + rect.height * 0.5f + total * 0.5f;
    const float centreX = rect.x + rect.width * 0.5f;
    for (const Span& s : spans_) {
        const float height = s.size * kLineSpacing;
        const float ascent = font.Ascent(s.size);
        const float descent = font.Descent(s.size);
        // The font's ascent and descent are centred in the line's box.
        const float baseline = top - (height - ascent - descent) * 0.5f - ascent;
        lines_.push_back(Line{});
        lines_.back().height = height;
        Place(s, baseline, centreX, rightToLeft, runs, out);
        top -= height;
    }
}

} // namespace engine::display
