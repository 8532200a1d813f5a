/*
 * Checks triangle meshes and generates boxes, spheres and capsules for colliders. The generators
 * place vertices first and then index them, winding triangles outwards. A sphere is a capsule with
 * no straight part, so both come from the same rows of latitude between two pole vertices.
 */
#include "engine/physics/CollisionMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace engine {

// An empty mesh passes, since zero indices are a multiple of three and none is out of range.
bool CollisionMesh::IsValid() const {
    if (indices.size() % 3 != 0) {
        Log::Error("Collision mesh has " + std::to_string(indices.size()) + " indices, not a multiple of three");
        return false;
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("Collision mesh index " + std::to_string(i) + " is past its " +
                       std::to_string(vertices.size()) + " vertices");
            return false;
        }
    }
    return true;
}

// Takes the lists over without checking them; IsValid is a separate call.
std::shared_ptr<const CollisionMesh> CollisionMesh::FromLists(std::vector<glm::vec3> vertices,
                                                              std::vector<uint32_t> indices) {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    return mesh;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Box(const glm::vec3& size) {
    auto mesh = std::make_shared<CollisionMesh>();
    // A negative size would mirror the box and turn its faces inwards, so only the magnitude
    // counts.
    const glm::vec3 h = glm::abs(size) * 0.5f;
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2; each face wound outwards.
    static constexpr uint32_t faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                             {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : faces) {
        // Splits the quad along its f[0]-f[2] diagonal: the +X face 1, 3, 7, 5 becomes 1, 3, 7 and
        // 1, 7, 5.
        mesh->indices.insert(mesh->indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
    return mesh;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Sphere(float radius, int segments, int rings) {
    // Height 0 leaves no straight part, and each cap gets half the rings: 6 or 7 rings give 3 per
    // cap, 1 is raised to 1 per cap.
    return Capsule(radius, 0.0f, segments, std::max(1, rings / 2));
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Capsule(float radius, float height, int segments, int capRings) {
    auto mesh = std::make_shared<CollisionMesh>();
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    radius = std::abs(radius);
    // Half the straight part: height 2 and radius 0.5 give 0.5. A height below the diameter gives
    // 0, hence a plain sphere.
    const float half = std::max(0.0f, std::abs(height) * 0.5f - radius);
    const float quarter = 1.57079632679f;

    // Rows of latitude from the top pole to the bottom pole.
    std::vector<std::pair<float, float>> rows; // (y, ring radius)
    // Starts at 1 because the pole is a single vertex of its own; the last row is the equator.
    // Three cap rings lie 30, 60 and 90 degrees from the pole.
    for (int k = 1; k <= capRings; ++k) {
        const float phi = quarter * static_cast<float>(k) / static_cast<float>(capRings);
        rows.emplace_back(half + radius * std::cos(phi), radius * std::sin(phi));
    }
    // With a straight part the lower cap needs its own equator at -half. Without one that row
    // would repeat the upper equator and add triangles of no area. Three cap rings thus make 6
    // rows or 5.
    for (int k = half > 0.0f ? 0 : 1; k < capRings; ++k) {
        const float phi = quarter + quarter * static_cast<float>(k) / static_cast<float>(capRings);
        rows.emplace_back(-half + radius * std::cos(phi), radius * std::sin(phi));
    }
    mesh->vertices.emplace_back(0.0f, half + radius, 0.0f);
    for (const auto& [y, rho] : rows) {
        for (int j = 0; j < segments; ++j) {
            const float theta = 6.28318530718f * static_cast<float>(j) / static_cast<float>(segments);
            mesh->vertices.emplace_back(rho * std::cos(theta), y, rho * std::sin(theta));
        }
    }
    const auto bottom = static_cast<uint32_t>(mesh->vertices.size());
    mesh->vertices.emplace_back(0.0f, -half - radius, 0.0f);

    const auto seg = static_cast<uint32_t>(segments);
    // Skips the top pole at index 0 and wraps j to close the ring: with 12 segments, at(1, 12) is
    // 13, the same vertex as at(1, 0).
    auto at = [seg](size_t row, uint32_t j) { return 1 + static_cast<uint32_t>(row) * seg + j % seg; };
    auto& idx = mesh->indices;
    for (uint32_t j = 0; j < seg; ++j) {
        idx.insert(idx.end(), {0u, at(0, j + 1), at(0, j)});
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (uint32_t j = 0; j < seg; ++j) {
            idx.insert(idx.end(), {at(r, j), at(r, j + 1), at(r + 1, j + 1), at(r, j), at(r + 1, j + 1), at(r + 1, j)});
        }
    }
    const size_t last = rows.size() - 1;
    for (uint32_t j = 0; j < seg; ++j) {
        idx.insert(idx.end(), {bottom, at(last, j), at(last, j + 1)});
    }
    return mesh;
}

} // namespace engine
