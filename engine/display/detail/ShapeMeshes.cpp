/*
 * Builds the vertex and index data of the basic shapes on the CPU and uploads each one twice: once
 * as a single mesh, and once repeated with a copy number on every vertex so that one draw can show
 * many. The round shapes are profiles turned about the Y axis by Lathe, the flat ones are quads,
 * and BuildShapeMesh then gives them all the same winding. Upload needs a current OpenGL context,
 * as does the destructor when there is something to delete. Indices are 16-bit, which limits how
 * many copies fit in one buffer.
 */
#include "engine/display/detail/ShapeMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

#include <glm/geometric.hpp>

namespace engine::display {

namespace {

constexpr float kPi = 3.14159265358979f;
// Steps around the Y axis and, for the sphere, from pole to pole. Raising them raises the vertex
// counts: the capsule has 18 rows of 25 vertices, 450 in all, and 64 copies of it take 28800 of
// the 65536 places a 16-bit index can reach.
constexpr int kSegments = 24;
constexpr int kRings = 16;

// Whatever order a builder emitted a triangle in, it ends counter-clockwise about its normals.
void OrientToNormals(ShapeMeshData& mesh) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const ShapeVertex& a = mesh.vertices[mesh.indices[i]];
        const ShapeVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const ShapeVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise. If it
        // points against the summed normals, swapping two corners turns the triangle over.
        // Triangles squeezed to a line at a pole give about zero, and their order does not matter.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) {
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
        }
    }
}

// The corners must follow the quad's outline in either direction, since the split runs along the
// diagonal from a to c. Direction is left to OrientToNormals.
void AddQuad(ShapeMeshData& mesh, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

// One point of a profile turned about the Y axis: radius, height, the normal's (radial, y) part
// and the v coordinate.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
    float v;
};

// Appends to the mesh, so several profiles can be combined in one shape. Each profile point
// becomes a ring of vertices, and neighbouring rings are joined by quads. Two points at the same
// place in separate calls share no vertices, which keeps an edge between them sharp.
void Lathe(ShapeMeshData& mesh, const std::vector<ProfilePoint>& profile) {
    const auto first = static_cast<uint16_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The ring has kSegments + 1 vertices: the last sits where the first does but has u = 1
        // instead of 0. Sharing one vertex there would squeeze the whole texture backwards into
        // the last segment.
        for (int j = 0; j <= kSegments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
            const float c = std::cos(phi);
            const float s = std::sin(phi);
            ShapeVertex v;
            v.position = {p.radius * c, p.y, p.radius * s};
            v.normal = glm::normalize(glm::vec3(p.normalRadial * c, p.normalY, p.normalRadial * s));
            v.uv = {static_cast<float>(j) / kSegments, p.v};
            mesh.vertices.push_back(v);
        }
    }
    const int row = kSegments + 1;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int j = 0; j < kSegments; ++j) {
            // With 25 vertices to a row and first at 0, k = 1 and j = 2 give a = 27, b = 28, c =
            // 53 and d = 52: two neighbours on one ring and the two in the same columns of the
            // next.
            const auto a = static_cast<uint16_t>(first + k * row + j);
            const auto b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + row + 1);
            const auto d = static_cast<uint16_t>(a + row);
            AddQuad(mesh, a, b, c, d);
        }
    }
}

// A quarter or half circle of radius 0.5 about height centreY, from polar angle from to to.
void AddArc(std::vector<ProfilePoint>& profile, float centreY, float from, float to, int steps, float v0, float v1) {
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        // Theta is measured from the upward Y axis: 0 is the top pole, pi / 2 the equator and pi
        // the bottom pole. Sine and cosine thus give both the offset from the centre and the
        // normal.
        const float theta = from + (to - from) * t;
        profile.push_back({0.5f * std::sin(theta), centreY + 0.5f * std::cos(theta), std::sin(theta), std::cos(theta),
                           v0 + (v1 - v0) * t});
    }
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces could
// hold just one normal.
ShapeMeshData Cube() {
    ShapeMeshData mesh;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * side;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 w = axes[(axis + 2) % 3];
            const auto first = static_cast<uint16_t>(mesh.vertices.size());
            const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const glm::vec2& c : corners) {
                // Corners run from -1 to 1 and are halved for a cube of side 1. On the +X face,
                // corner (1, -1) lands at (0.5, 0.5, -0.5) with uv (1, 0).
                mesh.vertices.push_back({0.5f * (n + u * c.x + w * c.y), n, (c + 1.0f) * 0.5f});
            }
            AddQuad(mesh, first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                    static_cast<uint16_t>(first + 3));
        }
    }
    return mesh;
}

