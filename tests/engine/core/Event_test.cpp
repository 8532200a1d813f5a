/*
 * Subscribes member functions and lambdas to Event, raises it, and compares the order of the calls
 * through a shared trace of strings. The second test changes the subscriber list from inside a
 * handler and raises twice to see when each change takes effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;

namespace {

struct Listener {
    std::vector<std::string>* trace;
    std::string id;
    void OnValue(int v) { trace->push_back(id + std::to_string(v)); }
};

struct Announcer {
    // One event for the whole program, unlike OnInstance.
    static inline Event<int> OnStatic;
    Event<int> OnInstance;
};

TEST(EventTest, RaisesInSubscriptionOrderAndRemovesByIdentity) {
    std::vector<std::string> trace;
    Listener a{&trace, "a"};
    Listener b{&trace, "b"};
    Announcer announcer;
    announcer.OnInstance.Add(&a, &Listener::OnValue);
    auto token = announcer.OnInstance.Add([&](int v) { trace.push_back("fn" + std::to_string(v)); });
    announcer.OnInstance.Add(&b, &Listener::OnValue);
    announcer.OnInstance.Raise(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "fn1", "b1"}));

    trace.clear();
    announcer.OnInstance.Remove(&a, &Listener::OnValue);
    announcer.OnInstance.Remove(token);
    announcer.OnInstance.Remove(&a, &Listener::OnValue); // not subscribed any more: harmless
    announcer.OnInstance(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"b2"}));

    Event<int> empty;
    empty.Raise(3); // nothing subscribed
    Announcer::OnStatic.Add(&a, &Listener::OnValue);
    Announcer::OnStatic.Raise(4);
    // The listener is a local and the static event outlives it, so it must be unsubscribed before
    // the test ends.
    Announcer::OnStatic.RemoveAll(&a);
    Announcer::OnStatic.Raise(5);
    EXPECT_EQ(trace.back(), "a4");
    EXPECT_TRUE(Announcer::OnStatic.Empty());
}

TEST(EventTest, HandlersMayRemoveThemselvesOrOthersDuringARaise) {
    Event<> event;
    std::vector<std::string> trace;
    // Declared before the handlers because the first lambda captures both by reference and reads
    // them when it runs, after Add has filled them in.
    Event<>::Token second = 0;
    Event<>::Token first = 0;
    first = event.Add([&] {
        trace.push_back("first");
        event.Remove(first);  // itself
        event.Remove(second); // a later one: not called in this raise
        event.Add([&] { trace.push_back("added"); });
    });
    second = event.Add([&] { trace.push_back("second"); });
    event.Add([&] { trace.push_back("third"); });
    event.Raise();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "third"}));
    trace.clear();
    event.Raise();
    // "added" was missing from the raise that subscribed it and now comes last, behind the older
    // "third".
    EXPECT_EQ(trace, (std::vector<std::string>{"third", "added"}));
    EXPECT_EQ(event.Count(), 2u);
}

} // namespace
