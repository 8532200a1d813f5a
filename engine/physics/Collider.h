#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/StaticGeometry.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
class SceneImpl;
} // namespace physics_detail

// One point where two colliders touch. The normal points from the other collider towards this one.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float separation = 0.0f;
};

// What a behaviour is told when its collider starts or stops touching another solid collider.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    Rigidbody* rigidbody = nullptr; // the other collider's body, if it has one
    // This side's body velocity minus the other side's, taken before the step that made the contact.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts; // empty on exit

    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

// The base of every collider. A collider belongs to the nearest enabled rigid body on its own
// object or above it; without one it is static. It follows its transform (position, rotation and
// scale) from the next physics sync on. A collider that is a trigger takes part in no contact and
// reports overlaps instead. The fields are set through their setters, which tell the simulation
// (a sync looks only at what changed); a character controller's own fields are read at every sync.
class Collider : public Behaviour, public IStaticGeometry {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Character };

    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { Set(isTrigger_, value); }

    Kind kind() const { return kind_; }
    // The body this collider moves with, or null for a static collider (valid while enabled).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as it stands now.
    Bounds bounds() const;

    // Static geometry for the navigation build: an enabled solid collider without a dynamic body.
    bool IsStaticGeometry() const override;
    void AppendWorldTriangles(TriangleSoup& out) const override;
    // This collider's world-space triangles whatever its kind (debug view). Triangles wind so that
    // cross(b - a, c - a) points out of the solid.
    void AppendTriangles(TriangleSoup& out) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit Collider(Kind kind) : kind_(kind) {}
    // A field the simulation reads has changed: the next sync looks at this collider again.
    void FieldsChanged();
    template <class V>
    void Set(V& field, const V& value) {
        if (!(field == value)) {
            field = value;
            FieldsChanged();
        }
    }

private:
    friend class physics_detail::SceneImpl;
    const Kind kind_;
    bool isTrigger_ = false;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

} // namespace engine
