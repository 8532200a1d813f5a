#include "engine/display/detail/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Log.h"
#include "engine/display/detail/Gl.h"
#include "engine/display/detail/ShapeMeshes.h"
#include "engine/display/detail/TextureCache.h"

namespace engine::display {

namespace {

constexpr int kMaxPointLights = 8;
constexpr int kMaxOtherDirectional = 4;
// A copy as the shaders read it, four RGBA texels of the instance buffer: the model matrix's first
// three rows (the last of an object's matrix is always 0 0 0 1), then the colour. A texel fewer
// to fetch for every vertex than the matrix's four columns.
struct GpuCopy {
    glm::vec4 rows[3];
    glm::vec4 color;
};
constexpr int kTexelsPerInstance = 4;
constexpr GLint kInstanceUnit = 2;
static_assert(sizeof(GpuCopy) == kTexelsPerInstance * sizeof(glm::vec4), "copies are uploaded as they are");
// The lit pass hands over its copies in parts of about this many, each flushed: a software
// rasteriser starts on a part while the next is being set up, instead of after the whole pass.
constexpr size_t kCopiesPerPart = 768;

GpuCopy ToGpu(const DrawInstance& d) {
    const glm::mat4& m = d.model;
    return {{glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
             glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2])},
            d.color};
}

// Outline modes, in the Outline component's order.
constexpr int kOutlineAll = 0;
constexpr int kOutlineVisible = 1;
constexpr int kOutlineHidden = 2;
constexpr int kOutlineAndSilhouette = 3;
constexpr int kSilhouetteOnly = 4;

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aCopy;
uniform samplerBuffer uInstances;
uniform int uFirst;
uniform int uCopies;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    int t = (uFirst + gl_InstanceID * uCopies + int(aCopy)) * 4;
    vec4 r0 = texelFetch(uInstances, t);
    vec4 r1 = texelFetch(uInstances, t + 1);
    vec4 r2 = texelFetch(uInstances, t + 2);
    vec4 local = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(r0, local), dot(r1, local), dot(r2, local), 1.0);
    mat3 m = transpose(mat3(r0.xyz, r1.xyz, r2.xyz));
    // The cofactor matrix is the inverse-transpose times the determinant: right under any scale.
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cofactor[0]);
    vNormal = cofactor * aNormal * (det < 0.0 ? -1.0 : 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    vColor = texelFetch(uInstances, t + 3);
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uBaseMap;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform vec3 uAmbient;
uniform int uHasMainLight;
uniform vec3 uMainDirection;
uniform vec3 uMainColor;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
out vec4 fragColor;

float Lit(float ndl) {
    if (uShadows == 0) {
        return 1.0;
    }
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0) {
        return 1.0;
    }
    // Slope-scaled: grazing surfaces need more bias than ones facing the light.
    float slope = sqrt(max(1.0 - ndl * ndl, 0.0)) / max(ndl, 0.05);
    float reference = p.z - uShadowBias * (1.0 + min(slope, 8.0));
    // Four filtered lookups half a texel off the centre: a 3 x 3 tent over the depth texels.
    float lit = 0.0;
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            lit += textureLod(uShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * uShadowTexel, reference), 0.0);
        }
    }
    return lit * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec4 base = texture(uBaseMap, vUv) * vColor;
    vec3 light = uAmbient;
    if (uHasMainLight != 0) {
        float ndl = max(dot(n, -uMainDirection), 0.0);
        light += uMainColor * ndl * Lit(ndl);
    }
    for (int i = 0; i < uDirectionalCount; ++i) {
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float distance = length(toLight);
        if (distance >= uPointRange[i]) {
            continue;
        }
        float falloff = clamp(1.0 - distance / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(distance, 1e-4)), 0.0) * falloff * falloff;
    }
    fragColor = vec4(base.rgb * light, base.a);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in float aCopy;
uniform samplerBuffer uInstances;
uniform int uFirst;
uniform int uCopies;
uniform mat4 uLightViewProjection;
void main() {
    int t = (uFirst + gl_InstanceID * uCopies + int(aCopy)) * 4;
    vec4 local = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(texelFetch(uInstances, t), local), dot(texelFetch(uInstances, t + 1), local),
                      dot(texelFetch(uInstances, t + 2), local), 1.0);
    gl_Position = uLightViewProjection * world;
}
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {
}
)";

const char* const kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform float uWidenPixels;
uniform vec2 uViewport;
void main() {
    vec4 clip = uViewProjection * uModel * vec4(aPosition, 1.0);
    vec4 centre = uViewProjection * uModel * vec4(0.0, 0.0, 0.0, 1.0);
    if (uWidenPixels > 0.0 && clip.w > 0.0 && centre.w > 0.0) {
        // Away from the centre on screen, at least uWidenPixels along each axis it moves on.
        vec2 away = (clip.xy / clip.w - centre.xy / centre.w) * uViewport;
        float reach = max(abs(away.x), abs(away.y));
        if (reach > 1e-3) {
            clip.xy += away / reach * (2.0 * uWidenPixels / uViewport) * clip.w;
        }
    }
    gl_Position = clip;
}
)";

