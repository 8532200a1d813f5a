/*
 * Builds an action HUD in code and checks how a list of offered actions becomes visible buttons
 * and how a press becomes a performed action. ShowActions fills a fixed pool from the front, and
 * each button takes its label from the localization and follows language changes. A tap passes
 * through the animated button to the action button and on to the interaction system, after the
 * release animation. Some events used here are static, so handlers that capture test data have to
 * be removed before that data goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "core/ui/hud/ActionButton.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/hud/AnimatedButton.h"
#include "engine/core/Log.h"
#include "engine/ui/AnimatedView.h"
#include "store/InteractionSystem.h"

namespace shopfloor::testing {
namespace {

// The in-game HUD as the scene authors it: the screen with a container of four action buttons,
// each an animated button whose click is bound to the action button's PerformAction, and the
// end-day button.
class ActionsScreenTest : public HudTest {
public:
    // The label lists in the cases below need exactly this many entries, one for each button.
    static constexpr int kPool = 4;

    // The base set-up comes first because the widgets and actions are made with its help. Each
    // button is fully wired before it joins the screen's list, and the closing frame lets the new
    // components start before a test uses them.
    void SetUp() override {
        HudTest::SetUp();
        engine::GameObject* go = engine::ui::CreateCanvas("ActionsScreen");
        go->AddComponent<engine::ui::AnimatedView>();
        screen = go->AddComponent<ActionsScreen>();
        engine::GameObject* container = Widget("Container", go, {0.0f, -400.0f}, {900.0f, 200.0f});
        screen->ActionContainer = container;
        for (int i = 0; i < kPool; ++i) {
            // The centres lie at x = -300, -100, 100 and 300. With a width of 150 this leaves gaps
            // of 50, so a tap at one button's centre can't land on another.
            engine::GameObject* b = Widget("Button" + std::to_string(i), container,
                                           {-300.0f + 200.0f * static_cast<float>(i), 0.0f}, {150.0f, 150.0f});
            auto* image = b->AddComponent<engine::ui::Image>();
            auto* animated = b->AddComponent<AnimatedButton>();
            auto* button = b->AddComponent<ActionButton>();
            button->background = image;
            button->ActionName = TextOn("Label", b);
            // Binds the click as the scene does; without it a tap would animate the button and
            // perform nothing.
            animated->onClick.Add(button, &ActionButton::PerformAction);
            screen->ActionButtons.emplace_back(button);
            buttons.push_back(button);
        }
        screen->EndDayAction = Widget("EndDay", go);
        // The event is static and the handler captures this, so the token is kept for removal in
        // TearDown.
        everyShowToken = ActionsScreen::OnEveryShow.Add([this] { ++everyShows; });
        throwAction = Action(ActionType::THROW, "ACTION_THROW");
        openAction = Action(ActionType::OPEN, "ACTION_OPEN");
        closeAction = Action(ActionType::CLOSE, "ACTION_CLOSE");
        placeAction = Action(ActionType::PLACE, "ACTION_PLACE");
        packAction = Action(ActionType::PACK, "ACTION_PACK");
        Frames(1);
    }
    void TearDown() override {
        // Removed before the rest is torn down; otherwise a later test's show would call into a
        // fixture that no longer exists.
        ActionsScreen::OnEveryShow.Remove(everyShowToken);
        HudTest::TearDown();
    }

    bool Shown(int i) const { return buttons[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
    std::string Label(int i) const { return buttons[static_cast<size_t>(i)]->ActionName->text; }
    bool ContainerShown() const { return screen->ActionContainer->activeSelf(); }

    ActionsScreen* screen = nullptr;
    std::vector<ActionButton*> buttons;
    int everyShows = 0;
    engine::Event<>::Token everyShowToken = 0;
    const ActionData* throwAction = nullptr;
    const ActionData* openAction = nullptr;
    const ActionData* closeAction = nullptr;
    const ActionData* placeAction = nullptr;
    const ActionData* packAction = nullptr;
};

TEST_F(ActionsScreenTest, ThePoolShowsTheOfferedActionsInOrder) {
    const ActionList previous{throwAction, openAction};
    const ActionList three{closeAction, placeAction, packAction};
    const ActionList empty;
    const ActionList five{closeAction, placeAction, packAction, throwAction, openAction};
    struct Case {
        const char* what;
        const ActionList* offered;
        bool container;
        // The label of every shown button, in pool order; "" for a hidden button.
        std::vector<std::string> labels;
        int everyShows;
    };
    // A list, even an empty one, shows the container and counts as a show. A null list only hides
    // the container, so Throw and Open from the previous list remain on their buttons.
    const Case cases[] = {
        {"three actions on four buttons", &three, true, {"Close", "Place", "Pack", ""}, 1},
        {"an empty list hides every button and keeps the container", &empty, true, {"", "", "", ""}, 1},
        {"no list hides the container and leaves the buttons as they were", nullptr, false, {"Throw", "Open", "", ""}, 0},
        {"actions beyond the pool are not shown", &five, true, {"Close", "Place", "Pack", "Throw"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same two shown actions, which makes leftovers from the earlier
        // list visible.
        screen->ShowActions(&previous);
        // Reset after the preparing call, so that only the case's own show is counted.
        everyShows = 0;
        screen->ShowActions(c.offered);
        EXPECT_EQ(ContainerShown(), c.container);
        EXPECT_EQ(everyShows, c.everyShows);
        for (int i = 0; i < kPool; ++i) {
            const std::string& label = c.labels[static_cast<size_t>(i)];
            EXPECT_EQ(Shown(i), !label.empty()) << "button " << i;
            if (!label.empty()) {
                EXPECT_EQ(Label(i), label) << "button " << i;
            }
        }
    }
    // Left by the last case: five actions fill four buttons, the fourth gets Throw and the fifth
    // action, Open, is dropped.
    EXPECT_EQ(buttons[3]->CurrentAction(), throwAction);
}

TEST_F(ActionsScreenTest, ButtonsRelabelInTheNewLanguageAndKeepOnlyTheirCurrentAction) {
    engine::Localization& localization = engine::Localization::Current();
    const ActionList first{throwAction, openAction};
    const ActionList second{placeAction, packAction};
    screen->ShowActions(&first);
    // The baseline with two buttons listening. Both lists have two actions, so the count must be
    // the same after any number of swaps; a button that kept its old subscription would raise it.
    const size_t listeners = localization.OnStringsChanged.Count();

    // A pooled button shows many actions in turn; only the one it shows now may reach its label.
    for (int round = 0; round < 3; ++round) {
        screen->ShowActions(&second);
        screen->ShowActions(&first);
    }
    screen->ShowActions(&second);
    EXPECT_EQ(localization.OnStringsChanged.Count(), listeners);

    ASSERT_TRUE(localization.SetSelectedLocale("de"));
    // Labels change with no further ShowActions call, and they belong to the second list, not to
    // actions the same buttons showed before.
    EXPECT_EQ(Label(0), "Abstellen");
    EXPECT_EQ(Label(1), "Einpacken");
    localization.SetSelectedLocale("en");
    EXPECT_EQ(Label(0), "Place");

    engine::Destroy(screen->gameObject());
    Frames(1);
    // The two buttons in use give up their subscriptions when destroyed, which leaves the baseline
    // minus two.
    EXPECT_EQ(localization.OnStringsChanged.Count(), listeners - first.size());
}

TEST_F(ActionsScreenTest, APressedButtonPerformsItsActionOnceAfterTheButtonAnimation) {
    engine::GameObject* systemObject = world.CreateGameObject("InteractionSystem");
    auto* interaction = systemObject->AddComponent<InteractionSystem>();
    std::vector<ActionType> performed;
    // Filled by the interaction system, whereas the list below is filled by the button's own
    // event; a press has to reach both.
    interaction->OnActionDone.Add([&](ActionType t) { performed.push_back(t); });
    std::vector<ActionType> clicked;
    const auto clickedToken = ActionButton::Clicked.Add([&](ActionType t) { clicked.push_back(t); });
    const ActionList offered{openAction, throwAction};
    screen->ShowActions(&offered);
    Frames(1);

    engine::LogCapture log;
    // A real tap through the event system, so the animated button and its bound click are
    // exercised too.
    Events().InjectTapOn(buttons[1]->gameObject());
    Frames(5);
    EXPECT_TRUE(performed.empty()) << "the click waits for the release animation";
    // By 15 frames the release animation is over and the click has been passed on. Comparing whole
    // lists also rules out a second call.
    Frames(10);
    EXPECT_EQ(performed, std::vector<ActionType>{ActionType::THROW});
    EXPECT_EQ(clicked, std::vector<ActionType>{ActionType::THROW});
    EXPECT_EQ(log.Count("PRessed action THROW"), 1);
    // The handler writes to a local list, so it must leave the static event before this test ends.
    ActionButton::Clicked.Remove(clickedToken);
}

TEST_F(ActionsScreenTest, AButtonWithoutAnActionDoesNothingWhenPressed) {
    // A null entry keeps its place: the first button is shown with an empty label and Throw goes
    // to the second.
    const ActionList offered{nullptr, throwAction};
    screen->ShowActions(&offered);
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(Label(0), "");
    engine::LogCapture log;
    // Called directly, without the animation, so the log can be checked at once. The press is
    // reported as having no action and is not logged as performed.
    buttons[0]->PerformAction();
    EXPECT_EQ(log.Count("PRessed action"), 0);
    EXPECT_EQ(log.Count("pressed without an action"), 1);
}

TEST_F(ActionsScreenTest, TheEndDayButtonIsShownAndHidden) {
    // Each check follows its call with no frame in between, so the change has to be immediate.
    screen->ShowEndDay(false);
    EXPECT_FALSE(screen->EndDayAction->activeSelf());
    screen->ShowEndDay(true);
    EXPECT_TRUE(screen->EndDayAction->activeSelf());
}

} // namespace
} // namespace shopfloor::testing
