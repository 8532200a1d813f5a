/*
 * Checks that a sequence places tweens, gaps and callbacks on one timeline and then plays, loops,
 * pauses, completes and kills them as a unit. Tests build the sequence and then step the fixture's
 * clock in 1/8 s frames, so a value follows from the frame number: frame 3 is 0.375 s. Callbacks
 * write to a trace or counter among the test's locals. These are captured by reference, so such a
 * sequence has to be finished or killed before they go out of scope.
 */
#include <string>
#include <vector>

#include "TweenTestWorld.h"

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;

namespace {

TEST_F(TweenTest, SequencePlacesAppendJoinInsertIntervalAndCallbacks) {
    engine::Transform* a = MakeObject("a");
    engine::Transform* b = MakeObject("b");
    engine::Transform* c = MakeObject("c");
    std::vector<std::string> trace;
    // The returned callback holds its own copy of the label, because the parameter is gone by the
    // time a frame fires it; the trace is shared so that the order across callbacks shows.
    auto note = [&](std::string what) { return [&trace, what] { trace.push_back(what); }; };

    Sequence s = Sequence::Create();
    // Append starts at the current end and Join at the start of the tween just appended, so the
    // first two cover 0 to 0.5 s. The interval moves the end to 0.75 s, the return runs from there
    // to 1.25 s, and Insert puts the upward move at 0.25 to 0.75 s without lengthening the whole.
    s.Append(Tween::MoveX(a, 4.0f, 0.5f).SetEase(Ease::Linear).OnStart(note("out start")).OnComplete(note("out done")))
        .Join(Tween::Scale(b, 3.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .Append(Tween::MoveX(a, 0.0f, 0.5f).SetEase(Ease::Linear).OnStart(note("back start")).OnComplete(note("back done")))
        .Insert(0.25f, Tween::MoveY(c, 2.0f, 0.5f).SetEase(Ease::Linear).OnStart(note("up start")).OnComplete(note("up done")))
        .AppendCallback(note("at end"))
        .InsertCallback(0.5f, note("at half"))
        .OnStart(note("sequence start"))
        .OnComplete(note("sequence done"))
        .OnKill(note("sequence kill"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    struct Expect {
        int frame;
        float ax, bScale, cy;
    };
    // Frame 3 is 0.375 s: x is 4 * 0.75 = 3, the scale is 1 + 2 * 0.75 = 2.5, and the upward move
    // is 0.125 s in, so y is 2 * 0.25 = 0.5.
    const std::vector<Expect> expectations = {
        {1, 1.0f, 1.5f, 0.0f}, {2, 2.0f, 2.0f, 0.0f}, {3, 3.0f, 2.5f, 0.5f}, {4, 4.0f, 3.0f, 1.0f},
        {6, 4.0f, 3.0f, 2.0f}, {8, 2.0f, 3.0f, 2.0f}, {10, 0.0f, 3.0f, 2.0f},
    };
    int frame = 0;
    for (const Expect& e : expectations) {
        Frames(e.frame - frame);
        frame = e.frame;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(a->position().x, e.ax, 1e-4f);
        EXPECT_NEAR(b->localScale().x, e.bScale, 1e-4f);
        EXPECT_NEAR(c->position().y, e.cy, 1e-4f);
    }
    // The order also settles ties: at 0.5 s the finished tween reports before the inserted
    // callback, and at 0.75 s the upward move reports its end before the return reports its start.
    EXPECT_EQ(trace, (std::vector<std::string>{"sequence start", "out start", "up start", "out done", "at half",
                                               "up done", "back start", "back done", "at end", "sequence done",
                                               "sequence kill"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceLoopsReplayTheirTimeline) {
    struct Case {
        LoopType type;
        std::vector<float> xPerFrame;
        int callbacks;
    };
    // With 4 units in 0.5 s, a frame moves x by 1. Frame 4 falls on the loop boundary, where
    // Restart already shows 0 and Yoyo shows the turning point 4.
    const std::vector<Case> cases = {
        {LoopType::Restart, {1, 2, 3, 0, 1, 2, 3, 4}, 2},
        // Backwards the tweens unwind; callbacks fire on the way forward only.
        {LoopType::Yoyo, {1, 2, 3, 4, 3, 2, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::Transform* t = MakeObject();
        int callbacks = 0;
        int steps = 0;
        Sequence::Create()
            .Append(Tween::MoveX(t, 4.0f, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; });
        for (size_t i = 0; i < c.xPerFrame.size(); ++i) {
            Frames(1);
            EXPECT_NEAR(t->position().x, c.xPerFrame[i], 1e-4f) << "frame " << i + 1;
        }
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(Tweens().ActiveCount(), 0);
    }
}

class Mover : public engine::Behaviour {
public:
    std::vector<std::string> trace;
    engine::Routine MoveThenAct(engine::Transform* head) {
        // Body and head turn together; the routine goes on when both are done.
        Sequence s = Sequence::Create();
        s.Append(Tween::Move(transform(), {3, 0, 0}, 0.5f))
            .Join(Tween::LocalRotate(head, {0, 0, 0}, 0.5f))
            .Join(Tween::Rotate(transform(), {0, 90, 0}, 0.5f));
        trace.push_back("moving");
        co_await s.AsyncWaitForCompletion();
        // Adding 0.5 before the cast rounds to the nearest whole number, so a position of 2.9999
        // still prints as 3.
        trace.push_back("arrived at " + std::to_string(static_cast<int>(transform()->position().x + 0.5f)) + " on frame " +
                        std::to_string(engine::Time::frameCount));
    }
};

TEST_F(TweenTest, SequenceCompletionIsAwaitedFromARoutine) {
    auto* player = world.CreateGameObject("player")->AddComponent<Mover>();
    engine::Transform* head = world.CreateGameObject("head", player->transform())->transform();
    // The head starts tilted so that its tween has something to undo. As a child it is carried
    // round by the body, but its local angles are its own.
    head->SetLocalEulerAngles({0, 0, 20});
    player->StartCoroutine(player->MoveThenAct(head));
    Frames(5);
    EXPECT_EQ(player->trace, (std::vector<std::string>{"moving", "arrived at 3 on frame 5"}));
    ExpectVec3(player->transform()->forward(), {1, 0, 0});
    ExpectVec3(head->localEulerAngles(), {0, 0, 0}, 1e-3f);
}

TEST_F(TweenTest, SequenceRefusesLateAdditionsAndDrivesItsTweens) {
    engine::LogCapture log;
    engine::Transform* t = MakeObject();
    Tween running = Tween::MoveX(t, 1.0f, 1.0f);
    Frames(1);
    Sequence s = Sequence::Create();
    Tween nested = Tween::MoveY(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    // The first append is refused because that tween has already played a frame; the second is
    // accepted and starts at 0. A refused tween takes up no time, so the duration is 1 and not 2.
    s.Append(running).Append(nested);
    EXPECT_TRUE(log.Contains("Sequence: only a new tween that is in no other sequence can be added"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Sequence other = Sequence::Create();
    other.Append(nested);
    EXPECT_EQ(log.Count("in no other sequence"), 2);

    Frames(1);
    s.AppendInterval(1.0f).AppendCallback([] {});
    EXPECT_TRUE(log.Contains("Sequence: only a sequence that has not started and is not nested can be added to"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

    nested.Pause();
    EXPECT_TRUE(log.Contains("Tween: a tween inside a sequence is played by its sequence"));
    EXPECT_TRUE(nested.IsPlaying());
    s.Pause();
    Frames(2);
    // The sequence has played one frame, 0.125 s of a 1 s move. Pausing the nested tween changed
    // nothing; pausing the sequence held it through the last two frames.
    EXPECT_FLOAT_EQ(t->position().y, 0.125f);
    s.Play();
    s.Complete();
    EXPECT_FLOAT_EQ(t->position().y, 1.0f);
    EXPECT_FALSE(nested.IsActive());
}

TEST_F(TweenTest, NestedSequencesAndTargetedSequences) {
    engine::Transform* t = MakeObject();
    engine::GameObject* owner = world.CreateGameObject("screen");
    int ends = 0;
    Sequence inner = Sequence::Create();
    inner.Append(Tween::MoveX(t, 2.0f, 0.25f).SetEase(Ease::Linear)).Append(Tween::MoveX(t, 4.0f, 0.25f).SetEase(Ease::Linear));
    Sequence outer = Sequence::Create();
    outer.AppendInterval(0.25f).Append(inner).AppendCallback([&] { ++ends; }).SetTarget(owner);
    EXPECT_FLOAT_EQ(outer.Duration(), 0.75f);
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
    Frames(1);
    // 0.375 s outside is 0.125 s inside, after the 0.25 s interval: half of the first inner move,
    // so x is 1.
    EXPECT_FLOAT_EQ(t->position().x, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(owner));
    EXPECT_FALSE(Tween::IsTweening(t)); // nested tweens go with their sequence

    // The sequence's target goes (at the end of this frame): the sequence stops where it is then.
    world.Destroy(owner);
    Frames(3);
    // The frame that removes the owner still plays, up to 0.5 s, which takes x to 2; the callback
    // at 0.75 s is never reached.
    EXPECT_FLOAT_EQ(t->position().x, 2.0f);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(Tweens().ActiveCount(), 0);

    // A tween with loops takes all of them on the timeline; a kept sequence can be played again.
    engine::Transform* u = MakeObject();
    int laps = 0;
    Sequence kept = Sequence::Create();
    kept.Append(Tween::MoveX(u, 4.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo))
        .Append(Tween::MoveY(u, 1.0f, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++laps; })
        .SetAutoKill(false);
    EXPECT_FLOAT_EQ(kept.Duration(), 0.75f);
    Frames(3);
    // 0.375 s is halfway through the second yoyo loop, on the way back from 4 to 0.
    ExpectVec3(u->position(), {2, 0, 0});
    Frames(3);
    ExpectVec3(u->position(), {0, 1, 0});
    EXPECT_EQ(laps, 1);
    EXPECT_TRUE(kept.IsComplete());
    kept.Restart();
    ExpectVec3(u->position(), {0, 0, 0});
    Frames(2);
    ExpectVec3(u->position(), {4, 0, 0});
    Frames(4);
    EXPECT_EQ(laps, 2);
    // With auto-kill off the finished sequence stays active, so it is ended by hand before the
    // count of active tweens is checked.
    kept.Kill();

    // A sequence of callbacks only ends on its first frame.
    int calls = 0;
    Sequence::Create().AppendCallback([&] { ++calls; }).AppendCallback([&] { ++calls; });
    Frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

} // namespace
