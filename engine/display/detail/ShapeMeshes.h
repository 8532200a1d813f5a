#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/FrameData.h"

namespace engine::display {

// The built-in shapes at unit size, centred on the origin, wound counter-clockwise seen from
// outside (front faces), so the frame builder can scale them onto a renderer's bounds:
//   Cube      1 x 1 x 1, filling [-0.5, 0.5]^3
//   Sphere    diameter 1 (24 segments x 16 rings), filling [-0.5, 0.5]^3
//   Capsule   diameter 1, height 2 along Y (hemispheres of radius 0.5 at y = +-0.5):
//             fills [-0.5, 0.5] x [-1, 1] x [-0.5, 0.5]
//   Cylinder  diameter 1, height 2 along Y, capped: fills [-0.5, 0.5] x [-1, 1] x [-0.5, 0.5]
//   Plane     1 x 1 in XZ at y = 0, facing +Y (one side)
//   Quad      1 x 1 in XY at z = 0, facing -Z (one side)
struct ShapeVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct ShapeMeshData {
    std::vector<ShapeVertex> vertices;
    std::vector<uint16_t> indices; // triangles
};

// The vertices of one shape, on the CPU (the same every call).
ShapeMeshData BuildShapeMesh(MeshShape shape);

constexpr int kShapeCount = 6;

// Every built-in shape uploaded once into its own vertex array: position at attribute 0, normal at
// 1, uv at 2, with its index buffer bound. The drawing side adds its per-instance attributes.
class ShapeMeshes {
public:
    ShapeMeshes() = default;
    ~ShapeMeshes();
    ShapeMeshes(const ShapeMeshes&) = delete;
    ShapeMeshes& operator=(const ShapeMeshes&) = delete;

    // Needs a current context.
    void Upload();
    GLuint vertexArray(MeshShape shape) const { return meshes_[Slot(shape)].vao; }
    GLsizei indexCount(MeshShape shape) const { return meshes_[Slot(shape)].indexCount; }
    // Closed shapes can have their back faces culled; the flat ones are seen from either side.
    static bool IsClosed(MeshShape shape) { return shape != MeshShape::Plane && shape != MeshShape::Quad; }

private:
    static size_t Slot(MeshShape shape);
    struct Mesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };
    std::array<Mesh, kShapeCount> meshes_{};
};

} // namespace engine::display
