/*
 * Checks the quest banner from message to completion: the texts and reward line it writes, the
 * sound as it comes up, the switch between its active and completed looks, and the delayed hide.
 * The fixture builds the sound engine first, then the banner with its text and group references,
 * and counts OnHide in a member the tests read. ShowMessage and OnCompletedQuest are checked right
 * after the call for texts and looks, while the delay needs the world to be stepped.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/LocalizationManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/dialogs/QuestMessageScreen.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/localization/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/core/ui/ScreenFixture.h"

namespace shopfloor::testing {
namespace {

using PriceType = QuestMessageScreen::PriceType;

// The quest banner as the scene authors it, beside a sound engine whose interface bank shows which
// effect played last.
class QuestMessageScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
        // The engine and its bank are created as one batch, because the engine looks for its banks
        // when it is created; a bank added after that would not be found.
        world.BeginCreationBatch();
        engine::GameObject* soundObject = world.CreateGameObject("SoundEngine");
        sound = soundObject->AddComponent<SoundEngine>();
        engine::GameObject* ui = world.CreateGameObject("UI_EFFECT", soundObject->transform());
        ui->AddComponent<engine::AudioSource>();
        uiBank = ui->AddComponent<SoundBank>();
        uiBank->type = ClipType::UI_EFFECT;
        // Each clip carries its index in its name, so a test can tell from the name which slot was
        // played. The notification is expected from index 3.
        for (int i = 0; i < 6; ++i) {
            uiBank->clips.push_back(engine::AudioClip::Create("UI" + std::to_string(i), 8000, 1, 8000));
        }
        world.EndCreationBatch();

        // The banner is already active when MakeScreen returns, so its creation hooks run before
        // the references below are set. They have to be filled in before the first ShowMessage.
        banner = MakeScreen<QuestMessageScreen>("QuestScreen");
        engine::GameObject* root = banner->gameObject();
        engine::GameObject* body = world.CreateGameObject("Content", root->transform());
        banner->Content = body->transform();
        banner->Title = Child(root, "Title");
        banner->Title->SetText("Quest");
        banner->ContentText = Child(body, "ContentText");
        banner->RewardText = Child(body, "RewardText");
        banner->activeQuestGroup = world.CreateGameObject("Active", body->transform())->AddComponent<engine::ui::CanvasGroup>();
        engine::GameObject* completed = world.CreateGameObject("Completed", body->transform());
        banner->completedQuestGroup = completed->AddComponent<engine::ui::CanvasGroup>();
        banner->rewardTextInCompletedGroup = Child(completed, "CompletedReward");
        banner->OnHide.Add([this] { ++hides; });
    }

    engine::ui::Text* Child(engine::GameObject* parent, const std::string& name) {
        return world.CreateGameObject(name, parent->transform())->AddComponent<engine::ui::Text>();
    }

    // The interface effect that started last, or "" when none is playing.
    std::string PlayingEffect() const {
        // Asks whether the bank is playing first, so a stopped bank gives "" whatever clip its
        // source still holds.
        return uiBank->isPlaying() ? uiBank->audSource->clip()->name : std::string();
    }

    // Looked up with the same key as the banner's label, so the expected lines do not depend on
    // the wording. Needs the language chosen in SetUp.
    static std::string Reward() { return LocalizationManager::GetLocalizedString("UI_REWARD"); }

    SoundEngine* sound = nullptr;
    SoundBank* uiBank = nullptr;
    QuestMessageScreen* banner = nullptr;
    // Counts OnHide, which is raised as a hide starts and not when the banner is gone.
    int hides = 0;
};

TEST_F(QuestMessageScreenTest, TheRewardLineFollowsTheRewardKind) {
    struct Case {
        const char* name;
        PriceType type;
        int value;
        std::string reward;
    };
    // The order matters, because one banner goes through all the cases: the last one expects the 5
    // left by the premium case and not its own value of 9.
    const Case cases[] = {
        {"money", PriceType::Money, 50, Reward() + ": <color=#129A04>$50</color>"},
        {"premium", PriceType::Premium, 5, Reward() + ": 5 <sprite=1>"},
        // A kind without a line keeps the previous one.
        {"unknown kind", static_cast<PriceType>(7), 9, Reward() + ": 5 <sprite=1>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        banner->ShowMessage(std::string("Serve clients: ") + c.name, c.type, c.value);
        EXPECT_EQ(banner->ContentText->text, std::string("Serve clients: ") + c.name);
        EXPECT_EQ(banner->RewardText->text, c.reward);
        // The completed look has its own reward text, filled in along with the active one, so
        // completing the quest needs no value.
        EXPECT_EQ(banner->rewardTextInCompletedGroup->text, c.reward);
        EXPECT_FLOAT_EQ(banner->activeQuestGroup->alpha, 1.0f);
        EXPECT_FLOAT_EQ(banner->completedQuestGroup->alpha, 0.0f);
        EXPECT_EQ(banner->Title->text, "Quest");
    }
    Settle();
    EXPECT_TRUE(banner->IsVisible());
}

TEST_F(QuestMessageScreenTest, TheNotificationSoundsOnlyWhenTheBannerComesUp) {
    banner->ShowMessage("Sell 10 products", PriceType::Money, 20);
    EXPECT_EQ(PlayingEffect(), "UI3");
    Settle();
    // Silences the first notification, so that the "" below can only mean the second message
    // started nothing.
    sound->StopClip(ClipType::UI_EFFECT);
    banner->ShowMessage("Sell 10 products", PriceType::Money, 20); // progress on a visible banner
    EXPECT_EQ(PlayingEffect(), "");
}

TEST_F(QuestMessageScreenTest, ACompletedBannerShowsItsLookAndHidesTwoSecondsLater) {
    banner->ShowMessage("Sell 10 products", PriceType::Premium, 3);
    Settle();
    banner->OnCompletedQuest();
    EXPECT_FLOAT_EQ(banner->activeQuestGroup->alpha, 0.0f);
    EXPECT_FLOAT_EQ(banner->completedQuestGroup->alpha, 1.0f);
    // Just short of the two seconds. The 0.2 s that follow bring the total to 2.1 s and across the
    // limit.
    world.StepSeconds(1.9, 0.02f);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(hides, 0);
    world.StepSeconds(0.2, 0.02f);
    EXPECT_EQ(hides, 1);
    // OnHide has been counted, but the hide animation takes another 0.3 s to finish.
    Settle();
    EXPECT_FALSE(banner->IsVisible());
    // The punch has settled back to the authored scale.
    EXPECT_NEAR(banner->Content->localScale().x, 1.0f, 1e-4f);
}

TEST_F(QuestMessageScreenTest, ANewQuestWithinTheTwoSecondsStaysUp) {
    banner->ShowMessage("Sell 10 products", PriceType::Money, 20);
    Settle();
    banner->OnCompletedQuest();
    world.StepSeconds(1.0, 0.02f);
    // Arrives one second into the delay and has to cancel the pending hide. The 3 s that follow
    // run to 4 s after the completion, well past the point where the old hide was due.
    banner->ShowMessage("Serve 5 clients", PriceType::Premium, 2);
    world.StepSeconds(3.0, 0.02f);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(banner->ContentText->text, "Serve 5 clients");
    EXPECT_FLOAT_EQ(banner->activeQuestGroup->alpha, 1.0f);

    // Its own completion still hides it.
    banner->OnCompletedQuest();
    // Counted from the second completion, which shows that the cancelled delay does not block a
    // new one.
    world.StepSeconds(2.1, 0.02f);
    EXPECT_EQ(hides, 1);
}

} // namespace
} // namespace shopfloor::testing
