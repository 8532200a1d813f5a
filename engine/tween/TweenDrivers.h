#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives no rotation; a forward along `up` picks another up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

namespace detail {

// Every driver holds its target by handle and writes nothing once the target is gone.

// Position (world or local) or local scale, on all axes or on a chosen few.
class TransformVectorDriver final : public TweenDriver {
public:
    enum class Channel { Position, LocalPosition, LocalScale };
    static constexpr unsigned kAllAxes = 7u;

    TransformVectorDriver(Transform* target, Channel channel, const glm::vec3& to, unsigned axes = kAllAxes);
    void Begin(bool relative) override;
    void Write(float eased, int64_t increments) override;

private:
    glm::vec3 Read(const Transform& t) const;
    void Store(Transform& t, const glm::vec3& v) const;

    Handle<Transform> target_;
    Channel channel_;
    unsigned axes_;
    glm::vec3 to_;
    glm::vec3 from_{0.0f};
    glm::vec3 change_{0.0f};
};

// World or local rotation to a fixed rotation, or to face a world point (seen at the start), by
// the shorter way.
class RotationDriver final : public TweenDriver {
public:
    RotationDriver(Transform* target, bool local, const glm::quat& to);
    RotationDriver(Transform* target, const glm::vec3& lookAtPoint, const glm::vec3& up);
    void Begin(bool relative) override;
    void Write(float eased, int64_t increments) override;

private:
    Handle<Transform> target_;
    bool local_ = false;
    bool lookAt_ = false;
    glm::vec3 point_{0.0f};
    glm::vec3 up_{0.0f, 1.0f, 0.0f};
    glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat to_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Local scale swinging about its start value: `vibrato` swings over the tween, shrinking to
// nothing at the end; swings past the start reach `elasticity` of the outward ones.
class PunchScaleDriver final : public TweenDriver {
public:
    PunchScaleDriver(Transform* target, const glm::vec3& punch, int vibrato, float elasticity);
    void Begin(bool relative) override;
    void Write(float eased, int64_t increments) override;
    // The offset factor at progress t, 0 at both ends.
    static float Offset(float t, int vibrato, float elasticity);

private:
    Handle<Transform> target_;
    glm::vec3 punch_;
    int vibrato_;
    float elasticity_;
    glm::vec3 from_{1.0f};
};

// World position moving straight to the end point while hopping `jumps` arcs of height `power`.
class JumpDriver final : public TweenDriver {
public:
    JumpDriver(Transform* target, const glm::vec3& to, float power, int jumps);
    void Begin(bool relative) override;
    void Write(float eased, int64_t increments) override;

private:
    Handle<Transform> target_;
    glm::vec3 to_;
    float power_;
    int jumps_;
    glm::vec3 from_{0.0f};
};

// World position along a path from where the target starts through the waypoints, at an even
// speed; reports each waypoint reached on the way forward.
class PathDriver final : public TweenDriver {
public:
    PathDriver(Transform* target, std::vector<glm::vec3> waypoints, PathType type, int resolution);
    void Begin(bool relative) override;
    void Write(float eased, int64_t increments) override;
    void SetWaypointCallback(std::function<void(int)> fn) override { onWaypoint_ = std::move(fn); }

private:
    Handle<Transform> target_;
    std::vector<glm::vec3> waypoints_;
    PathType type_;
    int resolution_;
    // Sampled path: points and the distance along the path at each, and where each waypoint lies.
    std::vector<glm::vec3> samples_;
    std::vector<float> distances_;
    std::vector<float> waypointDistances_;
    int lastReached_ = -1;
    std::function<void(int)> onWaypoint_;
};

// Any value read and written through a getter and a setter. Vectors (and colours) move in a
// straight line; quaternions turn by the shorter way.
template <class T>
class ValueDriver final : public TweenDriver {
public:
    static constexpr bool kIsRotation = std::is_same_v<T, glm::quat>;

    ValueDriver(std::shared_ptr<LifeToken> guard, std::function<T()> getter, std::function<void(T)> setter, const T& to)
        : guard_(std::move(guard)), getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

    void Begin(bool relative) override {
        if (!Alive()) {
            return;
        }
        from_ = getter_();
        if constexpr (kIsRotation) {
            if (relative) {
                to_ = from_ * to_;
            }
        } else {
            if (relative) {
                to_ = from_ + to_;
            }
            change_ = to_ - from_;
        }
    }

    void Write(float eased, int64_t increments) override {
        if (!Alive()) {
            return;
        }
        if constexpr (kIsRotation) {
            setter_(glm::normalize(glm::slerp(from_, to_, eased)));
        } else {
            setter_(from_ + change_ * (eased + static_cast<float>(increments)));
        }
    }

private:
    bool Alive() const { return !guard_ || guard_->alive; }

    std::shared_ptr<LifeToken> guard_;
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T to_;
    T from_{};
    T change_{};
};

} // namespace detail
} // namespace engine
