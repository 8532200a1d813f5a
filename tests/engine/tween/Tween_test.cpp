/*
 * Follows single tweens through their life: creation, delay, loops, pausing, seeking, completion,
 * killing and the loss of their target or world. A test creates tweens, steps the clock in 1/8 s
 * frames and compares values and callback counts; dropping the returned handle does not stop a
 * tween. A tween that completes is also killed unless auto-kill is off. A handle to a dead tween
 * can still be called, but reports inactive.
 */
#include <string>
#include <vector>

#include "TweenTestWorld.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;

namespace {

TEST_F(TweenTest, MovesOnTheFrameClockWithEaseAndDelay) {
    engine::Transform* linear = MakeObject();
    engine::Transform* eased = MakeObject();
    engine::Transform* delayed = MakeObject();
    int completed = 0;
    Tween a = Tween::Move(linear, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Tween::Move(eased, {8, 0, 0}, 1.0f).SetEase(Ease::OutQuad);
    Tween::LocalMove(delayed, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);

    Frames(2); // 0.25 s
    ExpectVec3(linear->position(), {2, 0, 0});
    // Out-quad progress is 1 - (1 - t)^2; at t = 0.25 that is 0.4375, or 3.5 of the 8 units.
    ExpectVec3(eased->position(), {8 * (1 - 0.75f * 0.75f), 0, 0});
    ExpectVec3(delayed->position(), {0, 0, 0});

    // The delayed tween reads its start only when it starts: a move made during the delay counts.
    delayed->SetLocalPosition({4, 0, 0});
    Frames(2); // 0.5 s: the delay is over, nothing played yet
    ExpectVec3(linear->position(), {4, 0, 0});
    ExpectVec3(eased->position(), {6, 0, 0});
    ExpectVec3(delayed->position(), {4, 0, 0});
    Frames(2); // 0.75 s
    // A quarter of the way from 4 to 8. Had the start been read at creation, x would be 2 here.
    ExpectVec3(delayed->position(), {5, 0, 0});

    Frames(1); // 0.875 s
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(a.IsPlaying());
    Frames(1); // 1 s: exactly at the end
    ExpectVec3(linear->position(), {8, 0, 0});
    ExpectVec3(eased->position(), {8, 0, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.IsActive()); // auto-killed
    Frames(4);
    ExpectVec3(delayed->position(), {8, 0, 0});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> xPerFrame; // after each 1/8 s frame, a loop lasting 0.5 s over 0..4
    };
    // Incremental starts its second loop where the first ended, so it runs on from 4 to 8. An even
    // number of Yoyo loops ends at 0, an odd one at 4. The extra last entry checks that the value
    // rests after the end.
    const std::vector<Case> cases = {
        // A loop boundary shows the start of the next loop.
        {LoopType::Restart, 2, {1, 2, 3, 0, 1, 2, 3, 4, 4}},
        {LoopType::Yoyo, 2, {1, 2, 3, 4, 3, 2, 1, 0, 0}},
        {LoopType::Yoyo, 3, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4}},
        {LoopType::Incremental, 2, {1, 2, 3, 4, 5, 6, 7, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        engine::Transform* t = MakeObject();
        int steps = 0;
        int completes = 0;
        Tween::LocalMoveX(t, 4.0f, 0.5f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.xPerFrame.size(); ++i) {
            Frames(1);
            seen.push_back(t->localPosition().x);
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i], c.xPerFrame[i], 1e-4f) << "frame " << i + 1;
        }
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilled) {
    engine::Transform* t = MakeObject();
    int steps = 0;
    int kills = 0;
    Tween tw = Tween::Scale(t, 2.0f, 0.25f)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1, LoopType::Yoyo)
                   .OnStepComplete([&] { ++steps; })
                   .OnKill([&] { ++kills; });
    Frames(42); // 5.25 s: 21 swings, the last one out
    EXPECT_EQ(steps, 21);
    ExpectVec3(t->localScale(), glm::vec3(2.0f));
    EXPECT_TRUE(Tween::IsTweening(t));
    tw.Kill();
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(Tween::IsTweening(t));
    // One frame past the kill shows that nothing writes the scale any more; still playing, it
    // would be back at 1.5.
    Frames(1);
    ExpectVec3(t->localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutBeingTouched) {
    engine::Transform* moving = MakeObject("moving");
    engine::Transform* child = world.CreateGameObject("child", moving)->transform();
    int setterCalls = 0;
    int callbacks = 0;
    float value = 0.0f;
    engine::Component* owner = child;
    // Both callbacks raise the shared counter, so the final count of 1, which belongs to the
    // sequence, shows that losing its target ends a tween without calling either.
    Tween move = Tween::Move(moving, {10, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Tween::To<float>(owner, [&] { return value; }, [&](float v) {
        value = v;
        ++setterCalls;
    }, 1.0f, 1.0f);
    Tween nested = Tween::LocalMove(child, {0, 5, 0}, 1.0f);
    engine::Sequence::Create().Append(nested).AppendCallback([&] { ++callbacks; });
    Frames(2);
    const int callsBefore = setterCalls;
    EXPECT_GT(callsBefore, 0);

    world.Destroy(moving->gameObject()); // the child goes with it
    Frames(1);                           // the objects are gone at the end of this frame
    // Counted after this frame because the setter may still be called during it, before the
    // objects go.
    const int callsAtDestroy = setterCalls;
    Frames(20);
    EXPECT_EQ(setterCalls, callsAtDestroy);
    EXPECT_EQ(callbacks, 1); // only the sequence's own callback: it has no target and plays on
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0);

    // Everything on a dead handle is harmless.
    move.SetEase(Ease::InBack).SetDelay(1).OnComplete([&] { ++callbacks; });
    move.Pause();
    move.Kill(true);
    move.Goto(0.5f);
    move.Restart();
    // Waiting on a dead tween counts as already done, so a routine would not hang on it.
    EXPECT_TRUE(move.AsyncWaitForCompletion().IsCompleted());
    EXPECT_FALSE(Tween::IsTweening(moving));
}

TEST_F(TweenTest, KillByTargetOptionallyCompleting) {
    engine::Transform* a = MakeObject("a");
    engine::Transform* b = MakeObject("b");
    std::vector<std::string> trace;
    Tween::Move(a, {4, 0, 0}, 1.0f).OnComplete([&] { trace.push_back("move complete"); }).OnKill([&] {
        trace.push_back("move kill");
    });
    Tween::Scale(a, 3.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnKill([&] { trace.push_back("scale kill"); });
    Tween onB = Tween::Move(b, {4, 0, 0}, 1.0f);
    Frames(2);
    EXPECT_TRUE(Tween::IsTweening(a));

    // The result is the number of tweens killed. The move completes before its kill callback runs,
    // and the tweens are taken in order of creation. The endless scale has no last loop, so it
    // finishes the current one.
    EXPECT_EQ(Tween::KillTweensOf(a, true), 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"move complete", "move kill", "scale kill"}));
    ExpectVec3(a->position(), {4, 0, 0});
    ExpectVec3(a->localScale(), glm::vec3(3.0f)); // the loop under way ran to its end
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(b));

    // Without completing, the values stay where they are.
    const glm::vec3 before = b->position();
    EXPECT_EQ(Tween::KillTweensOf(b), 1);
    Frames(2);
    ExpectVec3(b->position(), before);
    EXPECT_FALSE(onB.IsActive());
    EXPECT_EQ(Tween::KillTweensOf(b), 0);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTimeIsStopped) {
    engine::Transform* scaled = MakeObject();
    engine::Transform* unscaled = MakeObject();
    Tween::MoveX(scaled, 1.0f, 0.5f).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, so two frames advance it by 0.25 s even at
    // a time scale of 0.
    Tween::MoveX(unscaled, 1.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    engine::Time::timeScale = 0.0f;
    Frames(2);
    EXPECT_FLOAT_EQ(scaled->position().x, 0.0f);
    EXPECT_FLOAT_EQ(unscaled->position().x, 0.5f);
    engine::Time::timeScale = 0.5f;
    Frames(2); // scaled: 2 x 1/16 s
    EXPECT_FLOAT_EQ(scaled->position().x, 0.25f);
    EXPECT_FLOAT_EQ(unscaled->position().x, 1.0f);
}

TEST_F(TweenTest, PauseGotoRestartCompleteAndSpeed) {
    engine::Transform* t = MakeObject();
    int starts = 0;
    int completes = 0;
    Tween tw = Tween::MoveX(t, 8.0f, 1.0f)
                   .SetEase(Ease::Linear)
                   .SetAutoKill(false)
                   .OnStart([&] { ++starts; })
                   .OnComplete([&] { ++completes; });
    Frames(2);
    tw.Pause();
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 2.0f);
    EXPECT_FALSE(tw.IsPlaying());
    tw.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(t->position().x, 3.0f);

    tw.Goto(0.75f); // pauses there
    EXPECT_FLOAT_EQ(t->position().x, 6.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t->position().x, 6.0f);
    // The second argument makes it play on from there: at double speed the next frame covers 0.25
    // s and takes x from 2 to 4.
    tw.Goto(0.25f, true);
    EXPECT_FLOAT_EQ(t->position().x, 2.0f);
    tw.SetTimeScale(2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(t->position().x, 4.0f);

    tw.Complete();
    EXPECT_FLOAT_EQ(t->position().x, 8.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(tw.IsActive()); // auto-kill is off
    EXPECT_TRUE(tw.IsComplete());
    // A completed tween that is kept alive no longer counts as tweening its target.
    EXPECT_FALSE(Tween::IsTweening(t));

    tw.Restart();
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
    tw.SetTimeScale(1.0f);
    Frames(8);
    EXPECT_FLOAT_EQ(t->position().x, 8.0f);
    EXPECT_EQ(completes, 2);
    // OnStart fires on the first run only, while OnComplete fires again after a restart.
    EXPECT_EQ(starts, 1);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    engine::Transform* t = MakeObject();
    std::vector<std::string> trace;
    // Declared before it is assigned so that the update callback can capture the handle by
    // reference; by the first frame it holds the tween.
    Tween self;
    self = Tween::MoveX(t, 4.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        trace.push_back("update");
        if (t->position().x >= 1.0f) {
            self.Kill();
        }
    }).OnKill([&] { trace.push_back("kill"); });
    Frames(4);
    // x is 0.5 after frame 1 and 1 after frame 2, where the callback kills the tween. The update
    // already sees the new position, and frames 3 and 4 add nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "update", "kill"}));
    EXPECT_FLOAT_EQ(t->position().x, 1.0f);

    // A chain: each end starts the next swing, as a pulsing object does.
    bool up = true;
    int swings = 0;
    // The function refers to itself by reference, so it must outlive the tweens that call it.
    std::function<void()> next = [&] {
        ++swings;
        up = !up;
        Tween::Scale(t, up ? 2.0f : 1.0f, 0.25f).OnComplete(next);
    };
    Tween::Scale(t, 2.0f, 0.25f).OnComplete(next);
    Frames(8);
    EXPECT_EQ(swings, 4);
    // A swing takes two frames, so the four ends fall on frames 2, 4, 6 and 8. The last end has
    // started a fifth tween, which has to be killed for the playing count to reach 0.
    Tween::KillTweensOf(t);
    EXPECT_EQ(Tweens().PlayingCount(), 0);
}

class Waiter : public engine::Behaviour {
public:
    engine::Tween tween;
    int64_t resumedOnFrame = -1;
    engine::Routine Wait() {
        co_await tween.AsyncWaitForCompletion();
        resumedOnFrame = engine::Time::frameCount;
    }
};

TEST_F(TweenTest, CompletionIsAwaitedFromARoutineEvenWhenKilled) {
    auto* completing = world.CreateGameObject("a")->AddComponent<Waiter>();
    auto* killed = world.CreateGameObject("b")->AddComponent<Waiter>();
    // The handles are stored before the routines start, since Wait takes its tween from the field.
    completing->tween = Tween::MoveX(completing->transform(), 1.0f, 0.5f);
    killed->tween = Tween::MoveX(killed->transform(), 1.0f, 5.0f);
    completing->StartCoroutine(completing->Wait());
    killed->StartCoroutine(killed->Wait());
    Frames(4); // completes on frame 4; routines resume before tweens step, so on frame 5
    EXPECT_EQ(completing->resumedOnFrame, -1);
    // Left alone this tween would need 40 frames, so resuming on frame 5 can come from the kill
    // alone.
    killed->tween.Kill();
    Frames(1);
    EXPECT_EQ(completing->resumedOnFrame, 5);
    EXPECT_EQ(killed->resumedOnFrame, 5);
}

TEST_F(TweenTest, BadRequestsLogAndGiveDeadHandles) {
    engine::LogCapture log;
    EXPECT_FALSE(Tween::Move(nullptr, {1, 1, 1}, 1.0f).IsActive());
    // The object is live, which leaves the empty waypoint list as the one reason to refuse.
    EXPECT_FALSE(Tween::Path(MakeObject(), {}, 1.0f).IsActive());
    EXPECT_FALSE(Tween::To<float>(nullptr, nullptr, 1.0f, 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("Tween: Move needs a live transform"));
    EXPECT_TRUE(log.Contains("Tween: Path needs at least one waypoint"));
    EXPECT_TRUE(log.Contains("Tween: To needs a getter and a setter"));
}

// A plain TEST because it has to destroy its world part-way, while a fixture's world lives until
// the test ends. The handle sits outside the inner scope so that it is still there to be called
// afterwards.
TEST(TweenWithoutWorld, HandlesOutliveTheirWorld) {
    Tween tw;
    {
        engine::World world;
        tw = Tween::Scale(world.CreateGameObject("x")->transform(), 2.0f, 1.0f);
        EXPECT_TRUE(tw.IsActive());
    }
    EXPECT_FALSE(tw.IsActive());
    tw.Kill();
    tw.SetLoops(3);
}

} // namespace
