/*
 * Plays the controls lesson end to end with simulated pointer and key input: the welcome is
 * confirmed, a drag and then the forward key are taught, and the tutorial starts. SetUp wires the
 * lesson into the interface manager and steps the world up to the welcome screen, so a test begins
 * by confirming it. The lesson is judged by its state, its two panels and tutorialShown, which
 * counts raises of the static OnShowedInitialized event.
 */
#include <gtest/gtest.h>

#include "core/ui/hud/ControllerRotationAreaUI.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "store/PlayerInputSystem.h"
#include "tests/core/GameManagerFixture.h"
#include "tutorial/ControlsTutorialScreen.h"

namespace shopfloor::testing {
namespace {

using tutorial::ControlsTutorialScreen;
using tutorial::ControlsTutorialState;

// A first run up to the welcome screen, with the player's input, the HUD's look-drag area over the
// whole screen and the controls lesson in the interface manager's field.
class ControlsTutorialScreenTest : public GameManagerTest {
public:
    // The listener goes in before the world is built, so a tutorial that started too early would
    // be counted as well.
    void SetUp() override {
        GameManagerTest::SetUp();
        showedToken = tutorial::TutorialManager::OnShowedInitialized.Add([this] { ++tutorialShown; });
        NewWorld([this](GameManager&) { Build(); });
        SettleConsent();
        ASSERT_TRUE(StepUntilBuilt());
        world->StepSeconds(0.5, kStep);
        ASSERT_TRUE(WelcomeShown());
    }
    void TearDown() override {
        // The event is static and its listener captures this fixture, so it has to be removed
        // here; a later raise would otherwise call into a destroyed object.
        tutorial::TutorialManager::OnShowedInitialized.Remove(showedToken);
        GameManagerTest::TearDown();
    }

    void Build() {
        world->CreateGameObject("PlayerInputSystem")->AddComponent<PlayerInputSystem>();
        engine::GameObject* hud = engine::ui::CreateCanvas("Controls");
        engine::GameObject* area = engine::ui::CreateUIObject("RotationArea", hud->transform());
        engine::ui::RectTransform::Of(area)->Place({0.5f, 0.5f}, {0, 0}, {1920, 1080});
        area->AddComponent<engine::ui::Image>();
        area->AddComponent<ControllerRotationAreaUI>();

        engine::GameObject* screen = engine::ui::CreateCanvas("ControlsTutorialScreen", 10);
        auto* view = screen->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        dragPanel = world->CreateGameObject("DragScreen", screen->transform());
        movePanel = world->CreateGameObject("MoveScreen", screen->transform());
        lesson = screen->AddComponent<ControlsTutorialScreen>();
        lesson->DragScreen = dragPanel;
        lesson->MoveScreen = movePanel;
        ui->ControlsTutorialScreen = lesson;
    }

    // A finger drags across the look area, a frame per move.
    void Drag() {
        // The finger moves from x = 900 through 940 and 980 to 1020 and is released where the last
        // move left it, so the release adds no movement. The whole drag takes five frames.
        engine::ui::EventSystem& events = engine::ui::EventSystem::For(*world);
        events.InjectPointerDown({900, 500});
        world->Step(kStep);
        for (int i = 1; i <= 3; ++i) {
            events.InjectPointerMove({900.0f + 40.0f * i, 500});
            world->Step(kStep);
        }
        events.InjectPointerUp({1020, 500});
        world->Step(kStep);
    }
    // The key stays down until a call with false, so a test has to release it before the next
    // phase.
    void HoldForward(bool down) {
        engine::InputSystem::Of(*world).SetKey("w", down);
        world->Step(kStep);
    }

    ControlsTutorialScreen* lesson = nullptr;
    engine::GameObject* dragPanel = nullptr;
    engine::GameObject* movePanel = nullptr;
    engine::Event<>::Token showedToken = 0;
    int tutorialShown = 0;
};

TEST_F(ControlsTutorialScreenTest, TheWelcomeLeadsThroughDragAndMoveToTheTutorial) {
    manager->CofirmWelcomeMessage();
    world->StepFrames(10, kStep);
    EXPECT_TRUE(lesson->IsVisible());
    EXPECT_TRUE(dragPanel->activeSelf());
    EXPECT_FALSE(movePanel->activeSelf());
    EXPECT_EQ(tutorialShown, 0);

    // Moving before the drag teaches nothing.
    HoldForward(true);
    HoldForward(false);
    EXPECT_EQ(lesson->state, ControlsTutorialState::NONE);

    Drag();
    EXPECT_EQ(lesson->state, ControlsTutorialState::DRAG);
    const float dragged = lesson->startTime;
    // Nor while the drag panel stays up; a further drag does not restart its time.
    HoldForward(true);
    world->StepSeconds(0.5, kStep);
    // Were the time restarted here, startTime would differ from the value kept in `dragged`, and a
    // player who kept looking around would hold the drag panel up.
    Drag();
    EXPECT_EQ(lesson->state, ControlsTutorialState::DRAG);
    EXPECT_FLOAT_EQ(lesson->startTime, dragged);
    HoldForward(false);

    // About half a second after the first drag the panel was still up; these 0.6 s bring the total
    // past 1.1 s, so the change to the move panel falls in between.
    world->StepSeconds(0.6, kStep);
    EXPECT_EQ(lesson->state, ControlsTutorialState::MOVE);
    EXPECT_FALSE(dragPanel->activeSelf());
    EXPECT_TRUE(movePanel->activeSelf());
    // A drag now is not listened to.
    Drag();
    EXPECT_EQ(lesson->state, ControlsTutorialState::MOVE);
    EXPECT_TRUE(movePanel->activeSelf());

    HoldForward(true);
    EXPECT_EQ(lesson->state, ControlsTutorialState::DONE);
    HoldForward(false);
    // The finished lesson stays up for a while: it is still visible after 0.9 s and gone after 1.1
    // s, and the tutorial starts with its closing, not with the key press.
    world->StepSeconds(0.9, kStep);
    EXPECT_TRUE(lesson->IsVisible());
    EXPECT_EQ(tutorialShown, 0);
    world->StepSeconds(0.2, kStep);
    EXPECT_FALSE(lesson->IsVisible());
    EXPECT_EQ(tutorialShown, 1);
    // Two more seconds would reveal a closing that raises the event again.
    world->StepSeconds(2.0, kStep);
    EXPECT_EQ(tutorialShown, 1);
}

TEST_F(ControlsTutorialScreenTest, WithoutTheLessonTheWelcomeStartsTheTutorialAtOnce) {
    // With the handle emptied, the manager has no lesson to show. The count is checked without
    // stepping the world, so the start must happen inside the confirming call itself.
    ui->ControlsTutorialScreen.Reset();
    engine::LogCapture log;
    manager->CofirmWelcomeMessage();
    EXPECT_EQ(tutorialShown, 1);
    EXPECT_TRUE(log.Contains("no ControlsTutorialScreen"));
}

} // namespace
} // namespace shopfloor::testing
