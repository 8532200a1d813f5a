/*
 * Connects a collider to the physics scene of its world and answers questions about its shape and
 * role. Enabling registers it; disabling or destroying takes it out again, with entry_ telling the
 * other methods whether the scene currently holds it. Shape queries don't go through entry_: they
 * describe the collider afresh from its fields and transform, so they also work while it is
 * switched off.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/SceneImpl.h"
#include "engine/physics/detail/ShapeGeometry.h"

namespace engine {

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }

Collider::~Collider() {
    // Normally gone at OnDisable; a collider removed without it still leaves the scene, and one
    // switched off before takes its ignored pairs along.
    if (gameObject()) {
        if (auto* scene = gameObject()->world()->FindService<PhysicsScene>()) {
            if (entry_) {
                scene->impl().Unregister(*this);
            }
            // Outside the entry_ check on purpose: OnDisable leaves ignored pairs in place, so an
            // unregistered collider can still have some.
            scene->impl().ForgetIgnoredPairs(*this);
        }
    }
}

void Collider::OnEnable() { PhysicsScene::Of(*gameObject()->world()).impl().Register(*this); }

void Collider::OnDisable() {
    if (entry_) {
        PhysicsScene::Of(*gameObject()->world()).impl().Unregister(*this);
    }
}

void Collider::FieldsChanged() {
    // Without an entry there is nothing to queue; the new value just stays in the field.
    if (entry_) {
        entry_->scene->Queue(*entry_);
    }
}

Rigidbody* Collider::attachedRigidbody() const { return entry_ && entry_->body ? entry_->body->rb : nullptr; }

Bounds Collider::bounds() const {
    const physics_detail::ShapeDesc desc = physics_detail::Describe(*this);
    return physics_detail::ShapeBounds(desc, physics_detail::ShapeWorldPose(*this, desc));
}

bool Collider::IsStaticGeometry() const {
    // These rule a collider out whatever body it has, so they come before the body is looked up.
    if (isTrigger_ || kind_ == Kind::Character || IsDestroying() || !enabled() || !gameObject()->activeInHierarchy()) {
        return false;
    }
    if (entry_) {
        const Rigidbody* rb = attachedRigidbody();
        return !rb || rb->isKinematic;
    }
    // Not simulated yet (a scene still being built): the nearest enabled body above decides.
    for (const Transform* t = transform(); t; t = t->parent()) {
        // The walk starts at the collider's own object, and disabled bodies are passed over: with
        // a disabled body here and an enabled kinematic one on the parent, the parent's decides
        // and the result is true.
        if (const auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->enabled()) {
            return rb->isKinematic;
        }
    }
    return true;
}

void Collider::AppendWorldTriangles(TriangleSoup& out) const {
    if (IsStaticGeometry()) {
        AppendTriangles(out);
    }
}

void Collider::AppendTriangles(TriangleSoup& out) const {
    const physics_detail::ShapeDesc desc = physics_detail::Describe(*this);
    physics_detail::Triangulate(desc, physics_detail::ShapeWorldPose(*this, desc), out);
}

} // namespace engine
