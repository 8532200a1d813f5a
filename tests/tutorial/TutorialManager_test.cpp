/*
 * Checks the tutorial's sequencer: which step it starts from, how it hands a step in, saves the
 * new index and shows the next one after a pause, and how its hands, arrows and first-time hints
 * behave. A test sets the saved step, calls ShowTutorial, completes steps and advances the world's
 * time. Counting steps record the calls they receive, and the saver, the message panel and the
 * analytics events show the rest. Static events outlive a test, so listeners that capture test
 * data are cleared from them again.
 */
#include "tests/services/GameWorldFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/behaviours/facing/FollowingObject.h"
#include "core/LocalizationManager.h"
#include "core/ui/MainUIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMessageScreen.h"
#include "tests/store/furniture/TestContentFolder.h"

namespace shopfloor::testing {
namespace {

using tutorial::PlayerObjective;
using tutorial::TutorialManager;
using tutorial::TutorialMessageScreen;

// A step that counts what the sequencer tells it.
class CountingStep : public PlayerObjective {
public:
    int activations = 0;
    int handedIn = 0;
    int restored = 0;
    // Completes the step from inside its own SetActive, so the sequencer is notified again while
    // it is still busy showing that step.
    bool doneAtOnce = false;
    // What its authored settings lack, as the list check asks.
    std::vector<std::string> problems;
    // Runs inside HandleDone, as an authored completion callback would.
    std::function<void()> onHandleDone;

    // Appends what the test put in `problems`; with none, the step counts as sound and is
    // activated normally.
    void CheckAuthored(std::vector<std::string>& out) const override {
        out.insert(out.end(), problems.begin(), problems.end());
    }

    void SetActive() override {
        PlayerObjective::SetActive();
        // Counted before the early completion, so a hand-in that runs inside this call already
        // sees the activation.
        ++activations;
        if (doneAtOnce) {
            Complete();
            TutorialManager::Instance()->NotifyObjetiveChanged();
        }
    }
    void HandleDone() override {
        PlayerObjective::HandleDone();
        ++handedIn;
        // The callback runs last, when the hand-in is already counted. It may call back into the
        // sequencer, which is how the double hand-in is provoked.
        if (onHandleDone) {
            onHandleDone();
        }
    }
    void OnCompletedAndInactiveStep() override {
        PlayerObjective::OnCompletedAndInactiveStep();
        // Counts how often the step was restored as one finished in an earlier run, which is
        // separate from being handed in during this one.
        ++restored;
    }
};

// A step that waits for a class-wide event, as the store steps wait for purchases and placements:
// subscribed while current, and it leaves the event from inside its dispatch when handed in.
class WatchingStep : public CountingStep {
public:
    // Shared by all watching steps and alive beyond the world, so the test using it clears it
    // before and after.
    static inline engine::Event<> Happened;
    int heard = 0;

    void SetActive() override {
        CountingStep::SetActive();
        Happened.Add(this, &WatchingStep::OnHappened);
    }
    void HandleDone() override {
        // This runs while the event is still being raised: OnHappened completes the step, and the
        // hand-in arrives here. Leaving before the base call keeps a finished step from hearing
        // later raises.
        Happened.Remove(this, &WatchingStep::OnHappened);
        CountingStep::HandleDone();
    }
    // Covers a step destroyed while it is still current and therefore subscribed. After a hand-in
    // the handler is already gone, and removing it again has to do no harm.
    void OnDestroy() override { Happened.Remove(this, &WatchingStep::OnHappened); }

private:
    void OnHappened() {
        // Counted before completing, since CompleteStep takes this handler off the event.
        ++heard;
        CompleteStep();
    }
};

// Builds the saved game, the panel, the interface facade and then a sequencer with five steps. It
// does not start the tutorial, so a test can still change the saved index, the steps or the list
// before calling ShowTutorial.
class TutorialManagerTest : public GameWorldTest {
protected:
    // Saved indices 0 to 4 name a step; 5, the size of the list, means that all are done.
    static constexpr int kSteps = 5;