ShapeMeshData Sphere() {
    ShapeMeshData mesh;
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.0f, 0.0f, kPi, kRings, 1.0f, 0.0f);
    Lathe(mesh, profile);
    return mesh;
}

// The two half-sphere arcs go into one profile, so Lathe also joins the end of the first, at
// height 0.5, to the start of the second, at -0.5. That band is the straight side, and it takes
// the v range from 0.75 down to 0.25 that the arcs leave free.
ShapeMeshData Capsule() {
    ShapeMeshData mesh;
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.5f, 0.0f, kPi * 0.5f, kRings / 2, 1.0f, 0.75f);
    AddArc(profile, -0.5f, kPi * 0.5f, kPi, kRings / 2, 0.25f, 0.0f);
    Lathe(mesh, profile);
    return mesh;
}

// Side, top and bottom are turned separately, so the rim vertices are doubled and the caps keep
// straight up and down normals instead of sharing the side's outward ones. A radius of 0 closes
// each cap at its centre.
ShapeMeshData Cylinder() {
    ShapeMeshData mesh;
    Lathe(mesh, {{0.5f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 1.0f, 0.0f, 0.0f}});
    Lathe(mesh, {{0.0f, 1.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.0f, 1.0f, 0.0f}});
    Lathe(mesh, {{0.5f, -1.0f, 0.0f, -1.0f, 1.0f}, {0.0f, -1.0f, 0.0f, -1.0f, 0.0f}});
    return mesh;
}

// A square of side 1 centred on the origin, spanned by u and w. Both should be unit vectors at
// right angles to normal, as it is stored as given and later decides which side is the front.
ShapeMeshData Flat(glm::vec3 normal, glm::vec3 u, glm::vec3 w) {
    ShapeMeshData mesh;
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
        mesh.vertices.push_back({0.5f * (u * c.x + w * c.y), normal, (c + 1.0f) * 0.5f});
    }
    AddQuad(mesh, 0, 1, 2, 3);
    return mesh;
}

} // namespace

ShapeMeshData BuildShapeMesh(MeshShape shape) {
    ShapeMeshData mesh;
    switch (shape) {
    case MeshShape::Cube: mesh = Cube(); break;
    case MeshShape::Sphere: mesh = Sphere(); break;
    case MeshShape::Capsule: mesh = Capsule(); break;
    case MeshShape::Cylinder: mesh = Cylinder(); break;
    case MeshShape::Plane: mesh = Flat({0, 1, 0}, {1, 0, 0}, {0, 0, 1}); break;
    case MeshShape::Quad: mesh = Flat({0, 0, -1}, {1, 0, 0}, {0, 1, 0}); break;
    }
    // Needed for more than tidiness: the cube's negative faces, the plane and the quad all come
    // out of their builders clockwise about their normals.
    OrientToNormals(mesh);
    return mesh;
}

// A value outside the known shapes falls back to slot 0, so the result can index an array of
// kShapeCount entries.
size_t ShapeMeshes::Slot(MeshShape shape) {
    const auto slot = static_cast<size_t>(shape);
    return slot < kShapeCount ? slot : 0;
}

namespace {

// The vertex array stands for all three objects, which are created together. Zeroing the names
// makes a second call do nothing.
void Delete(GLuint& vao, GLuint& vertices, GLuint& indices) {
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
        vao = vertices = indices = 0;
    }
}

struct CopyVertex {
    ShapeVertex vertex;
    float copy = 0.0f;
};

