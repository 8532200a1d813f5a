#include "tests/services/GameWorldFixture.h"

#include <vector>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/ui/MainUIManager.h"
#include "engine/core/Time.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tutorial/PlayerObjective.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialMessageScreen.h"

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
    bool doneAtOnce = false;

    void SetActive() override {
        PlayerObjective::SetActive();
        ++activations;
        if (doneAtOnce) {
            Complete();
            TutorialManager::Instance()->NotifyObjetiveChanged();
        }
    }
    void HandleDone() override {
        PlayerObjective::HandleDone();
        ++handedIn;
    }
    void OnCompletedAndInactiveStep() override {
        PlayerObjective::OnCompletedAndInactiveStep();
        ++restored;
    }
};

class TutorialManagerTest : public GameWorldTest {
protected:
    static constexpr int kSteps = 5;

    void SetUp() override {
        GameWorldTest::SetUp();
        LoadSavedGame();
        MakePanel();
        // The game manager only carries the interface facade here; its start-up stays off.
        engine::GameObject* gameObject = world->CreateGameObject("GameManager");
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
            steps.push_back(go->AddComponent<CountingStep>());
            steps.back()->SetDescriptionKey("STEP_" + std::to_string(i));
            tutorial->PlayerObjectives.push_back(steps.back());
        }
        TutorialManager::OnShowedInitialized.Clear();
        TutorialManager::OnShowedInitialized.Add([this] { ++showedInitialized; });
    }

    void TearDown() override {
        TutorialManager::OnShowedInitialized.Clear();
        GameWorldTest::TearDown();
    }

    void MakePanel() {
        engine::GameObject* canvas = engine::ui::CreateCanvas("TutorialPanel");
        canvas->SetActive(false);
        auto* view = canvas->AddComponent<engine::ui::AnimatedView>();
        view->startHidden = true;
        panel = canvas->AddComponent<TutorialMessageScreen>();
        panel->TutorialTitle = engine::ui::CreateUIObject("Title", canvas->transform())->AddComponent<engine::ui::Text>();
        panel->TutorialContent = engine::ui::CreateUIObject("Content", canvas->transform())->AddComponent<engine::ui::Text>();
        panel->Content = panel->TutorialContent->transform();
        canvas->SetActive(true);
    }

    void SetSavedStep(int step) { SetSaved("TutorialStep", step); }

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
    std::vector<CountingStep*> steps;
    int showedInitialized = 0;
};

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
    tutorial->NotifyObjetiveChanged();
    EXPECT_EQ(saver->GetTutorialStep(), kSteps);
}

TEST_F(TutorialManagerTest, AStepDoneDuringItsActivationMovesTheIndexOnBeforeTheReport) {
    steps[1]->doneAtOnce = true;
    SetSavedStep(1);
    tutorial->ShowTutorial();
    EXPECT_EQ(saver->GetTutorialStep(), 2);
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), std::vector<std::string>{"TUTORIAL_2"});
    world->StepSeconds(0.3, 0.02f);
    EXPECT_EQ(steps[2]->activations, 1);
    EXPECT_EQ(services::AnalyticsService::DesignEventNames(), (std::vector<std::string>{"TUTORIAL_2", "TUTORIAL_2"}));
}

TEST_F(TutorialManagerTest, FirstTimeHintsStopForTheRunOnceFiveCheckoutsAreSaved) {
    using tutorial::InitialIteractionHint;
    SetSaved("Checkouts", 4);
    EXPECT_TRUE(tutorial->ShowInitialInteractionHint(InitialIteractionHint::TapToScan, false));
    SetSaved("Checkouts", 5);
    EXPECT_FALSE(tutorial->ShowInitialInteractionHint(InitialIteractionHint::TapMoney, true));
    SetSaved("Checkouts", 4);
    EXPECT_FALSE(tutorial->ShowInitialInteractionHint(InitialIteractionHint::TapToScan, false)) << "off for good";
    EXPECT_FALSE(tutorial->initialInteractionHints);
}

} // namespace
} // namespace shopfloor::testing
