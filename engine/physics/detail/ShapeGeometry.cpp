/*
 * Turns colliders into plain geometry: a snapshot of their authored fields, a scaled shape
 * description, a world pose, a triangle list and a world box. Describe folds the transform's scale
 * into sizes and offset, ShapeWorldPose then adds only position and rotation, and Triangulate and
 * ShapeBounds work from that description and pose. Scaling a primitive again at a later stage
 * would count the scale twice. Meshes differ: their scale travels in the description and is
 * applied to each vertex. No state is kept between calls.
 */
#include "engine/physics/detail/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {

// A slot's meaning depends on the kind: slot 3 holds a box's size x but a sphere's radius, so
// compare results of the same kind only. Slots a kind doesn't use stay zero, which lets the
// defaulted == compare the whole array. The transform's scale is not captured.
ColliderParams ReadParams(const Collider& collider) {
    ColliderParams p;
    p.isTrigger = collider.isTrigger();
    auto put = [&p](const glm::vec3& v, int at) {
        p.values[at] = v.x;
        p.values[at + 1] = v.y;
        p.values[at + 2] = v.z;
    };
    switch (collider.kind()) {
    case Collider::Kind::Box: {
        const auto& c = static_cast<const BoxCollider&>(collider);
        put(c.center(), 0);
        put(c.size(), 3);
        break;
    }
    case Collider::Kind::Sphere: {
        const auto& c = static_cast<const SphereCollider&>(collider);
        put(c.center(), 0);
        p.values[3] = c.radius();
        break;
    }
    case Collider::Kind::Capsule: {
        const auto& c = static_cast<const CapsuleCollider&>(collider);
        put(c.center(), 0);
        p.values[3] = c.radius();
        p.values[4] = c.height();
        p.values[5] = static_cast<float>(c.direction());
        break;
    }
    case Collider::Kind::Mesh: {
        const auto& c = static_cast<const MeshCollider&>(collider);
        // Only the address is kept, for comparison. It doesn't hold the mesh alive, and vertices
        // changed inside the same mesh object go unnoticed.
        p.mesh = c.sharedMesh().get();
        p.convex = c.convex();
        break;
    }
    case Collider::Kind::Character: {
        const auto& c = static_cast<const CharacterController&>(collider);
        put(c.center, 0);
        p.values[3] = c.radius;
        p.values[4] = c.height;
        break;
    }
    }
    return p;
}

