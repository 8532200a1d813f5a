#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/Bounds.h"

namespace engine {

class Texture2D;
class World;

// The shapes a mesh renderer can name. The content names only built-in shapes; any other name
// draws as a cube (one log line per name).
enum class MeshShape : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// One drawn copy of a shape: its object's world matrix (the renderer's local bounds already
// applied: a unit shape scaled and moved onto them) and its colour (linear RGBA: the property
// block's "_BaseColor" over the material's).
struct DrawInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

// Copies that share a shape, a texture and a blend mode: one instanced draw.
struct DrawBatch {
    MeshShape mesh = MeshShape::Cube;
    // The material's "_BaseMap", or null. A texture with a content path and no pixels is a content
    // image; one with pixels is a picture made at run time.
    std::shared_ptr<const Texture2D> texture;
    // Alpha below 1 in any copy: drawn after the opaque ones, back to front, blended.
    bool transparent = false;
    std::vector<DrawInstance> instances;
};

// The highlight around a focused object: each of its renderers' copies, drawn widened by width
// pixels in colour, around (and, for the silhouette modes, over) the object.
struct OutlineDraw {
    MeshShape mesh = MeshShape::Cube;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    float width = 2.0f;
    // The Outline component's mode, as its integer value.
    int mode = 0;
};

// A directional light: the direction its light travels (unit length), its final colour.
struct DirectionalLightData {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    glm::vec3 color{1.0f};
};

struct PointLightData {
    glm::vec3 position{0.0f};
    glm::vec3 color{1.0f};
    float range = 10.0f;
};

// The live particles of one system, drawn as camera-facing squares.
struct ParticleBatch {
    std::vector<glm::vec3> positions;
    glm::vec4 color{1.0f};
    float size = 0.1f; // world units across
};

// The full-screen look of the global volumes, blended by weight in priority order.
struct PostProcessData {
    float exposure = 0.0f;         // stops: colour × 2^exposure
    glm::vec3 colorFilter{1.0f};   // multiplies the colour
    float saturation = 0.0f;       // -100 (grey) to 100
    float vignetteIntensity = 0.0f; // 0 to 1
    glm::vec3 vignetteColor{0.0f};
};

// Everything the scene pass of one frame draws, gathered from the world on the main thread. A
// plain value: the drawing side needs nothing else of the world.
struct SceneFrame {
    // No enabled main camera: nothing but the clear colour is drawn.
    bool hasCamera = false;
    int width = 0;  // the target's pixels
    int height = 0;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f}; // OpenGL clip space (z from -1 to 1)
    glm::vec3 cameraPosition{0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};

    glm::vec3 ambient{0.25f};
    // The brightest enabled directional light casts the shadows; the others only light.
    bool hasMainLight = false;
    DirectionalLightData mainLight;
    std::vector<DirectionalLightData> otherDirectional;
    std::vector<PointLightData> pointLights; // the nearest eight to the camera

    std::vector<DrawBatch> batches; // opaque batches first, then transparent ones
    std::vector<OutlineDraw> outlines;
    std::vector<ParticleBatch> particles;
    PostProcessData post;
    // The quality level's share of the target's size the scene is drawn at, then scaled up:
    // Low 0.5, Medium 0.75, High 1.
    float renderScale = 1.0f;
    // The world box of everything drawn (for fitting the shadow map), empty when nothing is.
    Bounds drawnBounds;
    bool hasDrawnBounds = false;

    size_t InstanceCount() const;
};

} // namespace engine
