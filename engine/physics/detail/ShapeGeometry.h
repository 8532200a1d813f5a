#pragma once
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/StaticGeometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace engine::physics_detail {

// A rigid pose: where a frame stands and how it is turned.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 Apply(const glm::vec3& p) const { return position + rotation * p; }
    Pose operator*(const Pose& local) const { return {Apply(local.position), rotation * local.rotation}; }
    Pose Inverse() const {
        const glm::quat inv = glm::conjugate(rotation);
        return {inv * -position, inv};
    }
};

// The authored fields of a collider, compared at each sync to notice edits.
struct ColliderParams {
    float values[8] = {};
    const CollisionMesh* mesh = nullptr;
    bool convex = false;
    bool isTrigger = false;

    bool operator==(const ColliderParams&) const = default;
};
ColliderParams ReadParams(const Collider& collider);

// A collider's shape with the transform's scale baked in, in its shape frame: boxes centred on
// the frame's origin, capsules along the frame's Y axis, meshes in scaled object space.
struct ShapeDesc {
    Collider::Kind kind = Collider::Kind::Box;
    Pose local;              // shape frame relative to the collider's object (unscaled frame)
    bool upright = false;    // the frame keeps the world's axes (character controllers)
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float halfSegment = 0.0f; // half the length of a capsule's core segment
    std::shared_ptr<const CollisionMesh> mesh;
    glm::vec3 meshScale{1.0f};
    bool convex = false;

    bool SameShape(const ShapeDesc& o) const {
        return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius &&
               halfSegment == o.halfSegment && mesh == o.mesh && meshScale == o.meshScale && convex == o.convex;
    }
};
ShapeDesc Describe(const Collider& collider);

// The object's pose (no scale) and the shape frame's pose in the world.
Pose ObjectPose(const Transform& transform);
Pose ShapeWorldPose(const Collider& collider, const ShapeDesc& desc);

void Triangulate(const ShapeDesc& desc, const Pose& shapePose, TriangleSoup& out);
// World box around the shape.
Bounds ShapeBounds(const ShapeDesc& desc, const Pose& shapePose);

} // namespace engine::physics_detail
