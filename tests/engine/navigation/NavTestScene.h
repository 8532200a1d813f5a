/*
 * Supplies the geometry and the surfaces that navigation tests build from. Floor and Block
 * describe boxes, AddGeometry puts them on a new object, and a surface made by AddSurface can
 * gather their triangles when it builds. The world owns what both Add functions return. AddSurface
 * does not build, so the caller does that once the geometry is in place.
 */
#pragma once
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/StaticGeometry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshSurface.h"

namespace navtest {

// Static boxes standing in for the physics colliders: twelve triangles each, in world space.
class BoxGeometry : public engine::Behaviour, public engine::IStaticGeometry {
public:
    struct Box {
        glm::vec3 center;
        glm::vec3 size;
    };
    std::vector<Box> boxes; // local to the object
    bool isStatic = true;

    bool IsStaticGeometry() const override { return isStatic; }
    void AppendWorldTriangles(engine::TriangleSoup& out) const override {
        const glm::mat4& m = transform()->localToWorldMatrix();
        for (const Box& box : boxes) {
            const glm::vec3 h = box.size * 0.5f;
            glm::vec3 v[8];
            for (int i = 0; i < 8; ++i) {
                // Bits 0, 1 and 2 of the index pick the positive side in x, y and z: corner 5 is
                // (+x, -y, +z).
                const glm::vec3 local = box.center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
                v[i] = glm::vec3(m * glm::vec4(local, 1.0f));
            }
            // Each face lists its corners around the rim, so the split along f[0]-f[2] is valid.
            // All six wind the same way; keep that when editing.
            static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
            for (const auto& f : faces) {
                out.Add(v[f[0]], v[f[1]], v[f[2]]);
                out.Add(v[f[0]], v[f[2]], v[f[3]]);
            }
        }
    }
};

// A floor slab whose top is at height y over [x0, x1] x [z0, z1].
inline BoxGeometry::Box Floor(float x0, float z0, float x1, float z1, float y = 0.0f) {
    return {glm::vec3((x0 + x1) * 0.5f, y - 0.1f, (z0 + z1) * 0.5f), glm::vec3(x1 - x0, 0.2f, z1 - z0)};
}

// A block standing on the floor at y = 0.
inline BoxGeometry::Box Block(float x, float z, float sx, float sz, float height = 1.8f) {
    return {glm::vec3(x, height * 0.5f, z), glm::vec3(sx, height, sz)};
}

inline BoxGeometry* AddGeometry(engine::World& world, std::vector<BoxGeometry::Box> boxes,
                                const std::string& name = "Geometry") {
    auto* geometry = world.CreateGameObject(name)->AddComponent<BoxGeometry>();
    geometry->boxes = std::move(boxes);
    return geometry;
}

inline engine::NavMeshSurface* AddSurface(engine::World& world, const std::string& name = "Surface") {
    return world.CreateGameObject(name)->AddComponent<engine::NavMeshSurface>();
}

} // namespace navtest
