#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Volume.h"

namespace engine {

// The built-in shapes the drawing side builds, in their own space, before a renderer's bounds
// are applied (model = object matrix * translate(bounds centre) * scale(2 * bounds extents)):
//   Cube      1 x 1 x 1, filling [-0.5, 0.5]^3
//   Sphere    diameter 1, filling [-0.5, 0.5]^3
//   Capsule   diameter 1, height 2 along Y: [-0.5, 0.5] x [-1, 1] x [-0.5, 0.5]
//   Cylinder  diameter 1, height 2 along Y: [-0.5, 0.5] x [-1, 1] x [-0.5, 0.5]
//   Plane     1 x 1 in XZ at y = 0, facing +Y
//   Quad      1 x 1 in XY at z = 0, facing -Z
// The content leaves every renderer's bounds at the default unit cube and sizes its capsules as
// 2 tall (a leg scaled 0.425 under a hip at 0.85 reaches the floor), so the capsule and the
// cylinder keep their height of 2 under the default bounds rather than being squeezed into them.

namespace {

constexpr size_t kMaxPointLights = 8;
constexpr float kParticleSize = 0.1f;

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
glm::vec3 ToVec3(const Color& c) { return {c.r, c.g, c.b}; }

// Half the size of a unit shape along each axis, for the world box of a drawn copy.
glm::vec3 UnitHalfSize(MeshShape shape) {
    switch (shape) {
    case MeshShape::Cube:
    case MeshShape::Sphere:
        return glm::vec3(0.5f);
    case MeshShape::Capsule:
    case MeshShape::Cylinder:
        return glm::vec3(0.5f, 1.0f, 0.5f);
    case MeshShape::Plane:
        return glm::vec3(0.5f, 0.0f, 0.5f);
    case MeshShape::Quad:
        return glm::vec3(0.5f, 0.5f, 0.0f);
    }
    return glm::vec3(0.5f);
}

// The object's matrix with the renderer's local bounds laid on: the unit shape moved onto their
// centre and scaled to their size.
glm::mat4 ModelOf(const Renderer& renderer) {
    const glm::mat4& m = renderer.transform()->localToWorldMatrix();
    const glm::vec3 size = renderer.localBounds.extents * 2.0f;
    glm::mat4 model;
    model[0] = m[0] * size.x;
    model[1] = m[1] * size.y;
    model[2] = m[2] * size.z;
    model[3] = m * glm::vec4(renderer.localBounds.center, 1.0f);
    return model;
}

Bounds WorldBoxOf(const glm::mat4& model, MeshShape shape) {
    const glm::vec3 half = UnitHalfSize(shape);
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        extents += glm::abs(glm::vec3(model[axis])) * half[axis];
    }
    return Bounds{glm::vec3(model[3]), extents};
}

bool OnLayers(const GameObject& go, uint32_t mask) {
    return go.layer() >= 0 && go.layer() < 32 && (mask & (1u << static_cast<uint32_t>(go.layer()))) != 0;
}

// Live this frame: enabled on an active object and not on its way out.
bool Drawable(const Behaviour& b) { return b.isActiveAndEnabled() && !b.IsDestroying(); }

float SquaredDistance(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// A profile's number or colour, read without copying the key (the settings compare keys as views).
bool ReadNumber(const VolumeProfile& profile, std::string_view key, float& out) {
    const nlohmann::json& settings = profile.settings();
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_number()) {
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadColour(const VolumeProfile& profile, std::string_view key, glm::vec3& out) {
    const nlohmann::json& settings = profile.settings();
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_array() || it->size() < 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const nlohmann::json& v = (*it)[static_cast<size_t>(i)];
        if (!v.is_number()) {
            return false;
        }
        out[i] = v.get<float>();
    }
    return true;
}

} // namespace

void FrameBuilder::Build(World& world, int width, int height, SceneFrame& frame) {
    frame.width = width;
    frame.height = height;
    frame.hasCamera = false;
    frame.view = glm::mat4(1.0f);
    frame.projection = glm::mat4(1.0f);
    frame.cameraPosition = glm::vec3(0.0f);
    frame.hasMainLight = false;
    frame.mainLight = DirectionalLightData{};
    frame.otherDirectional.clear();
    frame.pointLights.clear();
    frame.outlines.clear();
    frame.post = PostProcessData{};
    frame.drawnBounds = Bounds{};
    frame.hasDrawnBounds = false;

    const int level = QualitySettings::GetQualityLevel();
    frame.renderScale = level <= 0 ? 0.5f : level == 1 ? 0.75f : 1.0f;
    frame.ambient = ToVec3(RenderSettings::ambientLight);

    const CameraSystem* cameras = world.FindService<CameraSystem>();
    const Camera* camera = cameras ? cameras->main() : nullptr;
    if (!camera) {
        // Nothing but the default clear colour.
        frame.clearColor = SceneFrame{}.clearColor;
        frame.batches.clear();
        frame.particles.clear();
        return;
    }
    frame.hasCamera = true;
    GatherCamera(*camera, width, height, frame);
    cameraPosition_ = frame.cameraPosition;
    GatherLights(world, frame);
    GatherRenderers(world, camera->cullingMask, frame);
    FindEffects(world);
    GatherOutlines(camera->cullingMask, frame);
    GatherParticles(frame);
    GatherPost(frame);
}

void FrameBuilder::GatherCamera(const Camera& camera, int width, int height, SceneFrame& frame) const {
    // The target's own shape: the Display sizes the screen to it, a picture may differ.
    const float aspect = width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : camera.aspect();
    // The camera looks along +Z; GL's eye looks down -Z, hence the flip of Z after the camera's frame.
    frame.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * camera.worldToCameraMatrix();
    frame.projection = glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane, camera.farClipPlane);
    frame.cameraPosition = camera.transform()->position();
    frame.nearClip = camera.nearClipPlane;
    frame.farClip = camera.farClipPlane;
    frame.clearColor = ToVec4(camera.backgroundColor);
}

