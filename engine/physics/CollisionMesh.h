#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// Triangles for a mesh collider, in the collider's own space. Triangles wind so that
// cross(b - a, c - a) points out of the solid. Colliders share meshes: give a collider a new mesh
// rather than editing one it already uses.
struct CollisionMesh {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // False (with one log line) for indices out of range or a count not a multiple of three.
    bool IsValid() const;

    static std::shared_ptr<const CollisionMesh> FromLists(std::vector<glm::vec3> vertices,
                                                          std::vector<uint32_t> indices);
    // Generated primitives, centred on the origin.
    static std::shared_ptr<const CollisionMesh> Box(const glm::vec3& size);
    static std::shared_ptr<const CollisionMesh> Sphere(float radius, int segments = 12, int rings = 6);
    // Along the local Y axis; height includes both caps.
    static std::shared_ptr<const CollisionMesh> Capsule(float radius, float height, int segments = 12,
                                                        int capRings = 3);

    // Appends this mesh's triangles shaped by the given functions of a vertex (the world placement).
    template <class F>
    void AppendTransformed(std::vector<glm::vec3>& outVertices, std::vector<uint32_t>& outIndices,
                           F&& toWorld) const {
        const auto base = static_cast<uint32_t>(outVertices.size());
        for (const glm::vec3& v : vertices) {
            outVertices.push_back(toWorld(v));
        }
        for (uint32_t i : indices) {
            outIndices.push_back(base + i);
        }
    }
};

} // namespace engine
