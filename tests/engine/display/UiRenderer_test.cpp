/*
 * Draws lists of widgets into a 64 x 64 off-screen target and judges the renderer by the pixels
 * read back. A test builds a list, Draw clears the target, renders and refills the pixel buffer,
 * and the helpers then count or compare what that buffer holds, so they describe the latest Draw.
 * The fixture tests are skipped where no GL context can be opened. The tests at the end drive the
 * font atlas directly, to cover font files that cannot be opened.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/display/detail/FontAtlas.h"
#include "engine/display/detail/Gl.h"
#include "engine/display/detail/OffscreenContext.h"
#include "engine/display/detail/TextureCache.h"
#include "engine/display/detail/UiRenderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using namespace engine::display;
using engine::ui::Rect;
using engine::ui::TextRun;
using engine::ui::UiDrawItem;
using engine::ui::UiDrawList;

namespace {

// Side of the square target. The same size is passed to the renderer, so one unit in a rect is one
// pixel.
constexpr int kSize = 64;
using Pixel = std::array<int, 4>;

// Sprite, fill amount and clip stay at their defaults; tests change them afterwards through the
// item in the list.
UiDrawItem Image(const Rect& rect, const Color& color) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Image;
    item.rect = rect;
    item.color = color;
    return item;
}

UiDrawItem Text(const Rect& rect, const std::string& text, float size, bool bold = false,
                const Color& color = Color{1, 1, 1, 1}) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.rect = rect;
    TextRun run;
    run.text = text;
    run.fontSize = size;
    run.bold = bold;
    run.color = color;
    item.runs.push_back(run);
    return item;
}

// Compares colour only and ignores alpha. The tolerance absorbs rounding, as half of 255 may be
// stored as 127 or 128.
bool Near(const Pixel& p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

class UiRendererTest : public ::testing::Test {
protected:
    // The context comes first because the target, the textures and the renderer all need GL. A
    // skip here bypasses the test body, but TearDown still runs, with null pointers and a target
    // that was never set up.
    void SetUp() override {
        std::string why;
        context = OffscreenContext::Open(&why);
        if (!context) {
            GTEST_SKIP() << "no off-screen GL context: " << why;
        }
        ASSERT_TRUE(target.Ensure(kSize, kSize));
        textures = std::make_unique<TextureCache>();
        renderer = std::make_unique<UiRenderer>(*textures);
        std::string error;
        ASSERT_TRUE(renderer->Init(&error)) << error;
    }
    // Undoes SetUp in reverse. The renderer was built on the texture cache, so it goes first, and
    // the context goes last because releasing GL objects needs it.
    void TearDown() override {
        renderer.reset();
        textures.reset();
        target.Release();
        context.reset();
    }

    // Clears to black, draws the list and reads the picture back (row 0 at the bottom).
    void Draw(const UiDrawList& list) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        // The clear obeys the scissor test, so a scissor left on by an earlier draw would leave
        // old pixels outside its box.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer->Draw(list, kSize, kSize);
        // Zeroing the buffer keeps the previous picture from passing for this one if the read
        // fails.
        pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
        // Rows are packed without padding, which the index in At relies on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        EXPECT_EQ(TakeGlError(), "");
    }
    // Rows follow each other from the bottom, four bytes to a pixel: (3, 2) starts at byte (2 x 64
    // + 3) x 4 = 524. Coordinates are not checked, so callers must stay within the target.
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Pixels brighter than dark, inside and outside a rectangle.
    void CountLit(const Rect& rect, int& inside, int& outside) const {
        // Both counters start again at zero, so a caller can reuse its variables between draws
        // without adding up.
        inside = outside = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Pixel p = At(x, y);
                // The threshold is on the sum of the three channels, so faint edge pixels of
                // glyphs count as lit once they pass 30 in total.
                if (p[0] + p[1] + p[2] > 30) {
                    (rect.Contains({x + 0.5f, y + 0.5f}) ? inside : outside)++;
                }
            }
        }
    }
    // Every pixel inside rect is (r, g, b), every other one black.
    void ExpectFilled(const Rect& rect, int r, int g, int b) const {
        // Pixels are tested at their centres, so a rect from 10 to 40 covers columns 10 to 39. The
        // first three mismatches are reported one by one and the rest only as a total, to keep a
        // broken picture from flooding the output. With black as the colour, the whole target must
        // be black whatever the rect.
        int wrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const bool in = rect.Contains({x + 0.5f, y + 0.5f});
                if (!(in ? Near(At(x, y), r, g, b) : Near(At(x, y), 0, 0, 0))) {
                    if (++wrong <= 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << (in ? " inside" : " outside") << " is "
                                      << At(x, y)[0] << "," << At(x, y)[1] << "," << At(x, y)[2];
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Declared before everything that uses GL, so it is also destroyed last if the members are
    // released by their destructors.
    std::unique_ptr<OffscreenContext> context;
    RenderTarget target;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<UiRenderer> renderer;
    // RGBA bytes of the last Draw, bottom row first.
    std::vector<uint8_t> pixels;
};

TEST_F(UiRendererTest, ImageFillsExactlyItsRect) {
    UiDrawList list;
    list.items.push_back(Image(Rect{10, 20, 30, 16}, Color{1, 0, 0, 1}));
    Draw(list);
    ExpectFilled(Rect{10, 20, 30, 16}, 255, 0, 0);
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
}

TEST_F(UiRendererTest, FillAmountShowsTheLeftPart) {
    struct Case {
        float fill;
        float shown;
    };
    // The rect is 40 px wide, so a fill of 0.25 shows 10 px. A fill above 1 is held at the full
    // width: 1.5 still shows 40, not 60.
    for (const Case c : {Case{0.5f, 20.0f}, Case{0.25f, 10.0f}, Case{1.0f, 40.0f}, Case{1.5f, 40.0f}}) {
        SCOPED_TRACE(c.fill);
        UiDrawList list;
        list.items.push_back(Image(Rect{8, 8, 40, 10}, Color{0, 1, 0, 1}));
        list.items.back().fillAmount = c.fill;
        Draw(list);
        ExpectFilled(Rect{8, 8, c.shown, 10}, 0, 255, 0);
    }
    // A fill of zero must leave no sliver at the left edge.
    UiDrawList none;
    none.items.push_back(Image(Rect{8, 8, 40, 10}, Color{0, 1, 0, 1}));
    none.items.back().fillAmount = 0.0f;
    Draw(none);
    ExpectFilled(Rect{}, 0, 0, 0);
}

TEST_F(UiRendererTest, TranslucentItemsBlendInListOrder) {
    // Red at half alpha over black gives 128. Blue at half alpha on top halves that to 64 and adds
    // 128 of blue; in the reverse order the overlap would be 128 red and 64 blue.
    UiDrawList list;
    list.items.push_back(Image(Rect{0, 0, 32, 64}, Color{1, 0, 0, 0.5f}));
    // Over the red on the left half, alone on the right.
    list.items.push_back(Image(Rect{16, 0, 32, 64}, Color{0, 0, 1, 0.5f}));
    Draw(list);
    EXPECT_TRUE(Near(At(8, 8), 128, 0, 0)) << At(8, 8)[0];
    EXPECT_TRUE(Near(At(24, 8), 64, 0, 128)) << At(24, 8)[0] << "," << At(24, 8)[2];
    EXPECT_TRUE(Near(At(40, 8), 0, 0, 128)) << At(40, 8)[2];
    EXPECT_TRUE(Near(At(56, 8), 0, 0, 0));
}

TEST_F(UiRendererTest, ClippedItemDrawsOnlyInsideItsClip) {
    UiDrawList list;
    list.items.push_back(Image(Rect{0, 0, 64, 64}, Color{1, 1, 1, 1}));
    list.items.back().clipped = true;
    list.items.back().clip = Rect{10, 12, 20, 24};
    // An unclipped item after it is not held by the previous clip.
    list.items.push_back(Image(Rect{50, 50, 4, 4}, Color{1, 1, 1, 1}));
    Draw(list);
    int inside = 0;
    int outside = 0;
    CountLit(Rect{10, 12, 20, 24}, inside, outside);
    EXPECT_EQ(inside, 20 * 24);
    // These 16 pixels are the 4 x 4 second item, which lies wholly outside the first item's clip.
    EXPECT_EQ(outside, 16);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(UiRendererTest, ClipOutsideTheItemHidesIt) {
    UiDrawList list;
    list.items.push_back(Image(Rect{0, 0, 20, 20}, Color{1, 1, 1, 1}));
    list.items.back().clipped = true;
    // The clip has no width, and must hide the item rather than be taken for no clip at all.
    list.items.back().clip = Rect{30, 30, 0, 10};
    Draw(list);
    ExpectFilled(Rect{}, 0, 0, 0);
}

TEST_F(UiRendererTest, TextLightsPixelsOnlyInsideItsRect) {
    const Rect rect{4, 20, 56, 24};
    UiDrawList list;
    list.items.push_back(Text(rect, "Hello", 16.0f));
    Draw(list);
    int inside = 0;
    int outside = 0;
    CountLit(rect, inside, outside);
    // A low bound that only proves the word was drawn; the exact count depends on the font.
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiRendererTest, TextTakesItsRunColour) {
    UiDrawList list;
    list.items.push_back(Text(Rect{0, 0, 64, 64}, "W", 48.0f, true, Color{0, 1, 0, 1}));
    Draw(list);
    int green = 0;
    int other = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Pixel p = At(x, y);
            // Only well-covered pixels count as green, while a trace of red or blue anywhere is an
            // error. Smoothed glyph edges are darker green, so they trip neither test.
            green += p[1] > 200 ? 1 : 0;
            other += (p[0] > 10 || p[2] > 10) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_EQ(other, 0);
}

TEST_F(UiRendererTest, GlyphsStandUpright) {
    // A "T" has its bar at the top: the upper rows of its ink are wider than the lower ones.
    UiDrawList list;
    list.items.push_back(Text(Rect{0, 0, 64, 64}, "T", 48.0f, true));
    Draw(list);
    // Both start beyond the opposite edge, so the first inked pixel replaces them. If nothing is
    // drawn they stay at -1 and 64, and the height check below fails.
    int top = -1;
    int bottom = kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (At(x, y)[0] > 128) {
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
        }
    }
    ASSERT_GT(top, bottom + 8);
    const auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < kSize; ++x) {
            n += At(x, y)[0] > 128 ? 1 : 0;
        }
        return n;
    };
    // Row 0 is at the bottom, so top is the larger y. Reading one row in from each end avoids the
    // partly covered edge rows.
    EXPECT_GT(rowInk(top - 1), 2 * rowInk(bottom + 1));
}

TEST_F(UiRendererTest, BoldTextLightsMorePixelsThanRegular) {
    const Rect rect{0, 0, 64, 64};
    int regular = 0;
    int bold = 0;
    int outside = 0;
    UiDrawList list;
    list.items.push_back(Text(rect, "Imo", 20.0f));
    Draw(list);
    CountLit(rect, regular, outside);
    // Changes only the weight of the same run, so any difference in the count comes from the bold
    // face.
    list.items.back().runs[0].bold = true;
    Draw(list);
    CountLit(rect, bold, outside);
    EXPECT_GT(regular, 0);
    // The 10 % margin keeps small differences in edge smoothing from passing for bold.
    EXPECT_GT(bold, regular + regular / 10);
}

TEST_F(UiRendererTest, LargerSizesLightMorePixels) {
    const Rect rect{0, 0, 64, 64};
    // Starting at zero makes the smallest size prove that it draws something too.
    int previous = 0;
    int outside = 0;
    for (const float size : {8.0f, 16.0f, 24.0f, 40.0f}) {
        UiDrawList list;
        list.items.push_back(Text(rect, "o", size));
        Draw(list);
        int lit = 0;
        CountLit(rect, lit, outside);
        EXPECT_GT(lit, previous) << size;
        previous = lit;
    }
}

TEST_F(UiRendererTest, CharacterMissingFromTheFontDrawsABox) {
    // DejaVu Sans has no CJK ideographs: the face's missing-glyph box stands in.
    UiDrawList list;
    list.items.push_back(Text(Rect{0, 0, 64, 64}, "\xE4\xB8\x80", 32.0f));
    Draw(list);
    int lit = 0;
    int outside = 0;
    CountLit(Rect{0, 0, 64, 64}, lit, outside);
    // Enough ink to show that the character was not silently dropped.
    EXPECT_GT(lit, 20);
}

TEST_F(UiRendererTest, InlineSpriteDrawsACoinInTheRunColour) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.rect = Rect{0, 0, 64, 64};
    TextRun coin;
    coin.spriteIndex = 0;
    coin.fontSize = 40.0f;
    coin.color = Color{1, 1, 0, 1};
    item.runs.push_back(coin);
    UiDrawList list;
    list.items.push_back(item);
    Draw(list);
    int yellow = 0;
    int outside = 0;
    CountLit(Rect{0, 0, 64, 64}, yellow, outside);
    // A disc of about 36 px across: close to pi r^2, clearly less than its square.
    EXPECT_GT(yellow, 800);
    EXPECT_LT(yellow, 36 * 36 - 150);
    int cx = 0;
    int cy = 0;
    int n = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (At(x, y)[0] > 128) {
                cx += x;
                cy += y;
                ++n;
            }
        }
    }
    // Guards the divisions below, which find the centre of the ink.
    ASSERT_GT(n, 0);
    // CountLit ignores colour, so the run colour is checked here, at the middle of the disc.
    EXPECT_TRUE(Near(At(cx / n, cy / n), 255, 255, 0));
}

TEST_F(UiRendererTest, SpriteFromTheContentDrawsItsPixels) {
    const std::string path = "_Sprites/UI/Button.png";
    std::ifstream in(Resources::ContentRoot() / path, std::ios::binary);
    ASSERT_TRUE(in) << (Resources::ContentRoot() / path).string();
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto picture = Texture2D::Decode(bytes);
    ASSERT_TRUE(picture);
    const int w = picture->width();
    const int h = picture->height();
    // The picture is drawn at one texel per pixel and compared whole, so it has to fit in the
    // target.
    ASSERT_LE(w, kSize);
    ASSERT_LE(h, kSize);

    Sprite sprite;
    sprite.path = path;
    UiDrawList list;
    list.items.push_back(Image(Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, Color{1, 1, 1, 1}));
    // The item points at the local sprite, which must therefore outlive the Draw.
    list.items.back().sprite = &sprite;
    Draw(list);
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Decoded pictures keep the bottom row first, as the read-back does.
            const uint8_t* p = &picture->pixels()[(static_cast<size_t>(y) * w + x) * 4];
            const float a = p[3] / 255.0f;
            const Pixel got = At(x, y);
            // Over black, each channel ends up multiplied by the picture's own alpha: 200 at alpha
            // 128 becomes about 100. Adding 0.5 rounds to nearest.
            if (!Near(got, static_cast<int>(p[0] * a + 0.5f), static_cast<int>(p[1] * a + 0.5f),
                      static_cast<int>(p[2] * a + 0.5f), 4)) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(Near(At(w + 2, 2), 0, 0, 0));
}

// The content's pictures read the same upside down, so this one is made for the test: red
// bottom-left, green bottom-right, blue top-left, white top-right.
TEST_F(UiRendererTest, SpriteKeepsItsOrientationAndFillsFromTheLeft) {
    // The content root is shared by the whole process, so it is kept here and put back at the end,
    // or later tests would look for their sprites in the temporary folder.
    const std::filesystem::path previous = Resources::ContentRoot();
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "ui_renderer_content";
    std::filesystem::create_directories(root / "_Sprites");
    Texture2D picture(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            picture.SetPixel(x, y, y < 4 ? (x < 4 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1})
                                         : (x < 4 ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1}));
        }
    }
    // This assertion can leave the test early, so it stands before the root is switched. The later
    // checks only record failures and go on, so the root is restored.
    ASSERT_TRUE(picture.WritePng((root / "_Sprites" / "Quarters.png").string()));
    Resources::SetContentRoot(root);

    Sprite sprite;
    sprite.path = "_Sprites/Quarters.png";
    UiDrawList list;
    list.items.push_back(Image(Rect{0, 0, 32, 32}, Color{1, 1, 1, 1}));
    list.items.back().sprite = &sprite;
    Draw(list);
    // The picture is enlarged four times, 8 to 32 px. The sample points lie deep inside each
    // quarter, away from the borders where filtering could mix colours.
    EXPECT_TRUE(Near(At(4, 4), 255, 0, 0));
    EXPECT_TRUE(Near(At(28, 4), 0, 255, 0));
    EXPECT_TRUE(Near(At(4, 28), 0, 0, 255));
    EXPECT_TRUE(Near(At(28, 28), 255, 255, 255));
    // Half filled: the left half of the picture over the left half of the rect, not squeezed.
    list.items.back().fillAmount = 0.5f;
    list.items.back().color = Color{1, 1, 1, 0.5f};
    Draw(list);
    // x = 12 is 0.375 of the full 32 px, still in the red left half. Had the whole picture been
    // squeezed into 16 px, it would fall at 0.75, in the green half. The tint's half alpha brings
    // 255 down to 128.
    EXPECT_TRUE(Near(At(12, 4), 128, 0, 0));
    EXPECT_TRUE(Near(At(12, 28), 0, 0, 128));
    // Past the filled 16 px nothing is drawn.
    EXPECT_TRUE(Near(At(20, 4), 0, 0, 0));
    EXPECT_TRUE(Near(At(20, 28), 0, 0, 0));

    Resources::SetContentRoot(previous);
    std::filesystem::remove_all(root);
}

TEST_F(UiRendererTest, MissingSpriteDrawsPlainWithOneLogLine) {
    LogCapture log;
    Sprite sprite;
    sprite.path = "_Sprites/UI/NoSuchPicture.png";
    UiDrawList list;
    list.items.push_back(Image(Rect{4, 4, 20, 20}, Color{0, 0, 1, 1}));
    list.items.back().sprite = &sprite;
    Draw(list);
    // The second draw meets the same missing file; the failure must be remembered and not logged
    // again.
    Draw(list);
    ExpectFilled(Rect{4, 4, 20, 20}, 0, 0, 255);
    EXPECT_EQ(log.Count("NoSuchPicture"), 1);
}

TEST_F(UiRendererTest, BatchesBreakOnlyOnATextureChange) {
    Sprite sprite;
    sprite.path = "_Sprites/UI/Button.png";
    UiDrawList list;
    // Plain panels and text share the glyph atlas: one draw.
    list.items.push_back(Image(Rect{0, 0, 64, 64}, Color{0.2f, 0.2f, 0.2f, 1}));
    list.items.push_back(Text(Rect{0, 0, 64, 32}, "Buy 12", 14.0f));
    list.items.push_back(Image(Rect{0, 40, 10, 10}, Color{1, 0, 0, 1}));
    Draw(list);
    EXPECT_EQ(renderer->lastDrawCalls(), 1);
    // A picture in between needs its own texture.
    list.items.insert(list.items.begin() + 1, Image(Rect{30, 40, 16, 16}, Color{1, 1, 1, 1}));
    list.items[1].sprite = &sprite;
    Draw(list);
    EXPECT_EQ(renderer->lastDrawCalls(), 3);
    // An empty list must reset the count, not keep the 3 of the previous draw.
    Draw(UiDrawList{});
    EXPECT_EQ(renderer->lastDrawCalls(), 0);
}

TEST_F(UiRendererTest, LeavesBlendingDepthAndScissorAsFound) {
    // Sets the state the renderer has to change for itself: the items need blending, and the clip
    // needs the scissor. Depth on and blending off must both be found again afterwards.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    UiDrawList list;
    list.items.push_back(Image(Rect{0, 0, 10, 10}, Color{1, 0, 0, 0.5f}));
    list.items.back().clipped = true;
    list.items.back().clip = Rect{0, 0, 5, 5};
    list.items.push_back(Text(Rect{0, 0, 64, 64}, "A", 16.0f));
    Draw(list);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The depth test left on outside did not hide the widgets.
    EXPECT_TRUE(Near(At(2, 2), 128, 0, 0));
    glDisable(GL_DEPTH_TEST);
}

TEST_F(UiRendererTest, GlyphsAreRasterisedOnce) {
    UiDrawList list;
    list.items.push_back(Text(Rect{0, 0, 64, 64}, "abcabc", 12.0f));
    Draw(list);
    // Draw overwrites pixels, so the first picture is copied. The repeated draws, which ask for
    // the same glyphs again, must match it byte for byte.
    std::vector<uint8_t> first = pixels;
    for (int i = 0; i < 3; ++i) {
        Draw(list);
    }
    EXPECT_EQ(pixels, first);
}

TEST(FontAtlas, MissingFontFilesLogOneLineAndDrawNoText) {
    LogCapture log;
    FontAtlas atlas;
    // Both files are missing, yet they share one log line. No GL context is opened here, so a
    // failed Open and the glyph request after it have to work without one.
    EXPECT_FALSE(atlas.Open("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"));
    EXPECT_FALSE(atlas.hasFont());
    EXPECT_EQ(log.Lines().size(), 1u);
    GlyphInfo info;
    // Without a font the request reports failure, and the caller has to check the result before
    // using the info.
    EXPECT_FALSE(atlas.Glyph('a', 16.0f, false, info));
}

TEST(FontAtlas, MissingBoldFallsBackToRegular) {
    // The context outlives the atlas, whose textures it holds.
    std::string why;
    const auto context = OffscreenContext::Open(&why);
    LogCapture log;
    FontAtlas atlas;
    // The regular font must be installed at this path; if it is not, the test fails rather than
    // skips.
    EXPECT_TRUE(atlas.Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/nonexistent/Bold.ttf"));
    EXPECT_EQ(log.Count("Bold.ttf"), 1);
    // Opening the files and asking for metrics needs no GL, so these checks run before the
    // possible skip. Glyphs go into textures and come after it.
    EXPECT_GT(atlas.Ascent(10.0f), 5.0f);
    EXPECT_GT(atlas.Descent(10.0f), 0.5f);
    if (!context) {
        GTEST_SKIP() << "no off-screen GL context: " << why;
    }
    // Bold and regular now share one face: sizes asked through either must not mix.
    GlyphInfo a;
    GlyphInfo boldB;
    GlyphInfo regularB;
    ASSERT_TRUE(atlas.Glyph('a', 16.0f, true, a));
    // Moves the shared face to 32 px through the regular style. If the size were remembered per
    // style, the next bold request would believe the face was still at 16 px.
    ASSERT_TRUE(atlas.Glyph('a', 32.0f, false, a));
    // Asks for a new letter, because "a" at 16 px was already requested and might be answered
    // without touching the face.
    ASSERT_TRUE(atlas.Glyph('b', 16.0f, true, boldB));
    ASSERT_TRUE(atlas.Glyph('b', 16.0f, false, regularB));
    EXPECT_FLOAT_EQ(boldB.height, regularB.height);
    EXPECT_FLOAT_EQ(boldB.advance, regularB.advance);
    // The bounds also catch both results being wrong together: a letter between 8 and 16 px high
    // at size 16 would be over 16 px high at size 32.
    EXPECT_GT(regularB.height, 8.0f);
    EXPECT_LT(regularB.height, 16.0f);
}

} // namespace