void FrameBuilder::GatherLights(World& world, SceneFrame& frame) {
    RendererRegistry* registry = RendererRegistry::Find(world);
    if (!registry) {
        return;
    }
    pointCandidates_.clear();
    float brightest = -1.0f;
    for (const Light* light : registry->lights()) {
        if (!Drawable(*light)) {
            continue;
        }
        const glm::vec3 colour = ToVec3(light->finalColor());
        if (light->type == Light::Type::Directional) {
            const DirectionalLightData data{glm::normalize(light->transform()->forward()), colour};
            const float brightness = std::max({colour.x, colour.y, colour.z});
            if (brightness > brightest) {
                if (frame.hasMainLight) {
                    frame.otherDirectional.push_back(frame.mainLight);
                }
                frame.mainLight = data;
                frame.hasMainLight = true;
                brightest = brightness;
            } else {
                frame.otherDirectional.push_back(data);
            }
        } else {
            const glm::vec3 at = light->transform()->position();
            pointCandidates_.push_back({SquaredDistance(at, frame.cameraPosition), PointLightData{at, colour, light->range}});
        }
    }
    const size_t kept = std::min(kMaxPointLights, pointCandidates_.size());
    std::partial_sort(pointCandidates_.begin(), pointCandidates_.begin() + static_cast<std::ptrdiff_t>(kept),
                      pointCandidates_.end(),
                      [](const PointCandidate& a, const PointCandidate& b) { return a.distance2 < b.distance2; });
    for (size_t i = 0; i < kept; ++i) {
        frame.pointLights.push_back(pointCandidates_[i].light);
    }
}

MeshShape FrameBuilder::ShapeOf(const std::string& mesh) {
    static constexpr struct {
        const char* name;
        MeshShape shape;
    } kShapes[] = {{"Cube", MeshShape::Cube},         {"Sphere", MeshShape::Sphere}, {"Capsule", MeshShape::Capsule},
                   {"Cylinder", MeshShape::Cylinder}, {"Plane", MeshShape::Plane},   {"Quad", MeshShape::Quad}};
    for (const auto& s : kShapes) {
        if (mesh == s.name) {
            return s.shape;
        }
    }
    // Looked up before inserting: a steady frame with an unknown mesh makes no node.
    if (!unknownMeshes_.count(mesh)) {
        unknownMeshes_.insert(mesh);
        Log::Warning("FrameBuilder: no mesh \"" + mesh + "\" among the built-in shapes; drawn as a cube");
    }
    return MeshShape::Cube;
}

std::shared_ptr<const Texture2D> FrameBuilder::SpriteTexture(const Sprite* sprite) {
    if (!sprite) {
        return nullptr;
    }
    std::shared_ptr<const Texture2D>& texture = spriteTextures_[sprite];
    if (!texture || texture->path != sprite->path) {
        texture = Texture2D::FromPath(sprite->path, sprite->width, sprite->height);
    }
    return texture;
}

DrawBatch& FrameBuilder::BatchFor(SceneFrame& frame, MeshShape mesh, const Texture2D* texture, bool transparent) {
    auto matches = [&](const DrawBatch& b) {
        return b.mesh == mesh && b.texture.get() == texture && b.transparent == transparent;
    };
    if (lastBatch_ < batchesUsed_ && matches(frame.batches[lastBatch_])) {
        return frame.batches[lastBatch_];
    }
    for (size_t i = 0; i < batchesUsed_; ++i) {
        if (matches(frame.batches[i])) {
            lastBatch_ = i;
            return frame.batches[i];
        }
    }
    // A batch left from an earlier frame keeps its instance buffer.
    if (batchesUsed_ == frame.batches.size()) {
        frame.batches.emplace_back();
    }
    lastBatch_ = batchesUsed_++;
    DrawBatch& batch = frame.batches[lastBatch_];
    batch.mesh = mesh;
    batch.transparent = transparent;
    batch.instances.clear();
    return batch;
}

