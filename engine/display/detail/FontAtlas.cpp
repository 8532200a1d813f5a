/*
 * Renders glyphs with FreeType on demand and packs them into single-channel GL texture pages for
 * drawing text as textured quads. Glyph picks a base size and looks the character up in a cache;
 * on the first request Rasterise renders it, Reserve finds room and the picture is uploaded. The
 * cached measures are then scaled to the requested size. Pages are added but not repacked, so
 * texture coordinates stay valid while the atlas lives. Open must load a face first, and a GL
 * context must be current whenever a page or glyph may be added and when the atlas is destroyed.
 */
#include "engine/display/detail/FontAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace engine::display {

namespace {

// Sizes glyphs are rasterised at; text in between is drawn from the next one up, scaled down.
constexpr std::array<int, 4> kBaseSizes = {16, 32, 64, 128};
// Empty texels to the right of and below each picture, so linear filtering at its edge does not
// pick up a neighbour.
constexpr int kPadding = 1;
// The top-left corner of page 0 is kept white for plain quads.
constexpr int kWhiteBlock = 4;
constexpr uint32_t kAsciiCount = 128;

// Index of the smallest base size not below size: 20 gives 1 (32 pixels). Above 128 the last index
// is used and Glyph enlarges, for size 200 by 200 / 128 = 1.5625.
int BaseIndex(float size) {
    for (size_t i = 0; i < kBaseSizes.size(); ++i) {
        if (static_cast<float>(kBaseSizes[i]) >= size) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(kBaseSizes.size()) - 1;
}

// loaded means that rendering was tried, with or without a picture as the result, so a failing
// character is not tried again.
struct Cached {
    bool loaded = false;
    GlyphInfo info; // at the base size
};

} // namespace

struct FontAtlas::Impl {
    FT_Library library = nullptr;
    // Index 0 is the regular face, 1 the bold one; either may be null.
    std::array<FT_Face, 2> faces{nullptr, nullptr};
    float ascent = 0.0f; // per pixel of size, from the regular face
    float descent = 0.0f;
    // Pixel size last set on each face; 0 matches no base size and so forces the first call.
    int setSize[2] = {0, 0};

    std::vector<GLuint> pages;
    // The pen is the next free corner on the last page; rowHeight is the height of the current
    // row.
    int penX = 0;
    int penY = 0;
    int rowHeight = 0;
    int glyphs = 0;

    // Latin text looks up an array; everything else a map keyed by face, size and character.
    std::array<std::array<std::array<Cached, kAsciiCount>, kBaseSizes.size()>, 2> ascii{};
    std::unordered_map<uint64_t, Cached> others;

