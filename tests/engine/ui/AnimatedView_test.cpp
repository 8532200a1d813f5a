/*
 * Drives an AnimatedView on a fixture canvas through showing and hiding, checking its state, its
 * canvas and the order of its callbacks. The setup wires the four callbacks to one list of words,
 * so a test compares the whole sequence at its end. With frames of 0.1 s, a show takes three
 * frames and a hide two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/AnimatedView.h"

namespace uitest {
namespace {

class AnimatedViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* go = CreateCanvas("Screen");
        Panel("Body", go, {0, 0}, {400, 400});
        view = go->AddComponent<AnimatedView>();
        view->showDuration = 0.3f;
        view->hideDuration = 0.2f;
        view->OnShowing.Add([this] { calls.push_back("showing"); });
        view->OnShown.Add([this] { calls.push_back("shown"); });
        view->OnHiding.Add([this] { calls.push_back("hiding"); });
        view->OnHidden.Add([this] { calls.push_back("hidden"); });
        canvas = go->GetComponent<Canvas>();
    }
    AnimatedView* view = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AnimatedViewTest, HideAndShowCompleteAfterTheirDurations) {
    ASSERT_TRUE(view->IsVisible());
    view->Hide();
    EXPECT_EQ(view->state(), ViewState::Hiding);
    world.StepFrames(1, 0.1f);
    EXPECT_TRUE(view->IsHiding());
    // One frame covers 0.1 s of the 0.2 s hide, so progress is 0.1 / 0.2 = 0.5.
    EXPECT_FLOAT_EQ(view->AnimationProgress(), 0.5f);
    EXPECT_TRUE(canvas->enabled()) << "still on screen while it animates out";
    world.StepFrames(1, 0.1f);
    EXPECT_TRUE(view->IsHidden());
    EXPECT_FALSE(canvas->enabled());
    EXPECT_EQ(Events().RaycastTop({960, 540}), nullptr) << "a hidden view takes no touches";
    view->Hide(); // hiding a hidden view changes nothing

    view->Show();
    EXPECT_TRUE(view->IsShowing());
    EXPECT_TRUE(canvas->enabled());
    world.StepFrames(2, 0.1f);
    EXPECT_TRUE(view->IsShowing());
    world.StepFrames(1, 0.1f);
    EXPECT_TRUE(view->IsVisible());
    view->Show();
    // Only four entries: the repeated Hide() and Show() fired no callbacks.
    EXPECT_EQ(calls, (std::vector<std::string>{"hiding", "hidden", "showing", "shown"}));
}

TEST_F(AnimatedViewTest, DurationsRunOnTheUnscaledClock) {
    Time::timeScale = 0.0f; // a paused game still animates its screens
    view->Hide();
    world.StepFrames(2, 0.1f);
    EXPECT_TRUE(view->IsHidden());
}

TEST_F(AnimatedViewTest, InstantHideInTheMiddleOfShowing) {
    view->InstantHide();
    // Drops what the first InstantHide() logged, leaving only the interrupted show to compare.
    calls.clear();
    view->Show();
    world.StepFrames(1, 0.1f);
    view->InstantHide();
    EXPECT_TRUE(view->IsHidden());
    EXPECT_FALSE(canvas->enabled());
    // 0.5 s is longer than the 0.3 s show, so a leftover completion would have surfaced by now.
    world.StepFrames(5, 0.1f);
    EXPECT_TRUE(view->IsHidden()) << "the interrupted show never completes";
    EXPECT_EQ(calls, (std::vector<std::string>{"showing", "hiding", "hidden"}));
}

TEST_F(AnimatedViewTest, TurningRoundRestartsTheAnimation) {
    view->Hide();
    world.StepFrames(1, 0.1f);
    view->Show(); // while hiding
    // The hide was half done. Playing it backwards would need only 0.15 s, so still showing after
    // 0.2 s proves a fresh start.
    world.StepFrames(2, 0.1f);
    EXPECT_TRUE(view->IsShowing());
    view->Hide(); // while showing
    world.StepFrames(2, 0.1f);
    EXPECT_TRUE(view->IsHidden());
    // An interrupted transition logs its start but not its end, so "shown" is absent.
    EXPECT_EQ(calls, (std::vector<std::string>{"hiding", "showing", "hiding", "hidden"}));
}

TEST_F(AnimatedViewTest, ZeroDurationsCompleteAtOnceAndStartHiddenIsSilent) {
    view->hideDuration = 0.0f;
    view->Hide();
    EXPECT_TRUE(view->IsHidden());

    GameObject* other = CreateCanvas("Other");
    // The object stays inactive until startHidden is set, so activation already sees the flag.
    other->SetActive(false);
    auto* hiddenView = other->AddComponent<AnimatedView>();
    hiddenView->startHidden = true;
    int callbacks = 0;
    hiddenView->OnHidden.Add([&] { ++callbacks; });
    other->SetActive(true);
    EXPECT_TRUE(hiddenView->IsHidden());
    EXPECT_FALSE(other->GetComponent<Canvas>()->enabled());
    EXPECT_EQ(callbacks, 0);
}

} // namespace
} // namespace uitest