void FrameBuilder::GatherRenderers(World& world, uint32_t cullingMask, SceneFrame& frame) {
    for (DrawBatch& b : frame.batches) {
        b.instances.clear();
        b.texture.reset();
    }
    batchesUsed_ = 0;
    lastBatch_ = 0;
    RendererRegistry* registry = RendererRegistry::Find(world);
    if (registry) {
        glm::vec3 lo(0.0f);
        glm::vec3 hi(0.0f);
        const std::shared_ptr<Material> noMaterial;
        const Material* lastMaterial = nullptr;
        Color lastColour{1.0f, 1.0f, 1.0f, 1.0f};
        std::shared_ptr<const Texture2D> lastTexture;
        bool haveLast = false;
        std::shared_ptr<const Texture2D> spriteTexture;
        const std::vector<RendererRegistry::Entry>& entries = registry->renderers();
        for (size_t i = 0; i < entries.size(); ++i) {
            // The renderers, their objects and their transforms lie all over memory: asking for
            // the ones a few steps ahead keeps the loop from waiting on each in turn.
            if (i + 8 < entries.size()) {
                __builtin_prefetch(entries[i + 8].renderer);
            }
            if (i + 4 < entries.size()) {
                const Renderer* ahead = entries[i + 4].renderer;
                __builtin_prefetch(ahead->gameObject());
                __builtin_prefetch(ahead->sharedMaterials().data());
            }
            const RendererRegistry::Entry& entry = entries[i];
            const Renderer& renderer = *entry.renderer;
            if (renderer.IsDestroying() || !OnLayers(*renderer.gameObject(), cullingMask)) {
                continue;
            }
            MeshShape shape = MeshShape::Quad;
            const std::shared_ptr<const Texture2D>* texture = &lastTexture;
            Color colour;
            // Neighbours in the registry mostly share a material (a shelf's products came in
            // together): its colour and texture are read once for the run of them.
            const std::shared_ptr<Material>& material = renderer.sharedMaterials().empty()
                                                            ? noMaterial
                                                            : renderer.sharedMaterials().front();
            if (material.get() != lastMaterial || !haveLast) {
                lastMaterial = material.get();
                lastColour = material ? material->color() : Color{1.0f, 1.0f, 1.0f, 1.0f};
                lastTexture = material ? material->mainTexture() : nullptr;
                haveLast = true;
            }
            colour = renderer.HasPropertyBlock() ? renderer.BaseColor() : lastColour;
            if (entry.kind == RendererRegistry::Kind::Sprite) {
                const auto& sprite = static_cast<const SpriteRenderer&>(renderer);
                spriteTexture = SpriteTexture(sprite.sprite);
                texture = &spriteTexture;
                colour = Color{colour.r * sprite.color.r, colour.g * sprite.color.g, colour.b * sprite.color.b,
                               colour.a * sprite.color.a};
            } else {
                shape = entry.kind == RendererRegistry::Kind::Mesh
                            ? ShapeOf(static_cast<const MeshRenderer&>(renderer).mesh)
                            : MeshShape::Cube;
            }
            const DrawInstance instance{ModelOf(renderer), ToVec4(colour)};
            DrawBatch& batch = BatchFor(frame, shape, texture->get(), instance.color.w < 1.0f);
            if (!batch.texture && *texture) {
                batch.texture = *texture;
            }
            batch.instances.push_back(instance);

            const Bounds box = WorldBoxOf(instance.model, shape);
            lo = frame.hasDrawnBounds ? glm::min(lo, box.min()) : box.min();
            hi = frame.hasDrawnBounds ? glm::max(hi, box.max()) : box.max();
            frame.hasDrawnBounds = true;
        }
        if (frame.hasDrawnBounds) {
            frame.drawnBounds = Bounds::FromMinMax(lo, hi);
        }
    }
    // Batches past the ones used this frame go (a steady scene uses the same number each frame).
    frame.batches.resize(batchesUsed_);
    OrderBatches(frame);
}