    ~Impl() {
        if (!pages.empty()) {
            glDeleteTextures(static_cast<GLsizei>(pages.size()), pages.data());
        }
        // Faces go before the library, because FT_Done_FreeType frees those still open and would
        // leave these pointers dangling.
        for (FT_Face f : faces) {
            if (f != nullptr) {
                FT_Done_Face(f);
            }
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    // Null only when neither face is loaded, which Glyph rules out before rendering.
    FT_Face Face(bool bold) const {
        FT_Face f = faces[bold ? 1 : 0];
        return f != nullptr ? f : faces[bold ? 0 : 1];
    }

    void AddPage() {
        // The caller may be in the middle of drawing, so the texture binding and unpack alignment
        // are put back afterwards.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        std::vector<unsigned char> zero(static_cast<size_t>(kPageSize) * kPageSize, 0);
        if (pages.empty()) {
            for (int y = 0; y < kWhiteBlock; ++y) {
                std::fill_n(zero.begin() + y * kPageSize, kWhiteBlock, static_cast<unsigned char>(255));
            }
        }
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        // The page has no mipmaps, and GL's default minifying filter would make it an incomplete
        // texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        pages.push_back(id);
        // The new page is already counted, so size 1 means page 0. There the pen starts at x = 5,
        // and a row height of 4 keeps the next row below the white block.
        penX = pages.size() == 1 ? kWhiteBlock + kPadding : 0;
        penY = 0;
        rowHeight = pages.size() == 1 ? kWhiteBlock : 0;
    }

    // Finds room for a w x h picture (shelf packing); false when it can never fit a page.
    bool Reserve(int w, int h, int& page, int& x, int& y) {
        if (w + kPadding > kPageSize || h + kPadding > kPageSize) {
            return false;
        }
        if (pages.empty()) {
            AddPage();
        }
        // On a new page 0 a 10 x 12 picture lands at (5, 0), moves the pen to x = 16 and makes the
        // row 12 high; the next row then starts at y = 13.
        if (penX + w + kPadding > kPageSize) {
            penX = 0;
            penY += rowHeight + kPadding;
            rowHeight = 0;
        }
        // Tested after the row break, which moves penY down. Space left on the old page is not
        // used again.
        if (penY + h + kPadding > kPageSize) {
            AddPage();
        }
        page = static_cast<int>(pages.size()) - 1;
        x = penX;
        y = penY;
        penX += w + kPadding;
        rowHeight = std::max(rowHeight, h);
        return true;
    }

    Cached Rasterise(uint32_t codepoint, int base, bool bold) {
        Cached c;
        c.loaded = true;
        FT_Face face = Face(bold);
        // The size is the face's state, and a missing face's stand-in is the other one.
        const int b = face == faces[0] ? 0 : 1;
        if (setSize[b] != kBaseSizes[static_cast<size_t>(base)]) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(kBaseSizes[static_cast<size_t>(base)]));
            setSize[b] = kBaseSizes[static_cast<size_t>(base)];
        }
        // A character the face lacks loads glyph 0, the face's missing-glyph box.
        if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) != 0 &&
            FT_Load_Glyph(face, 0, FT_LOAD_RENDER) != 0) {
            return c;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // FreeType counts the advance in 1/64 pixel: 640 becomes 10. It is read before the picture
        // test, so a space still moves the text on.
        c.info.advance = static_cast<float>(slot->advance.x) / 64.0f;
        c.info.left = static_cast<float>(slot->bitmap_left);
        c.info.top = static_cast<float>(slot->bitmap_top);
        const int w = static_cast<int>(bitmap.width);
        const int h = static_cast<int>(bitmap.rows);
        int page = 0;
        int x = 0;
        int y = 0;
        // Only grey-level pictures go in the atlas (a face's embedded mono bitmaps keep their advance).
        if (w == 0 || h == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !Reserve(w, h, page, x, y)) {
            return c;
        }
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glBindTexture(GL_TEXTURE_2D, pages[static_cast<size_t>(page)]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A bitmap row takes pitch bytes, which can exceed w; at one byte per pixel that is also
        // its length in pixels.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bitmap.pitch > 0 ? bitmap.pitch : 0);
        // Rows go in top row first, so the picture's top has the smaller v.
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, bitmap.buffer);
        // AddPage uploads without setting a row length, so it has to be back at 0.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        const float inv = 1.0f / static_cast<float>(kPageSize);
        c.info.width = static_cast<float>(w);
        c.info.height = static_cast<float>(h);
        c.info.u0 = static_cast<float>(x) * inv;
        c.info.v0 = static_cast<float>(y) * inv;
        c.info.u1 = static_cast<float>(x + w) * inv;
        c.info.v1 = static_cast<float>(y + h) * inv;
        c.info.page = page;
        ++glyphs;
        return c;
    }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

// One readable face is enough. On a repeated call loaded faces are kept and only missing ones are
// tried.
bool FontAtlas::Open(const std::string& regularPath, const std::string& boldPath) {
    if (impl_->library == nullptr && FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        Log::Error("display: FreeType cannot start; text is not drawn");
        return false;
    }
    const std::string paths[2] = {regularPath, boldPath};
    for (int i = 0; i < 2; ++i) {
        if (impl_->faces[static_cast<size_t>(i)] == nullptr &&
            FT_New_Face(impl_->library, paths[i].c_str(), 0, &impl_->faces[static_cast<size_t>(i)]) != 0) {
            impl_->faces[static_cast<size_t>(i)] = nullptr;
        }
    }
    if (!hasFont()) {
        Log::Warning("display: no font at " + regularPath + " nor " + boldPath + "; text is not drawn");
        return false;
    }
    if (impl_->faces[0] == nullptr || impl_->faces[1] == nullptr) {
        Log::Warning("display: the font " + (impl_->faces[0] == nullptr ? regularPath : boldPath) +
                     " cannot be read; the other face stands in");
    }
    FT_Face f = impl_->Face(false);
    // Measures are kept per pixel of size: an ascender of 1600 in 2048 units gives 0.78125, or 25
    // pixels at size 32. FreeType's descender is negative below the baseline, hence the sign
    // change.
    const float em = static_cast<float>(f->units_per_EM > 0 ? f->units_per_EM : 2048);
    impl_->ascent = static_cast<float>(f->ascender) / em;
    impl_->descent = static_cast<float>(-f->descender) / em;
    return true;
}

bool FontAtlas::hasFont() const { return impl_->faces[0] != nullptr || impl_->faces[1] != nullptr; }

// Writes out only when it returns true, which includes characters without a picture.
bool FontAtlas::Glyph(uint32_t codepoint, float size, bool bold, GlyphInfo& out) {
    if (!hasFont()) {
        return false;
    }
    const int base = BaseIndex(size);
    const int b = bold ? 1 : 0;
    Cached* c = nullptr;
    if (codepoint < kAsciiCount) {
        c = &impl_->ascii[static_cast<size_t>(b)][static_cast<size_t>(base)][codepoint];
    } else {
        // Base index and bold flag fit in the low eight bits: U+00E9 at base index 1 in bold gives
        // 233 * 256 + 2 + 1 = 59651.
        const uint64_t key = (static_cast<uint64_t>(codepoint) << 8) | static_cast<uint64_t>(base << 1) |
                             static_cast<uint64_t>(b);
        c = &impl_->others[key];
    }
    if (!c->loaded) {
        *c = impl_->Rasterise(codepoint, base, bold);
    }
    // Size 24 uses base 32 and scale 0.75, so an advance of 16 becomes 12. Texture coordinates
    // stay unscaled, as they address the stored picture.
    const float scale = size / static_cast<float>(kBaseSizes[static_cast<size_t>(base)]);
    out = c->info;
    out.advance *= scale;
    out.left *= scale;
    out.top *= scale;
    out.width *= scale;
    out.height *= scale;
    return true;
}

float FontAtlas::Ascent(float size) { return impl_->ascent * size; }
float FontAtlas::Descent(float size) { return impl_->descent * size; }

// 0, which names no texture in GL, for a page that does not exist.
unsigned int FontAtlas::PageTexture(int page) const {
    return page >= 0 && page < pageCount() ? impl_->pages[static_cast<size_t>(page)] : 0;
}

int FontAtlas::pageCount() const { return static_cast<int>(impl_->pages.size()); }
int FontAtlas::glyphCount() const { return impl_->glyphs; }

// The centre of the white block, 2 texels in, where linear filtering reads only white. It makes
// page 0 if needed, so plain quads work even without a font.
void FontAtlas::WhiteTexel(float& u, float& v) {
    if (impl_->pages.empty()) {
        impl_->AddPage();
    }
    u = v = (static_cast<float>(kWhiteBlock) * 0.5f) / static_cast<float>(kPageSize);
}

} // namespace engine::display
