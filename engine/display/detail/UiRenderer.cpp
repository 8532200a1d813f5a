/*
 * Turns a list of widget draw items into textured triangles and draws them in list order with one
 * shader. Draw first walks the items on the CPU: images and text both end in Impl::Quad, which
 * appends vertices and groups neighbours with the same texture and clip into batches. Only then
 * does it save the GL state, upload all vertices at once, issue one draw call per batch and put
 * the state back. Init must have succeeded before Draw shows anything, and the texture cache is
 * held by reference, so it has to outlive the renderer.
 */
#include "engine/display/detail/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Sprite.h"
#include "engine/display/detail/FontAtlas.h"
#include "engine/display/detail/Gl.h"
#include "engine/display/detail/TextLayout.h"
#include "engine/display/detail/TextureCache.h"

namespace engine::display {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// What the fragment shader does with a vertex's texture.
constexpr float kKindImage = 0.0f;    // colour x RGBA texture
constexpr float kKindCoverage = 1.0f; // colour x the atlas's coverage (red channel)
constexpr float kKindCoin = 2.0f;     // a filled disc drawn from the quad's coordinates

// Maps pixels with a bottom-left origin to clip space: on a screen 1920 wide, x = 480 gives 480 /
// 1920 * 2 - 1 = -0.5. The kind travels as a float attribute and is rounded back to an integer, so
// its values must agree with the kKind constants and the branches of the fragment shader.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vKind;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vKind = int(aKind + 0.5);
}
)";

// The last branch draws the coin without a texture: uv (0.5, 0.5) gives d = 0 and full alpha, uv
// (1, 0.5) gives d = 1 and alpha 0. Dividing by the screen-space change of d softens the rim over
// about one pixel at whatever size the disc has, and the small minimum keeps the divisor above
// zero.
const char* kFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vKind;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (vKind == 0) {
        fragColor = vColor * texture(uTexture, vUv);
    } else if (vKind == 1) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    } else {
        float d = length(vUv * 2.0 - 1.0);
        float edge = max(fwidth(d), 1e-4);
        fragColor = vec4(vColor.rgb, vColor.a * clamp((1.0 - d) / edge, 0.0, 1.0));
    }
}
)";

// Nine tightly packed floats. Init describes this layout to GL by offset, so a new or moved field
// needs a matching change there and in the vertex shader's inputs.
struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float kind;
};

// A clip in whole framebuffer pixels. Equality compares the box as well as the flag, so an
// unclipped value keeps its zeros in order to equal the other unclipped ones and share their
// batch.
struct Scissor {
    bool on = false;
    GLint x = 0, y = 0;
    GLsizei w = 0, h = 0;
    bool operator==(const Scissor&) const = default;
};

// A range of consecutive vertices that one draw call can cover. Texture 0 means that no quad in it
// has needed a texture so far.
struct Batch {
    GLuint texture = 0;
    Scissor scissor;
    GLint first = 0;
    GLsizei count = 0;
};

// The GL state the widgets change, put back after them.
struct SavedState {
    GLboolean blend, depth, cull, scissor;
    GLint srcRgb, dstRgb, srcAlpha, dstAlpha, equationRgb, equationAlpha;
    GLint program, vao, buffer, activeTexture, texture;
    GLint viewport[4];
    GLint scissorBox[4];

    void Take() {
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equationRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equationAlpha);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        // The 2D texture binding belongs to the active unit, so the unit is noted before switching
        // to unit 0, the one the widgets draw with.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    }

    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }

    void Restore() const {
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_SCISSOR_TEST, scissor);
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb), static_cast<GLenum>(srcAlpha),
                            static_cast<GLenum>(dstAlpha));
        glBlendEquationSeparate(static_cast<GLenum>(equationRgb), static_cast<GLenum>(equationAlpha));
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        // Unit 0 is still active from drawing, so its texture goes back first; after the next line
        // the bind would land on the caller's unit instead.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindVertexArray(static_cast<GLuint>(vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        glUseProgram(static_cast<GLuint>(program));
    }
};

} // namespace

struct UiRenderer::Impl {
    explicit Impl(TextureCache& t) : textures(t) {}
    ~Impl() {
        if (vbo != 0) {
            glDeleteBuffers(1, &vbo);
        }
        if (vao != 0) {
            glDeleteVertexArrays(1, &vao);
        }
    }

