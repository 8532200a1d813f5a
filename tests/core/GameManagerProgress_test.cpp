/*
 * Checks what the player sees of store progress, the level label and its bar, and when a checkout
 * may show an interstitial. Start loads a save and then attaches a small level view to the UI
 * manager; a later level check or experience gain draws on it. Simulated time is stepped where the
 * display changes with a delay or where ad pacing has to pass. The extreme cases run the same path
 * with values at the ends of the int range.
 */
#include <gtest/gtest.h>

#include <climits>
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
        // Raised after NewWorld has created the managers and before the first frame is stepped.
        SettleConsent();
        ASSERT_TRUE(StepUntilBuilt());
        // The view is built after loading, so the check made by the start has not drawn on it; a
        // test has to trigger another one before it reads the label or bar.
        engine::GameObject* hud = world->CreateGameObject("Level");
        view = hud->AddComponent<StoreLevelView>();
        view->label = world->CreateGameObject("Label", hud->transform())->AddComponent<engine::ui::Text>();
        auto* bar = hud->AddComponent<ProgressBar>();
        bar->ImageFill = world->CreateGameObject("Fill", hud->transform())->AddComponent<engine::ui::Image>();
        view->progress = bar;
        // Attached last, when the label and the bar are in place.
        ui->StoreLevel = view;
    }
    float Fill() const { return view->progress->ImageFill->fillAmount; }
    std::string Label() const { return view->label->text; }

    // Owned by the world and replaced by each Start.
    StoreLevelView* view = nullptr;
};

// The label is the zero-based level plus one, so level 0 reads "1".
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
    // Draws the view. The experience in these cases stays below the next threshold, so the level
    // itself does not move.
    manager->HandleStoreLevelIncrease();
    EXPECT_EQ(saver->GetStoreLevel(), c.level);
    EXPECT_EQ(Label(), c.label);
    EXPECT_FLOAT_EQ(Fill(), c.fill);
}

// Level 1 with 16 points: (16 - 10) / (25 - 10) = 0.4. Level 5 lies past the listed thresholds and
// spans 85 to 105, so 100 points give 15 / 20 = 0.75. Level 0 has no threshold of its own and
// starts from 0.
INSTANTIATE_TEST_SUITE_P(Spans, LevelBarTest,
                         ::testing::Values(FillCase{0, 0, "1", 0.0f}, FillCase{0, 4, "1", 0.4f},
                                           FillCase{1, 10, "2", 0.0f}, FillCase{1, 16, "2", 0.4f},
                                           FillCase{2, 35, "3", 0.5f}, FillCase{3, 50, "4", 0.25f},
                                           FillCase{5, 100, "6", 0.75f}));

