/*
 * Tests the life of a single screen and then the manager that lets one overlapping screen replace
 * another. A screen raises OnShow and OnHide in the call itself, while OnHidden waits for the
 * view's animation to end, so the tests check some counters at once and others after stepping the
 * world. The overlap tests share a manager and a map of counting screens, which Build can replace
 * to give each case fresh counters. Screens shown directly or as controls stay outside the
 * manager's CurrentScreen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/dialogs/DayEndScreen.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"

namespace shopfloor::testing {
namespace {

using engine::ui::ViewState;

// OnHide belongs to the call and OnHidden to the finished animation. That is why the second Hide,
// on a view already hidden, raises hides to 2 and leaves hidden at 1.
TEST_F(ScreenTest, HideRaisesOnHideAtOnceAndOnHiddenWhenTheAnimationEnds) {
    CountingScreen* screen = MakeScreen("Screen", /*startHidden=*/false);
    ASSERT_TRUE(screen->IsVisible());

    screen->Hide();
    EXPECT_EQ(screen->hides, 1);
    EXPECT_TRUE(screen->hidingWhenOnHide) << "OnHide comes as the hide starts";
    EXPECT_TRUE(screen->view->IsHiding());
    EXPECT_FALSE(screen->IsVisible()) << "a screen on its way out no longer counts as visible";

    world.StepFrames(5, 0.05f); // 0.25 s of a 0.3 s hide
    EXPECT_EQ(screen->hidden, 0);
    // The sixth frame reaches 6 * 0.05 = 0.3 s, the whole hide duration.
    world.StepFrames(1, 0.05f);
    EXPECT_EQ(screen->hidden, 1);
    EXPECT_TRUE(screen->view->IsHidden());

    screen->Hide(); // a hidden view has nothing to hide, but callers still hear of it
    Settle();
    EXPECT_EQ(screen->hides, 2);
    EXPECT_EQ(screen->hidden, 1);
}

TEST_F(ScreenTest, ShowIsVisibleFromItsStartAndHideInstantEndsAtOnce) {
    CountingScreen* screen = MakeScreen("Screen");
    ASSERT_FALSE(screen->IsVisible());

    screen->Show();
    EXPECT_EQ(screen->shows, 1);
    EXPECT_TRUE(screen->view->IsShowing());
    // The screen counts as visible while its view is still animating in; the view reports itself
    // visible once it has settled.
    EXPECT_TRUE(screen->IsVisible());
    Settle();
    EXPECT_TRUE(screen->view->IsVisible());
    EXPECT_TRUE(screen->IsVisible());

    // No frame is stepped after this, so the events, the state and the disabled canvas all have to
    // come from the call.
    screen->HideInstant();
    EXPECT_EQ(screen->hides, 1);
    EXPECT_EQ(screen->hidden, 1) << "the instant hide finishes in the call";
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_FALSE(screen->view->canvas()->enabled());
}

TEST_F(ScreenTest, FirstShowActivatesAnInactiveScreenAndRunsItsCreationHook) {
    CountingScreen* screen = MakeScreen("Screen", /*startHidden=*/true, /*active=*/false);
    // The creation hook waits for the first activation, so the screen has no view yet and its
    // counters are not connected.
    EXPECT_FALSE(screen->HasAwoken());

    // Show has to activate the object before it raises OnShow. CountingScreen subscribes in its
    // creation hook, so in the other order shows would stay at 0.
    screen->Show();
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    ASSERT_NE(screen->view.Get(), nullptr) << "the creation hook found the view";
    EXPECT_TRUE(screen->view->IsShowing());
    EXPECT_EQ(screen->shows, 1);

    Settle();
    screen->Hide();
    Settle();
    EXPECT_EQ(screen->hidden, 1) << "the hook listens to the end of the view's hides";
}

TEST_F(ScreenTest, InteractableAndCanvasSwitchesKeepTheScreenShown) {
    CountingScreen* screen = MakeScreen("Screen", /*startHidden=*/false);
    // The raycaster is what SetInteractable switches. The view is not involved, so the screen
    // stays visible while it takes no input.
    auto* raycaster = screen->GetComponent<engine::ui::GraphicRaycaster>();

    screen->SetInteractable(false);
    EXPECT_FALSE(raycaster->enabled());
    EXPECT_TRUE(screen->IsVisible());
    screen->SetInteractable(true);
    EXPECT_TRUE(raycaster->enabled());

    screen->SetCanvasEnabled(false);
    EXPECT_FALSE(screen->view->canvas()->enabled());
    EXPECT_TRUE(screen->IsVisible()) << "visibility is the view's state, not the canvas";
    screen->SetCanvasEnabled(true);
    EXPECT_TRUE(screen->view->canvas()->enabled());
}