    TextureCache& textures;
    FontAtlas fonts;
    bool fontsOpen = false;
    TextLayout layout;
    ShaderProgram program;
    GLint screenLocation = -1;
    GLint textureLocation = -1;
    GLuint vao = 0;
    GLuint vbo = 0;
    // Size in bytes of the storage allocated for vbo, not of the data last written to it.
    size_t vboCapacity = 0;

    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    std::vector<GlyphQuad> quads;
    Scissor scissor;

    // Appends a quad; a change of texture or clip starts a new batch. A texture of 0 (a coin)
    // samples nothing and so joins whatever batch is open.
    void Quad(GLuint texture, float x0, float y0, float x1, float y1, float topShift, float u0, float v0, float u1,
              float v1, const Color& c, float kind) {
        // Order on screen is order in the list, so only the last batch can be extended. A coin, a
        // glyph from texture 7 and another coin under one clip make a single batch: it opens with
        // texture 0, takes over 7 at the glyph, and the second coin joins it unchanged.
        if (batches.empty() || !(batches.back().scissor == scissor) ||
            (texture != 0 && batches.back().texture != texture && batches.back().texture != 0)) {
            batches.push_back(Batch{texture, scissor, static_cast<GLint>(vertices.size()), 0});
        } else if (batches.back().texture == 0) {
            batches.back().texture = texture;
        }
        // Two triangles share the diagonal from bottom left to top right. The shift moves only the
        // two top corners, which slants italic glyphs while their feet stay in place.
        const Vertex bl{x0, y0, u0, v0, c.r, c.g, c.b, c.a, kind};
        const Vertex br{x1, y0, u1, v0, c.r, c.g, c.b, c.a, kind};
        const Vertex tr{x1 + topShift, y1, u1, v1, c.r, c.g, c.b, c.a, kind};
        const Vertex tl{x0 + topShift, y1, u0, v1, c.r, c.g, c.b, c.a, kind};
        vertices.push_back(bl);
        vertices.push_back(br);
        vertices.push_back(tr);
        vertices.push_back(bl);
        vertices.push_back(tr);
        vertices.push_back(tl);
        batches.back().count += 6;
    }

    void AddImage(const ui::UiDrawItem& item) {
        const float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
        if (fill <= 0.0f || item.rect.width <= 0.0f || item.rect.height <= 0.0f) {
            return;
        }
        // A partial fill crops from the right instead of squeezing: a width of 200 at fill 0.25
        // draws 50 pixels and shows the picture's left quarter, because u also stops at 0.25.
        const float x1 = item.rect.x + item.rect.width * fill;
        if (item.sprite != nullptr && !item.sprite->path.empty()) {
            // Pictures keep their bottom row first, so v runs up with y.
            Quad(textures.ForPath(item.sprite->path), item.rect.x, item.rect.y, x1, item.rect.yMax(), 0.0f, 0.0f, 0.0f,
                 fill, 1.0f, item.color, kKindImage);
            return;
        }
        // Without a picture the item is a plain rectangle. All its corners sample the atlas's
        // white texel, so it can share a batch with text from page 0.
        float u = 0.0f;
        float v = 0.0f;
        fonts.WhiteTexel(u, v);
        Quad(fonts.PageTexture(0), item.rect.x, item.rect.y, x1, item.rect.yMax(), 0.0f, u, v, u, v, item.color,
             kKindCoverage);
    }

    void AddText(const ui::UiDrawItem& item) {
        if (!fontsOpen || item.runs.empty()) {
            return;
        }
        // The layout replaces the content of quads, so each text item must be turned into vertices
        // before the next one is laid out.
        layout.Layout(item.runs, item.rect, item.rightToLeft, fonts, quads);
        float wu = 0.0f;
        float wv = 0.0f;
        for (const GlyphQuad& q : quads) {
            switch (q.kind) {
            case GlyphQuad::Kind::Glyph:
                // The atlas holds the top row first: the top edge takes v0.
                Quad(fonts.PageTexture(q.page), q.x0, q.y0, q.x1, q.y1, q.shear, q.u0, q.v1, q.u1, q.v0, q.color,
                     kKindCoverage);
                break;
            case GlyphQuad::Kind::Bar:
                fonts.WhiteTexel(wu, wv);
                Quad(fonts.PageTexture(0), q.x0, q.y0, q.x1, q.y1, 0.0f, wu, wv, wu, wv, q.color, kKindCoverage);
                break;
            case GlyphQuad::Kind::Coin:
                // The coordinates span 0 to 1 across the quad because the shader finds the disc
                // from them; the disc becomes an ellipse if the quad is not square.
                Quad(0, q.x0, q.y0, q.x1, q.y1, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, q.color, kKindCoin);
                break;
            }
        }
    }

