/*
 * Drives the interaction system with a simulated camera and pointer, and checks which object holds
 * the focus, whether it is ready, and what outline and hint the player sees. A test builds its
 * scene in the Build callback, turns the camera with LookAt, then steps frames, because focus is
 * worked out as frames run. Probe objects record focus changes and interactions in order, so a
 * test can tell one lasting focus from a focus lost and regained. Focus and readiness are separate
 * states: a target can be the current one and still refuse a tap. The remaining tests cover
 * messages held on screen, input locking and a hidden aim.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace shopfloor::testing {
namespace {

class InteractionFocusTest : public StoreTest {};

// The list comes in by value, so the caller's own list changes only when the result is assigned
// back. Entries are dropped from the list, but the ActionData they point to is not deleted.
std::vector<const ActionData*> Without(std::vector<const ActionData*> list, ActionType type) {
    std::erase_if(list, [type](const ActionData* a) { return a->actionType == type; });
    return list;
}

TEST_F(InteractionFocusTest, AimCasesDecideFocusReadinessOutlineAndTheBottomHint) {
    struct Case {
        const char* name;
        bool canInteract;
        bool hasActionData;
        bool longClickHint;
        bool handsFull;
        // Expected after some frames of aiming at the target:
        bool focused;
        bool ready;
        // The recorded values in order. An empty list means that no change was reported, which
        // differs from a focus that came and went.
        std::vector<bool> focusChanges;
        bool hintShown;
    };
    // Focus and readiness part in the second row: without USE data the target is still the current
    // one, yet it gets no readiness, focus change, outline or hint. The fourth row is the reverse,
    // with a hint for an object that cannot take the focus.
    const Case cases[] = {
        {"ready focus", true, true, false, false, true, true, {true}, true},
        {"default action without data", true, false, false, false, true, false, {}, false},
        {"hands full", true, true, false, true, false, false, {}, false},
        {"not interactable, long-press hint", false, true, true, false, false, false, {}, true},
        {"not interactable", false, true, false, false, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once before the body and runs TearDown once after it, so
        // calling them in this order keeps the pairs balanced. Each row then starts from a new
        // scene, without the previous row's objects or its shortened action list.
        TearDown();
        SetUp();
        ProbeInteractable* target = nullptr;
        ProbeBox* carried = nullptr;
        Build([&] {
            target = Target("Target", {0, kEye, 3});
            target->CanInteract = c.canInteract;
            target->longClickHint = c.longClickHint;
            if (!c.hasActionData) {
                interaction->objectActions = Without(interaction->objectActions, ActionType::USE);
            }
            if (c.handsFull) {
                // Placed on the far side of the player from the target, so the box cannot block
                // the aim or take the focus itself.
                carried = Carryable("Carried", {0, 0.2f, -3});
            }
        });
        if (carried) {
            carried->Grab(true);
        }
        // More than one frame, so that a focus change wrongly raised per frame would show up as
        // extra entries in focusChanges.
        Frames(5);
        EXPECT_EQ(interaction->CurrentToInteract() == target, c.focused);
        EXPECT_EQ(target->ReadyForInteraction, c.ready);
        const engine::Outline* outline = target->gameObject()->GetComponent<engine::Outline>();
        // A missing outline and a disabled one both count as not highlighted, since a target that
        // was not ready may have no such component.
        EXPECT_EQ(outline && outline->enabled(), c.ready);
        if (outline && c.ready) {
            EXPECT_EQ(outline->outlineColor.g, 1.0f);
            EXPECT_EQ(outline->outlineWidth, 5.0f);
        }
        EXPECT_EQ(target->focusChanges, c.focusChanges);
        EXPECT_EQ(HintShown(), c.hintShown);
        if (c.hintShown) {
            EXPECT_EQ(HintText(), Localized(ActionType::USE));
        }
    }
}

TEST_F(InteractionFocusTest, AimingAgainRaisesNoSecondFocusChangeAndALayerZeroWallKeepsTheFirstFocus) {
    ProbeInteractable* first = nullptr;
    ProbeInteractable* hidden = nullptr;
    Build([&] {
        first = Target("First", {-1, kEye, 4});
        hidden = Target("Hidden", {1, kEye, 4});
        // The last argument is the layer. The wall stands at depth 2, in front of the hidden
        // target at depth 4, and is not on the interaction layer.
        Solid("Wall", {1, kEye, 2}, {1, 1, 0.1f}, 0);
    });
    LookAt({-1, kEye, 4});
    Frames(10);
    ASSERT_EQ(interaction->CurrentToInteract(), first);
    EXPECT_EQ(first->focusChanges, std::vector<bool>{true});

    LookAt({1, kEye, 4});
    Frames(5);
    // The camera no longer points at the first target, but a hit on the wall neither gives the
    // focus to something new nor clears the old one.
    EXPECT_EQ(interaction->CurrentToInteract(), first);
    EXPECT_TRUE(first->ReadyForInteraction);
    EXPECT_EQ(first->focusChanges, std::vector<bool>{true});
    EXPECT_TRUE(hidden->focusChanges.empty());

    // Without the wall the hidden one takes the focus and the first loses it once.
    engine::Destroy(engine::GameObject::Find("Wall"));
    // No new LookAt is needed, as the camera already points at the spot behind the wall.
    Frames(2);
    EXPECT_EQ(interaction->CurrentToInteract(), hidden);
    // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(first->focusChanges, (std::vector<bool>{true, false}));
    // Losing the focus switches the outline off but leaves the component on the object, so it can
    // be read here without a null check.
    EXPECT_FALSE(first->gameObject()->GetComponent<engine::Outline>()->enabled());
}

TEST_F(InteractionFocusTest, AMarkedMessageStaysFiveSecondsUnlessTheAimHasFoundTheInteractionLayer) {
    ProbeInteractable* target = nullptr;
    // The target stands to the side of the starting view, so the aim misses it until the test
    // turns the camera.
    Build([&] { target = Target("Target", {3, kEye, 0}); });
    // Someone else shows a message; the aim finds nothing.
    interaction->ResetForNewMessage();
    ui->ShowInteractionInfo("Store is open", "", false);
    // The two waits bracket the limit: 4.8 seconds is still inside the five, and 0.3 more makes
    // 5.1, just past it.
    Seconds(4.8);
    EXPECT_TRUE(HintShown());
    EXPECT_FALSE(interaction->CanHideMessage());
    Seconds(0.3);
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(interaction->CanHideMessage());

    // Marked again, but the aim passes over the interaction layer: the message goes as soon as
    // the aim leaves it.
    interaction->ResetForNewMessage();
    ui->ShowInteractionInfo("Store is open", "", false);
    LookAt(target->transform()->position());
    Frames(2);
    LookAt({0, kEye, 10});
    // A single frame is far less than five seconds, so the hint can only be gone because passing
    // over the target ended the hold early.
    Frames(1);
    EXPECT_FALSE(HintShown());
    EXPECT_TRUE(interaction->CanHideMessage());
}

TEST_F(InteractionFocusTest, TheStoreStatusHintMarksANewMessageOnlyWhenItAnnouncesTheOpenStore) {
    Build([&] { Target("Target", {0, kEye, 3}); });
    Frames(2);
    ASSERT_TRUE(interaction->foundInteracted);
    gm->CheckShowMoreProductsInfo(false);
    EXPECT_TRUE(interaction->foundInteracted);
    // Moves the clock on, so that the time compared below must have been stamped by the second
    // call and not by anything earlier.
    Frames(3);
    gm->CheckShowMoreProductsInfo(true);
    EXPECT_FALSE(interaction->foundInteracted);
    EXPECT_EQ(interaction->messageTime, engine::Time::time);
}

TEST_F(InteractionFocusTest, TapCasesTurnPressesIntoInteractions) {
    struct Case {
        const char* name;
        bool aimAtTarget;
        bool autoLose;
        bool withoutAim;
        bool handsFull;
        bool overInterface;
        // Expected after the tap (press and release frames):
        int interactions;
        std::vector<bool> focusChanges;
        bool focusedNotReady;
    };
    // In the first row the interaction drops the focus and the steady aim takes it again, hence
    // true, false, true. With autoLose off the focus stays, but readiness is used up. In the last
    // row full hands block even a target that needs no aim.
    const Case cases[] = {
        {"focused, focus dropped and taken again", true, true, false, false, false, 1, {true, false, true}, false},
        {"focused, focus kept", true, false, false, false, false, 1, {true}, true},
        {"focused, over the interface", true, true, false, false, true, 0, {true}, false},
        {"not aimed, acts without aim", false, true, true, false, false, 1, {}, false},
        {"not aimed, needs the aim", false, true, false, false, false, 0, {}, false},
        {"not aimed, acts without aim, hands full", false, true, true, true, false, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ProbeInteractable* target = nullptr;
        ProbeBox* carried = nullptr;
        Build([&] {
            target = Target("Target", {1.0f, kEye, 3});
            target->autoLoseFocusOnInteraction = c.autoLose;
            target->canInteractWithoutAim = c.withoutAim;
            if (c.handsFull) {
                carried = Carryable("Carried", {0, 0.2f, -3});
            }
            if (c.overInterface) {
                // A stretched panel with an Image covers the target's screen point, so the tap
                // lands on the interface although the target has the focus.
                engine::GameObject* panel = engine::ui::CreateUIObject("Panel", engine::ui::CreateCanvas("Blocker")->transform());
                panel->GetComponent<engine::ui::RectTransform>()->Stretch();
                panel->AddComponent<engine::ui::Image>();
            }
        });
        if (carried) {
            carried->Grab(true);
        }
        // The target is at x 1 and the other aim point at x -1, so the camera misses the target
        // while it stays in view and can still be tapped.
        LookAt(c.aimAtTarget ? target->transform()->position() : glm::vec3(-1, kEye, 3));
        Frames(3);
        // Must come after LookAt and the frames, because the screen point depends on where the
        // camera faces.
        const glm::vec3 screen = camera->WorldToScreenPoint(target->transform()->position());
        Tap(glm::vec2(screen));
        EXPECT_EQ(target->interactions, c.interactions);
        EXPECT_EQ(target->focusChanges, c.focusChanges);
        if (c.focusedNotReady) {
            EXPECT_EQ(interaction->CurrentToInteract(), target);
            EXPECT_FALSE(target->ReadyForInteraction);
            EXPECT_FALSE(HintShown());
            // Still focused but not ready: a second tap only says why nothing happens.
            engine::LogCapture log;
            Tap(glm::vec2(screen));
            EXPECT_EQ(target->interactions, 1);
            // The target could still be interacted with; only its readiness is missing, and the
            // log line tells the two apart.
            EXPECT_TRUE(log.Contains("Target can not interact, canBeInteracted: True, isReadyForInteraction: False"));
        }
    }
}

TEST_F(InteractionFocusTest, ATapOnAFocusWithoutActionDataLogsWhyAndDoesNothing) {
    ProbeInteractable* target = nullptr;
    Build([&] {
        target = Target("Target", {0, kEye, 3});
        // With no USE data the target gets the focus but does not become ready, which is the state
        // the tap has to explain.
        interaction->objectActions = Without(interaction->objectActions, ActionType::USE);
    });
    Frames(3);
    ASSERT_EQ(interaction->CurrentToInteract(), target);
    engine::LogCapture log;
    Tap();
    EXPECT_EQ(target->interactions, 0);
    EXPECT_TRUE(log.Contains("Has proper object!"));
    EXPECT_TRUE(log.Contains("Target can not interact, canBeInteracted: True, isReadyForInteraction: False"));
    // The spaced wording does not occur in "isReadyForInteraction" above, so this check is not
    // tripped by the refusal line.
    EXPECT_FALSE(log.Contains("Ready for interaction"));
}

TEST_F(InteractionFocusTest, LockingDropsTheFocusAndStopsAimAndTapsUntilUnlocked) {
    ProbeInteractable* target = nullptr;
    Build([&] { target = Target("Target", {0, kEye, 3}); });
    Frames(3);
    ASSERT_EQ(interaction->CurrentToInteract(), target);
    engine::LogCapture log;
    interaction->LockInput(true);
    EXPECT_TRUE(log.Contains("LOCK INPUT: True"));
    // No frame has run since the lock, so the call itself drops the focus instead of leaving it to
    // the next aim update.
    EXPECT_EQ(interaction->CurrentToInteract(), nullptr);
    EXPECT_EQ(target->focusChanges, (std::vector<bool>{true, false}));
    Tap();
    Frames(3);
    EXPECT_EQ(target->interactions, 0);
    EXPECT_EQ(interaction->CurrentToInteract(), nullptr);

    // The game manager's lock reaches the interaction system.
    gm->ShowInGame();
    // The log capture has been open since before the lock, so it holds both the True and the False
    // line.
    EXPECT_TRUE(log.Contains("LOCK INPUT: False"));
    Frames(2);
    EXPECT_EQ(interaction->CurrentToInteract(), target);
}

TEST_F(InteractionFocusTest, HiddenAimComputesNoFocusButTapsStillActWithoutAim) {
    ProbeInteractable* target = nullptr;
    Build([&] {
        target = Target("Target", {0, kEye, 3});
        target->canInteractWithoutAim = true;
        interaction->ShowAim(false);
    });
    EXPECT_FALSE(aimMarker->gameObject()->activeSelf());
    Frames(3);
    EXPECT_EQ(interaction->CurrentToInteract(), nullptr);
    // The target is straight ahead but has no focus, so the tap can reach it only through
    // canInteractWithoutAim.
    Tap();
    EXPECT_EQ(target->interactions, 1);
    interaction->ShowAim(true);
    Frames(2);
    EXPECT_EQ(interaction->CurrentToInteract(), target);
}

} // namespace
} // namespace shopfloor::testing
