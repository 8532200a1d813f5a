#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/detail/SceneImpl.h"

namespace engine {
namespace {

using physics_detail::SceneImpl;

constexpr glm::vec3 Up(0.0f, 1.0f, 0.0f);

struct Passes {
    SceneImpl& scene;
    const btConvexShape& shape;
    const physics_detail::PhysObject* self;
    const Collider& collider;
    float skin;
    float cosLimit;
    float footBelowCentre; // from the capsule's centre down to its lowest point
    float stepOffset;

    // The capsule's round bottom meets the edge of a step at a slant; the edge holds it when it is
    // no higher than a step above where the move began and the surface just past it is walkable.
    bool WalkableBelow(const glm::vec3& centre, float startFoot, const SceneImpl::SweepHit& hit) const {
        if (hit.normal.y >= cosLimit) {
            return true;
        }
        if (hit.point.y - startFoot > stepOffset + skin) {
            return false;
        }
        glm::vec3 away(hit.point.x - centre.x, 0.0f, hit.point.z - centre.z);
        away = glm::length(away) > 1e-6f ? glm::normalize(away) * 0.02f : glm::vec3(0.0f);
        RaycastHit hits[4];
        const int count = scene.RaycastNearest(hit.point + away + Up * 0.05f, -Up, 0.1f, ~0u, false, hits);
        for (int i = 0; i < count; ++i) {
            if (hits[i].collider != &collider && !scene.Ignores(collider, *hits[i].collider)) {
                return hits[i].normal.y >= cosLimit;
            }
        }
        return false;
    }

    struct Result {
        glm::vec3 position{0.0f};
        uint32_t flags = CollisionFlagsNone;
        bool steepLanding = false;
    };

    // Straight move that stops a skin short of what it meets; how far it went.
    float Straight(glm::vec3& p, const glm::vec3& delta, SceneImpl::SweepHit& hit) const {
        const float length = glm::length(delta);
        if (length < 1e-7f) {
            hit = {};
            return 0.0f;
        }
        hit = scene.Sweep(shape, p, p + delta, self);
        const float travelled = hit.hit ? std::max(0.0f, length * hit.fraction - skin) : length;
        p += delta * (travelled / length);
        return travelled;
    }

    Result Run(const glm::vec3& start, const glm::vec3& horizontal, float vertical, float stepUp) const {
        Result r;
        glm::vec3 p = start;
        SceneImpl::SweepHit hit;

        // Up: any upward motion, then the step height, so that a low step passes under the capsule.
        const float rise = std::max(vertical, 0.0f);
        const float climbed = Straight(p, Up * (rise + stepUp), hit);
        if (hit.hit) {
            r.flags |= CollisionFlagsAbove;
        }

        // Along: slide on what is met; slopes too steep to walk are met as upright walls.
        glm::vec3 remaining = horizontal;
        for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
            const float length = glm::length(remaining);
            const float travelled = Straight(p, remaining, hit);
            if (!hit.hit) {
                break;
            }
            r.flags |= CollisionFlagsSides;
            glm::vec3 n = hit.normal;
            if (n.y < cosLimit) {
                n.y = 0.0f;
                if (glm::length(n) < 1e-5f) {
                    break;
                }
                n = glm::normalize(n);
            }
            const glm::vec3 left = remaining * ((length - travelled) / length);
            remaining = left - n * glm::dot(left, n);
        }

        // Down: back by the step height plus any downward motion, then a little further to find
        // the ground without moving onto it.
        const float drop = std::max(-vertical, 0.0f) + std::max(0.0f, climbed - rise);
        const float probe = drop + 2.0f * skin;
        hit = scene.Sweep(shape, p, p - Up * probe, self);
        if (hit.hit) {
            const float distance = probe * hit.fraction;
            p -= Up * std::min(drop, std::max(0.0f, distance - skin));
            if (WalkableBelow(p, start.y - footBelowCentre, hit)) {
                r.flags |= CollisionFlagsBelow;
            } else {
                r.steepLanding = stepUp > 0.0f;
            }
        } else {
            p -= Up * drop;
        }
        r.position = p;
        return r;
    }
};

} // namespace

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    auto* service = gameObject()->world()->FindService<PhysicsScene>();
    physics_detail::ColliderEntry* e = service ? service->impl().Entry(*this) : nullptr;
    if (!e || !e->standalone) {
        Log::Warning("CharacterController on '" + gameObject()->name + "' moved while it is not enabled");
        return CollisionFlagsNone;
    }
    SceneImpl& scene = service->impl();
    scene.SyncOne(*e); // a teleport or an edited size counts from here

    const glm::vec3 objectStart = transform()->position();
    const glm::vec3 offset = physics_detail::ShapeWorldPose(*this, e->desc).position - objectStart;
    glm::vec3 start = scene.Depenetrate(e->ownCo, objectStart + offset, 4);

    flags_ = CollisionFlagsNone;
    glm::vec3 end = start;
    if (glm::length(motion) >= minMoveDistance) {
        const Passes passes{scene,
                            *static_cast<const btConvexShape*>(e->shape.get()),
                            &e->own,
                            *this,
                            std::max(skinWidth, 1e-4f),
                            std::cos(glm::radians(slopeLimit)),
                            e->desc.halfSegment + e->desc.radius,
                            std::max(stepOffset, 0.0f)};
        const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
        const bool walking = glm::length(horizontal) > 1e-6f && stepOffset > 0.0f;
        Passes::Result r = passes.Run(start, horizontal, motion.y, walking ? stepOffset : 0.0f);
        if (r.steepLanding) {
            // A step that ends on a slope too steep to stand on is not taken.
            r = passes.Run(start, horizontal, motion.y, 0.0f);
        }
        end = r.position;
        flags_ = static_cast<CollisionFlags>(r.flags);
    }
    grounded_ = (flags_ & CollisionFlagsBelow) != 0;
    velocity_ = Time::deltaTime > 0.0f ? (end - (objectStart + offset)) / Time::deltaTime : glm::vec3(0.0f);
    transform()->SetPosition(end - offset);
    scene.SyncOne(*e);
    return flags_;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
    const float dt = Time::deltaTime;
    auto* service = gameObject()->world()->FindService<PhysicsScene>();
    const float g = service ? service->gravity().y : -9.81f;
    fallSpeed_ = grounded_ ? g * dt : fallSpeed_ + g * dt;
    Move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (grounded_) {
        fallSpeed_ = 0.0f;
    }
    return grounded_;
}

} // namespace engine