// A screen without a view is not supported, but showing or hiding one must not bring the game down.
TEST_F(ScreenTest, AScreenWithoutAViewStillRaisesItsEvents) {
    // Built without MakeScreen, which would have added the animated view.
    auto* screen = world.CreateGameObject("Bare")->AddComponent<CountingScreen>();
    screen->Show();
    screen->Hide();
    screen->HideInstant();
    EXPECT_EQ(screen->shows, 1);
    // Hide and HideInstant raise OnHide once each, even with nothing to animate.
    EXPECT_EQ(screen->hides, 2);
    EXPECT_FALSE(screen->IsVisible());
}

// The overlapping screens: which one is current, and what each show and hide did.
class OverlapTest : public ScreenTest {
protected:
    void SetUp() override { Build(); }

    // A fresh manager and screens in place of any earlier ones.
    void Build() {
        // Nothing to clear on the call from SetUp, where the manager is still null. Later calls
        // come from the table test, once per case.
        if (manager) {
            engine::Destroy(manager->gameObject());
            // The map keeps pointers to the destroyed screens until the assignments below
            // overwrite them, so nothing may use it in between.
            for (auto& [name, screen] : screens) {
                engine::Destroy(screen->gameObject());
            }
            // Gives the destroyed objects a step to go before their replacements are created.
            world.Step(0.05f);
        }
        manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();
        screens["welcome"] = MakeScreen("Welcome");
        screens["dayEnd"] = MakeScreen("DayEnd");
        screens["other"] = MakeScreen("Other");
    }
    MainUIManager* manager = nullptr;
    std::map<std::string, CountingScreen*> screens;
};

// One run of the manager. The names in it are keys of the fixture's screens, and "+other" in the
// steps means a direct Show that bypasses the manager.
struct OverlapCase {
    const char* name;
    // "welcome": ShowScreenOverlap(welcome); "-welcome": welcome's own Hide.
    std::vector<std::string> steps;
    // The screen the manager should hold as current at the end. Others may still be visible beside
    // it.
    const char* current;
    // A screen left out of this map or the next is expected to have a count of 0.
    std::map<std::string, int> shows;
    std::map<std::string, int> hides;
    std::vector<std::string> visibleAtEnd;
};

