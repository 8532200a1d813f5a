/*
 * Steps tweens through time and turns that time into values, callbacks and finished tasks. Each
 * frame Update moves the running top-level nodes through Advance, which finds the loop with Locate
 * and calls Render; a sequence's Render calls LayOut, which calls Advance again for its children.
 * Callbacks may kill or move the very node being stepped, so whatever does that raises the node's
 * stamp, and Advance and LayOut give up once the stamp has changed. Killed nodes are only marked
 * at first. Compact later drops them from active_ and hands them to free_ for reuse, after the
 * pass that might still be using them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

using detail::SequenceItem;
using detail::TweenKind;
using detail::TweenNode;

namespace {

// Frame times are floats summed in doubles: an end this close counts as reached.
constexpr double kEpsilon = 1e-5;

// A callback may replace itself through a handle while it runs: call a moved-out copy.
void Fire(std::function<void()>& slot) {
    if (!slot) {
        return;
    }
    std::function<void()> fn = std::move(slot);
    fn();
    // A callback assigned during the call stays in the slot; otherwise the old one goes back, so
    // that it can fire again on a later loop or update.
    if (!slot) {
        slot = std::move(fn);
    }
}

// Completes the task of whoever waits on this node, at most once because of the done flag. The
// local shared_ptr keeps the state alive even if the node drops its own reference while Complete
// runs.
void FinishTask(TweenNode& node) {
    if (node.completion && !node.completion->done) {
        std::shared_ptr<detail::TaskState<void>> state = node.completion;
        state->value = std::monostate{};
        state->Complete();
    }
}

struct Place {
    int64_t cycle = 0;
    double fraction = 0.0;
    bool atEnd = false;
};

// Where a time after the delay falls: which loop, how far into it, and whether it is the end.
Place Locate(const TweenNode& node, double t) {
    Place p;
    const int64_t loops = node.loops < 1 ? 1 : node.loops;
    if (node.duration <= 0.0f) {
        // Without a length there is nothing to divide by, so the node is at its end at once, even
        // when it loops endlessly.
        p.cycle = node.Infinite() ? 0 : loops - 1;
        p.fraction = 1.0;
        p.atEnd = true;
        return p;
    }
    const double d = node.duration;
    // The end belongs to the last loop at fraction 1, not to the start of a loop after it. With
    // duration 2 and 3 loops, t = 5 gives cycle 2 and fraction 0.5, while t = 6 gives cycle 2 and
    // fraction 1 with atEnd set.
    if (!node.Infinite() && t >= d * static_cast<double>(loops) - kEpsilon) {
        p.cycle = loops - 1;
        p.fraction = 1.0;
        p.atEnd = true;
        return p;
    }
    const double q = std::max(0.0, t) / d;
    p.cycle = static_cast<int64_t>(std::floor(q));
    p.fraction = std::clamp(q - static_cast<double>(p.cycle), 0.0, 1.0);
    return p;
}

} // namespace

// Length of all loops without the delay. An endless tween of zero duration counts as 0 rather than
// infinity, which keeps the times computed in Complete and Goto finite for it.
double TweenNode::LoopedDuration() const {
    if (Infinite()) {
        return duration > 0.0f ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return static_cast<double>(duration) * static_cast<double>(loops < 1 ? 1 : loops);
}

TweenManager::TweenManager() : life_(std::make_shared<detail::LifeToken>()) {}

// Holders of the shared token can outlive the manager; the flag tells them that it is gone.
TweenManager::~TweenManager() { life_->alive = false; }

TweenManager* TweenManager::Current() {
    World* world = World::CurrentOrNull();
    if (!world) {
        return nullptr;
    }
    TweenManager& manager = world->Service<TweenManager>();
    // A zero id means not hooked yet, so repeated calls add a single hook.
    if (manager.hookId_ == 0) {
        TweenManager* self = &manager;
        manager.hookId_ = world->AddHook(FramePhase::Update, [self] {
            self->Update(Time::deltaTime, Time::unscaledDeltaTime);
        });
    }
    return &manager;
}

// Takes a node from free_ or makes a new one, and appends it to active_. Nodes are held by
// unique_ptr, so their addresses stay valid when the vectors grow. The stamp survives reuse along
// with the generation, so neither counter ever goes back to a value it had before.
TweenNode* TweenManager::CreateNode(TweenKind kind) {
    TweenNode* node;
    if (free_.empty()) {
        nodes_.push_back(std::make_unique<TweenNode>());
        node = nodes_.back().get();
    } else {
        node = free_.back();
        free_.pop_back();
        // Keep the generation (stale handles stay stale) and the timeline's storage.
        const uint32_t generation = node->generation;
        const uint32_t stamp = node->stamp;
        std::vector<SequenceItem> items = std::move(node->items);
        *node = TweenNode{};
        node->generation = generation;
        node->stamp = stamp;
        node->items = std::move(items);
    }
    node->kind = kind;
    if (kind == TweenKind::Sequence) {
        node->ease = Ease::Linear;
    }
    // The index lets AddToSequence clear the node's slot without a search; Compact must keep it up
    // to date.
    node->activeIndex = static_cast<int>(active_.size());
    active_.push_back(node);
    return node;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // A callback that calls Update would step nodes already being stepped, so the inner call does
    // nothing.
    if (updating_) {
        return;
    }
    updating_ = true;
    // Tweens made during this pass wait for the next frame.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = active_[i];
        if (!node || node->killed) {
            continue;
        }
        if (!node->TargetAlive()) {
            // The target is gone, so onKill is not fired, but tasks waiting on the tween are still
            // completed.
            KillNow(*node, true);
            continue;
        }
        if (!node->playing || node->complete) {
            continue;
        }
        const double dt = static_cast<double>(node->ignoreTimeScale ? unscaledDelta : scaledDelta) * node->timeScale;
        // A node that has not started is let through even with no time passed, so a tween without
        // delay shows its first value while the game is paused. A negative time scale stands
        // still, since the step is cut to 0 below.
        if (dt <= 0.0 && node->started) {
            continue;
        }
        if (Advance(*node, node->elapsed + std::max(0.0, dt))) {
            FinishTopLevel(*node);
        }
    }
    updating_ = false;
    // Only now may slots move and nodes be recycled: the loop above relies on fixed indexes, and
    // Advance on nodes that stay its own.
    if (dirty_) {
        Compact();
    }
}

bool TweenManager::Advance(TweenNode& node, double time) {
    // Kill, Complete, Goto and Restart raise the stamp. Once it differs, the node's state belongs
    // to that later call and nothing more may be written or fired here.
    const uint32_t stamp = node.stamp;
    auto interrupted = [&] { return node.stamp != stamp; };
    const double previous = node.elapsed;
    const bool forward = time >= previous;
    node.elapsed = time;

    const double t = time - node.delay;
    if (t < 0.0) {
        // Going back into the delay puts the start value back. The node stays started, so onStart
        // and the driver's Begin do not run a second time.
        if (!forward && node.started) {
            Render(node, 0, 0.0);
            node.complete = false;
        }
        return !interrupted();
    }
    if (!node.started) {
        // The driver begins when the delay is over, not when the tween is made, and before onStart
        // and the first Render.
        node.started = true;
        if (node.driver && node.TargetAlive()) {
            node.driver->Begin(node.relative);
        }
        Fire(node.onStart);
        if (interrupted()) {
            return false;
        }
    }

    const Place place = Locate(node, t);
    if (forward && node.duration > 0.0f) {
        const double before = previous - node.delay;
        // Fires onStepComplete for each loop boundary passed, even several in one step. With
        // duration 1 and endless loops, going from 0.8 to 3.2 after the delay fires it for cycles
        // 0, 1 and 2, then renders cycle 3 at 0.2. The final loop of a finite tween is not counted
        // here, because Locate stops at loops - 1; its call comes at the end below.
        int64_t cycle = before > 0.0 ? static_cast<int64_t>(std::floor(before / node.duration)) : 0;
        for (; cycle < place.cycle; ++cycle) {
            // A sequence plays out the end of each loop it passes; a plain tween need not.
            if (node.kind == TweenKind::Sequence) {
                Render(node, cycle, 1.0);
                if (interrupted()) {
                    return false;
                }
            }
            Fire(node.onStepComplete);
            if (interrupted()) {
                return false;
            }
            if (node.kind == TweenKind::Sequence) {
                BeginCycle(node, cycle + 1);
                if (interrupted()) {
                    return false;
                }
            }
        }
    }
    Render(node, place.cycle, place.fraction);
    if (interrupted()) {
        return false;
    }
    Fire(node.onUpdate);
    if (interrupted()) {
        return false;
    }
    if (!place.atEnd) {
        // Moving back from the end makes the node unfinished again, so reaching the end later
        // fires the completion callbacks anew.
        node.complete = false;
        return true;
    }
    if (forward && !node.complete) {
        // Set before the callbacks, so that a Complete call from inside one of them returns at
        // once instead of recursing.
        node.complete = true;
        Fire(node.onStepComplete);
        if (interrupted()) {
            return false;
        }
        Fire(node.onComplete);
        if (interrupted()) {
            return false;
        }
        FinishTask(node);
    }
    return !interrupted();
}

// Turns a loop and a fraction into an eased value for the driver, or a position on a sequence's
// timeline. Odd loops of a yoyo run mirrored: fraction 0.25 of cycle 1 is eased as 0.75. A curve
// takes precedence over the ease, and only incremental loops pass their cycle number to the
// driver.
void TweenManager::Render(TweenNode& node, int64_t cycle, double fraction) {
    if (!node.TargetAlive()) {
        return;
    }
    const bool backwards = node.loopType == LoopType::Yoyo && cycle % 2 == 1;
    const float raw = static_cast<float>(backwards ? 1.0 - fraction : fraction);
    const float eased = node.curve ? node.curve->Evaluate(raw) : EvaluateEase(node.ease, raw, node.overshoot, node.period);
    if (node.kind == TweenKind::Tweener) {
        if (node.driver) {
            node.driver->Write(eased, node.loopType == LoopType::Incremental ? cycle : 0);
        }
    } else {
        // An ease may overshoot 0 to 1, but a timeline has nothing outside its ends.
        LayOut(node, std::clamp(eased, 0.0f, 1.0f) * node.duration);
    }
}

// Brings the children to a position on the sequence's timeline and fires the callbacks passed,
// with the direction taken from the last position in contentPos. The items must be sorted by start
// time: the forward pass stops at the first one that lies ahead.
void TweenManager::LayOut(TweenNode& sequence, float position) {
    const uint32_t stamp = sequence.stamp;
    const bool forward = position >= sequence.contentPos;
    sequence.contentPos = position;
    std::vector<SequenceItem>& items = sequence.items;
    if (forward) {
        // Start order, so the later of two tweens on one value has the last word.
        for (size_t i = 0; i < items.size(); ++i) {
            SequenceItem& item = items[i];
            if (static_cast<double>(position) + kEpsilon < item.at) {
                break;
            }
            if (!item.node) {
                if (!item.fired) {
                    // Set before the call, so that a callback which leads back into this layout
                    // does not fire itself again.
                    item.fired = true;
                    if (item.callback) {
                        item.callback();
                    }
                }
            } else {
                TweenNode& child = *item.node;
                // The child's own time, held within its span. A child at 1.0 with span 0.5 gets
                // 0.2 at position 1.2, and 0.5 from position 1.5 on.
                const double local = std::clamp(static_cast<double>(position) - item.at, 0.0,
                                                static_cast<double>(child.TimelineSpan()));
                // A child already at that time is left alone, so finished ones stop writing over
                // later tweens. One that has not started goes through even at 0, because it still
                // has to begin.
                if (child.started && local == child.elapsed) {
                    continue;
                }
                Advance(child, local);
            }
            if (sequence.stamp != stamp) {
                return;
            }
        }
        return;
    }
    // Backwards: undo in reverse start order; callbacks fire only on the way forward.
    for (size_t i = items.size(); i-- > 0;) {
        SequenceItem& item = items[i];
        if (!item.node) {
            if (position < item.at) {
                item.fired = false;
            }
            continue;
        }
        TweenNode& child = *item.node;
        // It never wrote a value, so there is nothing to undo.
        if (!child.started) {
            continue;
        }
        const double local = std::clamp(static_cast<double>(position) - item.at, 0.0,
                                        static_cast<double>(child.TimelineSpan()));
        if (local == child.elapsed) {
            continue;
        }
        Advance(child, local);
        if (sequence.stamp != stamp) {
            return;
        }
    }
}

// Prepares a sequence for its next loop. Other than in a yoyo, the children are first rewound to
// 0. Callbacks are armed again only when a forward run begins: on an odd yoyo loop the position
// can still be exactly the end, which LayOut treats as forward, and a callback there would fire
// twice.
void TweenManager::BeginCycle(TweenNode& sequence, int64_t cycle) {
    const bool yoyo = sequence.loopType == LoopType::Yoyo;
    if (!yoyo) {
        LayOut(sequence, 0.0f);
    }
    if (!yoyo || cycle % 2 == 0) {
        for (SequenceItem& item : sequence.items) {
            item.fired = false;
        }
    }
}

void TweenManager::FinishTopLevel(TweenNode& node) {
    if (node.complete && node.autoKill && !node.killed && !node.parent) {
        KillNow(node, false);
    }
}

// Makes handles stale through the generation and stops an Advance in progress through the stamp,
// for the node and all nested ones, before any callback gets to run.
void TweenManager::MarkKilled(TweenNode& node) {
    node.killed = true;
    node.playing = false;
    ++node.generation;
    ++node.stamp;
    for (SequenceItem& item : node.items) {
        if (item.node && !item.node->killed) {
            MarkKilled(*item.node);
        }
    }
}

namespace {
void FinishTasks(TweenNode& node) {
    for (SequenceItem& item : node.items) {
        if (item.node) {
            FinishTasks(*item.node);
        }
    }
    FinishTask(node);
}
} // namespace

// The node is marked first, so an onKill that kills it again has no effect. Only the given node's
// onKill fires, while the tasks of its children are completed too. The node keeps its memory until
// Compact runs.
void TweenManager::KillNow(TweenNode& node, bool silent) {
    if (node.killed) {
        return;
    }
    MarkKilled(node);
    dirty_ = true;
    if (!silent) {
        Fire(node.onKill);
    }
    // Whoever waits on a killed tween goes on rather than waiting for ever.
    FinishTasks(node);
}

void TweenManager::Kill(TweenNode& node, bool complete) {
    if (node.killed) {
        return;
    }
    if (complete && !node.complete) {
        Complete(node);
    }
    // Completing may already have killed the node through autoKill; KillNow then returns, and
    // onKill fires once.
    KillNow(node, false);
}

void TweenManager::Complete(TweenNode& node) {
    if (node.killed || node.complete) {
        return;
    }
    if (node.Infinite()) {
        // Endless loops end with the loop under way.
        const double t = std::max(0.0, node.elapsed - node.delay);
        const double cycle = node.duration > 0.0f ? std::floor(t / node.duration) : 0.0;
        // The endless count is replaced for good. With duration 2 and 5 past the delay, cycle is
        // 2, loops becomes 3 and the end lies at 6.
        node.loops = static_cast<int>(std::min(cycle + 1.0, static_cast<double>(std::numeric_limits<int>::max())));
    }
    ++node.stamp;
    if (Advance(node, node.delay + node.LoopedDuration())) {
        FinishTopLevel(node);
    }
}

// The time counts from the end of the delay and is held within the looped duration. Moving forward
// fires the callbacks passed on the way, and landing on the end can kill the node.
void TweenManager::Goto(TweenNode& node, double time, bool andPlay) {
    if (node.killed) {
        return;
    }
    ++node.stamp;
    node.playing = andPlay;
    const double target = node.delay + std::clamp(time, 0.0, node.LoopedDuration());
    if (Advance(node, target)) {
        FinishTopLevel(node);
    }
}

void TweenManager::Restart(TweenNode& node, bool includeDelay) {
    if (node.killed) {
        return;
    }
    ++node.stamp;
    // Puts the start values back first. A false result means a callback killed or moved the node,
    // and that must not be overwritten.
    if (node.started && !Advance(node, 0.0)) {
        return;
    }
    for (SequenceItem& item : node.items) {
        item.fired = false;
    }
    node.complete = false;
    node.elapsed = includeDelay ? 0.0 : node.delay;
    node.playing = true;
}

// The elapsed test also rules out a sequence still waiting in its delay.
bool TweenManager::CanEditSequence(const TweenNode& sequence) {
    return sequence.kind == TweenKind::Sequence && !sequence.killed && !sequence.started &&
           sequence.elapsed == 0.0 && !sequence.parent;
}

namespace {
void InsertItem(TweenNode& sequence, SequenceItem item) {
    // The upper bound puts an item behind others of the same time, so items at equal times run in
    // the order they were added.
    auto pos = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.at,
                                [](float at, const SequenceItem& other) { return at < other.at; });
    sequence.items.insert(pos, std::move(item));
}
} // namespace

bool TweenManager::AddToSequence(TweenNode& sequence, TweenNode& child, float at) {
    if (!CanEditSequence(sequence)) {
        Log::Warning("Sequence: only a sequence that has not started and is not nested can be added to");
        return false;
    }
    if (&child == &sequence || child.parent || child.killed || child.started || child.elapsed > 0.0) {
        Log::Warning("Sequence: only a new tween that is in no other sequence can be added");
        return false;
    }
    if (child.Infinite()) {
        Log::Warning("Sequence: endless loops inside a sequence run once");
        child.loops = 1;
    }
    if (child.activeIndex >= 0) {
        // The slot is emptied rather than erased, since a pass over active_ may be running and
        // other nodes know their index.
        active_[static_cast<size_t>(child.activeIndex)] = nullptr;
        child.activeIndex = -1;
        dirty_ = true;
    }
    child.parent = &sequence;
    at = std::max(0.0f, at);
    InsertItem(sequence, SequenceItem{&child, at, nullptr, false});
    // The timeline grows only when the child reaches past its end: duration 1.0 with a child of
    // span 0.5 at 0.8 becomes 1.3.
    sequence.duration = std::max(sequence.duration, at + child.TimelineSpan());
    sequence.lastInsert = at;
    return true;
}

void TweenManager::AddCallback(TweenNode& sequence, float at, std::function<void()> fn) {
    if (!CanEditSequence(sequence)) {
        Log::Warning("Sequence: only a sequence that has not started and is not nested can be added to");
        return;
    }
    at = std::max(0.0f, at);
    InsertItem(sequence, SequenceItem{nullptr, at, std::move(fn), false});
    // A callback behind the last tween lengthens the timeline, or it would never be reached.
    // Unlike a child, it leaves lastInsert alone.
    sequence.duration = std::max(sequence.duration, at);
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) {
        return 0;
    }
    int killed = 0;
    // Callbacks may add tweens during the loop; the fixed count spares those, and indexing
    // survives a growing vector.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = active_[i];
        // Comparing addresses is not enough, as a new object can sit where a dead target was.
        if (node && !node->killed && node->target == target && node->TargetAlive()) {
            Kill(*node, complete);
            ++killed;
        }
    }
    return killed;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) {
        return false;
    }
    for (const TweenNode* node : active_) {
        if (node && !node->killed && !node->complete && node->target == target && node->TargetAlive()) {
            return true;
        }
    }
    return false;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        if (TweenNode* node = active_[i]; node && !node->killed) {
            Kill(*node, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(active_.begin(), active_.end(),
                                          [](const TweenNode* n) { return n && !n->killed; }));
}

int TweenManager::PlayingCount() const {
    return static_cast<int>(std::count_if(active_.begin(), active_.end(), [](const TweenNode* n) {
        return n && !n->killed && n->playing && !n->complete;
    }));
}

// Returns a node and its children to free_. Nested nodes have no slot in active_, so they get
// there only through their parent. Callbacks are dropped now, so that what they captured does not
// live on until the node is reused.
void TweenManager::Release(TweenNode& node) {
    for (SequenceItem& item : node.items) {
        if (item.node) {
            Release(*item.node);
        }
    }
    node.items.clear();
    node.driver.reset();
    node.curve.reset();
    node.targetLife.reset();
    node.completion.reset();
    node.onStart = nullptr;
    node.onUpdate = nullptr;
    node.onStepComplete = nullptr;
    node.onComplete = nullptr;
    node.onKill = nullptr;
    node.parent = nullptr;
    node.activeIndex = -1;
    free_.push_back(&node);
}

// Closes the gaps in active_ while keeping the order, and so the order in which tweens write. It
// must not run during a pass of Update.
void TweenManager::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenNode* node = active_[i];
        if (!node) {
            continue;
        }
        if (node->killed) {
            Release(*node);
            continue;
        }
        node->activeIndex = static_cast<int>(kept);
        active_[kept++] = node;
    }
    active_.resize(kept);
    dirty_ = false;
}

} // namespace engine
