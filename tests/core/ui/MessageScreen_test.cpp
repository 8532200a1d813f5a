/*
 * Checks the bottom message line on its own, without the manager. SetUp builds the main and the
 * second line and hides them; the tests then show hints and errors, let time pass in small frames
 * and read active flags, texts, colours and positions. The central rule concerns the error timer:
 * it may hide the error it was started for, but not something shown later.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "core/ui/hud/MessageScreen.h"
#include "engine/ui/AnimatedView.h"

namespace shopfloor::testing {
namespace {

// The bottom message line as the scene authors it, on frames of 10 ms.
class MessageScreenTest : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        engine::GameObject* go = engine::ui::CreateCanvas("BottomMessage");
        go->AddComponent<engine::ui::AnimatedView>();
        screen = go->AddComponent<MessageScreen>();
        screen->ActionName = TextOn("ActionName", go);
        // As each hint is its label's own object, hiding it leaves the text in place. That is why
        // hidden rows in the tests can still name the last text.
        screen->InteractionHint = screen->ActionName->gameObject();
        screen->ExtraActionName = TextOn("ExtraActionName", go);
        screen->ExtraInteractionHint = screen->ExtraActionName->gameObject();
        engine::ui::RectTransform::Of(screen->ExtraInteractionHint.Get())->anchoredPosition = {0.0f, -60.0f};
        // Tests start from a hidden line, so a line that is shown later was switched on by the
        // call under test.
        screen->HideInfo();
        Frames(1);
    }

    bool MainShown() const { return screen->InteractionHint->activeSelf(); }
    bool SecondShown() const { return screen->ExtraInteractionHint->activeSelf(); }
    std::string MainText() const { return screen->ActionName->text; }
    void Seconds(double s) { world.StepSeconds(s, kFrame); }

    MessageScreen* screen = nullptr;
};

// Each script runs from a hidden line; the check is what the main line shows at the end.
TEST_F(MessageScreenTest, TimedErrorsHideThemselvesUnlessSomethingNewerIsShown) {
    // The script receives the fixture, so it can reach both the screen and the clock. mainText is
    // compared even where mainShown is false.
    struct Case {
        const char* what;
        std::function<void(MessageScreenTest&)> script;
        bool mainShown;
        const char* mainText;
    };
    const Case cases[] = {
        {"an error shown for 3 s is still there just before",
         [](MessageScreenTest& t) {
             // The pair of 2.9 s here and 3.05 s in the next row encloses the moment of hiding
             // with a margin of a few frames.
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(2.9);
         },
         true, "Too far"},
        {"an error shown for 3 s is gone after them",
         [](MessageScreenTest& t) {
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(3.05);
         },
         false, "Too far"},
        {"a hint after the error keeps its line when the error's time runs out",
         [](MessageScreenTest& t) {
             // The hint comes at 1 s and the check at 4 s, so the error's end at 3 s falls between
             // them.
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(1.0);
             t.screen->ShowInteractionPossible("Pick up", "", false);
             t.Seconds(3.0);
         },
         true, "Pick up"},
        {"a hide ends the error's timer, so a hint shown after it stays",
         [](MessageScreenTest& t) {
             // The hint appears at 2 s, before the cancelled timer would have ended at 3 s, and is
             // checked at 4 s. A timer that survived the hide would remove it.
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(1.0);
             t.screen->HideInfo();
             t.Seconds(1.0);
             t.screen->ShowInteractionPossible("Pick up", "", false);
             t.Seconds(2.0);
         },
         true, "Pick up"},
        {"a second timed error counts its own time",
         [](MessageScreenTest& t) {
             // The second error starts at 2 s and is checked at 4.5 s. That is past the first
             // error's end at 3 s but before its own at 5 s.
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(2.0);
             t.screen->ShowError("No room", false, 3.0f);
             t.Seconds(2.5);
         },
         true, "No room"},
        {"the second timed error goes after its own time",
         [](MessageScreenTest& t) {
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(2.0);
             t.screen->ShowError("No room", false, 3.0f);
             t.Seconds(3.05);
         },
         false, "No room"},
        {"an error of 0 s stays",
         [](MessageScreenTest& t) {
             t.screen->ShowError("Wrong", false, 0.0f);
             t.Seconds(10.0);
         },
         true, "Wrong"},
        {"an error of -1 s after a timed one stays",
         [](MessageScreenTest& t) {
             // A duration of zero or less means no timer, and it must also stop the one already
             // running. The check at 6 s lies well past the first error's end at 3 s.
             t.screen->ShowError("Too far", false, 3.0f);
             t.Seconds(1.0);
             t.screen->ShowError("Wrong", false, -1.0f);
             t.Seconds(5.0);
         },
         true, "Wrong"},
        {"an untimed error goes with HideInfo",
         [](MessageScreenTest& t) {
             t.screen->ShowError("Wrong", false, 0.0f);
             t.Seconds(1.0);
             t.screen->HideInfo();
         },
         false, "Wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(*this);
        EXPECT_EQ(MainShown(), c.mainShown);
        EXPECT_EQ(MainText(), c.mainText);
        EXPECT_FALSE(SecondShown());
        // Waits 4 s after hiding, longer than the 3 s timers used above, so no timer from one
        // script can reach into the next.
        screen->HideInfo();
        Seconds(4.0);
    }
}

TEST_F(MessageScreenTest, HintsAndErrorsTakeTheirColoursAndTheSecondLine) {
    screen->ShowInteractionPossible("Open", "Hold to move", false);
    EXPECT_TRUE(MainShown());
    EXPECT_TRUE(SecondShown());
    EXPECT_EQ(screen->ExtraActionName->text, "Hold to move");
    EXPECT_EQ(screen->ActionName->color, screen->infoColor);
    EXPECT_EQ(screen->ExtraActionName->color, screen->infoColor);

    screen->ShowInteractionPossible("Close", "", false);
    EXPECT_FALSE(SecondShown()) << "no extra label, no second line";

    // The second line is brought back first, so that its absence after the error is the error's
    // doing.
    screen->ShowInteractionPossible("Open", "Hold to move", false);
    screen->ShowError("Too far", false, 0.0f);
    EXPECT_FALSE(SecondShown()) << "an error hides the second line";
    // Compares with fixed values rather than the screen's own fields, which pins the defaults: red
    // for errors and white for hints.
    EXPECT_EQ(screen->ActionName->color, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    screen->ShowInteractionPossible("Open", "", false);
    EXPECT_EQ(screen->ActionName->color, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(MessageScreenTest, TheLeftFlagMovesOnlyTheMainLine) {
    auto* main = engine::ui::RectTransform::Of(screen->InteractionHint.Get());
    auto* second = engine::ui::RectTransform::Of(screen->ExtraInteractionHint.Get());
    // Gives the main line a height other than zero, so a move that wrote the whole position
    // instead of x alone would be noticed.
    main->anchoredPosition.y = 40.0f;
    const struct {
        const char* what;
        std::function<void()> show;
        float x;
    } cases[] = {
        {"hint to the left", [&] { screen->ShowInteractionPossible("Open", "Hold", true); }, -200.0f},
        {"hint back", [&] { screen->ShowInteractionPossible("Open", "Hold", false); }, 0.0f},
        {"error to the left", [&] { screen->ShowError("Too far", true, 0.0f); }, -200.0f},
        {"error back", [&] { screen->ShowError("Too far", false, 0.0f); }, 0.0f},
    };
    // The rows run in order on the same screen. Each "back" row starts at x = -200, left there by
    // the row before, so it shows that a false flag returns the line to 0 and does not merely
    // leave it alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        EXPECT_EQ(main->anchoredPosition, glm::vec2(c.x, 40.0f));
        EXPECT_EQ(second->anchoredPosition, glm::vec2(0.0f, -60.0f));
    }
}

} // namespace
} // namespace shopfloor::testing
