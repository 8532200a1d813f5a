#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

// How a tween with several loops runs them: each from the start, back and forth, or each from
// where the previous ended (values that cannot grow, like rotations, restart instead).
enum class LoopType { Restart, Yoyo, Incremental };

// The line a path tween follows through its waypoints.
enum class PathType { Linear, CatmullRom };

namespace detail {

// What a tween drives: reads its start values once when the tween starts, then writes the value
// for an eased progress (0 at the start, 1 at the end; overshooting eases go beyond).
// `increments` is the number of whole changes to add on top (incremental loops).
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    virtual void Begin(bool relative) = 0;
    virtual void Write(float eased, int64_t increments) = 0;
    virtual void SetWaypointCallback(std::function<void(int)> /*fn*/) {}
};

enum class TweenKind : uint8_t { Tweener, Sequence };

struct TweenNode;

// An entry of a sequence's timeline: a nested tween, or a callback when node is null.
struct SequenceItem {
    TweenNode* node = nullptr;
    float at = 0.0f;
    std::function<void()> callback;
    bool fired = false;
};

// The engine-side state of one tween or sequence. Handles reach it by pointer and generation;
// the generation grows when it is killed, so a stale handle resolves to nothing.
struct TweenNode {
    uint32_t generation = 1;
    // Grows on every kill or outside jump, so a step interrupted by a callback stops there.
    uint32_t stamp = 0;
    TweenKind kind = TweenKind::Tweener;
    bool killed = false;
    bool started = false;
    bool complete = false;
    bool playing = true;
    bool autoKill = true;
    bool relative = false;
    bool ignoreTimeScale = false;

    Ease ease = Ease::OutQuad;
    float overshoot = -1.0f;
    float period = 0.0f;
    std::shared_ptr<const AnimationCurve> curve;

    float duration = 0.0f;
    float delay = 0.0f;
    float timeScale = 1.0f;
    int loops = 1; // -1: for ever
    LoopType loopType = LoopType::Restart;
    // Time since the tween began, delay included.
    double elapsed = 0.0;

    // Kill-by-target key and the life that stops the tween when the target goes.
    Object* target = nullptr;
    std::shared_ptr<LifeToken> targetLife;

    std::unique_ptr<TweenDriver> driver;

    // Sequences: the timeline in start order, the position last laid out, the end of the timeline
    // and where the last added tween starts (for Join).
    std::vector<SequenceItem> items;
    float contentPos = 0.0f;
    float lastInsert = 0.0f;

    TweenNode* parent = nullptr;
    int activeIndex = -1;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::shared_ptr<TaskState<void>> completion;

    bool TargetAlive() const { return !targetLife || targetLife->alive; }
    bool Infinite() const { return loops < 0; }
    // The whole length after the delay; infinite for endless loops.
    double LoopedDuration() const;
    // Delay plus every loop: the span a nested tween takes on its sequence's timeline.
    float TimelineSpan() const { return delay + duration * static_cast<float>(loops < 1 ? 1 : loops); }
};

} // namespace detail
} // namespace engine