    void SetUp() override {
        GameWorldTest::SetUp();
        LoadSavedGame();
        MakePanel();
        // The game manager only carries the interface facade here; its start-up stays off.
        engine::GameObject* gameObject = world->CreateGameObject("GameManager");
        // Added to an inactive object and disabled before that object is activated, the game
        // manager never gets an active moment while it is enabled.
        gameObject->SetActive(false);
        auto* game = gameObject->AddComponent<GameManager>();
        game->checkoutsForLevel = {10, 20};
        game->SetEnabled(false);
        gameObject->SetActive(true);
        auto* ui = world->CreateGameObject("MainUIManager")->AddComponent<MainUIManager>();
        ui->TutorialScreen = panel;
        game->mainUIManager = ui;

        tutorial = world->CreateGameObject("Tutorial")->AddComponent<TutorialManager>();
        for (int i = 0; i < kSteps; ++i) {
            engine::GameObject* go = world->CreateGameObject("Step" + std::to_string(i), tutorial->transform());
            // steps[i], the list entry i and the text key STEP_i share one index, so a check of
            // the panel's text tells which step is shown.
            steps.push_back(go->AddComponent<CountingStep>());
            steps.back()->SetDescriptionKey("STEP_" + std::to_string(i));
            tutorial->PlayerObjectives.push_back(steps.back());
        }
        // Listeners left from elsewhere are dropped first, so showedInitialized counts through
        // this fixture's listener alone.
        TutorialManager::OnShowedInitialized.Clear();
        TutorialManager::OnShowedInitialized.Add([this] { ++showedInitialized; });
    }

    void TearDown() override {
        // The lambda captures this fixture and must not stay in the static event after it.
        TutorialManager::OnShowedInitialized.Clear();
        GameWorldTest::TearDown();
    }

    void MakePanel() {
        engine::GameObject* canvas = engine::ui::CreateCanvas("TutorialPanel");
        // The canvas stays inactive until the view and the screen have all their fields, so
        // neither becomes active half wired.
        canvas->SetActive(false);
        auto* view = canvas->AddComponent<engine::ui::AnimatedView>();
        view->startHidden = true;
        panel = canvas->AddComponent<TutorialMessageScreen>();
        panel->TutorialTitle = engine::ui::CreateUIObject("Title", canvas->transform())->AddComponent<engine::ui::Text>();
        panel->TutorialContent = engine::ui::CreateUIObject("Content", canvas->transform())->AddComponent<engine::ui::Text>();
        panel->Content = panel->TutorialContent->transform();
        canvas->SetActive(true);
    }

    // Has to come before ShowTutorial, which chooses the starting step from this value.
    void SetSavedStep(int step) { SetSaved("TutorialStep", step); }

    // Gives one count per step in list order, so a single comparison shows both that the right
    // step was activated and that the others were not. It reads `steps`, not the sequencer's list,
    // so steps a test took out of that list are still reported.
    std::vector<int> Activations() const {
        std::vector<int> out;
        for (const CountingStep* s : steps) {
            out.push_back(s->activations);
        }
        return out;
    }
    std::vector<int> Restored() const {
        std::vector<int> out;
        for (const CountingStep* s : steps) {
            out.push_back(s->restored);
        }
        return out;
    }