const char* const kFlatFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aCentre;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uSize;
out vec2 vCorner;
void main() {
    vCorner = aCorner;
    vec3 p = aCentre + (uRight * aCorner.x + uUp * aCorner.y) * uSize;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    if (dot(vCorner, vCorner) > 0.25) {
        discard;
    }
    fragColor = uColor;
}
)";

const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle covering the screen: (0,0), (2,0), (0,2) in uv.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uExposureScale;
uniform vec3 uColorFilter;
uniform float uSaturation;
uniform float uVignette;
uniform vec3 uVignetteColor;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb * uExposureScale * uColorFilter;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = max(mix(vec3(grey), c, 1.0 + uSaturation / 100.0), 0.0);
    float fromCentre = length(vUv - 0.5) * 1.41421356;
    c = mix(c, uVignetteColor, clamp(uVignette * smoothstep(0.25, 1.0, fromCentre), 0.0, 1.0));
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

const void* ByteOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Grows a stream buffer only when the frame needs more; otherwise orphans and refills it.
void Upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
    }
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

// The copies nearest the eye first, appended to out: drawn in that order, opaque copies let the
// depth test turn away what they hide before it is shaded. The key is the top 16 bits of the
// squared distance (a non-negative float's bits order like its value), sorted in two byte-wide
// counting passes: coarse, which costs a little overdraw, and linear in the copies.
void AppendNearFirst(const std::vector<DrawInstance>& in, const glm::vec3& eye, std::vector<uint16_t>& keys,
                     std::vector<uint32_t>& order, std::vector<uint32_t>& scratch,
                     std::vector<const DrawInstance*>& out) {
    const size_t n = in.size();
    keys.resize(n);
    order.resize(n);
    scratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 d = glm::vec3(in[i].model[3]) - eye;
        const float squared = glm::dot(d, d);
        uint32_t bits = 0xFFFFFFFFu; // a NaN last
        if (squared >= 0.0f) {
            std::memcpy(&bits, &squared, sizeof bits);
        }
        keys[i] = static_cast<uint16_t>(bits >> 16);
    }
    auto pass = [&](const uint32_t* from, uint32_t* to, int shift) {
        std::array<uint32_t, 257> start{};
        for (size_t i = 0; i < n; ++i) {
            ++start[((keys[from ? from[i] : i] >> shift) & 0xFFu) + 1];
        }
        for (size_t b = 1; b < start.size(); ++b) {
            start[b] += start[b - 1];
        }
        for (size_t i = 0; i < n; ++i) {
            const uint32_t item = from ? from[i] : static_cast<uint32_t>(i);
            to[start[(keys[item] >> shift) & 0xFFu]++] = item;
        }
    };
    pass(nullptr, scratch.data(), 0);
    pass(scratch.data(), order.data(), 8);
    for (const uint32_t i : order) {
        out.push_back(&in[i]);
    }
}

// The half-spaces a view-projection's clip volume is made of, normalised, to tell which copies
// lie wholly outside the view.
struct ViewVolume {
    std::array<glm::vec4, 6> planes{};

    ViewVolume() = default;
    // Planes in GL's clip volume order: left, right, bottom, top, near, far.
    explicit ViewVolume(const glm::mat4& m) {
        const glm::vec4 row[4] = {glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                                  glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), glm::vec4(m[0][3], m[1][3], m[2][3], m[3][3])};
        for (int axis = 0; axis < 3; ++axis) {
            planes[static_cast<size_t>(axis * 2)] = row[3] + row[axis];
            planes[static_cast<size_t>(axis * 2 + 1)] = row[3] - row[axis];
        }
        for (glm::vec4& p : planes) {
            const float length = glm::length(glm::vec3(p));
            p = length > 0.0f ? p / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    // How much farther beyond each plane the far end of a shadow cast along the light's unit
    // direction, as far as shadow reaches, lies than the caster: a shadow falls in view unless its
    // caster is beyond a plane by more than that.
    void CastShadows(const glm::vec3& light, float shadowReach) {
        for (size_t i = 0; i < planes.size(); ++i) {
            sweep[i] = shadowReach * std::max(0.0f, glm::dot(glm::vec3(planes[i]), light));
        }
    }

    // Whether the sphere may be in view.
    bool Touches(const glm::vec3& centre, float radius) const { return Within(centre, radius, {}); }
    // Whether the sphere's shadow may fall in view (after CastShadows).
    bool Shades(const glm::vec3& centre, float radius) const { return Within(centre, radius, sweep); }
    // Whether the sphere lies inside every plane, each moved out by its margin.
    bool Within(const glm::vec3& centre, float radius, const std::array<float, 6>& margin) const {
        bool inside = true;
        for (size_t i = 0; i < planes.size(); ++i) {
            inside &= glm::dot(glm::vec3(planes[i]), centre) + planes[i].w + radius + margin[i] >= 0.0f;
        }
        return inside;
    }

    // The sphere around a copy of a unit shape whose every point lies within reach of its centre.
    static float Radius(const glm::mat4& model, float reach) {
        // The Frobenius norm bounds how far the matrix can stretch any direction.
        return reach * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                 glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                 glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    }

    std::array<float, 6> sweep{};
};

} // namespace