TEST_F(GameProgressTest, ALevelUpShowsTheFullBarThenTheNewLevelEmpty) {
    Start(1, 24);
    // The point makes 25 and the saved level is 2 at once, while the view still shows the old
    // label "2" with a full bar.
    manager->AddExp(false);
    EXPECT_EQ(saver->GetStoreLevel(), 2);
    EXPECT_EQ(Label(), "2");
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    world->StepSeconds(0.2, kStep);
    EXPECT_EQ(Label(), "2");
    // The switch comes between 0.2 and 0.4 seconds after the level-up. The new bar is empty
    // because 25 is exactly where level 2 starts.
    world->StepSeconds(0.2, kStep);
    EXPECT_EQ(Label(), "3");
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

// label and fill are read right after the explicit check, labelLater 0.4 seconds on; changes
// counts level-ups from the start and that check together.
struct ExtremeLevelCase {
    const char* name;
    int level;
    int experience;
    int levelAfter;
    const char* label;
    float fill;
    int changes;
    const char* labelLater;
};

// Saved values at the ends of the int range, checked by the start and once more: the check
// neither overflows (the sanitizer build stops on it) nor shows a bar outside empty..full, and
// the top level does not level up again.
TEST_F(GameProgressTest, ExtremeSavedLevelsAndExperienceHoldTheirBounds) {
    // At INT_MAX the label cannot be level plus one and stays at the maximum. A level of INT_MIN
    // is kept in the save but drawn as level 0, 4 / 10 = 0.4. In the last case the start goes from
    // 5 to 6 and the check to 7, so the full bar still reads "7" until the label moves to "8".
    const ExtremeLevelCase cases[] = {
        {"top level, no experience", INT_MAX, 0, INT_MAX, "2147483647", 1.0f, 0, "2147483647"},
        {"top level, top experience", INT_MAX, INT_MAX, INT_MAX, "2147483647", 1.0f, 0, "2147483647"},
        {"top level, lowest experience", INT_MAX, INT_MIN, INT_MAX, "2147483647", 1.0f, 0, "2147483647"},
        {"one below the top reaches it once", INT_MAX - 1, INT_MAX, INT_MAX, "2147483647", 1.0f, 1, "2147483647"},
        {"first level, lowest experience", 0, INT_MIN, 0, "1", 0.0f, 0, "1"},
        {"lowest level reads as the first", INT_MIN, 4, INT_MIN, "1", 0.4f, 0, "1"},
        {"top experience goes one level a check", 5, INT_MAX, 7, "7", 1.0f, 2, "8"},
    };
    for (const ExtremeLevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        int changes = 0;
        const auto token = GameManager::StoreLevelChanged.Add([&] { ++changes; });
        Start(c.level, c.experience);
        manager->HandleStoreLevelIncrease();
        // Removed within each pass, since the event is static and the handler refers to this
        // pass's counter.
        GameManager::StoreLevelChanged.Remove(token);
        EXPECT_EQ(saver->GetStoreLevel(), c.levelAfter);
        EXPECT_EQ(Label(), c.label);
        EXPECT_FLOAT_EQ(Fill(), c.fill);
        EXPECT_EQ(changes, c.changes);
        world->StepSeconds(0.4, kStep);
        EXPECT_EQ(Label(), c.labelLater);
    }
}

// Adds up both networks, so the test does not depend on which one serves the ad. The count is a
// running total.
int InterstitialShows() {
    return static_cast<int>(services::AdNetworkSdk::Get("unity_ads").shows.size() +
                            services::AdNetworkSdk::Get("applovin_maxsdk").shows.size());
}

// A stand-in for the running mini-game: the salon only asks whether one is set.
std::shared_ptr<salon::HairdressingManager::HairdressingMinigame> HaircutUnderWay() {
    // Raw storage with no mini-game constructed in it, so the pointer may be tested for null but
    // must not be dereferenced.
    alignas(std::max_align_t) static unsigned char standIn[16];
    return {reinterpret_cast<salon::HairdressingManager::HairdressingMinigame*>(standIn),
            [](salon::HairdressingManager::HairdressingMinigame*) {}};
}

TEST_F(GameProgressTest, NoInterstitialInterruptsAHaircut) {
    // Nine saved checkouts make the next one the tenth.
    Start(0, 0, 9);
    world->StepSeconds(61.0, kStep); // past the first interstitial's pacing
    salon::HairdressingManager* salon = salon::HairdressingManager::Instance();
    ASSERT_TRUE(salon);
    salon->currentMinigame = HaircutUnderWay();
    manager->OnCheckoutCompleted(1.0f, 1.0f, 1, nullptr);
    EXPECT_EQ(saver->GetCheckouts(), 10);
    EXPECT_EQ(InterstitialShows(), 0) << "the tenth checkout came during a haircut";

    // Clearing the pointer ends the haircut as far as the salon can tell. The eleventh checkout
    // then shows the ad, so the one held back was postponed and not dropped until the twentieth.
    salon->currentMinigame.reset();
    manager->OnCheckoutCompleted(1.0f, 1.0f, 1, nullptr);
    EXPECT_EQ(InterstitialShows(), 1) << "the next checkout after the haircut shows it";
}

} // namespace
} // namespace shopfloor::testing
