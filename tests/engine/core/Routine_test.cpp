/*
 * Runs coroutines and tasks on a stepped World and checks the frame on which each wait resumes.
 * Routines start through a Host behaviour and stop with it, while tasks may finish on a worker and
 * hand their continuation back to the main thread. Progress is read from a trace of strings or
 * from an out variable. The coroutines hold references to these, so the variables must outlive
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Initialised from world, so it has to stay declared after it.
    Host* host = world.CreateGameObject("host")->AddComponent<Host>();
    std::vector<std::string> trace;
};

// The part before the switch runs inside StartCoroutine; the last entry records the frame count at
// which the chosen wait let go.
Routine Waiter(std::vector<std::string>& trace, int which) {
    trace.push_back("begin");
    switch (which) {
    case 0: co_await NextFrame(); break;
    case 1: co_await WaitFrames(3); break;
    case 2: co_await WaitForSeconds(0.1); break;
    case 3: co_await WaitForSecondsRealtime(0.1); break;
    case 4: co_await WaitForEndOfFrame(); break;
    }
    trace.push_back("end@" + std::to_string(Time::frameCount));
}

TEST_F(RoutineTest, EachWaitResumesOnTheExpectedFrame) {
    struct Case {
        int which;
        // Slows only the scaled wait. At 0.5 a frame of 0.02 s counts as 0.01 s, so
        // WaitForSeconds(0.1) ends on frame 10 instead of 5, while the realtime wait still ends on
        // frame 5.
        float timeScale;
        std::string resumedAt;
    };
    // Frames are 0.02 s; the routine starts before frame 1.
    const std::vector<Case> cases{
        {0, 1.0f, "end@1"}, {1, 1.0f, "end@3"}, {2, 1.0f, "end@5"}, {2, 0.5f, "end@10"},
        {3, 0.5f, "end@5"}, {4, 1.0f, "end@0"},
    };
    for (const Case& c : cases) {
        // The frame count starts again with each world, which is why every case can expect low
        // numbers.
        World w;
        auto* h = w.CreateGameObject("h")->AddComponent<Host>();
        Time::timeScale = c.timeScale;
        std::vector<std::string> t;
        h->StartCoroutine(Waiter(t, c.which));
        if (c.which == 4) {
            // End of frame resumes within the frame the wait began in.
            EXPECT_EQ(t.size(), 1u);
        }
        // The limit of 20 frames turns a wait that does not resume into a failed check instead of
        // an endless loop.
        for (int i = 0; i < 20 && t.size() < 2; ++i) {
            w.Step(0.02f);
        }
        ASSERT_EQ(t.size(), 2u) << "wait " << c.which;
        if (c.which != 4) {
            EXPECT_EQ(t[1], c.resumedAt) << "wait " << c.which;
        } else {
            EXPECT_EQ(t[1], "end@1");
        }
    }
}

Routine Child(std::vector<std::string>& trace) {
    trace.push_back("child");
    co_await WaitFrames(2);
    trace.push_back("child done");
}

Routine Parent(std::vector<std::string>& trace) {
    trace.push_back("parent");
    co_await Child(trace);
    trace.push_back("parent after @" + std::to_string(Time::frameCount));
    // The trace stays far below 100 entries in these tests, so a parent that gets here keeps
    // running until something stops it.
    co_await WaitUntil([&trace] { return trace.size() > 100; });
    trace.push_back("never");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndAndRoutinesStopWithTheirOwner) {
    auto handle = host->StartCoroutine(Parent(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"parent", "child"}));
    world.StepFrames(3, 0.02f);
    // The child's two-frame wait ends on frame 2 and the parent goes on in that same frame.
    EXPECT_EQ(trace.back(), "parent after @2");
    EXPECT_TRUE(world.Routines().IsRunning(handle));
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(world.Routines().IsRunning(handle));
    host->gameObject()->SetActive(true);
    host->StartCoroutine(Parent(trace));
    Destroy(host->gameObject());
    // Destruction is deferred to the end of the frame, so a step is needed before the routine
    // count is checked.
    world.Step(0.02f);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopOneLeavesTheOthers) {
    auto a = host->StartCoroutine(Parent(trace));
    auto b = host->StartCoroutine(Parent(trace));
    host->StopCoroutine(a);
    EXPECT_FALSE(world.Routines().IsRunning(a));
    EXPECT_TRUE(world.Routines().IsRunning(b));
    host->StopAllCoroutines();
    EXPECT_EQ(world.Routines().Count(), 0u);
}

Routine AwaitTask(Task<int> task, int& out) {
    out = co_await task;
}

TEST_F(RoutineTest, AwaitedWorkerTaskContinuesOnTheMainThread) {
    std::atomic<bool> release{false};
    const auto mainThread = std::this_thread::get_id();
    // A default id stands for no thread, so the comparison at the end can pass only if the
    // continuation ran.
    std::thread::id continuationThread;
    Task<int> task = Task<int>::Run([&] {
        // Holds the worker until the test lets it go, so the three frames below are certain to
        // find the task unfinished.
        while (!release) {
            std::this_thread::yield();
        }
        return 42;
    });
    task.ContinueWith([&](const Task<int>&) { continuationThread = std::this_thread::get_id(); });
    int out = 0;
    host->StartCoroutine(AwaitTask(task, out));
    world.StepFrames(3, 0.02f);
    EXPECT_EQ(out, 0);
    release = true;
    // Wait for the worker's post (thread hand-over, not a timed wait), then one frame drains it.
    while (world.MainThread()->Pending() == 0) {
        std::this_thread::yield();
    }
    EXPECT_EQ(out, 0); // nothing runs off the main thread
    world.Step(0.02f);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(continuationThread, mainThread);
}

Task<int> AddLater(int a) {
    co_await Delay(0.5);
    co_return a + 1;
}

TEST_F(RoutineTest, TaskCoroutineAwaitsDelayInRealSeconds) {
    Time::timeScale = 0.0f; // real time still passes
    Task<int> t = AddLater(1);
    // The delay counts the seconds given to the steps and not the clock on the wall: 20 frames
    // make 0.4 s, and 6 more make 0.52 s, past the 0.5 s delay.
    world.StepFrames(20, 0.02f);
    EXPECT_FALSE(t.IsCompleted());
    world.StepFrames(6, 0.02f);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 2);
}

} // namespace