struct SceneRenderer::Impl {
    explicit Impl(TextureCache& t) : textures(t) {}
    ~Impl();

    bool Init(std::string* error);
    void Stage(const SceneFrame& frame);
    void ShadowPass(const SceneFrame& frame);
    void MainPass(const SceneFrame& frame);
    void DrawBatches(const SceneFrame& frame, bool transparent);
    void OutlinePass(const SceneFrame& frame);
    void ParticlePass(const SceneFrame& frame);
    void PostPass(const SceneFrame& frame, GLuint framebuffer, int width, int height);
    // A buffer of copies, and the buffer texture the shaders read it through.
    struct InstanceStore {
        GLuint buffer = 0;
        GLuint texture = 0; // the buffer as the shaders see it
        size_t capacity = 0;
    };
    struct CopyUniforms {
        GLint instances = -1, first = -1, copies = -1;
    };
    void DrawCopies(const CopyUniforms& u, const ShapeCopies& copies, size_t first, size_t count, bool inParts = false);
    void BindInstanceTexture();
    void Refill(InstanceStore& store, const void* data, size_t bytes);
    void DrawOne(MeshShape shape);

    TextureCache& textures;
    bool ready = false;
    int drawCalls = 0;

    ShapeMeshes shapes;
    ShaderProgram lit;
    ShaderProgram depth;
    ShaderProgram outline;
    ShaderProgram particle;
    ShaderProgram post;
    RenderTarget scene;
    // The main light's depth, drawn each frame for the next: the lit pass samples the map of the
    // frame before, so that the rasteriser draws this frame's map while the lit pass is being set
    // up, instead of the lit pass waiting for it (a fifth of the frame on a software rasteriser).
    // Shadows so trail what moves by one frame. A frame without the frame before's map (the first,
    // a new map size, the light back on) draws its own and waits.
    struct ShadowMap {
        RenderTarget target;
        glm::mat4 lightViewProjection{1.0f};
        float bias = 0.0f;
    };
    std::array<ShadowMap, 2> shadowMaps;
    int shadowDrawn = -1;                    // the map the last frame drew, or -1
    const ShadowMap* shadowRead = nullptr; // what this frame's lit pass samples, if any

    // Uniform locations, looked up once when the programs are built.
    struct {
        GLint viewProjection, lightViewProjection, baseMap, shadowMap, shadows, shadowTexel, shadowBias, ambient;
        GLint hasMainLight, mainDirection, mainColor, directionalCount, directionalDirection, directionalColor;
        GLint pointCount, pointPosition, pointColor, pointRange;
    } litU{};
    CopyUniforms litCopies;
    GLint depthLightViewProjection = -1;
    CopyUniforms depthCopies;
    struct {
        GLint viewProjection, model, widenPixels, viewport, color;
    } outlineU{};
    struct {
        GLint viewProjection, right, up, size, color;
    } particleU{};
    struct {
        GLint scene, exposureScale, colorFilter, saturation, vignette, vignetteColor;
    } postU{};

    // Taken in turn and refilled in place: the one a frame writes was last read two frames before,
    // so the driver neither waits for it nor hands out fresh memory.
    std::array<InstanceStore, 3> instanceRing{};
    size_t instanceTurn = 0;
    size_t maxInstances = 0; // what the driver's largest buffer texture holds
    bool warnedTooMany = false;
    GLuint particleArray = 0;
    GLuint cornerBuffer = 0;
    GLuint particleBuffer = 0;
    size_t particleCapacity = 0;
    GLuint emptyArray = 0;

