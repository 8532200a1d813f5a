#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenDrivers.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Sequence;

namespace detail {

// What every tween handle can do. A handle stays safe to use after its tween has ended (or its
// world is gone): then queries answer "not active" and everything else does nothing. A tween
// nested in a sequence is played by the sequence; it cannot be paused, killed or moved itself.
class TweenRef {
public:
    TweenRef() = default;

    // Not killed (a finished tween with auto-kill off is still active).
    bool IsActive() const { return Resolve() != nullptr; }
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played after the delay, loops included.
    float Elapsed() const;
    // One loop, or every loop (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    void Pause();
    void Play();
    // With complete, the tween first jumps to its end (its OnComplete runs).
    void Kill(bool complete = false);
    // Jumps to the end; endless loops end with the loop under way.
    void Complete();
    // Jumps to a time after the delay (loops included) and pauses there unless andPlay.
    void Goto(float time, bool andPlay = false);
    // Back to the start values and playing again.
    void Restart(bool includeDelay = true);

    // Completes when the tween completes or is killed (so an awaiting routine never hangs).
    Task<void> AsyncWaitForCompletion() const;

protected:
    TweenRef(TweenManager* manager, TweenNode* node);
    TweenNode* Resolve() const {
        return node_ && life_ && life_->alive && node_->generation == generation_ ? node_ : nullptr;
    }
    // For the controls: logs and gives null for a nested tween.
    TweenNode* ResolveTopLevel() const;

    TweenManager* manager_ = nullptr;
    std::shared_ptr<LifeToken> life_;
    TweenNode* node_ = nullptr;
    uint32_t generation_ = 0;

    friend class engine::Sequence;
};

// The fluent settings, returning the handle itself so calls chain.
template <class Self>
class TweenSettings : public TweenRef {
public:
    Self& SetEase(Ease ease) { return SetEase(ease, -1.0f, 0.0f); }
    // Overshoot for back eases, amplitude and period for elastic ones.
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) {
        if (TweenNode* n = Resolve()) {
            n->ease = ease;
            n->overshoot = overshootOrAmplitude;
            n->period = period;
            n->curve.reset();
        }
        return self();
    }
    // A custom ease: the curve evaluated over 0..1.
    Self& SetEase(const AnimationCurve& curve) {
        if (TweenNode* n = Resolve()) {
            n->curve = std::make_shared<const AnimationCurve>(curve);
        }
        return self();
    }
    // Seconds before the first loop starts.
    Self& SetDelay(float seconds) {
        if (TweenNode* n = Resolve()) {
            n->delay = seconds > 0.0f ? seconds : 0.0f;
        }
        return self();
    }
    // loops: -1 for ever, 0 or 1 once.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (TweenNode* n = Resolve()) {
            n->loops = loops < 0 ? -1 : (loops < 1 ? 1 : loops);
            n->loopType = type;
        }
        return self();
    }
    // The end value is an offset from the start value (for rotations: a turn about the target's
    // own axes). Read when the tween starts.
    Self& SetRelative(bool relative = true) {
        if (TweenNode* n = Resolve()) {
            n->relative = relative;
        }
        return self();
    }
    // true: runs on unscaled time, through pauses made with Time::timeScale.
    Self& SetUpdate(bool ignoreTimeScale) {
        if (TweenNode* n = Resolve()) {
            n->ignoreTimeScale = ignoreTimeScale;
        }
        return self();
    }
    // Plays this tween faster (above 1) or slower; 0 holds it.
    Self& SetTimeScale(float scale) {
        if (TweenNode* n = Resolve()) {
            n->timeScale = scale > 0.0f ? scale : 0.0f;
        }
        return self();
    }
    // false keeps the tween after it completes, for Restart or Goto; kill it when done with it.
    Self& SetAutoKill(bool autoKill) {
        if (TweenNode* n = Resolve()) {
            n->autoKill = autoKill;
        }
        return self();
    }
    // The object Tween::KillTweensOf and IsTweening find this tween by; when it is destroyed the
    // tween is killed silently. Transform tweens start with their transform.
    Self& SetTarget(Object* target) {
        if (TweenNode* n = Resolve()) {
            n->target = target;
            n->targetLife = target ? target->LifeToken() : nullptr;
        }
        return self();
    }

    // When the tween starts (after its delay).
    Self& OnStart(std::function<void()> fn) { return Set(&TweenNode::onStart, std::move(fn)); }
    // After every step that wrote a value.
    Self& OnUpdate(std::function<void()> fn) { return Set(&TweenNode::onUpdate, std::move(fn)); }
    // At the end of each loop, the last one included.
    Self& OnStepComplete(std::function<void()> fn) { return Set(&TweenNode::onStepComplete, std::move(fn)); }
    // When the last loop ends.
    Self& OnComplete(std::function<void()> fn) { return Set(&TweenNode::onComplete, std::move(fn)); }
    // When the tween is killed, by hand or after completing; not when its target was destroyed.
    Self& OnKill(std::function<void()> fn) { return Set(&TweenNode::onKill, std::move(fn)); }
    // Path tweens: the index of each waypoint reached, on the way forward.
    Self& OnWaypointChange(std::function<void(int)> fn) {
        if (TweenNode* n = Resolve(); n && n->driver) {
            n->driver->SetWaypointCallback(std::move(fn));
        }
        return self();
    }

protected:
    TweenSettings() = default;
    TweenSettings(TweenManager* manager, TweenNode* node) : TweenRef(manager, node) {}

