/*
 * Passes a Rigidbody's calls on to its Bullet body, which is reached through the entry kept for it
 * by the world's scene. OnEnable registers the body with that scene; OnDisable or the destructor
 * takes it out again. The getters read Bullet directly and fall back to zero or the transform
 * while there is no Bullet body. The calls that change motion fetch the body through BodyOf, do
 * nothing to a kinematic one, and wake the body afterwards.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/detail/SceneImpl.h"

namespace engine {
namespace {

using physics_detail::ToBt;
using physics_detail::ToGlm;

physics_detail::SceneImpl* SceneOf(const Rigidbody& rb) {
    // A world without physics gives null, which the callers treat as nothing to do.
    auto* scene = rb.gameObject()->world()->FindService<PhysicsScene>();
    return scene ? &scene->impl() : nullptr;
}

// The Bullet body with the fields applied, or null while the body is not simulated.
btRigidBody* BodyOf(const Rigidbody& rb, physics_detail::BodyEntry* entry) {
    auto* scene = entry ? SceneOf(rb) : nullptr;
    return scene ? scene->Body(rb) : nullptr;
}

} // namespace

Rigidbody::~Rigidbody() {
    // An entry still set here means the body is registered, and the scene would be left with a
    // pointer to a destroyed object.
    if (entry_) {
        if (auto* scene = SceneOf(*this)) {
            scene->Unregister(*this);
        }
    }
}

void Rigidbody::OnEnable() { PhysicsScene::Of(*gameObject()->world()).impl().Register(*this); }

void Rigidbody::OnDisable() {
    if (entry_) {
        PhysicsScene::Of(*gameObject()->world()).impl().Unregister(*this);
    }
}

glm::vec3 Rigidbody::velocity() const {
    if (!entry_ || !entry_->bt) {
        return glm::vec3(0.0f);
    }
    return ToGlm(entry_->bt->getLinearVelocity());
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (!entry_ || !entry_->bt) {
        return glm::vec3(0.0f);
    }
    return ToGlm(entry_->bt->getAngularVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    // A kinematic body gets its motion from its transform, so a velocity set here is dropped.
    if (!isKinematic) {
        body->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so without this the new velocity would wait until
        // something else woke it.
        body->activate(true);
    }
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    if (!isKinematic) {
        body->setAngularVelocity(ToBt(w));
        body->activate(true);
    }
}

glm::vec3 Rigidbody::position() const {
    if (!entry_ || !entry_->bt) {
        return transform()->position();
    }
    // Bullet's origin is the centre of mass, which can lie away from the object's origin, so the
    // pose is converted back.
    return entry_->ObjectPoseFromBody().position;
}

glm::quat Rigidbody::rotation() const {
    if (!entry_ || !entry_->bt) {
        return transform()->rotation();
    }
    return ToGlm(entry_->bt->getWorldTransform().getRotation());
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (!entry_ || !entry_->bt) {
        return transform()->position();
    }
    return ToGlm(entry_->bt->getWorldTransform().getOrigin());
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    if (isKinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force:
        body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so multiplying by it first cancels out: with mass 4
        // and an acceleration of 3 the force is 12, and 12 / 4 gives 3 again.
        body->applyCentralForce(f * (1.0f / body->getInvMass()));
        break;
    case ForceMode::Impulse:
        body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // The velocity is written directly, so the linear factor has to be applied here; an axis
        // whose factor is zero keeps its velocity.
        body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
        break;
    }
    body->activate(true);
}

// The force is given in the body's own axes: on a body turned 90 degrees about Y, (0, 0, 1) pushes
// along world (1, 0, 0).
void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    if (isKinematic) {
        return;
    }
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force:
        body->applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // The inertia tensor plays the part of the mass: Bullet multiplies a torque by its
        // inverse, which this cancels.
        body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        body->applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
        break;
    }
    body->activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    if (isKinematic) {
        return;
    }
    // Bullet wants the point as an offset from the centre of mass.
    const btVector3 rel = ToBt(position) - body->getWorldTransform().getOrigin();
    // Used by the two modes that leave the mass out. It cancels for the linear part, while the
    // spin still depends on the inertia.
    const float mass = 1.0f / body->getInvMass();
    switch (mode) {
    case ForceMode::Force:
        body->applyForce(ToBt(force), rel);
        break;
    case ForceMode::Acceleration:
        body->applyForce(ToBt(force) * mass, rel);
        break;
    case ForceMode::Impulse:
        body->applyImpulse(ToBt(force), rel);
        break;
    case ForceMode::VelocityChange:
        body->applyImpulse(ToBt(force) * mass, rel);
        break;
    }
    body->activate(true);
}

// Goes to the transform, not to Bullet; the next sync hands the pose over.
void Rigidbody::MovePosition(const glm::vec3& p) { transform()->SetPosition(p); }

void Rigidbody::MoveRotation(const glm::quat& q) { transform()->SetRotation(q); }

bool Rigidbody::IsSleeping() const {
    return entry_ && entry_->bt && !entry_->applied.isKinematic &&
           entry_->bt->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    if (!isKinematic) {
        // The velocities are cleared first, or the body would take up its old motion again on
        // waking.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    btRigidBody* body = BodyOf(*this, entry_);
    if (!body) {
        return;
    }
    if (!isKinematic) {
        body->activate(true);
    }
}

} // namespace engine
