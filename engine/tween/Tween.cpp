/*
 * Implements the handles through which callers create, query and control tweens; the playback
 * state lives in nodes obtained from a TweenManager. A factory checks its target, builds a driver
 * and passes it to Make, which asks the current manager for a node and returns a handle to it.
 * Each later call resolves the handle again, and if that yields no node, queries return zero or
 * false and controls do nothing. Sequence calls compute a start time from the node's duration or
 * last insertion point, then leave the insertion to the manager.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace engine {

using detail::TransformVectorDriver;
using detail::TweenKind;
using detail::TweenNode;

namespace detail {

// Null arguments are allowed and give an empty handle with no life token and generation 0.
TweenRef::TweenRef(TweenManager* manager, TweenNode* node)
    : manager_(manager), life_(manager ? manager->Life() : nullptr), node_(node),
      generation_(node ? node->generation : 0) {}

// Used by the calls that change playback. It returns null both for a handle that no longer
// resolves and for a nested tween, but warns only about the nested one. The queries use plain
// Resolve instead, so they also work on tweens inside a sequence.
TweenNode* TweenRef::ResolveTopLevel() const {
    TweenNode* n = Resolve();
    if (n && n->parent) {
        Log::Warning("Tween: a tween inside a sequence is played by its sequence");
        return nullptr;
    }
    return n;
}

bool TweenRef::IsPlaying() const {
    const TweenNode* n = Resolve();
    // Both flags are tested, so a complete node reports false even if its playing flag is still
    // set.
    return n && n->playing && !n->complete;
}

bool TweenRef::IsComplete() const {
    const TweenNode* n = Resolve();
    return n && n->complete;
}

float TweenRef::Elapsed() const {
    const TweenNode* n = Resolve();
    // Time spent in the delay is reported as 0, not as a negative number. Loops are not folded
    // back: with a delay of 1, an elapsed time of 3.5 gives 2.5 whatever the duration.
    return n ? static_cast<float>(std::max(0.0, n->elapsed - n->delay)) : 0.0f;
}

float TweenRef::Duration(bool includeLoops) const {
    const TweenNode* n = Resolve();
    if (!n) {
        return 0.0f;
    }
    return includeLoops ? static_cast<float>(n->LoopedDuration()) : n->duration;
}

int TweenRef::CompletedLoops() const {
    const TweenNode* n = Resolve();
    if (!n) {
        return 0;
    }
    // A complete tween reports its configured loop count, with values below 1 counted as one, so
    // the result does not depend on the elapsed time.
    if (n->complete) {
        return n->loops < 1 ? 1 : n->loops;
    }
    const double t = n->elapsed - n->delay;
    // Covers the delay period and also prevents a division by zero for zero-length tweens.
    if (t <= 0.0 || n->duration <= 0.0f) {
        return 0;
    }
    // With elapsed 5.5, delay 1 and duration 2, 4.5 / 2 is floored to 2. The cap comes before the
    // cast because converting a double too large for int is undefined.
    return static_cast<int>(std::min(std::floor(t / n->duration), static_cast<double>(std::numeric_limits<int>::max())));
}

void TweenRef::Pause() {
    if (TweenNode* n = ResolveTopLevel()) {
        n->playing = false;
    }
}

void TweenRef::Play() {
    if (TweenNode* n = ResolveTopLevel()) {
        n->playing = true;
    }
}

void TweenRef::Kill(bool complete) {
    if (TweenNode* n = ResolveTopLevel()) {
        // The manager pointer is used only after a node has resolved, so an empty handle never
        // dereferences null here.
        manager_->Kill(*n, complete);
    }
}

void TweenRef::Complete() {
    if (TweenNode* n = ResolveTopLevel()) {
        manager_->Complete(*n);
    }
}

void TweenRef::Goto(float time, bool andPlay) {
    if (TweenNode* n = ResolveTopLevel()) {
        manager_->Goto(*n, time, andPlay);
    }
}

void TweenRef::Restart(bool includeDelay) {
    if (TweenNode* n = ResolveTopLevel()) {
        manager_->Restart(*n, includeDelay);
    }
}

// Callers waiting on the same run share one completion state, created on first request. A state
// already marked done is replaced, since a new waiter would otherwise finish at once although the
// tween is not complete. A tween that is complete or no longer resolves returns a finished task,
// so awaiting it does not hang.
Task<void> TweenRef::AsyncWaitForCompletion() const {
    TweenNode* n = Resolve();
    if (!n || n->complete) {
        return Task<void>::FromResult({});
    }
    if (!n->completion || n->completion->done) {
        n->completion = std::make_shared<TaskState<void>>();
    }
    return Task<void>(n->completion);
}

} // namespace detail

// --- making tweens ---

Tween Tween::Rejected(const char* what, const char* needs) {
    // The empty handle lets a caller keep chaining after a bad argument; the log line is the only
    // sign of the failure.
    Log::Warning(std::string("Tween: ") + what + " needs " + needs);
    return Tween();
}

// Common end of the factories. Without a current manager it logs an error and returns an empty
// handle, and the driver is destroyed with its unique_ptr.
Tween Tween::Make(Object* target, float duration, std::unique_ptr<detail::TweenDriver> driver) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) {
        Log::Error("Tween: no world to run tweens in");
        return Tween();
    }
    TweenNode* node = manager->CreateNode(TweenKind::Tweener);
    // NaN, infinite, zero and negative durations all become 0, so code that divides by the
    // duration has just that one case to check.
    node->duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    node->target = target;
    // The life token is stored beside the raw pointer, because the pointer alone cannot tell
    // whether the target still exists.
    node->targetLife = target ? target->LifeToken() : nullptr;
    node->driver = std::move(driver);
    return Tween(manager, node);
}

// Shared by the move and scale factories. The mask selects components by bit: 1 for x, 2 for y and
// 4 for z. The name is used only in the warning for a target that is not live.
Tween Tween::TransformVector(const char* what, Transform* target, TransformVectorDriver::Channel channel,
                             const glm::vec3& to, unsigned axes, float duration) {
    if (!IsLive(target)) {
        return Rejected(what, "a live transform");
    }
    return Make(target, duration, std::make_unique<TransformVectorDriver>(target, channel, to, axes));
}

namespace {
constexpr auto kPosition = TransformVectorDriver::Channel::Position;
constexpr auto kLocalPosition = TransformVectorDriver::Channel::LocalPosition;
constexpr auto kLocalScale = TransformVectorDriver::Channel::LocalScale;
constexpr unsigned kAll = TransformVectorDriver::kAllAxes;
} // namespace

Tween Tween::Move(Transform* target, const glm::vec3& to, float duration) {
    return TransformVector("Move", target, kPosition, to, kAll, duration);
}
Tween Tween::MoveX(Transform* target, float to, float duration) {
    // The zeros only fill the vector; the mask 1u names x as the component to animate. The other
    // single-axis factories follow the same pattern, and value position and mask bit must agree.
    return TransformVector("MoveX", target, kPosition, glm::vec3(to, 0.0f, 0.0f), 1u, duration);
}
Tween Tween::MoveY(Transform* target, float to, float duration) {
    return TransformVector("MoveY", target, kPosition, glm::vec3(0.0f, to, 0.0f), 2u, duration);
}
Tween Tween::MoveZ(Transform* target, float to, float duration) {
    return TransformVector("MoveZ", target, kPosition, glm::vec3(0.0f, 0.0f, to), 4u, duration);
}
Tween Tween::LocalMove(Transform* target, const glm::vec3& to, float duration) {
    return TransformVector("LocalMove", target, kLocalPosition, to, kAll, duration);
}
Tween Tween::LocalMoveX(Transform* target, float to, float duration) {
    return TransformVector("LocalMoveX", target, kLocalPosition, glm::vec3(to, 0.0f, 0.0f), 1u, duration);
}
Tween Tween::LocalMoveY(Transform* target, float to, float duration) {
    return TransformVector("LocalMoveY", target, kLocalPosition, glm::vec3(0.0f, to, 0.0f), 2u, duration);
}
Tween Tween::LocalMoveZ(Transform* target, float to, float duration) {
    return TransformVector("LocalMoveZ", target, kLocalPosition, glm::vec3(0.0f, 0.0f, to), 4u, duration);
}
Tween Tween::Scale(Transform* target, const glm::vec3& to, float duration) {
    return TransformVector("Scale", target, kLocalScale, to, kAll, duration);
}
Tween Tween::Scale(Transform* target, float to, float duration) {
    return TransformVector("Scale", target, kLocalScale, glm::vec3(to), kAll, duration);
}

Tween Tween::Rotate(Transform* target, const glm::vec3& eulerDegrees, float duration) {
    if (!IsLive(target)) {
        return Rejected("Rotate", "a live transform");
    }
    // The flag chooses world (false) or local (true) rotation. The angles become a single
    // orientation before the tween starts, so whole turns are lost: 360 degrees describes the same
    // orientation as 0.
    return Make(target, duration, std::make_unique<detail::RotationDriver>(target, false, Transform::Euler(eulerDegrees)));
}
Tween Tween::LocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration) {
    if (!IsLive(target)) {
        return Rejected("LocalRotate", "a live transform");
    }
    return Make(target, duration, std::make_unique<detail::RotationDriver>(target, true, Transform::Euler(eulerDegrees)));
}
Tween Tween::RotateQuaternion(Transform* target, const glm::quat& to, float duration) {
    if (!IsLive(target)) {
        return Rejected("RotateQuaternion", "a live transform");
    }
    return Make(target, duration, std::make_unique<detail::RotationDriver>(target, false, to));
}
Tween Tween::LocalRotateQuaternion(Transform* target, const glm::quat& to, float duration) {
    if (!IsLive(target)) {
        return Rejected("LocalRotateQuaternion", "a live transform");
    }
    return Make(target, duration, std::make_unique<detail::RotationDriver>(target, true, to));
}
Tween Tween::LookAt(Transform* target, const glm::vec3& worldPoint, float duration, const glm::vec3& up) {
    if (!IsLive(target)) {
        return Rejected("LookAt", "a live transform");
    }
    // Hands the driver the point and up vector instead of a finished rotation, unlike the other
    // rotation factories.
    return Make(target, duration, std::make_unique<detail::RotationDriver>(target, worldPoint, up));
}

Tween Tween::PunchScale(Transform* target, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    if (!IsLive(target)) {
        return Rejected("PunchScale", "a live transform");
    }
    return Make(target, duration, std::make_unique<detail::PunchScaleDriver>(target, punch, vibrato, elasticity));
}

Tween Tween::Jump(Transform* target, const glm::vec3& to, float jumpPower, int numJumps, float duration) {
    if (!IsLive(target)) {
        return Rejected("Jump", "a live transform");
    }
    return Make(target, duration, std::make_unique<detail::JumpDriver>(target, to, jumpPower, numJumps));
}

Tween Tween::Path(Transform* target, std::vector<glm::vec3> waypoints, float duration, PathType type, int resolution) {
    if (!IsLive(target)) {
        return Rejected("Path", "a live transform");
    }
    // Checked before the list is moved into the driver, so an empty path is rejected without
    // creating a node.
    if (waypoints.empty()) {
        return Rejected("Path", "at least one waypoint");
    }
    return Make(target, duration,
                std::make_unique<detail::PathDriver>(target, std::move(waypoints), type, resolution));
}

// --- by target ---

int Tween::KillTweensOf(const Object* target, bool complete) {
    TweenManager* manager = TweenManager::Current();
    // With no current manager there is nothing to kill, so the result is 0 and no error is logged.
    return manager ? manager->KillTarget(target, complete) : 0;
}

bool Tween::IsTweening(const Object* target) {
    TweenManager* manager = TweenManager::Current();
    return manager && manager->IsTweening(target);
}

int Tween::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Current();
    return manager ? manager->KillAll(complete) : 0;
}

// --- sequences ---

Sequence Sequence::Create() {
    TweenManager* manager = TweenManager::Current();
    if (!manager) {
        Log::Error("Sequence: no world to run tweens in");
        return Sequence();
    }
    return Sequence(manager, manager->CreateNode(TweenKind::Sequence));
}

// Every way of adding a tween ends here. Both handles must resolve and belong to the same manager,
// because the nodes are passed to this sequence's manager. On failure it warns and leaves the
// sequence unchanged, and returning *this keeps the chain going either way.
Sequence& Sequence::Add(const Tween& tween, float at) {
    TweenNode* sequence = Resolve();
    TweenNode* child = tween.Resolve();
    if (!sequence || !child || tween.manager_ != manager_) {
        Log::Warning("Sequence: the sequence or the tween to add has ended");
        return *this;
    }
    manager_->AddToSequence(*sequence, *child, at);
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    const TweenNode* n = Resolve();
    // The current duration is the end of the sequence so far, so the tween starts there. The 0 for
    // an unresolved sequence is never used as a time, since Add resolves again and stops with a
    // warning.
    return Add(tween, n ? n->duration : 0.0f);
}

Sequence& Sequence::Join(const Tween& tween) {
    const TweenNode* n = Resolve();
    // Uses the last insertion point rather than the duration, so the tween runs alongside the
    // earlier one instead of after it.
    return Add(tween, n ? n->lastInsert : 0.0f);
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) { return Add(tween, atTime); }

Sequence& Sequence::AppendInterval(float seconds) {
    TweenNode* n = Resolve();
    // The edit check comes first, so a sequence that can't be edited warns even when the interval
    // is zero or negative.
    if (n && !TweenManager::CanEditSequence(*n)) {
        Log::Warning("Sequence: only a sequence that has not started and is not nested can be added to");
    } else if (n && seconds > 0.0f) {
        // A gap is just extra duration with no node behind it: a sequence of length 2 grows to 2.5
        // with an interval of 0.5, and the next Append starts at 2.5. Intervals of zero or less
        // are ignored without a message.
        n->duration += seconds;
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenNode* n = Resolve()) {
        // Places the callback at the present end without adding any length here. If the sequence
        // no longer resolves, the function is dropped without a warning, unlike in Add.
        manager_->AddCallback(*n, n->duration, std::move(fn));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (TweenNode* n = Resolve()) {
        // The time is passed on unchanged; no range check happens at this level.
        manager_->AddCallback(*n, atTime, std::move(fn));
    }
    return *this;
}

} // namespace engine