    void Upload() {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const size_t bytes = vertices.size() * sizeof(Vertex);
        // Growing at least doubles the storage, so slowly rising frames do not reallocate each
        // time: with room for 10 quads (2160 bytes), a frame of 11 (2376) gets 4320. The old
        // content is dropped, which is fine because the whole frame is written next.
        if (bytes > vboCapacity) {
            vboCapacity = std::max(bytes, vboCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    }
};

UiRenderer::UiRenderer(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(std::string* error) {
    Impl& m = *impl_;
    if (!m.program.Build("widgets", kVertexSource, kFragmentSource, error)) {
        return false;
    }
    m.screenLocation = m.program.Uniform("uScreen");
    m.textureLocation = m.program.Uniform("uTexture");
    // A repeated Init rebuilds the program but keeps the vertex array and buffer it already has.
    if (m.vao == 0) {
        GLint previousVao = 0;
        GLint previousBuffer = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glBindVertexArray(m.vao);
        // Each attribute pointer records the buffer bound at that moment, so the buffer must be
        // bound before the pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, kind)));
        glBindVertexArray(static_cast<GLuint>(previousVao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousBuffer));
    }
    // Without the fonts the widgets still draw; only their text is left out.
    m.fontsOpen = m.fonts.hasFont() || m.fonts.Open(kRegularFont, kBoldFont);
    return true;
}

void UiRenderer::Draw(const ui::UiDrawList& list, int width, int height) {
    // Reset ahead of the early returns, so a frame that draws nothing reports zero calls.
    lastDrawCalls_ = 0;
    Impl& m = *impl_;
    if (!m.program.valid() || width < 1 || height < 1) {
        return;
    }
    m.vertices.clear();
    m.batches.clear();
    for (const ui::UiDrawItem& item : list.items) {
        m.scissor = Scissor{};
        if (item.clipped) {
            // Converting NaN or infinity to an integer is undefined, so such an item is dropped
            // before the casts.
            if (!std::isfinite(item.clip.x) || !std::isfinite(item.clip.y) || !std::isfinite(item.clip.width) ||
                !std::isfinite(item.clip.height)) {
                continue;
            }
            // Rounds outwards so that partly covered edge pixels stay visible: a clip from 10.4 to
            // 30.6 becomes 10 to 31, 21 pixels wide.
            const auto x0 = static_cast<GLint>(std::floor(item.clip.x));
            const auto y0 = static_cast<GLint>(std::floor(item.clip.y));
            const auto x1 = static_cast<GLint>(std::ceil(item.clip.xMax()));
            const auto y1 = static_cast<GLint>(std::ceil(item.clip.yMax()));
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            m.scissor = Scissor{true, x0, y0, x1 - x0, y1 - y0};
        }
        if (item.kind == ui::UiDrawItem::Kind::Image) {
            m.AddImage(item);
        } else {
            m.AddText(item);
        }
    }
    if (m.vertices.empty()) {
        return;
    }

    SavedState saved;
    saved.Take();
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the framebuffer's alpha adds up as coverage: 0.5 drawn
    // over 0 leaves 0.5, where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m.program.Use();
    glUniform2f(m.screenLocation, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(m.textureLocation, 0);
    glBindVertexArray(m.vao);
    m.Upload();
    glActiveTexture(GL_TEXTURE0);
    // Starts as unclipped, in step with the disabled test on the next line, so scissor calls are
    // made only when the clip changes between batches.
    Scissor current{};
    glDisable(GL_SCISSOR_TEST);
    for (const Batch& b : m.batches) {
        if (!(b.scissor == current)) {
            if (b.scissor.on) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(b.scissor.x, b.scissor.y, b.scissor.w, b.scissor.h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            current = b.scissor;
        }
        // A batch made only of coins still has texture 0; the shader ignores the sample, and white
        // gives the unit a complete texture.
        glBindTexture(GL_TEXTURE_2D, b.texture != 0 ? b.texture : m.textures.White());
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++lastDrawCalls_;
    }
    saved.Restore();
}

} // namespace engine::display
