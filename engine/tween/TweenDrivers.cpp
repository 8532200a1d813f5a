/*
 * Turns eased progress into transform writes for vector, rotation, punch, jump and path tweens.
 * Begin samples the transform once and derives the end, change or path from it; Write then
 * computes each value from that stored start, not from the last one written, so progress may jump
 * or run backwards without drift. Both look the target up again through its handle and return when
 * it gives null. Only the vector driver adds whole changes for incremental loops; the others
 * repeat the same motion.
 */
#include "engine/tween/TweenDrivers.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (length < 1e-6f) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 u = glm::length(up) < 1e-6f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::normalize(up);
    // Above 0.9999 the two directions are nearly parallel, so their cross product gives no usable
    // right axis. World Y replaces up unless forward itself is close to vertical: forward (0, 1,
    // 0) with up (0, 1, 0) ends up using Z.
    if (std::abs(glm::dot(f, u)) > 0.9999f) {
        u = std::abs(f.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    }
    return glm::quatLookAtLH(f, u);
}

namespace detail {

// --- position and scale ---

TransformVectorDriver::TransformVectorDriver(Transform* target, Channel channel, const glm::vec3& to, unsigned axes)
    : target_(target), channel_(channel), axes_(axes), to_(to) {}

glm::vec3 TransformVectorDriver::Read(const Transform& t) const {
    switch (channel_) {
    case Channel::Position:
        return t.position();
    case Channel::LocalPosition:
        return t.localPosition();
    case Channel::LocalScale:
        return t.localScale();
    }
    return glm::vec3(0.0f);
}

void TransformVectorDriver::Store(Transform& t, const glm::vec3& v) const {
    switch (channel_) {
    case Channel::Position:
        t.SetPosition(v);
        return;
    case Channel::LocalPosition:
        t.SetLocalPosition(v);
        return;
    case Channel::LocalScale:
        t.SetLocalScale(v);
        return;
    }
}

void TransformVectorDriver::Begin(bool relative) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    from_ = Read(*t);
    glm::vec3 to = relative ? from_ + to_ : to_;
    // Bit 0 of the mask is x, bit 1 y and bit 2 z. An axis left out gets its start as its end, so
    // its change is zero.
    for (int axis = 0; axis < 3; ++axis) {
        if (!(axes_ & (1u << axis))) {
            to[axis] = from_[axis];
        }
    }
    change_ = to - from_;
}

void TransformVectorDriver::Write(float eased, int64_t increments) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    // Progress is not clamped, so overshooting eases pass the end. From 1 with a change of 2,
    // eased 0.5 and 3 increments give 1 + 2 * 3.5 = 8.
    glm::vec3 v = from_ + change_ * (eased + static_cast<float>(increments));
    if (axes_ != kAllAxes) {
        // Only the tweened axes move; the others keep what they have now.
        const glm::vec3 now = Read(*t);
        for (int axis = 0; axis < 3; ++axis) {
            if (!(axes_ & (1u << axis))) {
                v[axis] = now[axis];
            }
        }
    }
    Store(*t, v);
}

// --- rotation ---

RotationDriver::RotationDriver(Transform* target, bool local, const glm::quat& to)
    : target_(target), local_(local), to_(glm::normalize(to)) {}

// local_ stays false here, so facing a point reads and writes world rotation. The end rotation is
// unknown until Begin, because it depends on where the target is then.
RotationDriver::RotationDriver(Transform* target, const glm::vec3& lookAtPoint, const glm::vec3& up)
    : target_(target), lookAt_(true), point_(lookAtPoint), up_(up) {}

void RotationDriver::Begin(bool relative) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    from_ = local_ ? t->localRotation() : t->rotation();
    if (lookAt_) {
        const glm::vec3 direction = point_ - t->position();
        // With the target on the point there is no direction to face, so it keeps its present
        // rotation.
        to_ = glm::length(direction) < 1e-6f ? from_ : LookRotation(direction, up_);
    } else if (relative) {
        // Multiplying on the right turns about the target's own axes. The offset in to_ is
        // overwritten by the result, so a second relative Begin would add the turn again.
        to_ = glm::normalize(from_ * to_);
    }
}

void RotationDriver::Write(float eased, int64_t /*increments*/) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    const glm::quat q = glm::normalize(glm::slerp(from_, to_, eased)); // slerp takes the shorter arc
    if (local_) {
        t->SetLocalRotation(q);
    } else {
        t->SetRotation(q);
    }
}

// --- punch ---

PunchScaleDriver::PunchScaleDriver(Transform* target, const glm::vec3& punch, int vibrato, float elasticity)
    : target_(target), punch_(punch), vibrato_(std::max(1, vibrato)), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}

// One swing is a full sine cycle, outward then back past the start, under a linear fade. With
// vibrato 10 and elasticity 0.5, t = 0.025 gives 1 * 0.975, and t = 0.075 gives -0.5 * 0.925 =
// -0.4625.
float PunchScaleDriver::Offset(float t, int vibrato, float elasticity) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t >= 1.0f) {
        return 0.0f;
    }
    float swing = std::sin(t * static_cast<float>(vibrato) * 2.0f * 3.14159265358979f);
    if (swing < 0.0f) {
        swing *= elasticity;
    }
    return swing * (1.0f - t);
}