TEST_F(OverlapTest, CurrentScreenAcrossShowsAndHides) {
    const OverlapCase cases[] = {
        {"the first overlapping screen hides nothing", {"welcome"}, "welcome", {{"welcome", 1}}, {}, {"welcome"}},
        {"the next one hides the current once",
         {"dayEnd", "welcome"},
         "welcome",
         {{"dayEnd", 1}, {"welcome", 1}},
         {{"dayEnd", 1}},
         {"welcome"}},
        {"the current screen again is hidden and shown again",
         {"welcome", "welcome"},
         "welcome",
         {{"welcome", 2}},
         {{"welcome", 1}},
         {"welcome"}},
        {"a current screen hidden by other means is hidden again",
         {"welcome", "-welcome", "dayEnd"},
         "dayEnd",
         {{"welcome", 1}, {"dayEnd", 1}},
         {{"welcome", 2}},
         {"dayEnd"}},
        {"a screen shown on its own stays beside the current one",
         {"welcome", "+other", "dayEnd"},
         "dayEnd",
         {{"welcome", 1}, {"other", 1}, {"dayEnd", 1}},
         {{"welcome", 1}},
         {"dayEnd", "other"}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with new screens and no current one, since both the counters and
        // CurrentScreen would otherwise carry over.
        Build();
        // Traced for welcome, -welcome, dayEnd: the manager shows welcome, welcome hides itself
        // (hides 1), and dayEnd then replaces it. The manager still holds welcome as current and
        // hides it again, which makes 2.
        for (const std::string& step : c.steps) {
            if (step[0] == '-') {
                screens.at(step.substr(1))->Hide();
            } else if (step[0] == '+') {
                screens.at(step.substr(1))->Show();
            } else {
                manager->ShowScreenOverlap(screens.at(step));
            }
            world.StepFrames(1, 0.05f); // the next call comes while the last one still animates
        }
        Settle();
        EXPECT_EQ(manager->CurrentScreen.Get(), screens.at(c.current));
        for (const auto& [name, screen] : screens) {
            SCOPED_TRACE(name);
            EXPECT_EQ(screen->shows, c.shows.count(name) ? c.shows.at(name) : 0);
            EXPECT_EQ(screen->hides, c.hides.count(name) ? c.hides.at(name) : 0);
            const bool visible = std::find(c.visibleAtEnd.begin(), c.visibleAtEnd.end(), name) != c.visibleAtEnd.end();
            EXPECT_EQ(screen->IsVisible(), visible);
            // Screen and view can differ while a show is running, so this comparison holds only
            // after Settle.
            EXPECT_EQ(screen->view->IsVisible(), visible) << "settled";
        }
    }
}

TEST_F(OverlapTest, OverrideOfHideRunsWhenTheCurrentScreenIsReplaced) {
    // Counts its own Hide calls and does not pass them to the base, so OnHide is not raised and
    // the view stays up.
    struct StickyScreen : CountingScreen {
        int ownHides = 0;
        void Hide() override { ++ownHides; } // keeps itself on screen
    };
    auto* sticky = MakeScreen<StickyScreen>("Sticky");
    manager->ShowScreenOverlap(sticky);
    // Replacing the current screen has to go through the virtual Hide. If the manager worked on
    // the view directly, ownHides would stay 0 and the sticky screen would disappear.
    manager->ShowScreenOverlap(screens["welcome"]);
    Settle();
    EXPECT_EQ(sticky->ownHides, 1);
    EXPECT_EQ(sticky->hides, 0);
    EXPECT_TRUE(sticky->IsVisible());
}

TEST_F(OverlapTest, AMissingScreenLeavesTheCurrentOneAlone) {
    manager->ShowScreenOverlap(screens["welcome"]);
    // Opened after the valid show, so the count covers just the two calls without a screen.
    engine::LogCapture log;
    manager->ShowScreenOverlap(nullptr);
    manager->ShowWelcome(); // the welcome reference is not authored here
    EXPECT_EQ(log.Count("no screen to show"), 2);
    EXPECT_EQ(manager->CurrentScreen.Get(), screens["welcome"]);
    // The missing screen has to be noticed before the current one is hidden, or the player would
    // be left with no screen at all.
    EXPECT_EQ(screens["welcome"]->hides, 0);
}

// The operations whose screens need only the base work on plain screens.
TEST_F(OverlapTest, WelcomeDayEndAndControlsThroughTheManager) {
    world.BeginCreationBatch(); // the engine finds its banks when created with them
    engine::GameObject* sound = world.CreateGameObject("SoundEngine");
    sound->AddComponent<SoundEngine>();
    engine::GameObject* ui = world.CreateGameObject("UI_EFFECT", sound->transform());
    ui->AddComponent<engine::AudioSource>();
    auto* bank = ui->AddComponent<SoundBank>();
    bank->type = ClipType::UI_EFFECT;
    // The names hold the slot index, so "ui3" below identifies the fourth clip.
    for (int i = 0; i < 6; ++i) {
        bank->clips.push_back(engine::AudioClip::Create("ui" + std::to_string(i), 8000, 1, 8000));
    }
    world.EndCreationBatch();

    auto* dayEnd = MakeScreen<DayEndScreen>("DayEndScreen");
    // The references are set by hand because the manager opens these screens from its own fields.
    // ShowWelcome without one logs and shows nothing.
    manager->DayEndScreen = dayEnd;
    manager->WelcomeScreen = screens["welcome"];
    manager->ControlsView = screens["other"];

    manager->ShowDayEnd();
    EXPECT_EQ(manager->CurrentScreen.Get(), dayEnd);
    ASSERT_TRUE(bank->isPlaying());
    EXPECT_EQ(bank->audSource->clip()->name, "ui3") << "NOTIFICATION";

    manager->ShowWelcome();
    EXPECT_EQ(manager->CurrentScreen.Get(), screens["welcome"]);
    // The history adds up over the test, so it is 2 after the day end and welcome calls together.
    EXPECT_EQ(engine::AudioDevice::Current().History().size(), 2u);

    // Controls are shown beside the current screen, so welcome stays up while day end, replaced
    // earlier, is gone.
    manager->ShowControls();
    Settle();
    EXPECT_FALSE(dayEnd->IsVisible());
    EXPECT_TRUE(screens["welcome"]->IsVisible());
    EXPECT_TRUE(screens["other"]->IsVisible());
    manager->HideControls();
    Settle();
    EXPECT_FALSE(screens["other"]->IsVisible());
    EXPECT_EQ(manager->CurrentScreen.Get(), screens["welcome"]) << "the controls are not overlapping";
}

// The manager keeps two lists over the same objects: one switches whole objects on and off, the
// other switches the buttons' interactable flag. Each test object goes into both, so the two
// effects can be checked side by side.
TEST_F(OverlapTest, TopButtonsSwitchTogether) {
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(world.CreateGameObject("Top" + std::to_string(i)));
        manager->topMainButtons.emplace_back(objects.back());
        manager->topButtons.emplace_back(objects.back()->AddComponent<engine::ui::Button>());
    }
    manager->topMainButtons.emplace_back(nullptr); // an unset slot is skipped
    manager->SetTopMainButtonsActive(false);
    manager->SetTopButtonsInteractable(false);
    // An inactive object still gives out its components, so the button can be checked while it is
    // off.
    for (engine::GameObject* go : objects) {
        EXPECT_FALSE(go->activeSelf());
        EXPECT_FALSE(go->GetComponent<engine::ui::Button>()->interactable);
    }
    // Switching back also goes past the unset slot, which is still in the list.
    manager->SetTopMainButtonsActive(true);
    manager->SetTopButtonsInteractable(true);
    for (engine::GameObject* go : objects) {
        EXPECT_TRUE(go->activeSelf());
        EXPECT_TRUE(go->GetComponent<engine::ui::Button>()->interactable);
    }
}

} // namespace
} // namespace shopfloor::testing
