#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameManagerFixture.h"
#include "core/ui/hud/ProgressBar.h"
#include "core/ui/hud/StoreLevelView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "services/outside/AdNetworkSdk.h"

namespace shopfloor::testing {
namespace {

class GameProgressTest : public GameManagerTest {
public:
    // A loaded game with these saved values and the store level shown on a bar.
    void Start(int level, int experience, int checkouts = 0) {
        WriteSave([&](engine::SaveDatabase& db) {
            db.Set("PlayerData", "Player", "StoreLevel", level);
            db.Set("PlayerData", "Player", "Experience", experience);
            db.Set("PlayerData", "Player", "Checkouts", checkouts);
        });
        NewWorld();
        SettleConsent();
        ASSERT_TRUE(StepUntilBuilt());
        engine::GameObject* hud = world->CreateGameObject("Level");
        view = hud->AddComponent<StoreLevelView>();
        view->label = world->CreateGameObject("Label", hud->transform())->AddComponent<engine::ui::Text>();
        auto* bar = hud->AddComponent<ProgressBar>();
        bar->ImageFill = world->CreateGameObject("Fill", hud->transform())->AddComponent<engine::ui::Image>();
        view->progress = bar;
        ui->StoreLevel = view;
    }
    float Fill() const { return view->progress->ImageFill->fillAmount; }
    std::string Label() const { return view->label->text; }

    StoreLevelView* view = nullptr;
};

struct FillCase {
    int level;
    int experience;
    const char* label;
    float fill;
};

class LevelBarTest : public GameProgressTest, public ::testing::WithParamInterface<FillCase> {};

// Thresholds [10, 25, 45], then every 20 more: the bar fills across the span from the level's
// own threshold to the next one.
TEST_P(LevelBarTest, TheBarFillsAcrossTheCurrentLevelsSpan) {
    const FillCase& c = GetParam();
    Start(c.level, c.experience);
    manager->HandleStoreLevelIncrease();
    EXPECT_EQ(saver->GetStoreLevel(), c.level);
    EXPECT_EQ(Label(), c.label);
    EXPECT_FLOAT_EQ(Fill(), c.fill);
}

INSTANTIATE_TEST_SUITE_P(Spans, LevelBarTest,
                         ::testing::Values(FillCase{0, 0, "1", 0.0f}, FillCase{0, 4, "1", 0.4f},
                                           FillCase{1, 10, "2", 0.0f}, FillCase{1, 16, "2", 0.4f},
                                           FillCase{2, 35, "3", 0.5f}, FillCase{3, 50, "4", 0.25f},
                                           FillCase{5, 100, "6", 0.75f}));

TEST_F(GameProgressTest, ALevelUpShowsTheFullBarThenTheNewLevelEmpty) {
    Start(1, 24);
    manager->AddExp(false);
    EXPECT_EQ(saver->GetStoreLevel(), 2);
    EXPECT_EQ(Label(), "2");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    world->StepSeconds(0.2, kStep);
    EXPECT_EQ(Label(), "2");
    world->StepSeconds(0.2, kStep);
    EXPECT_EQ(Label(), "3");
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

int InterstitialShows() {
    return static_cast<int>(services::AdNetworkSdk::Get("unity_ads").shows.size() +
                            services::AdNetworkSdk::Get("applovin_maxsdk").shows.size());
}

// A stand-in for the running mini-game: the salon only asks whether one is set.
std::shared_ptr<salon::HairdressingManager::HairdressingMinigame> HaircutUnderWay() {
    alignas(std::max_align_t) static unsigned char standIn[16];
    return {reinterpret_cast<salon::HairdressingManager::HairdressingMinigame*>(standIn),
            [](salon::HairdressingManager::HairdressingMinigame*) {}};
}

TEST_F(GameProgressTest, NoInterstitialInterruptsAHaircut) {
    Start(0, 0, 9);
    world->StepSeconds(61.0, kStep); // past the first interstitial's pacing
    salon::HairdressingManager* salon = salon::HairdressingManager::Instance();
    ASSERT_TRUE(salon);
    salon->currentMinigame = HaircutUnderWay();
    manager->OnCheckoutCompleted(1.0f, 1.0f, 1, nullptr);
    EXPECT_EQ(saver->GetCheckouts(), 10);
    EXPECT_EQ(InterstitialShows(), 0) << "the tenth checkout came during a haircut";

    salon->currentMinigame.reset();
    manager->OnCheckoutCompleted(1.0f, 1.0f, 1, nullptr);
    EXPECT_EQ(InterstitialShows(), 1) << "the next checkout after the haircut shows it";
}

} // namespace
} // namespace shopfloor::testing
