/*
 * Checks how a held press is measured: it can end as an ordinary interaction on release, as a
 * completed long press, or as a press that was broken off. Tests send pointer down, let simulated
 * time pass and send pointer up, then read the probe's counters and the hold bar. The long-press
 * time and the press scope are static values shared by all interactables, so tests that depend on
 * a particular value set it themselves.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace shopfloor::testing {
namespace {

// A press-measuring object that, like a shelf offering MOVE, starts measuring from its own action.
class SelfMeasuring : public ProbeInteractable {
public:
    // The base call counts the interaction first, and measuring starts after it. The action has
    // therefore already happened when the press is released early.
    void OnInteractionAction(InteractionSystem* source) override {
        ProbeInteractable::OnInteractionAction(source);
        StartLongClickCheck();
    }
};

class LongPressTest : public StoreTest {
public:
    // The default type lets a plain call build a ProbeInteractable, while naming a type returns a
    // pointer to that type.
    template <class T = ProbeInteractable>
    T* PressTarget(bool releaseMode, bool supportsLongClick) {
        engine::GameObject* go = Solid("Shelf", {0, kEye, 3}, {0.5f, 0.5f, 0.5f}, InteractionSystem::InteractionLayer);
        auto* t = go->AddComponent<T>();
        t->defaultAction = ActionType::MOVE;
        t->interactionOnMouseUp = releaseMode;
        t->supportsLongClick = supportsLongClick;
        return t;
    }
};

TEST_F(LongPressTest, PressCasesFireOnReleaseCompleteALongPressOrEndWhenThePointerWanders) {
    struct Case {
        const char* name;
        bool releaseMode;
        bool selfMeasuring;
        bool supportsLongClick;
        float longClickTime;
        double holdSeconds;
        float movePixels;
        // Expected after the release:
        int interactions;
        int longClicks;
        int endedBeforeFire;
        bool barShownWhileHeld;
    };
    // Turning off supportsLongClick does not stop the measuring: after 2.0 seconds against a limit
    // of 1.5 the long press still fires. Holding for 0.7 seconds fires only because that row
    // lowers the limit to 0.5. In the last row the one interaction comes from the press itself, so
    // the early release counts as ended before firing.
    const Case cases[] = {
        {"short press on a release-mode object", true, false, true, 1.5f, 0.2, 0, 1, 0, 0, true},
        {"held past the long-press time", true, false, true, 1.5f, 2.0, 0, 0, 1, 0, false},
        {"pointer moved beyond the press scope", true, false, true, 1.5f, 0.3, 30, 0, 0, 1, false},
        {"pointer moved within the press scope", true, false, true, 1.5f, 0.3, 10, 1, 0, 0, true},
        {"no long-press bar, but measured", true, false, false, 1.5f, 2.0, 0, 0, 1, 0, false},
        {"a designer tool's shorter time", true, false, true, 0.5f, 0.7, 0, 0, 1, 0, false},
        {"measured by its own action, released early", false, true, true, 1.5f, 0.5, 0, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ProbeInteractable* target = nullptr;
        Build([&] {
            target = c.selfMeasuring ? PressTarget<SelfMeasuring>(c.releaseMode, c.supportsLongClick)
                                     : PressTarget(c.releaseMode, c.supportsLongClick);
        });
        // The time is static, so each row sets its own; otherwise the last row would inherit 0.5
        // from the one before it.
        Interactable::SetLongClickTime(c.longClickTime);
        Frames(3);
        ASSERT_EQ(interaction->CurrentToInteract(), target);
        Input().PointerDown(Centre());
        Frames(1);
        EXPECT_TRUE(target->checkingLongClick);
        if (c.movePixels > 0) {
            Input().PointerMove(Centre() + glm::vec2(c.movePixels, 0));
        }
        Seconds(c.holdSeconds);
        // Read before the release, since the bar is gone afterwards in every row. It is also gone
        // here once the long press has fired or the pointer has left the scope.
        EXPECT_EQ(HoldBarShown(), c.barShownWhileHeld);
        // The release is at the centre even for rows that moved, so coming back does not revive a
        // press that ended by wandering 30 pixels.
        Input().PointerUp(Centre());
        Frames(2);
        EXPECT_EQ(target->interactions, c.interactions);
        EXPECT_EQ(target->longClicks, c.longClicks);
        EXPECT_EQ(target->endedBeforeFire, c.endedBeforeFire);
        EXPECT_FALSE(target->checkingLongClick);
        EXPECT_FALSE(HoldBarShown());
    }
}

TEST_F(LongPressTest, LockingTheInputCancelsAPressBeingMeasuredAndEndsTheHoldBar) {
    ProbeInteractable* target = nullptr;
    Build([&] { target = PressTarget(true, true); });
    Frames(3);
    Input().PointerDown(Centre());
    Seconds(0.6);
    ASSERT_TRUE(target->checkingLongClick);
    ASSERT_TRUE(HoldBarShown());

    // A screen opens while the press is held.
    interaction->LockInput(true);
    // Checked before another frame runs: the lock itself cancels the measuring and hides the bar.
    EXPECT_FALSE(target->checkingLongClick);
    EXPECT_FALSE(HoldBarShown());
    // Long enough to complete a long press if measuring had gone on behind the lock.
    Seconds(2.0);
    Input().PointerUp(Centre());
    Frames(2);
    EXPECT_EQ(target->longClicks, 0);
    EXPECT_EQ(target->interactions, 0);
    EXPECT_FALSE(HoldBarShown());

    // Back in play, a new press measures again from the start.
    interaction->LockInput(false);
    Frames(2);
    Input().PointerDown(Centre());
    Seconds(1.6);
    Input().PointerUp(Centre());
    Frames(1);
    EXPECT_EQ(target->longClicks, 1);
}

TEST_F(LongPressTest, TheLongPressTimeIsSharedByEveryInteractableAndResetsToTheDefault) {
    Build();
    Interactable::SetLongClickTime(0.25f);
    EXPECT_EQ(Interactable::longClickTime, 0.25f);
    Interactable::ResetLongClickTime();
    EXPECT_EQ(Interactable::longClickTime, Interactable::defaultLongClickTime);
    // Pins the actual default, which the comparison above would not notice if it changed.
    EXPECT_EQ(Interactable::longClickTime, 1.5f);
}

TEST_F(LongPressTest, PressScopeIsAHundredthOfTheScreenWidthOnceTheSystemStarts) {
    // A known starting value, so the check after Build can show that building the scene alone does
    // not touch it.
    InteractionSystem::PressScope = 20.0f;
    engine::Screen::width = 1280;
    Build();
    EXPECT_EQ(InteractionSystem::PressScope, 20.0f);
    Frames(1);
    // The first frame starts the system, which takes 1280 / 100 = 12.8.
    EXPECT_EQ(InteractionSystem::PressScope, 12.8f);
}

} // namespace
} // namespace shopfloor::testing
