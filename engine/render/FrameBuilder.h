#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/FrameData.h"

namespace engine {

class Camera;
class Light;
class Outline;
class ParticleSystem;
struct Sprite;
class Volume;

// Gathers a frame's scene from the world: the main camera (pose, lens, background), the lights
// (ambient, the enabled directional ones, the nearest point lights), every enabled renderer whose
// object is active and on the camera's culling layers, grouped into batches, the enabled outlines,
// the live particles, the global volumes' look and the quality level's render scale. Keeps its
// buffers from frame to frame, so a steady scene allocates nothing.
class FrameBuilder {
public:
    // Fills frame for a target of width x height pixels (the previous content is replaced).
    void Build(World& world, int width, int height, SceneFrame& frame);

private:
    struct PointCandidate {
        float distance2;
        PointLightData light;
    };

    void GatherCamera(const Camera& camera, int width, int height, SceneFrame& frame) const;
    void GatherLights(World& world, SceneFrame& frame);
    void GatherRenderers(World& world, uint32_t cullingMask, SceneFrame& frame);
    // Outlines, particle systems and volumes have no registry of their own: one walk finds them.
    void FindEffects(const World& world);
    void GatherOutlines(uint32_t cullingMask, SceneFrame& frame);
    void GatherParticles(SceneFrame& frame);
    void GatherPost(SceneFrame& frame);
    void OrderBatches(SceneFrame& frame) const;
    MeshShape ShapeOf(const std::string& mesh);
    std::shared_ptr<const Texture2D> SpriteTexture(const Sprite* sprite);
    DrawBatch& BatchFor(SceneFrame& frame, MeshShape mesh, const Texture2D* texture, bool transparent);

    std::unordered_set<std::string> unknownMeshes_; // named once in the log
    // One texture per sprite, made the first time it is drawn.
    std::unordered_map<const Sprite*, std::shared_ptr<const Texture2D>> spriteTextures_;
    std::vector<PointCandidate> pointCandidates_;
    std::vector<const Outline*> outlines_;
    std::vector<const ParticleSystem*> particleSystems_;
    std::vector<Volume*> volumes_;
    size_t batchesUsed_ = 0;
    size_t lastBatch_ = 0; // neighbours in the registry often share a batch
    glm::vec3 cameraPosition_{0.0f};
};

} // namespace engine