    TutorialMessageScreen* panel = nullptr;
    TutorialManager* tutorial = nullptr;
    // Plain pointers to components that live in the world; they are good only as long as the world
    // keeps the steps.
    std::vector<CountingStep*> steps;
    int showedInitialized = 0;
};

// With index 3 saved, steps 0 to 2 are restored without being activated, step 3 is activated, and
// step 4 is left untouched. The analytics event carries the same index.
TEST_F(TutorialManagerTest, ASavedStepInsideTheListResumesThere) {
    SetSavedStep(3);
    tutorial->ShowTutorial();

    EXPECT_EQ(Restored(), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_EQ(Activations(), (std::vector<int>{0, 0, 0, 1, 0}));
    EXPECT_TRUE(tutorial->tutorialVisible);
    EXPECT_EQ(showedInitialized, 1);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->TutorialTitle->text, LocalizationManager::GetLocalizedString("TUTORIAL_TITLE"));
    EXPECT_EQ(panel->TutorialContent->text, LocalizationManager::GetLocalizedString("STEP_3"));
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), std::vector<std::string>{"TUTORIAL_3"});
    EXPECT_FALSE(tutorial->IsCompleted());
}

// Index 5 equals the size of the list: nothing is left to activate, so neither the panel nor an
// analytics event appears, though listeners still hear that the tutorial was shown.
TEST_F(TutorialManagerTest, ASavedStepAtTheEndOnlyRestoresEveryStep) {
    SetSavedStep(kSteps);
    tutorial->ShowTutorial();

    EXPECT_EQ(Restored(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(Activations(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(tutorial->tutorialVisible);
    EXPECT_EQ(showedInitialized, 1) << "raised whatever the saved step";
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(tutorial->IsCompleted());
    EXPECT_TRUE(services::AnalyticsService::DesignEventNames().empty());
}

TEST_F(TutorialManagerTest, ADoneStepIsHandedInSavedAndFollowedAFifthOfASecondLater) {
    SetSavedStep(3);
    tutorial->ShowTutorial();
    steps[3]->Complete();
    tutorial->NotifyObjetiveChanged();

    EXPECT_EQ(steps[3]->handedIn, 1);
    // The new index is saved at the hand-in and not when the next step appears, so a game closed
    // during the pause resumes at step 4 instead of repeating step 3.
    EXPECT_EQ(saver->GetTutorialStep(), 4);
    EXPECT_EQ(steps[4]->activations, 0) << "the next step waits 0.2 s";
    world->StepSeconds(0.3, 0.02f);
    EXPECT_EQ(steps[4]->activations, 1);
    EXPECT_EQ(panel->TutorialContent->text, LocalizationManager::GetLocalizedString("STEP_4"));

    // The last one ends the tutorial: the panel goes and nothing more is scheduled.
    steps[4]->Complete();
    tutorial->NotifyObjetiveChanged();
    EXPECT_EQ(saver->GetTutorialStep(), kSteps);
    EXPECT_TRUE(tutorial->IsCompleted());
    world->StepSeconds(1.0, 0.02f);
    EXPECT_FALSE(panel->IsVisible());
    // A notification after the end must leave the index at 5; counting on would point past the
    // list.
    tutorial->NotifyObjetiveChanged();
    EXPECT_EQ(saver->GetTutorialStep(), kSteps);
}

// Step 1 completes inside its own activation, so the index is already 2 when ShowTutorial comes to
// its report. Nothing is reported for step 1, and reporting 2 at that point would send it twice,
// as step 2 reports itself after the pause.
TEST_F(TutorialManagerTest, AStepDoneDuringItsActivationMovesTheIndexOnBeforeTheReport) {
    steps[1]->doneAtOnce = true;
    SetSavedStep(1);
    tutorial->ShowTutorial();
    EXPECT_EQ(saver->GetTutorialStep(), 2);
    EXPECT_EQ(steps[1]->handedIn, 1);
    // The panel already names step 2 here, although that step is activated only after the pause.
    EXPECT_EQ(panel->TutorialContent->text, LocalizationManager::GetLocalizedString("STEP_2"));
    EXPECT_TRUE(services::AnalyticsService::DesignEventNames().empty()) << "step 2 reports itself when shown";
    world->StepSeconds(0.3, 0.02f);
    EXPECT_EQ(steps[2]->activations, 1);
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), std::vector<std::string>{"TUTORIAL_2"})
        << "each index goes out once";
}

// Here the index becomes 5 while step 4 is still being activated, so no step is left to report or
// schedule, and the panel must close even though the showing was under way.
TEST_F(TutorialManagerTest, TheLastStepDoneDuringItsActivationEndsTheTutorialWithoutAReport) {
    steps[kSteps - 1]->doneAtOnce = true;
    SetSavedStep(kSteps - 1);
    tutorial->ShowTutorial();

    EXPECT_EQ(steps[kSteps - 1]->handedIn, 1);
    EXPECT_EQ(saver->GetTutorialStep(), kSteps);
    EXPECT_TRUE(tutorial->IsCompleted());
    world->StepSeconds(1.0, 0.02f);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(Activations(), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_TRUE(services::AnalyticsService::DesignEventNames().empty());
}

// For an empty list the saved index 0 already equals the size. Both starting and notifying must
// leave that index alone and reach for no step.
TEST_F(TutorialManagerTest, AnEmptyListIsCompletedAndOnlyAnnouncesTheStart) {
    tutorial->PlayerObjectives.clear();
    EXPECT_TRUE(tutorial->IsCompleted());
    tutorial->ShowTutorial();
    tutorial->NotifyObjetiveChanged();
    world->StepSeconds(0.5, 0.02f);

    EXPECT_EQ(showedInitialized, 1);
    EXPECT_FALSE(tutorial->tutorialVisible);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(saver->GetTutorialStep(), 0);
    EXPECT_EQ(Activations(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Restored(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(services::AnalyticsService::DesignEventNames().empty());
}

// A step whose settings lack something, and a hole in the list, are named when the tutorial starts
// and handed in untouched when reached, so the lesson goes on past them with its indices unchanged.
TEST_F(TutorialManagerTest, BrokenStepsAreNamedAtStartAndHandedInWhenReached) {
    // Two problems on step 1 and the hole at index 2 make the three error lines counted below;
    // step 0 is sound and starts as usual.
    steps[1]->problems = {"interactable: no object", "TypeName \"Nope\": no component class"};
    tutorial->PlayerObjectives[2] = nullptr;
    engine::LogCapture log;
    tutorial->ShowTutorial();

    EXPECT_TRUE(log.Contains("step 1 \"Step1\": interactable: no object"));
    EXPECT_TRUE(log.Contains("step 1 \"Step1\": TypeName \"Nope\": no component class"));
    EXPECT_TRUE(log.Contains("step 2 of the list names no step"));
    int errors = 0;
    for (const engine::LogLine& line : log.Lines()) {
        errors += line.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 3) << "one line per problem";
    EXPECT_EQ(steps[0]->activations, 1);

    steps[0]->Complete();
    tutorial->NotifyObjetiveChanged();
    // Long enough for one pause of 0.2 s but not for two: step 1 has been reached and handed in,
    // which gives index 2, and the hole is still waiting.
    world->StepSeconds(0.3, 0.02f);
    EXPECT_EQ(steps[1]->activations, 0) << "never activated: it would wait on what is not there";
    EXPECT_EQ(steps[1]->handedIn, 1);
    EXPECT_TRUE(steps[1]->IsCompleted());
    EXPECT_TRUE(log.Contains("step 1 \"Step1\" cannot be done as authored and is handed in at once"));
    EXPECT_EQ(saver->GetTutorialStep(), 2);

    // Counted from the hand-in of step 0, step 1 goes at about 0.2 s, the hole at 0.4 s, and step
    // 3 is shown at 0.6 s. The 0.9 s passed by now cover all three pauses.
    world->StepSeconds(0.6, 0.02f);
    EXPECT_EQ(saver->GetTutorialStep(), 3) << "the hole takes its index too";
    EXPECT_EQ(Activations(), (std::vector<int>{1, 0, 0, 1, 0}));
    EXPECT_EQ(panel->TutorialContent->text, LocalizationManager::GetLocalizedString("STEP_3"));
    // The steps that were skipped send no event, and step 3 keeps its number in spite of the two
    // before it.
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), (std::vector<std::string>{"TUTORIAL_0", "TUTORIAL_3"}));

    // The check runs once: a second start names nothing again.
    log.Clear();
    tutorial->ShowTutorial();
    EXPECT_FALSE(log.Contains("of the list names no step"));
}

// The store steps complete from inside other parts' events; handing a step in there (it leaves the
// event during the dispatch) must neither skip other listeners nor hand in twice.
TEST_F(TutorialManagerTest, AStepHandedInInsideAnEventItListensToLeavesTheDispatchSound) {
    std::vector<WatchingStep*> watchers;
    tutorial->PlayerObjectives.clear();
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = world->CreateGameObject("Watcher" + std::to_string(i), tutorial->transform());
        watchers.push_back(go->AddComponent<WatchingStep>());
        tutorial->PlayerObjectives.push_back(watchers.back());
    }
    // Cleared before the start, because ShowTutorial makes the first watcher subscribe; clearing
    // afterwards would drop that subscription.
    WatchingStep::Happened.Clear();
    tutorial->ShowTutorial();
    int later = 0;
    // Added after the first watcher, so it stands behind the handler that removes itself during
    // the dispatch. A loop that lost its place on the removal would skip it.
    WatchingStep::Happened.Add([&later] { ++later; });

    WatchingStep::Happened.Raise();
    EXPECT_EQ(watchers[0]->heard, 1);
    EXPECT_EQ(watchers[0]->handedIn, 1);
    EXPECT_EQ(later, 1) << "the listener after the removed one still runs";
    EXPECT_EQ(saver->GetTutorialStep(), 1);

    // This raise falls into the pause: the first watcher has left and the second has not
    // subscribed yet, so the index stays at 1 and just the plain listener runs.
    WatchingStep::Happened.Raise();
    EXPECT_EQ(watchers[0]->heard, 1) << "it left the event";
    EXPECT_EQ(saver->GetTutorialStep(), 1) << "the next step is not listening yet";

    world->StepSeconds(0.3, 0.02f);
    // After the pause the second watcher is subscribed, and this third raise completes it and ends
    // the list. The plain listener has heard all three raises.
    WatchingStep::Happened.Raise();
    EXPECT_EQ(watchers[1]->heard, 1);
    EXPECT_EQ(saver->GetTutorialStep(), 2);
    EXPECT_TRUE(tutorial->IsCompleted());
    EXPECT_EQ(later, 3);
    // The listener refers to the local variable `later`, so it must be gone before this test
    // returns.
    WatchingStep::Happened.Clear();
}

TEST_F(TutorialManagerTest, ACompletionCallbackThatCompletesTheStepAgainHandsItInOnce) {
    // The callback asks for another completion while step 0 is still being handed in. Without a
    // guard against that, step 0 would be handed in twice or step 1 would be completed unseen,
    // which would save index 2.
    steps[0]->onHandleDone = [this] { tutorial->CompleteCurrentStep(); };
    tutorial->ShowTutorial();
    steps[0]->Complete();
    tutorial->NotifyObjetiveChanged();

    EXPECT_EQ(steps[0]->handedIn, 1);
    EXPECT_EQ(saver->GetTutorialStep(), 1);
    world->StepSeconds(0.3, 0.02f);
    EXPECT_EQ(steps[1]->activations, 1);
    EXPECT_EQ(steps[1]->handedIn, 0);
}

// An authored callback may hand in the next step in the pause before it is shown; only the step
// after it is then shown, once.
TEST_F(TutorialManagerTest, AHandInDuringThePauseShowsTheFollowingStepOnce) {
    tutorial->ShowTutorial();
    steps[0]->Complete();
    tutorial->NotifyObjetiveChanged();
    // The first hand-in moved the index to 1 and started a pause; this one hands in step 1 before
    // it was shown and moves the index to 2.
    tutorial->CompleteCurrentStep();
    EXPECT_EQ(saver->GetTutorialStep(), 2);

    // Half a second outlasts both pauses. Had the first pause's showing survived, step 1 would be
    // activated after all, or step 2 would be activated twice.
    world->StepSeconds(0.5, 0.02f);
    EXPECT_EQ(Activations(), (std::vector<int>{1, 0, 1, 0, 0}));
    EXPECT_EQ(steps[1]->handedIn, 1);
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), (std::vector<std::string>{"TUTORIAL_0", "TUTORIAL_2"}));
}

// Steps can be handed in within a punch of each other (one done during its own activation).
TEST_F(TutorialManagerTest, PunchesInQuickSuccessionLeaveThePanelAtItsScale) {
    engine::Transform* content = panel->Content.Get();
    panel->Punch();
    world->StepSeconds(0.1, 0.02f);
    EXPECT_NE(content->localScale(), glm::vec3(1.0f)) << "it swings";
    // The second punch begins while the scale is off its rest value. If it took that scale as the
    // one to return to, the panel would stay slightly too large or too small after each such
    // overlap.
    panel->Punch();
    world->StepSeconds(1.0, 0.02f);
    EXPECT_NEAR(glm::distance(content->localScale(), glm::vec3(1.0f)), 0.0f, 1e-4f);
}

// Adds a canvas holding both hands and a target button. The hands start inactive under `home`, and
// one step is run before a test shows them, so that the sequencer knows the parent to return them
// to.
class TutorialHandsTest : public TutorialManagerTest {
protected:
    void SetUp() override {
        TutorialManagerTest::SetUp();
        engine::GameObject* hands = engine::ui::CreateCanvas("Hands");
        home = hands->transform();
        target = engine::ui::RectTransform::Of(engine::ui::CreateUIObject("Button", hands->transform()));
        // Goes through the addresses of the two handles, so one body builds both hands and stores
        // each in the sequencer's own field.
        for (engine::Handle<engine::ui::RectTransform>* hand : {&tutorial->GuiHand, &tutorial->MovingGuiHand}) {
            engine::GameObject* go = engine::ui::CreateUIObject(hand == &tutorial->GuiHand ? "Hand" : "MovingHand", home);
            // Each hand carries its own Canvas, on which the sequencer can raise its sorting order
            // above other screens.
            go->AddComponent<engine::ui::Canvas>();
            go->SetActive(false);
            *hand = engine::ui::RectTransform::Of(go);
        }
        world->Step(0.02f); // the sequencer notes where the hands live
    }

    engine::Transform* home = nullptr;
    engine::ui::RectTransform* target = nullptr;
};

TEST_F(TutorialHandsTest, ThePointingHandGoesToItsTargetAboveOtherScreensAndBack) {
    engine::ui::RectTransform* hand = tutorial->GuiHand.Get();
    // The offset has three components, but just x and y reach the anchored position, so the 99 has
    // no effect there. The final argument asks for the hand to be drawn above other screens.
    tutorial->ShowGuiHand(target, {12.0f, -30.0f, 99.0f}, {0.0f, 0.0f, 90.0f}, true);
    EXPECT_EQ(hand->transform()->parent(), target->transform());
    EXPECT_TRUE(hand->gameObject()->activeSelf());
    EXPECT_EQ(hand->anchoredPosition, glm::vec2(12.0f, -30.0f));
    EXPECT_NEAR(hand->transform()->localEulerAngles().z, 90.0f, 0.01f);
    auto* canvas = hand->GetComponent<engine::ui::Canvas>();
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 1000);

    // Showing the hand again without that request must undo the earlier override; otherwise it
    // would keep order 1000 from its last use.
    tutorial->ShowGuiHand(target, {}, {}, false);
    EXPECT_FALSE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingOrder, 0);

    // Hiding also resets the anchored position, so an offset from one target does not stay with
    // the hand at home.
    tutorial->HideGuiHand();
    EXPECT_EQ(hand->transform()->parent(), home);
    EXPECT_FALSE(hand->gameObject()->activeSelf());
    EXPECT_EQ(hand->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(TutorialHandsTest, TheMovingHandSlidesInLoopsAndStopsWhenHidden) {
    engine::ui::RectTransform* hand = tutorial->MovingGuiHand.Get();
    tutorial->ShowMovingGuiHand(target, {}, {0.0f, 0.0f}, {100.0f, 0.0f}, 1.0f, false);
    // Halfway through a one-second slide from 0 to 100. The bounds of 20 and 80 leave room for
    // easing while ruling out a hand that stands still or has jumped to the end.
    world->StepSeconds(0.5, 0.02f);
    EXPECT_GT(hand->anchoredPosition.x, 20.0f);
    EXPECT_LT(hand->anchoredPosition.x, 80.0f);
    // At 1.2 s the hand is 0.2 s into its second pass. A slide that had stopped would stand at
    // 100, and one that ran back and forth would still be in the upper half.
    world->StepSeconds(0.7, 0.02f);
    EXPECT_LT(hand->anchoredPosition.x, 50.0f) << "it starts over";

    // A second show replaces the slide rather than stacking one more.
    tutorial->ShowMovingGuiHand(target, {}, {0.0f, 0.0f}, {100.0f, 0.0f}, 1.0f, false);
    EXPECT_TRUE(engine::Tween::IsTweening(hand));

    tutorial->HideMovingGuiHand();
    EXPECT_FALSE(engine::Tween::IsTweening(hand));
    // Time goes on after hiding because a slide left running would move the hand away from 0 here.
    world->StepSeconds(0.5, 0.02f);
    EXPECT_EQ(hand->anchoredPosition, glm::vec2(0.0f)) << "the hidden hand stays put";
    EXPECT_EQ(hand->transform()->parent(), home);
    EXPECT_FALSE(hand->gameObject()->activeSelf());
}

TEST_F(TutorialHandsTest, ASecondShowLeavesOneSlideOnTheHand) {
    engine::ui::RectTransform* hand = tutorial->MovingGuiHand.Get();
    tutorial->ShowMovingGuiHand(target, {}, {0.0f, 0.0f}, {100.0f, 0.0f}, 1.0f, false);
    tutorial->ShowMovingGuiHand(target, {}, {0.0f, 0.0f}, {100.0f, 0.0f}, 1.0f, false);
    // KillTweensOf returns how many tweens it ended, so 1 means that the first slide was replaced;
    // two would pull the same position at once.
    EXPECT_EQ(engine::Tween::KillTweensOf(hand), 1);
}

class TutorialArrowsTest : public TutorialManagerTest {
protected:
    void TearDown() override {
        TutorialManagerTest::TearDown();
        // The content root is shared by the whole process, so it is set back to the real content
        // for whichever test runs next.
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    }
};

TEST_F(TutorialArrowsTest, ArrowsFollowTheirTargetsUntilAnyStepHidesThemAll) {
    engine::LogCapture log;
    // Without a template the request leaves a log line and no entry in the list, so nothing empty
    // is left for later code to follow.
    tutorial->ShowTutorialArrow({0.0f, 2.0f, 0.0f}, nullptr);
    EXPECT_TRUE(log.Contains("there is no arrow template"));
    EXPECT_TRUE(tutorial->tutorialArrows.empty());

    const auto root = MakeTestContentFolder(folders->Root());
    // The template is inactive, so the arrows being active further down shows that the sequencer
    // switches them on itself.
    tutorial->arrowTemplate = WriteTestTemplate(root, "Arrow", R"({ "template": { "name": "Arrow", "active": false,
        "components": [ { "type": "FollowingObject" } ] } })");
    ASSERT_NE(tutorial->arrowTemplate, nullptr);
    engine::Transform* box = world->CreateGameObject("Box")->transform();
    box->SetPosition({1.0f, 0.0f, 1.0f});
    engine::Transform* shelf = world->CreateGameObject("Shelf")->transform();
    shelf->SetPosition({5.0f, 0.0f, 0.0f});

    // The position is given in world space, and the arrow keeps its distance to the target from
    // then on: (1, 1.2, 1) above a box at (1, 0, 1) gives an offset of (0, 1.2, 0).
    tutorial->ShowTutorialArrow({1.0f, 1.2f, 1.0f}, box);
    tutorial->ShowTutorialArrow({5.0f, 2.0f, 0.0f}, shelf);
    ASSERT_EQ(tutorial->tutorialArrows.size(), 2u);
    // A copy of the handles, because HideArrows empties the list; the copies can still tell
    // whether the arrows themselves were destroyed.
    const std::vector<engine::Handle<FollowingObject>> arrows = tutorial->tutorialArrows;
    for (const auto& arrow : arrows) {
        ASSERT_TRUE(arrow);
        EXPECT_TRUE(arrow->gameObject()->activeInHierarchy());
        EXPECT_EQ(arrow->transform()->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    // The box moves to (3, 0.5, 1), and with the offset of 1.2 the arrow belongs at (3, 1.7, 1).
    // The shelf has not moved, so its arrow must stay where it was.
    box->SetPosition({3.0f, 0.5f, 1.0f});
    world->Step(0.02f);
    EXPECT_NEAR(glm::distance(arrows[0]->transform()->position(), glm::vec3(3.0f, 1.7f, 1.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(arrows[1]->transform()->position(), glm::vec3(5.0f, 2.0f, 0.0f)), 0.0f, 1e-4f);

    tutorial->HideArrows();
    EXPECT_TRUE(tutorial->tutorialArrows.empty());
    world->Step(0.02f);
    EXPECT_FALSE(arrows[0]);
    EXPECT_FALSE(arrows[1]);

    // An arrow made without its follower still follows, and says what the template lacks.
    tutorial->arrowTemplate = WriteTestTemplate(root, "BareArrow", R"({ "template": { "name": "BareArrow" } })");
    ASSERT_NE(tutorial->arrowTemplate, nullptr);
    // The box is at (3, 0.5, 1), so this arrow's offset is (0, 0.5, 0); when the box goes to (3,
    // 0, 4), the arrow belongs at (3, 0.5, 4).
    tutorial->ShowTutorialArrow({3.0f, 1.0f, 1.0f}, box);
    EXPECT_TRUE(log.Contains("the arrow template has no FollowingObject"));
    ASSERT_EQ(tutorial->tutorialArrows.size(), 1u);
    box->SetPosition({3.0f, 0.0f, 4.0f});
    world->Step(0.02f);
    EXPECT_NEAR(glm::distance(tutorial->tutorialArrows[0]->transform()->position(), glm::vec3(3.0f, 0.5f, 4.0f)), 0.0f,
                1e-4f);
    tutorial->HideArrows();
}

TEST_F(TutorialManagerTest, FirstTimeHintsStopForTheRunOnceFiveCheckoutsAreSaved) {
    using tutorial::InitialIteractionHint;
    // Four checkouts are one short of the limit, so a hint is still shown; at five the request is
    // refused and the hints are switched off.
    SetSaved("Checkouts", 4);
    EXPECT_TRUE(tutorial->ShowInitialInteractionHint(InitialIteractionHint::TapToScan, false));
    SetSaved("Checkouts", 5);
    EXPECT_FALSE(tutorial->ShowInitialInteractionHint(InitialIteractionHint::TapMoney, true));
    // Going back to four shows that the refusal is remembered in initialInteractionHints and not
    // worked out afresh from the saved count.
    SetSaved("Checkouts", 4);
    EXPECT_FALSE(tutorial->ShowInitialInteractionHint(InitialIteractionHint::TapToScan, false)) << "off for good";
    EXPECT_FALSE(tutorial->initialInteractionHints);
}

} // namespace
} // namespace shopfloor::testing