void PunchScaleDriver::Begin(bool /*relative*/) {
    if (Transform* t = target_.Get()) {
        from_ = t->localScale();
    }
}

void PunchScaleDriver::Write(float eased, int64_t /*increments*/) {
    if (Transform* t = target_.Get()) {
        t->SetLocalScale(from_ + punch_ * Offset(eased, vibrato_, elasticity_));
    }
}

// --- jump ---

JumpDriver::JumpDriver(Transform* target, const glm::vec3& to, float power, int jumps)
    : target_(target), to_(to), power_(power), jumps_(std::max(1, jumps)) {}

void JumpDriver::Begin(bool relative) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    from_ = t->position();
    if (relative) {
        // Turns the offset into a world end point in place, so this must run only once per driver.
        to_ += from_;
    }
}

void JumpDriver::Write(float eased, int64_t /*increments*/) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    glm::vec3 p = from_ + (to_ - from_) * eased;
    // The parabola 4w(1 - w) is 0 at both ends of a hop and 1 in its middle. With 2 jumps and
    // power 3, eased 0.25 gives hops 0.5 and lifts y by 3; eased 1 gives a fraction of 0, landing
    // exactly on the end. The clamp keeps overshoot from starting another hop.
    const float hops = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(jumps_);
    const float within = hops - std::floor(hops);
    p.y += power_ * 4.0f * within * (1.0f - within);
    t->SetPosition(p);
}

// --- path ---

namespace {
// Passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the tangents.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}
} // namespace

PathDriver::PathDriver(Transform* target, std::vector<glm::vec3> waypoints, PathType type, int resolution)
    : target_(target), waypoints_(std::move(waypoints)), type_(type), resolution_(std::max(1, resolution)) {}

void PathDriver::Begin(bool /*relative*/) {
    Transform* t = target_.Get();
    if (!t) {
        return;
    }
    std::vector<glm::vec3> points;
    points.reserve(waypoints_.size() + 1);
    points.push_back(t->position());
    points.insert(points.end(), waypoints_.begin(), waypoints_.end());

    samples_.clear();
    distances_.clear();
    waypointDistances_.clear();
    samples_.push_back(points.front());
    distances_.push_back(0.0f);
    const int steps = type_ == PathType::CatmullRom ? resolution_ : 1;
    const size_t last = points.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        // The first and last segments lack an outer neighbour, so the end point itself is used
        // twice.
        const glm::vec3& p0 = points[i == 0 ? 0 : i - 1];
        const glm::vec3& p3 = points[i + 1 == last ? last : i + 2];
        for (int s = 1; s <= steps; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(steps);
            const glm::vec3 p = steps == 1 ? points[i + 1] : CatmullRom(p0, points[i], points[i + 1], p3, u);
            // Distances add up straight chords between samples and share their index with
            // samples_. The length must be taken before p is pushed, while back() is still the
            // previous sample.
            distances_.push_back(distances_.back() + glm::length(p - samples_.back()));
            samples_.push_back(p);
        }
        waypointDistances_.push_back(distances_.back());
    }
    // -1 means none reached. The start position is not a waypoint, so index 0 is the first one
    // passed in.
    lastReached_ = -1;
}

void PathDriver::Write(float eased, int64_t /*increments*/) {
    Transform* t = target_.Get();
    if (!t || samples_.empty()) {
        return;
    }
    const float total = distances_.back();
    const float along = std::clamp(eased, 0.0f, 1.0f) * total;
    glm::vec3 p = samples_.back();
    if (along < total) {
        // Finds the first sample beyond this distance. distances_ starts at 0 and along is below
        // the total, so hi is at least 1 and within range. For distances 0, 2, 6 and along 3, hi
        // is 2 and u is (3 - 2) / 4 = 0.25.
        const auto it = std::upper_bound(distances_.begin(), distances_.end(), along);
        const size_t hi = static_cast<size_t>(it - distances_.begin());
        const size_t lo = hi - 1;
        const float span = distances_[hi] - distances_[lo];
        const float u = span > 0.0f ? (along - distances_[lo]) / span : 1.0f;
        p = samples_[lo] + (samples_[hi] - samples_[lo]) * u;
    }
    t->SetPosition(p);

    // Waypoints at or behind this point count as reached; new ones are reported in order.
    const int reached = static_cast<int>(std::upper_bound(waypointDistances_.begin(), waypointDistances_.end(),
                                                          along + 1e-5f) -
                                         waypointDistances_.begin()) - 1;
    // A long step can pass several waypoints, and each is still reported.
    while (lastReached_ < reached) {
        ++lastReached_;
        if (onWaypoint_) {
            // The callback may set a new callback on this path while it runs.
            std::function<void(int)> fn = std::move(onWaypoint_);
            fn(lastReached_);
            if (!onWaypoint_) {
                onWaypoint_ = std::move(fn);
            }
        }
    }
    // Moving backwards lowers the mark without a report, so those waypoints are reported again on
    // the next forward pass.
    lastReached_ = reached;
}

} // namespace detail
} // namespace engine