private:
    Self& self() { return static_cast<Self&>(*this); }
    Self& Set(std::function<void()> TweenNode::*slot, std::function<void()> fn) {
        if (TweenNode* n = Resolve()) {
            n->*slot = std::move(fn);
        }
        return self();
    }
};

} // namespace detail

// A handle to one tween, and the ways to make one. A new tween first moves at the next tween
// step (the Update phase of this frame or the next):
//   Tween::Move(transform, to, 0.5f).SetEase(Ease::OutQuad).SetDelay(0.2f).OnComplete(fn);
// Tweens ease with Ease::OutQuad unless told otherwise (sequences: Ease::Linear). Transform
// tweens read their start values when they start (after the delay); their target is the
// transform, so destroying its object stops them without another write.
class Tween : public detail::TweenSettings<Tween> {
public:
    Tween() = default;
    // Any handle (a Sequence too) as a plain Tween handle.
    Tween(const detail::TweenRef& other) : detail::TweenSettings<Tween>() {
        static_cast<detail::TweenRef&>(*this) = other;
    }

    // World position.
    static Tween Move(Transform* target, const glm::vec3& to, float duration);
    static Tween MoveX(Transform* target, float to, float duration);
    static Tween MoveY(Transform* target, float to, float duration);
    static Tween MoveZ(Transform* target, float to, float duration);
    // Local position.
    static Tween LocalMove(Transform* target, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform* target, float to, float duration);
    static Tween LocalMoveY(Transform* target, float to, float duration);
    static Tween LocalMoveZ(Transform* target, float to, float duration);

    // World or local rotation to Euler angles (degrees, as Transform applies them), the shorter way.
    static Tween Rotate(Transform* target, const glm::vec3& eulerDegrees, float duration);
    static Tween LocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration);
    static Tween RotateQuaternion(Transform* target, const glm::quat& to, float duration);
    static Tween LocalRotateQuaternion(Transform* target, const glm::quat& to, float duration);
    // World rotation to face a world point (as seen from where the target is when it starts).
    static Tween LookAt(Transform* target, const glm::vec3& worldPoint, float duration,
                        const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

    // Local scale.
    static Tween Scale(Transform* target, const glm::vec3& to, float duration);
    static Tween Scale(Transform* target, float to, float duration);
    // Local scale swings by `punch` about where it is and comes back to it: `vibrato` swings
    // over the duration; `elasticity` (0..1) is how far the swings go past the start.
    static Tween PunchScale(Transform* target, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    // World position to `to` in `numJumps` hops, each `jumpPower` high.
    static Tween Jump(Transform* target, const glm::vec3& to, float jumpPower, int numJumps, float duration);
    // World position from where the target is through every waypoint in order, at an even speed.
    // Curved paths are sampled `resolution` times between waypoints. See OnWaypointChange.
    static Tween Path(Transform* target, std::vector<glm::vec3> waypoints, float duration,
                      PathType type = PathType::Linear, int resolution = 10);

    // Any float, 2-, 3- or 4-vector (a colour) or quaternion through a getter and a setter. The
    // target object is checked before every read and write and its destruction kills the tween.
    template <class T>
    static Tween To(Object* target, std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, const T& to, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                          std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>,
                      "Tween::To drives float, glm::vec2, glm::vec3, glm::vec4 or glm::quat");
        if (!getter || !setter) {
            return Rejected("To", "a getter and a setter");
        }
        if (target && !IsLive(target)) {
            return Rejected("To", "a live target");
        }
        std::shared_ptr<detail::LifeToken> guard = target ? target->LifeToken() : nullptr;
        return Make(target, duration,
                    std::make_unique<detail::ValueDriver<T>>(std::move(guard), std::move(getter), std::move(setter), to));
    }
    // The same without a target: the getter and setter must stay valid for the tween's life.
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                    const T& to, float duration) {
        return To<T>(nullptr, std::move(getter), std::move(setter), to, duration);
    }

    // Kills every top-level tween (sequences included) whose target is this object, completing
    // each first when asked; returns how many. Tweens nested in sequences go with their sequence.
    static int KillTweensOf(const Object* target, bool complete = false);
    // True while an unfinished top-level tween has this target (paused ones count).
    static bool IsTweening(const Object* target);
    static int KillAll(bool complete = false);

private:
    friend class Sequence;
    Tween(TweenManager* manager, detail::TweenNode* node) : TweenSettings(manager, node) {}
    static Tween Make(Object* target, float duration, std::unique_ptr<detail::TweenDriver> driver);
    static Tween Rejected(const char* what, const char* needs);
    static Tween TransformVector(const char* what, Transform* target, detail::TransformVectorDriver::Channel channel,
                                 const glm::vec3& to, unsigned axes, float duration);
};

// A timeline of tweens and callbacks played as one tween. Build it in the frame it is made,
// before it starts: tweens added to it must be new (made this frame) and in no other sequence.
// A nested tween keeps its delay, loops and ease; its time scale and update type are the
// sequence's.
//   Sequence s = Sequence::Create();
//   s.Append(Tween::Move(body, p, d)).Join(Tween::Rotate(body, e, d)).AppendCallback(fn);
class Sequence : public detail::TweenSettings<Sequence> {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the tween added last.
    Sequence& Join(const Tween& tween);
    // At a time of the timeline; may leave a gap or overlap.
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

private:
    Sequence(TweenManager* manager, detail::TweenNode* node) : TweenSettings(manager, node) {}
    Sequence& Add(const Tween& tween, float at);
};

} // namespace engine