template <class Vertex>
void UploadArray(GLuint& vao, GLuint& vertices, GLuint& indices, const std::vector<Vertex>& vertexData,
                 const std::vector<uint16_t>& indexData) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertices);
    glGenBuffers(1, &indices);
    // The vertex array is bound first because it records the index buffer binding and the
    // attribute layout set below. Bound later, those would go to whichever vertex array was
    // current before.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData.size() * sizeof(Vertex)), vertexData.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexData.size() * sizeof(uint16_t)),
                 indexData.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    constexpr bool copies = std::is_same_v<Vertex, CopyVertex>;
    // Attributes 0 to 2 have the same meaning in both vertex types, so a shader for single meshes
    // reads either; base shifts them to where ShapeVertex lies inside CopyVertex.
    constexpr size_t base = copies ? offsetof(CopyVertex, vertex) : 0;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(ShapeVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(ShapeVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(ShapeVertex, uv)));
    if constexpr (copies) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, copy)));
    }
}

// The vertices repeated as many times as fit one draw, each repeat numbered.
void UploadCopies(ShapeCopies& out, const ShapeMeshData& data) {
    const size_t vertexCount = data.vertices.size();
    out.perDraw = ShapeMeshes::CopiesFor(vertexCount);
    // The count for one copy, not for the whole buffer: drawing the first n copies takes n times
    // this many indices, with n at most perDraw.
    out.indexCount = static_cast<GLsizei>(data.indices.size());
    std::vector<CopyVertex> vertices;
    std::vector<uint16_t> indices;
    vertices.reserve(vertexCount * static_cast<size_t>(out.perDraw));
    indices.reserve(data.indices.size() * static_cast<size_t>(out.perDraw));
    for (GLsizei c = 0; c < out.perDraw; ++c) {
        const size_t base = static_cast<size_t>(c) * vertexCount;
        for (const ShapeVertex& v : data.vertices) {
            vertices.push_back({v, static_cast<float>(c)});
        }
        for (const uint16_t index : data.indices) {
            // Each copy's indices are moved past the vertices of the copies before it: index 5 of
            // a 24-vertex cube becomes 53 in copy 2. The cast holds because CopiesFor keeps the
            // total within 65536 vertices for these shapes.
            indices.push_back(static_cast<uint16_t>(base + index));
        }
    }
    UploadArray(out.vao, out.vertices, out.indices, vertices, indices);
}

} // namespace

ShapeMeshes::~ShapeMeshes() {
    for (Mesh& m : meshes_) {
        Delete(m.vao, m.vertices, m.indices);
        Delete(m.copies.vao, m.copies.vertices, m.copies.indices);
    }
}

void ShapeMeshes::Upload() {
    for (int i = 0; i < kShapeCount; ++i) {
        Mesh& m = meshes_[static_cast<size_t>(i)];
        // Shapes that already have buffers are skipped, so calling this again neither leaks nor
        // rebuilds them.
        if (m.vao != 0) {
            continue;
        }
        const ShapeMeshData data = BuildShapeMesh(static_cast<MeshShape>(i));
        UploadArray(m.vao, m.vertices, m.indices, data.vertices, data.indices);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        UploadCopies(m.copies, data);
    }
    // The vertex array is released so that later buffer bindings elsewhere do not change the last
    // shape's index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The greatest distance from the origin to a point of the unscaled shape. The roots are rounded
// up, as 0.86603 to 0.8661, so a sphere of this radius does not cut off a corner. The fallback at
// the end exceeds every listed value.
float ShapeMeshes::Reach(MeshShape shape) {
    switch (shape) {
    case MeshShape::Cube: return 0.8661f;     // a corner: sqrt(3) / 2
    case MeshShape::Sphere: return 0.5f;
    case MeshShape::Capsule: return 1.0f;     // a pole
    case MeshShape::Cylinder: return 1.1181f; // a rim: sqrt(0.25 + 1)
    case MeshShape::Plane:
    case MeshShape::Quad: return 0.7072f; // a corner: sqrt(2) / 2
    }
    return 1.2f;
}

GLsizei ShapeMeshes::CopiesFor(size_t vertexCount) {
    // 16-bit indices tell 65536 vertices apart. The 425-vertex sphere would fit 154 times and is
    // held to 64; a mesh too large to fit even once, or an empty one, still gets 1.
    const size_t fit = vertexCount > 0 ? 65536 / vertexCount : 1;
    return static_cast<GLsizei>(std::clamp<size_t>(fit, 1, 64));
}

} // namespace engine::display