void FrameBuilder::OrderBatches(SceneFrame& frame) const {
    const glm::vec3 eye = cameraPosition_;
    auto farther = [&eye](const DrawInstance& a, const DrawInstance& b) {
        return SquaredDistance(glm::vec3(a.model[3]), eye) > SquaredDistance(glm::vec3(b.model[3]), eye);
    };
    // Opaque ones first, each group in the order it was found (a stable partition without a buffer).
    size_t opaque = 0;
    for (size_t i = 0; i < frame.batches.size(); ++i) {
        if (!frame.batches[i].transparent) {
            std::rotate(frame.batches.begin() + static_cast<std::ptrdiff_t>(opaque),
                        frame.batches.begin() + static_cast<std::ptrdiff_t>(i),
                        frame.batches.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            ++opaque;
        }
    }
    // Blended copies back to front: within a batch, and the batches by their farthest copy.
    for (size_t i = opaque; i < frame.batches.size(); ++i) {
        std::sort(frame.batches[i].instances.begin(), frame.batches[i].instances.end(), farther);
    }
    std::sort(frame.batches.begin() + static_cast<std::ptrdiff_t>(opaque), frame.batches.end(),
              [&farther](const DrawBatch& a, const DrawBatch& b) {
                  return !a.instances.empty() && !b.instances.empty() && farther(a.instances.front(), b.instances.front());
              });
}

void FrameBuilder::FindEffects(const World& world) {
    outlines_.clear();
    particleSystems_.clear();
    volumes_.clear();
    if (const RendererRegistry* registry = RendererRegistry::Find(world)) {
        outlines_.assign(registry->outlines().begin(), registry->outlines().end());
        particleSystems_.assign(registry->particleSystems().begin(), registry->particleSystems().end());
        volumes_.assign(registry->volumes().begin(), registry->volumes().end());
    }
}

void FrameBuilder::GatherOutlines(uint32_t cullingMask, SceneFrame& frame) {
    for (const Outline* outline : outlines_) {
        if (!Drawable(*outline)) {
            continue;
        }
        OutlineDraw draw;
        draw.color = ToVec4(outline->outlineColor);
        draw.width = outline->outlineWidth;
        draw.mode = static_cast<int>(outline->outlineMode);
        outline->gameObject()->VisitSubtree(false, [&](const GameObject& go) {
            if (!OnLayers(go, cullingMask)) {
                return true;
            }
            for (const auto& c : go.Components()) {
                const auto* renderer = dynamic_cast<const MeshRenderer*>(c.get());
                if (renderer && Drawable(*renderer)) {
                    draw.model = ModelOf(*renderer);
                    draw.mesh = ShapeOf(renderer->mesh);
                    frame.outlines.push_back(draw);
                }
            }
            return true;
        });
    }
}

void FrameBuilder::GatherParticles(SceneFrame& frame) {
    size_t used = 0;
    for (const ParticleSystem* system : particleSystems_) {
        if (!Drawable(*system) || system->particles().empty()) {
            continue;
        }
        if (used == frame.particles.size()) {
            frame.particles.emplace_back();
        }
        ParticleBatch& batch = frame.particles[used++];
        // Particles are born at world points and do not move: no transform to apply.
        batch.positions.clear();
        for (const ParticleSystem::Particle& p : system->particles()) {
            batch.positions.push_back(p.position);
        }
        const Renderer* renderer = system->gameObject()->GetComponent<Renderer>();
        batch.color = renderer ? ToVec4(renderer->BaseColor()) : glm::vec4(1.0f);
        batch.size = kParticleSize;
    }
    frame.particles.resize(used);
}

void FrameBuilder::GatherPost(SceneFrame& frame) {
    std::erase_if(volumes_, [](const Volume* v) { return !Drawable(*v) || !v->isGlobal || !v->sharedProfile; });
    // Ascending priority, equals in scene order; an insertion sort keeps that without a buffer.
    for (size_t i = 1; i < volumes_.size(); ++i) {
        for (size_t j = i; j > 0 && volumes_[j - 1]->priority > volumes_[j]->priority; --j) {
            std::swap(volumes_[j - 1], volumes_[j]);
        }
    }
    PostProcessData& post = frame.post;
    for (const Volume* volume : volumes_) {
        const VolumeProfile& profile = *volume->sharedProfile;
        const float w = std::clamp(volume->weight, 0.0f, 1.0f);
        float number = 0.0f;
        glm::vec3 colour(0.0f);
        if (ReadNumber(profile, "colorAdjustments.postExposure", number)) {
            post.exposure = glm::mix(post.exposure, number, w);
        }
        if (ReadColour(profile, "colorAdjustments.colorFilter", colour)) {
            post.colorFilter = glm::mix(post.colorFilter, colour, w);
        }
        if (ReadNumber(profile, "colorAdjustments.saturation", number)) {
            post.saturation = glm::mix(post.saturation, number, w);
        }
        if (ReadNumber(profile, "vignette.intensity", number)) {
            post.vignetteIntensity = glm::mix(post.vignetteIntensity, number, w);
        }
        if (ReadColour(profile, "vignette.color", colour)) {
            post.vignetteColor = glm::mix(post.vignetteColor, colour, w);
        }
    }
}

} // namespace engine
