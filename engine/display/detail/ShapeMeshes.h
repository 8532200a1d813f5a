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

// The shape repeated perDraw times in one vertex array (index buffer bound), each repeat's number
// at attribute 3: a shader draws many copies per instance from it, reading each copy's data by
// number. A software rasteriser pays a fixed cost per instance, which this divides.
struct ShapeCopies {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0; // of one repeat
    GLsizei perDraw = 1;
};

// Every built-in shape uploaded once into two vertex arrays: position at attribute 0, normal at 1,
// uv at 2, once, and as copies.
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
    const ShapeCopies& copies(MeshShape shape) const { return meshes_[Slot(shape)].copies; }
    // How many repeats of a mesh of vertexCount vertices one draw holds: at most 64, and few
    // enough that 16-bit indices reach them all.
    static GLsizei CopiesFor(size_t vertexCount);
    // How far from its centre the unit shape reaches: the radius of a sphere holding it.
    static float Reach(MeshShape shape);
    // Closed shapes can have their back faces culled; the flat ones are seen from either side.
    static bool IsClosed(MeshShape shape) { return shape != MeshShape::Plane && shape != MeshShape::Quad; }

private:
    static size_t Slot(MeshShape shape);
    struct Mesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        ShapeCopies copies;
    };
    std::array<Mesh, kShapeCount> meshes_{};
};

} // namespace engine::display