namespace {

float MaxOf(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// Turns the frame's Y axis onto the capsule's axis.
glm::quat AxisRotation(int direction) {
    if (direction == 0) {
        // A quarter turn of -90 degrees about Z takes +Y to +X; below, +90 degrees about X takes
        // +Y to +Z.
        return glm::angleAxis(-1.57079632679f, glm::vec3(0, 0, 1));
    }
    if (direction == 2) {
        return glm::angleAxis(1.57079632679f, glm::vec3(1, 0, 0));
    }
    return glm::quat(1, 0, 0, 0);
}

} // namespace

ShapeDesc Describe(const Collider& collider) {
    ShapeDesc d;
    d.kind = collider.kind();
    const glm::vec3 s = collider.transform()->lossyScale();
    const glm::vec3 as = glm::abs(s);
    switch (collider.kind()) {
    case Collider::Kind::Box: {
        const auto& c = static_cast<const BoxCollider&>(collider);
        // The offset takes the signed scale, so mirroring moves the centre across the origin,
        // while sizes take the absolute one. With x scale -2, a centre at 1 goes to -2 and a size
        // of 3 gives a half extent of 3.
        d.local.position = s * c.center();
        d.halfExtents = as * glm::abs(c.size()) * 0.5f;
        break;
    }
    case Collider::Kind::Sphere: {
        const auto& c = static_cast<const SphereCollider&>(collider);
        d.local.position = s * c.center();
        // A sphere can't become an ellipsoid, so the largest axis wins: scale (1, 2, 3) turns
        // radius 0.5 into 1.5.
        d.radius = std::abs(c.radius()) * std::max({as.x, as.y, as.z});
        break;
    }
    case Collider::Kind::Capsule: {
        const auto& c = static_cast<const CapsuleCollider&>(collider);
        // The clamp keeps the index into the scale vector within 0 to 2.
        const int axis = std::clamp(c.direction(), 0, 2);
        d.local.position = s * c.center();
        d.local.rotation = AxisRotation(axis);
        const float along = as[axis];
        // The modulo picks the two other axes: for axis 2 they are 0 and 1.
        const float across = MaxOf(as[(axis + 1) % 3], as[(axis + 2) % 3]);
        d.radius = std::abs(c.radius()) * across;
        // Height includes both caps. At unit scale, height 2 and radius 0.5 leave a half segment
        // of 0.5; height 0.8 would give -0.1, so it stops at 0 and the capsule becomes a sphere.
        d.halfSegment = std::max(0.0f, std::abs(c.height()) * along * 0.5f - d.radius);
        break;
    }
    case Collider::Kind::Mesh: {
        const auto& c = static_cast<const MeshCollider&>(collider);
        d.mesh = c.sharedMesh();
        d.meshScale = as;
        d.convex = c.convex();
        break;
    }
    case Collider::Kind::Character: {
        const auto& c = static_cast<const CharacterController&>(collider);
        d.upright = true;
        d.local.position = s * c.center;
        d.radius = std::abs(c.radius) * MaxOf(as.x, as.z);
        d.halfSegment = std::max(0.0f, std::abs(c.height) * as.y * 0.5f - d.radius);
        break;
    }
    }
    return d;
}

Pose ObjectPose(const Transform& transform) { return {transform.position(), transform.rotation()}; }

Pose ShapeWorldPose(const Collider& collider, const ShapeDesc& desc) {
    const Pose object = ObjectPose(*collider.transform());
    if (desc.upright) {
        // The centre offset still turns with the object; only the shape's own axes ignore the
        // rotation.
        return {object.Apply(desc.local.position), glm::quat(1, 0, 0, 0)};
    }
    return object * desc.local;
}

void Triangulate(const ShapeDesc& desc, const Pose& pose, TriangleSoup& out) {
    std::shared_ptr<const CollisionMesh> mesh;
    glm::vec3 scale(1.0f);
    switch (desc.kind) {
    case Collider::Kind::Box:
        mesh = CollisionMesh::Box(desc.halfExtents * 2.0f);
        break;
    case Collider::Kind::Sphere:
        mesh = CollisionMesh::Sphere(desc.radius, 8, 4);
        break;
    case Collider::Kind::Capsule:
    case Collider::Kind::Character:
        // The builder gets the full height with caps: half segment 0.5 and radius 0.5 make 2.
        mesh = CollisionMesh::Capsule(desc.radius, 2.0f * (desc.halfSegment + desc.radius), 8, 2);
        break;
    case Collider::Kind::Mesh:
        mesh = desc.mesh;
        scale = desc.meshScale;
        break;
    }
    if (!mesh || !mesh->IsValid()) {
        return;
    }
    mesh->AppendTransformed(out.vertices, out.indices, [&](const glm::vec3& v) { return pose.Apply(v * scale); });
}

Bounds ShapeBounds(const ShapeDesc& desc, const Pose& pose) {
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    // Absolute matrix entries add up each local axis's reach along a world axis. A box with half
    // extents of 1, turned 45 degrees about Y, reaches 0.707 + 0.707 = 1.414 along X.
    const glm::mat3 ar(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    switch (desc.kind) {
    case Collider::Kind::Box:
        return {pose.position, ar * desc.halfExtents};
    case Collider::Kind::Sphere:
        return {pose.position, glm::vec3(desc.radius)};
    case Collider::Kind::Capsule:
    case Collider::Kind::Character:
        // Column 1 is the capsule's axis in the world. Lying along X with half segment 0.5 and
        // radius 0.25, it reaches (0.75, 0.25, 0.25).
        return {pose.position, glm::abs(r[1]) * desc.halfSegment + glm::vec3(desc.radius)};
    case Collider::Kind::Mesh: {
        // Without this exit, a mesh with no vertices would return the inverted start values below
        // as its box.
        if (!desc.mesh || desc.mesh->vertices.empty()) {
            return {pose.position, glm::vec3(0.0f)};
        }
        glm::vec3 lo(std::numeric_limits<float>::max());
        // The lowest float is -max(); min() is the smallest positive normal value and would be
        // wrong for meshes at negative coordinates.
        glm::vec3 hi(-std::numeric_limits<float>::max());
        for (const glm::vec3& v : desc.mesh->vertices) {
            const glm::vec3 w = pose.Apply(v * desc.meshScale);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        return Bounds::FromMinMax(lo, hi);
    }
    }
    return {};
}

} // namespace engine::physics_detail