    // Per-frame staging, kept between frames so a steady scene allocates nothing.
    // Every copy of the frame's batches in drawing order, pointing into the frame being drawn.
    std::vector<const DrawInstance*> ordered;
    std::vector<GpuCopy> uploaded; // the lit pass's copies, then the shadow pass's
    std::vector<GpuCopy> shading;  // the shadow pass's, until they join the others
    // Per batch: where its copies begin in ordered; where those that may be in view begin in
    // uploaded, for the lit pass, and how many; and the same for those whose shadow may fall in
    // view, for the shadow pass.
    std::vector<size_t> batchFirst;
    std::vector<size_t> litFirst;
    std::vector<size_t> litCount;
    std::vector<size_t> shadeFirst;
    std::vector<size_t> shadeCount;
    ViewVolume view;
    // Wider than the view, as the shadow map drawn now is seen through the next frame's camera.
    ViewVolume shadowView;
    std::vector<std::pair<float, uint32_t>> depthOrder;
    std::vector<uint16_t> nearKeys;
    std::vector<uint32_t> nearOrder;
    std::vector<uint32_t> nearScratch;
    std::vector<glm::vec3> stagedParticles;
    std::vector<size_t> particleFirst;
    std::array<glm::vec3, kMaxPointLights> pointPositions{};
    std::array<glm::vec3, kMaxPointLights> pointColors{};
    std::array<float, kMaxPointLights> pointRanges{};
    std::array<glm::vec3, kMaxOtherDirectional> directionalDirections{};
    std::array<glm::vec3, kMaxOtherDirectional> directionalColors{};

    int sceneWidth = 0;
    int sceneHeight = 0;
    float scale = 1.0f;
    glm::mat4 viewProjection{1.0f};
    GLenum frontFace = GL_CW;
};

SceneRenderer::Impl::~Impl() {
    for (InstanceStore& store : instanceRing) {
        if (store.texture != 0) {
            glDeleteTextures(1, &store.texture);
        }
        if (store.buffer != 0) {
            glDeleteBuffers(1, &store.buffer);
        }
    }
    if (cornerBuffer != 0) {
        glDeleteBuffers(1, &cornerBuffer);
    }
    if (particleBuffer != 0) {
        glDeleteBuffers(1, &particleBuffer);
    }
    if (particleArray != 0) {
        glDeleteVertexArrays(1, &particleArray);
    }
    if (emptyArray != 0) {
        glDeleteVertexArrays(1, &emptyArray);
    }
}

bool SceneRenderer::Impl::Init(std::string* error) {
    if (ready) {
        return true;
    }
    if (!lit.Build("scene lit", kLitVertex, kLitFragment, error) ||
        !depth.Build("scene shadow", kDepthVertex, kDepthFragment, error) ||
        !outline.Build("scene outline", kOutlineVertex, kFlatFragment, error) ||
        !particle.Build("scene particles", kParticleVertex, kParticleFragment, error) ||
        !post.Build("scene post", kPostVertex, kPostFragment, error)) {
        return false;
    }
    litU = {lit.Uniform("uViewProjection"), lit.Uniform("uLightViewProjection"), lit.Uniform("uBaseMap"),
            lit.Uniform("uShadowMap"), lit.Uniform("uShadows"), lit.Uniform("uShadowTexel"),
            lit.Uniform("uShadowBias"), lit.Uniform("uAmbient"), lit.Uniform("uHasMainLight"),
            lit.Uniform("uMainDirection"), lit.Uniform("uMainColor"), lit.Uniform("uDirectionalCount"),
            lit.Uniform("uDirectionalDirection"), lit.Uniform("uDirectionalColor"), lit.Uniform("uPointCount"),
            lit.Uniform("uPointPosition"), lit.Uniform("uPointColor"), lit.Uniform("uPointRange")};
    litCopies = {lit.Uniform("uInstances"), lit.Uniform("uFirst"), lit.Uniform("uCopies")};
    depthLightViewProjection = depth.Uniform("uLightViewProjection");
    depthCopies = {depth.Uniform("uInstances"), depth.Uniform("uFirst"), depth.Uniform("uCopies")};
    outlineU = {outline.Uniform("uViewProjection"), outline.Uniform("uModel"), outline.Uniform("uWidenPixels"),
                outline.Uniform("uViewport"), outline.Uniform("uColor")};
    particleU = {particle.Uniform("uViewProjection"), particle.Uniform("uRight"), particle.Uniform("uUp"),
                 particle.Uniform("uSize"), particle.Uniform("uColor")};
    postU = {post.Uniform("uScene"), post.Uniform("uExposureScale"), post.Uniform("uColorFilter"),
             post.Uniform("uSaturation"), post.Uniform("uVignette"), post.Uniform("uVignetteColor")};
    lit.Use();
    glUniform1i(litU.baseMap, 0);
    glUniform1i(litU.shadowMap, 1);
    glUniform1i(litCopies.instances, kInstanceUnit);
    depth.Use();
    glUniform1i(depthCopies.instances, kInstanceUnit);
    post.Use();
    glUniform1i(postU.scene, 0);
    glUseProgram(0);

    shapes.Upload();
    const GpuCopy one{};
    for (InstanceStore& store : instanceRing) {
        glGenBuffers(1, &store.buffer);
        Refill(store, &one, sizeof one);
        glGenTextures(1, &store.texture);
        glBindTexture(GL_TEXTURE_BUFFER, store.texture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, store.buffer);
    }
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    GLint texels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    maxInstances = static_cast<size_t>(std::max(texels, 0)) / kTexelsPerInstance;

    // The particles' square, as a strip, and their centres per instance.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleArray);
    glGenBuffers(1, &cornerBuffer);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    const glm::vec3 origin{0.0f};
    Upload(GL_ARRAY_BUFFER, particleBuffer, particleCapacity, &origin, sizeof origin);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &emptyArray);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const std::string glError = TakeGlError();
    if (!glError.empty()) {
        if (error) {
            *error = "scene renderer: " + glError + " while making its buffers";
        }
        return false;
    }
    ready = true;
    return true;
}

