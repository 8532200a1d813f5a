#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/detail/TextLayout.h"

namespace engine::display {

// A regular and a bold face read by FreeType, their glyphs rasterised once at a few fixed pixel
// sizes (the nearest at or above the asked size, scaled down to it) and packed into single-channel
// GL textures, a new page when one is full. Needs a current GL context from the first glyph on.
class FontAtlas final : public GlyphSource {
public:
    FontAtlas();
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Either file may be missing (bold falls back to regular and back); false, with one log
    // line, when neither opens.
    bool Open(const std::string& regularPath, const std::string& boldPath);
    bool hasFont() const;

    bool Glyph(uint32_t codepoint, float size, bool bold, GlyphInfo& out) override;
    float Ascent(float size) override;
    float Descent(float size) override;

    // The texture of a page (0 for none).
    unsigned int PageTexture(int page) const;
    int pageCount() const;
    int glyphCount() const;
    // A block of full coverage on page 0, so plain quads can share a batch with text.
    void WhiteTexel(float& u, float& v);

    static constexpr int kPageSize = 1024;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::display
