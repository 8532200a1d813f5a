#pragma once
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace engine {

// A collider made of a mesh, in the object's own space. With `convex` the hull of the vertices is
// used (it may move with a dynamic body); without it the triangles are used as they are, which
// suits static and kinematic objects only: on a dynamic body such a collider is left out.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}

    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> value) { Set(sharedMesh_, value); }
    bool convex() const { return convex_; }
    void SetConvex(bool value) { Set(convex_, value); }

private:
    std::shared_ptr<const CollisionMesh> sharedMesh_;
    bool convex_ = false;
};

} // namespace engine