// Grows the store only when the frame needs more; otherwise writes over what it held.
void SceneRenderer::Impl::Refill(InstanceStore& store, const void* data, size_t bytes) {
    glBindBuffer(GL_TEXTURE_BUFFER, store.buffer);
    if (bytes > store.capacity) {
        store.capacity = std::max(bytes, store.capacity * 2);
        glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(store.capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

// This frame's instance buffer on its unit; texture unit 0 is left active for the base maps.
void SceneRenderer::Impl::BindInstanceTexture() {
    glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
    glBindTexture(GL_TEXTURE_BUFFER, instanceRing[instanceTurn].texture);
    glActiveTexture(GL_TEXTURE0);
}

// The bound single shape once.
void SceneRenderer::Impl::DrawOne(MeshShape shape) {
    glDrawElements(GL_TRIANGLES, shapes.indexCount(shape), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls;
}

// count copies from first on: the whole draws' worth of copies as the instances of one draw (of
// one draw per part, inParts), then the rest in one more draw.
void SceneRenderer::Impl::DrawCopies(const CopyUniforms& u, const ShapeCopies& copies, size_t first, size_t count,
                                     bool inParts) {
    count = std::min(count, maxInstances > first ? maxInstances - first : 0);
    if (count == 0) {
        return;
    }
    const auto perDraw = static_cast<size_t>(copies.perDraw);
    const size_t whole = count / perDraw;
    const size_t rest = count % perDraw;
    const GLsizei indices = copies.indexCount;
    glBindVertexArray(copies.vao);
    glUniform1i(u.copies, static_cast<GLint>(perDraw));
    const size_t perPart = inParts ? std::max<size_t>(1, kCopiesPerPart / perDraw) : std::max<size_t>(whole, 1);
    for (size_t done = 0; done < whole; done += perPart) {
        const size_t draws = std::min(perPart, whole - done);
        glUniform1i(u.first, static_cast<GLint>(first + done * perDraw));
        glDrawElementsInstanced(GL_TRIANGLES, indices * static_cast<GLsizei>(perDraw), GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(draws));
        ++drawCalls;
        if (inParts) {
            glFlush();
        }
    }
    if (rest > 0) {
        glUniform1i(u.first, static_cast<GLint>(first + whole * perDraw));
        glDrawElements(GL_TRIANGLES, indices * static_cast<GLsizei>(rest), GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls;
    }
}

// Every copy of the frame in drawing order, the opaque ones near to far and the transparent ones
// far to near; then, into the buffer the shaders read, those of each batch that may be in view,
// and those whose shadow may fall in view (a copy out of view can shade what is in it).
void SceneRenderer::Impl::Stage(const SceneFrame& frame) {
    ordered.clear();
    batchFirst.clear();
    for (const DrawBatch& batch : frame.batches) {
        batchFirst.push_back(ordered.size());
        if (!batch.transparent) {
            AppendNearFirst(batch.instances, frame.cameraPosition, nearKeys, nearOrder, nearScratch, ordered);
            continue;
        }
        depthOrder.clear();
        for (size_t i = 0; i < batch.instances.size(); ++i) {
            const glm::vec3 at(batch.instances[i].model[3]);
            const glm::vec3 d = at - frame.cameraPosition;
            depthOrder.emplace_back(glm::dot(d, d), static_cast<uint32_t>(i));
        }
        std::sort(depthOrder.begin(), depthOrder.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& entry : depthOrder) {
            ordered.push_back(&batch.instances[entry.second]);
        }
    }
    view = ViewVolume(viewProjection);
    const bool shadows = frame.hasMainLight && frame.hasDrawnBounds;
    if (shadows) {
        // About 6 degrees more on each side of a 60-degree view and half a metre behind the near
        // plane: the turns and steps of one frame.
        glm::mat4 wider = frame.projection;
        wider[0][0] *= 0.8f;
        wider[1][1] *= 0.8f;
        shadowView = ViewVolume(wider * frame.view);
        shadowView.planes[4].w += 0.5f;
        // Nothing drawn lies farther along the light than the drawn bounds' diagonal.
        const float lightLength = glm::length(frame.mainLight.direction);
        const glm::vec3 light = lightLength > 1e-6f ? frame.mainLight.direction / lightLength : glm::vec3(0.0f);
        shadowView.CastShadows(light, 2.0f * glm::length(frame.drawnBounds.extents));
    }
    uploaded.clear();
    shading.clear();
    litFirst.clear();
    litCount.clear();
    shadeFirst.clear();
    shadeCount.clear();
    for (size_t b = 0; b < frame.batches.size(); ++b) {
        const DrawBatch& batch = frame.batches[b];
        const float reach = ShapeMeshes::Reach(batch.mesh);
        const bool casts = shadows && !batch.transparent;
        litFirst.push_back(uploaded.size());
        shadeFirst.push_back(shading.size());
        const size_t end = batchFirst[b] + batch.instances.size();
        for (size_t i = batchFirst[b]; i < end; ++i) {
            const glm::mat4& model = ordered[i]->model;
            const glm::vec3 centre(model[3]);
            const float radius = ViewVolume::Radius(model, reach);
            const bool shown = view.Touches(centre, radius);
            // What is in view casts too: the shadow volume is the wider one.
            const bool shades = casts && (shown || shadowView.Shades(centre, radius));
            if (!shown && !shades) {
                continue;
            }
            const GpuCopy copy = ToGpu(*ordered[i]);
            if (shown) {
                uploaded.push_back(copy);
            }
            if (shades) {
                shading.push_back(copy);
            }
        }
        litCount.push_back(uploaded.size() - litFirst.back());
        shadeCount.push_back(shading.size() - shadeFirst.back());
    }
    for (size_t& first : shadeFirst) {
        first += uploaded.size();
    }
    uploaded.insert(uploaded.end(), shading.begin(), shading.end());
    if (uploaded.size() > maxInstances && !warnedTooMany) {
        warnedTooMany = true;
        Log::Warning("display: " + std::to_string(uploaded.size()) + " copies to draw, but the driver's buffer texture holds " +
                     std::to_string(maxInstances) + "; the rest are not drawn");
    }
    instanceTurn = (instanceTurn + 1) % instanceRing.size();
    Refill(instanceRing[instanceTurn], uploaded.data(), uploaded.size() * sizeof(GpuCopy));
    glBindBuffer(GL_TEXTURE_BUFFER, 0);

    stagedParticles.clear();
    particleFirst.clear();
    for (const ParticleBatch& batch : frame.particles) {
        particleFirst.push_back(stagedParticles.size());
        stagedParticles.insert(stagedParticles.end(), batch.positions.begin(), batch.positions.end());
    }
    if (!stagedParticles.empty()) {
        Upload(GL_ARRAY_BUFFER, particleBuffer, particleCapacity, stagedParticles.data(),
               stagedParticles.size() * sizeof(glm::vec3));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The main light's depth over an orthographic box fitted around everything drawn.
void SceneRenderer::Impl::ShadowPass(const SceneFrame& frame) {
    shadowRead = nullptr;
    const int drawnBefore = shadowDrawn;
    shadowDrawn = -1;
    const float lightLength = glm::length(frame.mainLight.direction);
    if (!frame.hasMainLight || !frame.hasDrawnBounds || !(lightLength > 1e-6f) || ordered.empty()) {
        return;
    }
    const int size = frame.renderScale < 1.0f ? 1024 : 2048;
    const int next = drawnBefore < 0 ? 0 : drawnBefore ^ 1;
    ShadowMap& map = shadowMaps[static_cast<size_t>(next)];
    if (!map.target.Ensure(size, size, true)) {
        return;
    }
    const ShadowMap* before = drawnBefore < 0 ? nullptr : &shadowMaps[static_cast<size_t>(drawnBefore)];
    const glm::vec3 direction = frame.mainLight.direction / lightLength;
    const Bounds& bounds = frame.drawnBounds;
    const float radius = std::max(glm::length(bounds.extents), 0.01f);
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(bounds.center - direction * radius * 2.0f, bounds.center, up);
    glm::vec3 lo(1e30f);
    glm::vec3 hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner = bounds.center + bounds.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const glm::vec3 v(lightView * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const float margin = 0.05f;
    lo -= margin;
    hi += margin;
    // The light looks down -Z: the nearest corner has the largest z.
    map.lightViewProjection = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z, -lo.z) * lightView;
    const float texelWorld = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(size);
    map.bias = 1.5f * texelWorld / (hi.z - lo.z);

    glBindFramebuffer(GL_FRAMEBUFFER, map.target.framebuffer());
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The sides facing away from the light are hidden from it by the closed shape's other sides.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    depth.Use();
    BindInstanceTexture();
    glUniformMatrix4fv(depthLightViewProjection, 1, GL_FALSE, glm::value_ptr(map.lightViewProjection));
    for (size_t b = 0; b < frame.batches.size(); ++b) {
        const DrawBatch& batch = frame.batches[b];
        if (batch.transparent || batch.instances.empty()) {
            continue;
        }
        if (ShapeMeshes::IsClosed(batch.mesh)) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        DrawCopies(depthCopies, shapes.copies(batch.mesh), shadeFirst[b], shadeCount[b]);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowDrawn = next;
    shadowRead = before && before->target.width() == size ? before : &map;
}

void SceneRenderer::Impl::MainPass(const SceneFrame& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer());
    glViewport(0, 0, sceneWidth, sceneHeight);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(frame.clearColor.x, frame.clearColor.y, frame.clearColor.z, 1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    glFrontFace(frontFace);
    if (ordered.empty()) {
        return;
    }

    lit.Use();
    glUniformMatrix4fv(litU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::mat4 lightViewProjection = shadowRead ? shadowRead->lightViewProjection : glm::mat4(1.0f);
    glUniformMatrix4fv(litU.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glUniform1i(litU.shadows, shadowRead ? 1 : 0);
    glUniform1f(litU.shadowTexel, shadowRead ? 1.0f / static_cast<float>(shadowRead->target.width()) : 0.0f);
    glUniform1f(litU.shadowBias, shadowRead ? shadowRead->bias : 0.0f);
    glUniform3fv(litU.ambient, 1, glm::value_ptr(frame.ambient));
    glUniform1i(litU.hasMainLight, frame.hasMainLight ? 1 : 0);
    const glm::vec3 mainDirection = glm::length(frame.mainLight.direction) > 1e-6f
                                        ? glm::normalize(frame.mainLight.direction)
                                        : glm::vec3(0.0f, -1.0f, 0.0f);
    glUniform3fv(litU.mainDirection, 1, glm::value_ptr(mainDirection));
    glUniform3fv(litU.mainColor, 1, glm::value_ptr(frame.mainLight.color));
    const int directional = static_cast<int>(std::min<size_t>(frame.otherDirectional.size(), kMaxOtherDirectional));
    for (int i = 0; i < directional; ++i) {
        const DirectionalLightData& light = frame.otherDirectional[static_cast<size_t>(i)];
        const float length = glm::length(light.direction);
        directionalDirections[static_cast<size_t>(i)] = length > 1e-6f ? light.direction / length : glm::vec3(0.0f);
        directionalColors[static_cast<size_t>(i)] = light.color;
    }
    glUniform1i(litU.directionalCount, directional);
    if (directional > 0) {
        glUniform3fv(litU.directionalDirection, directional, &directionalDirections[0].x);
        glUniform3fv(litU.directionalColor, directional, &directionalColors[0].x);
    }
    // A light whose reach misses the view lights nothing in it: each one left out spares every
    // fragment its term.
    int points = 0;
    for (const PointLightData& light : frame.pointLights) {
        const float range = std::max(light.range, 1e-3f);
        if (points == kMaxPointLights) {
            break;
        }
        if (!view.Touches(light.position, range)) {
            continue;
        }
        pointPositions[static_cast<size_t>(points)] = light.position;
        pointColors[static_cast<size_t>(points)] = light.color;
        pointRanges[static_cast<size_t>(points)] = range;
        ++points;
    }
    glUniform1i(litU.pointCount, points);
    if (points > 0) {
        glUniform3fv(litU.pointPosition, points, &pointPositions[0].x);
        glUniform3fv(litU.pointColor, points, &pointColors[0].x);
        glUniform1fv(litU.pointRange, points, pointRanges.data());
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowRead ? shadowRead->target.depthTexture() : 0);
    BindInstanceTexture();

    DrawBatches(frame, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(frame, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::Impl::DrawBatches(const SceneFrame& frame, bool transparent) {
    GLuint boundTexture = 0;
    for (size_t b = 0; b < frame.batches.size(); ++b) {
        const DrawBatch& batch = frame.batches[b];
        if (batch.transparent != transparent || litCount[b] == 0) {
            continue;
        }
        if (ShapeMeshes::IsClosed(batch.mesh)) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const GLuint texture = textures.For(batch.texture);
        if (texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture);
            boundTexture = texture;
        }
        DrawCopies(litCopies, shapes.copies(batch.mesh), litFirst[b], litCount[b], !transparent);
    }
    glDisable(GL_CULL_FACE);
}

// Each highlight: its shape marked in the stencil, then drawn widened where it is not marked.
void SceneRenderer::Impl::OutlinePass(const SceneFrame& frame) {
    if (frame.outlines.empty()) {
        return;
    }
    outline.Use();
    glUniformMatrix4fv(outlineU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform2f(outlineU.viewport, static_cast<float>(sceneWidth), static_cast<float>(sceneHeight));
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glStencilMask(0xFF);
    for (const OutlineDraw& o : frame.outlines) {
        if (o.mode < kOutlineAll || o.mode > kSilhouetteOnly) {
            continue;
        }
        glBindVertexArray(shapes.vertexArray(o.mesh));
        glUniformMatrix4fv(outlineU.model, 1, GL_FALSE, glm::value_ptr(o.model));
        glClear(GL_STENCIL_BUFFER_BIT);

        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glUniform1f(outlineU.widenPixels, 0.0f);
        DrawOne(o.mesh);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        if (o.mode != kSilhouetteOnly) {
            glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            if (o.mode == kOutlineVisible || o.mode == kOutlineHidden) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(o.mode == kOutlineVisible ? GL_LEQUAL : GL_GREATER);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
            glEnable(GL_BLEND);
            glUniform4fv(outlineU.color, 1, glm::value_ptr(o.color));
            glUniform1f(outlineU.widenPixels, std::max(o.width, 0.0f) * scale);
            DrawOne(o.mesh);
        }
        if (o.mode == kOutlineAndSilhouette || o.mode == kSilhouetteOnly) {
            // Each marked pixel once: the shape's far side would otherwise blend in a second time.
            glStencilFunc(GL_EQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
            glDisable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            const glm::vec4 fill(glm::vec3(o.color), o.color.w * 0.5f);
            glUniform4fv(outlineU.color, 1, glm::value_ptr(fill));
            glUniform1f(outlineU.widenPixels, 0.0f);
            DrawOne(o.mesh);
        }
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::Impl::ParticlePass(const SceneFrame& frame) {
    if (stagedParticles.empty()) {
        return;
    }
    particle.Use();
    glUniformMatrix4fv(particleU.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The view's first two rows are the camera's right and up in the world.
    const glm::vec3 right(frame.view[0][0], frame.view[1][0], frame.view[2][0]);
    const glm::vec3 up(frame.view[0][1], frame.view[1][1], frame.view[2][1]);
    glUniform3fv(particleU.right, 1, glm::value_ptr(right));
    glUniform3fv(particleU.up, 1, glm::value_ptr(up));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    for (size_t p = 0; p < frame.particles.size(); ++p) {
        const ParticleBatch& batch = frame.particles[p];
        if (batch.positions.empty()) {
            continue;
        }
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), ByteOffset(particleFirst[p] * sizeof(glm::vec3)));
        glUniform4fv(particleU.color, 1, glm::value_ptr(batch.color));
        glUniform1f(particleU.size, batch.size);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.positions.size()));
        ++drawCalls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// The scene scaled up onto the framebuffer, with the volumes' look.
void SceneRenderer::Impl::PostPass(const SceneFrame& frame, GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    post.Use();
    const PostProcessData& look = frame.post;
    glUniform1f(postU.exposureScale, std::exp2(std::clamp(look.exposure, -16.0f, 16.0f)));
    glUniform3fv(postU.colorFilter, 1, glm::value_ptr(look.colorFilter));
    glUniform1f(postU.saturation, std::clamp(look.saturation, -100.0f, 100.0f));
    glUniform1f(postU.vignette, std::clamp(look.vignetteIntensity, 0.0f, 1.0f));
    glUniform3fv(postU.vignetteColor, 1, glm::value_ptr(look.vignetteColor));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.colorTexture());
    glBindVertexArray(emptyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
}

SceneRenderer::SceneRenderer(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Init(std::string* error) { return impl_->Init(error); }

void SceneRenderer::Draw(const SceneFrame& frame, GLuint framebuffer, int width, int height) {
    Impl& r = *impl_;
    r.drawCalls = 0;
    const float scale = std::isfinite(frame.renderScale) ? std::clamp(frame.renderScale, 0.1f, 1.0f) : 1.0f;
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool drawable = r.ready && frame.hasCamera && width > 0 && height > 0;
    if (drawable && r.scene.Ensure(sceneWidth, sceneHeight)) {
        r.scale = scale;
        r.sceneWidth = sceneWidth;
        r.sceneHeight = sceneHeight;
        r.viewProjection = frame.projection * frame.view;
        // A mirrored view (the Z flip onto GL's -Z) turns front faces clockwise on screen.
        r.frontFace = glm::determinant(glm::mat3(frame.view)) < 0.0f ? GL_CW : GL_CCW;
        r.Stage(frame);
        r.ShadowPass(frame);
        r.MainPass(frame);
        r.OutlinePass(frame);
        r.ParticlePass(frame);
        r.PostPass(frame, framebuffer, width, height);
    } else {
        r.shadowDrawn = -1; // whatever is drawn next may be another scene
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, std::max(width, 0), std::max(height, 0));
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glClearColor(frame.clearColor.x, frame.clearColor.y, frame.clearColor.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // What the widgets drawn next expect.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, std::max(width, 0), std::max(height, 0));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    lastDrawCalls_ = r.drawCalls;
}

} // namespace engine::display
