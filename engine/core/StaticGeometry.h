#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// World-space triangles, as the navigation build reads them.
struct TriangleSoup {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle

    void Add(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        indices.push_back(base);
        indices.push_back(base + 1);
        indices.push_back(base + 2);
    }
};

// Implemented by components that are part of the static world (colliders without a moving body,
// authored meshes): the navigation build gathers them under its root without knowing their kind.
class IStaticGeometry {
public:
    virtual ~IStaticGeometry() = default;
    virtual bool IsStaticGeometry() const = 0;
    virtual void AppendWorldTriangles(TriangleSoup& out) const = 0;
};

} // namespace engine
