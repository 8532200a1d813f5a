#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// The world's tweens: owns every tween and sequence and steps the running ones once per frame in
// the Update phase (after behaviours and routines), each on scaled or unscaled time. Game code
// uses it through `Tween` and `Sequence`; tests and tools may read the counts.
class TweenManager : public WorldService {
public:
    TweenManager();
    ~TweenManager() override;

    // The current world's manager, hooked into its frame loop on first use; null without a world.
    static TweenManager* Current();

    // One frame of tweening; the frame hook calls this with the frame's times.
    void Update(float scaledDelta, float unscaledDelta);

    // Live tweens and sequences at the top level (not nested in a sequence), finished ones kept
    // alive by SetAutoKill(false) included.
    int ActiveCount() const;
    // Top-level tweens that are playing and not finished.
    int PlayingCount() const;

    // Kills the top-level tweens whose target is this object (completing them first when asked);
    // returns how many.
    int KillTarget(const Object* target, bool complete);
    // True while a live, unfinished top-level tween has this target (paused ones count).
    bool IsTweening(const Object* target) const;
    int KillAll(bool complete);

    // Used by the tween handles.
    detail::TweenNode* CreateNode(detail::TweenKind kind);
    const std::shared_ptr<detail::LifeToken>& Life() const { return life_; }
    void Kill(detail::TweenNode& node, bool complete);
    void Complete(detail::TweenNode& node);
    void Goto(detail::TweenNode& node, double time, bool andPlay);
    void Restart(detail::TweenNode& node, bool includeDelay);
    // Moves a new top-level tween into a sequence's timeline at the given time.
    bool AddToSequence(detail::TweenNode& sequence, detail::TweenNode& child, float at);
    void AddCallback(detail::TweenNode& sequence, float at, std::function<void()> fn);
    static bool CanEditSequence(const detail::TweenNode& sequence);

private:
    // Moves a node to a time on its own timeline (delay included), firing what is passed on the
    // way forward. Returns false when a callback killed or moved the node meanwhile.
    bool Advance(detail::TweenNode& node, double time);
    void Render(detail::TweenNode& node, int64_t cycle, double fraction);
    void LayOut(detail::TweenNode& sequence, float position);
    void BeginCycle(detail::TweenNode& sequence, int64_t cycle);
    void FinishTopLevel(detail::TweenNode& node);
    void KillNow(detail::TweenNode& node, bool silent);
    void MarkKilled(detail::TweenNode& node);
    void Release(detail::TweenNode& node);
    void Compact();

    std::shared_ptr<detail::LifeToken> life_;
    std::vector<std::unique_ptr<detail::TweenNode>> nodes_;
    std::vector<detail::TweenNode*> free_;
    std::vector<detail::TweenNode*> active_;
    bool dirty_ = false;
    bool updating_ = false;
    int hookId_ = 0;
};

} // namespace engine
