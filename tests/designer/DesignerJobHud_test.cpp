/*
 * Tests the designer-job HUD in two parts. The first checks number formatting and a single task
 * line with no scene loaded. The second loads the Start scene and, in all but its last test,
 * drives a visit to a house. There, StartVisit builds an order, hands it to the job manager's
 * coroutine and steps frames until the job screen and task view are up. Tests then press buttons
 * or call the manager, and compare what the screens show with what the manager and order report.
 * Fixture pointers refer to live scene objects, so they are usable between SetUp and the world
 * reset in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/PlayerManager.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerTool.h"
#include "designer/DesignerToolButton.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningJobTaskEntryUI.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderBalance.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DesigningOrderStatusScreen.h"
#include "designer/DesigningOrderTasks.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintRollerDesignerTool.h"
#include "designer/RoomSetting.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "store/PlayerObject.h"
#include "store/computer/ShopScreen.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"

namespace shopfloor::testing {
namespace {

// Simulated seconds per step, so frame counts below translate to time: 10 frames are a third of a
// second, 15 are half a second and 600 are 20 seconds.
constexpr float kFrame = 1.0f / 30.0f;

// ---- Numbers and texts that need no scene ----------------------------------------------------------

struct RewardCase {
    float reward;
    // The share of the reward earned so far. LiveReward takes it as its first argument, before the
    // reward, the reverse of the field order here.
    float ratio;
    // Expected whole amount after both steps. The cut to tens goes down, so a full 595 shows as
    // 590 and not 600.
    int shown;
};

TEST(DesigningJobScreenLiveReward, RoundsHalfToEvenThenCutsToTens) {
    const RewardCase cases[] = {
        {595.0f, 0.5f, 290},  // 297.5 -> 298 -> 290
        {595.0f, 0.0f, 0},    {595.0f, 1.0f, 590},  {1000.0f, 0.25f, 250},
        {25.0f, 0.5f, 10},    // 12.5 -> 12 (even) -> 10
        {35.0f, 0.5f, 10},    // 17.5 -> 18 -> 10
        {595.0f, std::nanf(""), 0},
        {595.0f, INFINITY, 0},
    };
    // The last two rows feed a ratio that is not finite. They expect 0, so a broken ratio must be
    // caught before it is converted to an integer.
    for (const RewardCase& c : cases) {
        EXPECT_EQ(DesigningJobScreen::LiveReward(c.ratio, c.reward), c.shown) << c.reward << " x " << c.ratio;
    }
}

struct BalanceCase {
    float value;
    // The whole expected string, colour tag and coin sprite included, so a change in markup fails
    // here as well as a change in the number.
    const char* text;
};

TEST(DesigningOrderBalanceText, ColourAndSignFollowTheValueAsWritten) {
    engine::Time::Reset();
    auto world = std::make_unique<engine::World>();
    auto* page = world->CreateGameObject("Balance")->AddComponent<DesigningOrderBalance>();
    // Three colours that differ in every row's tag, so the expected text also proves which one was
    // picked. The grey of 0.5 becomes 7F because 0.5 x 255 = 127.5 is cut to 127, not rounded to
    // 128.
    page->goodColor = {0.0f, 1.0f, 0.0f, 1.0f};
    page->defaultColor = {0.5f, 0.5f, 0.5f, 1.0f};
    page->badColor = {1.0f, 0.0f, 0.0f, 1.0f};
    const BalanceCase cases[] = {
        {0.0f, "<color=#7F7F7F>0<sprite=0>"},
        {2500.0f, "<color=#00FF00>+2500<sprite=0>"},
        {-300.0f, "<color=#FF0000>-300<sprite=0>"},
        {12.5f, "<color=#00FF00>+12.5<sprite=0>"},
        {-0.25f, "<color=#FF0000>-0.25<sprite=0>"},
        // Too small to show: neither "+0" nor "-0", and the plain colour.
        {0.004f, "<color=#7F7F7F>0<sprite=0>"},
        {-0.004f, "<color=#7F7F7F>0<sprite=0>"},
        {std::nanf(""), "<color=#7F7F7F>0<sprite=0>"},
    };
    // Sign and colour come from the value after it is reduced to its written digits. For 0.004 the
    // written text is 0, so it gets neither a plus nor the good colour, while -0.25 keeps both
    // decimals, its minus and the bad colour. NaN is treated as zero.
    for (const BalanceCase& c : cases) {
        EXPECT_EQ(page->FormatValue(c.value), c.text) << c.value;
    }
}

// Drives one entry through four UpdateText calls on the same object, so each call must also undo
// what the previous state left behind. The entry is wired by hand with bare text, mark and
// background objects, which is the minimum it needs to draw both states.
TEST(DesigningJobTaskEntry, ACompletedLineIsStruckThroughMarkedAndTakesNoTap) {
    engine::Time::Reset();
    auto world = std::make_unique<engine::World>();
    engine::GameObject* go = world->CreateGameObject("Entry");
    auto* entry = go->AddComponent<DesigningJobTaskEntryUI>();
    entry->text = world->CreateGameObject("Text", go->transform())->AddComponent<engine::ui::Text>();
    entry->status = world->CreateGameObject("Status", go->transform())->AddComponent<engine::ui::Text>();
    entry->completedMark = world->CreateGameObject("Mark", go->transform());
    entry->background = go->AddComponent<engine::ui::Image>();
    engine::Sprite plain;
    engine::Sprite done;
    // Two separate sprites compared by address, so the test can tell which background was chosen
    // without loading any image.
    entry->defaultBackgroundSprite = &plain;
    entry->completedBackgroundSprite = &done;
    entry->interactable = true;
    // Counts runs of the line's action across the whole test. It reaches 1 on the first tap and
    // has to stay there through the two later ones.
    int taps = 0;
    engine::ui::PointerEventData tap;

    entry->UpdateText("Paint the walls", "1/4", false, DesignerTaskTypes::PaintWalls, [&] { ++taps; });
    EXPECT_EQ(entry->text->text, "Paint the walls");
    EXPECT_EQ(entry->text->color, entry->defaultTextColor);
    EXPECT_EQ(entry->status->text, "1/4");
    EXPECT_TRUE(entry->status->gameObject()->activeSelf());
    EXPECT_FALSE(entry->completedMark->activeSelf());
    EXPECT_EQ(entry->background->sprite, &plain);
    entry->OnPointerClick(tap);
    EXPECT_EQ(taps, 1);

    // The action a completed line gets is none: the tap does nothing.
    entry->UpdateText("Paint the walls", "4/4", true, DesignerTaskTypes::PaintWalls,
                      DesigningOrderTasks::GetActionForTask(DesignerTaskTypes::PaintWalls, true));
    // Completion shows in several places at once: the strike tags, half-transparent white text,
    // the mark, the background, and a status text that is hidden because the count no longer
    // matters.
    EXPECT_EQ(entry->text->text, "<s>Paint the walls</s>");
    EXPECT_EQ(entry->text->color, (engine::ui::Color{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_FALSE(entry->status->gameObject()->activeSelf());
    EXPECT_TRUE(entry->completedMark->activeSelf());
    EXPECT_EQ(entry->background->sprite, &done);
    EXPECT_FALSE(entry->onClick);
    // Must be harmless with an empty action, since calling an empty std::function would throw. The
    // count is checked further down, after the next tap.
    entry->OnPointerClick(tap);

    // A line that takes no taps keeps its action to itself; the icon goes inside the strike.
    entry->interactable = false;
    entry->addToolIcon = true;
    entry->UpdateText("Break the wall", "0/1", false, DesignerTaskTypes::DestroyInternalWall, [&] { ++taps; });
    EXPECT_EQ(entry->text->text, "Break the wall " + DesignerJobManager::GetToolIcon(DesignerTaskTypes::DestroyInternalWall));
    entry->OnPointerClick(tap);
    EXPECT_EQ(taps, 1);
    // A null action is accepted like the empty one above. The icon is appended before the strike
    // tags are put around the text, so the closing tag comes after the icon.
    entry->UpdateText("Break the wall", "1/1", true, DesignerTaskTypes::DestroyInternalWall, nullptr);
    EXPECT_EQ(entry->text->text, "<s>Break the wall " + DesignerJobManager::GetToolIcon(DesignerTaskTypes::DestroyInternalWall) + "</s>");
}

// ---- The HUD in the shipped scene, during a visit of the first content house ---------------------------

// The start scene with its HUD screens from their content templates, and a visit begun the way the
// after-design dialog begins it: the kitchen of the first house (no breakable wall), no furniture
// swaps, so its tasks are the walls and the floor.
class DesignerJobHudTest : public ::testing::Test {
public:
    // The order matters: folders, content root, outside services and clock are set before the
    // world exists, and the scene is loaded into that world before anything is looked up. A failed
    // ASSERT here keeps the test body from running, so tests can use these pointers without
    // checking them again.
    void SetUp() override {
        folders = std::make_unique<GameFolders>("hud");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        // Lets the freshly loaded scene run a few frames before its managers and screens are
        // looked up.
        world->StepFrames(3, kFrame);
        manager = DesignerJobManager::Instance();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(GameManager::Instance(), nullptr);
        ui = GameManager::Instance()->MainUIManager();
        ASSERT_NE(ui, nullptr);
        player = PlayerManager::ScenePlayerObject();
        ASSERT_NE(player, nullptr);
        jobScreen = ui->DesigningJobScreen.Get();
        taskView = ui->DesigningOrderCurrentTaskView.Get();
        statusScreen = ui->DesigningOrderStatusScreen.Get();
        ASSERT_NE(jobScreen, nullptr);
        ASSERT_NE(taskView, nullptr);
        ASSERT_NE(statusScreen, nullptr);
        ASSERT_NE(ui->AutomaticallyPaintWallsOrChangeFloorsScreen.Get(), nullptr);
        // There are four tools, and the current one has its own button, which leaves three for the
        // menu.
        ASSERT_EQ(jobScreen->GetOtherToolsButtons().size(), 3u);
    }

    void TearDown() override {
        // The world goes first, so scene objects are torn down while the test folders still exist.
        world.reset();
        folders.reset();
    }

    // Reports a missing asset with its path. It uses EXPECT because a failing ASSERT returns
    // without a value, which a function returning a pointer cannot do; the null pointer then goes
    // back to the caller.
    template <class T>
    static T* Load(const std::string& path) {
        T* asset = engine::Resources::Load<T>(path);
        EXPECT_NE(asset, nullptr) << path;
        return asset;
    }

    // Builds an order with fixed content in place of a random one, so tasks, reward and texts are
    // predictable. Each of paint and floor has a single option, which serves as both target and
    // selection, so finishing the work with the selected material also matches what was asked for.
    std::shared_ptr<DesigningOrder> MakeOrder() {
        auto made = std::make_shared<DesigningOrder>();
        made->HouseData = Load<DesignerHouseData>("designer/houses/House0Data.json");
        made->InitialHouseSettingId = 0;
        made->InitialHouseSetting = made->HouseData->GetInitialSetting(0);
        // Points into the setting's own list of rooms, so the order does not own it and that list
        // must not be resized while the order is in use. The at() call throws if the house has
        // fewer than three rooms.
        made->RoomSetting = &made->InitialHouseSetting->RoomsSettings.at(2);
        made->InitialWallColorData = Load<DesignerColorData>("designer/paints/PureWhite.json");
        made->WallColorDataOptions = {Load<DesignerColorData>("designer/paints/SkyBlue.json")};
        made->TargetWallColorData = made->WallColorDataOptions[0];
        made->SelectedWallColorData = made->TargetWallColorData;
        made->InitialFloorTextureData = Load<DesignerTextureData>("designer/floors/WornLinoleum.json");
        made->FloorTextureDataOptions = {Load<DesignerTextureData>("designer/floors/OakParquet.json")};
        made->TargetFloorTextureData = made->FloorTextureDataOptions[0];
        made->SelectedFloorTextureData = made->TargetFloorTextureData;
        // Chosen not to be a multiple of ten, so the cut to tens is visible. The balance page test
        // expects this same number, so both have to change together.
        made->Reward = 595.0f;
        return made;
    }

    void StartVisit() {
        // Must be set before the coroutine starts. With no furniture to swap, the visit has
        // exactly two tasks, the count checked at the end of this helper and relied on by the
        // tests.
        manager->randomFurnitureCountToChangeRange = {0, 0};
        order = MakeOrder();
        manager->StartCoroutine(manager->MovePlayerToDesigningOrderSequence(order));
        // Waits for the manager's own flag and not a fixed number of frames, giving up after 20
        // simulated seconds. The half second that follows lets the screens appear before they are
        // checked.
        ASSERT_TRUE(world->StepUntil([&] { return manager->whileDesigningHouse; }, 600, kFrame));
        world->StepFrames(15, kFrame);
        ASSERT_TRUE(jobScreen->IsVisible());
        ASSERT_TRUE(taskView->IsVisible());
        ASSERT_EQ(manager->GetTasksTexts().size(), 2u);
    }

    // Presses a tool button the test already holds, after checking that it is active together with
    // its parents, since a player could not tap a hidden one. It returns void because the ASSERT
    // macros need that.
    void Tap(DesignerToolButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy());
        button->uiButton->Press();
        world->StepFrames(1, kFrame);
    }

    // A tap on a HUD button by the object name an input script uses.
    void Press(const char* name) {
        // Unlike Tap, this does not check that the button is active, so a test that wants a
        // realistic tap has to open the menu or screen first.
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* button = go->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->Press();
        world->StepFrames(1, kFrame);
    }

    // Tools in the order of the menu's buttons. That order is hand, roller, trowel, hammer with
    // the current tool left out, so an index can mean a different tool after each switch.
    std::vector<DesignerTool*> OtherTools() const {
        std::vector<DesignerTool*> tools;
        for (const auto& button : jobScreen->GetOtherToolsButtons()) {
            tools.push_back(button->GetDesignerTool());
        }
        return tools;
    }
    engine::GameObject* ExtraButton() const { return jobScreen->currentToolExtraButton->gameObject(); }
    engine::ui::Text* EntryText(const engine::Handle<DesigningJobTaskEntryUI>& entry) const { return entry->text.Get(); }

    // Declared before the world, so that without TearDown the world would still be destroyed
    // first, as members are destroyed in reverse order.
    std::unique_ptr<GameFolders> folders;
    std::unique_ptr<engine::World> world;
    // Borrowed pointers, filled in by SetUp. They dangle once the world is reset or the object is
    // destroyed, so the test that destroys its screens does not touch those two afterwards.
    DesignerJobManager* manager = nullptr;
    MainUIManager* ui = nullptr;
    PlayerObject* player = nullptr;
    DesigningJobScreen* jobScreen = nullptr;
    DesigningOrderCurrentTaskView* taskView = nullptr;
    DesigningOrderStatusScreen* statusScreen = nullptr;
    // Keeps the visit's order reachable, so tests can read its cost and reward next to what the
    // HUD shows.
    std::shared_ptr<DesigningOrder> order;
};

TEST_F(DesignerJobHudTest, TheCurrentToolTogglesTheMenuAndAnotherToolTakesItsPlace) {
    StartVisit();
    int expanded = 0;
    int hidden = 0;
    jobScreen->OnExpandToolsMenu.Add([&] { ++expanded; });
    jobScreen->OnHideToolsMenu.Add([&] { ++hidden; });
    DesignerTool* hand = player->HandDesignerTool();
    DesignerTool* roller = player->PaintRollerDesignerTool();
    DesignerTool* trowel = player->ChangeFloorsDesignerTool();
    DesignerTool* hammer = player->DestroyWallsDesignerTool();
    ASSERT_EQ(jobScreen->GetCurrentToolButton()->GetDesignerTool(), hand);
    // The visit starts with the hand, so the menu holds the other three tools and index 1 is the
    // trowel.
    EXPECT_EQ(OtherTools(), (std::vector<DesignerTool*>{roller, trowel, hammer}));
    EXPECT_FALSE(jobScreen->OtherToolsVisible);
    EXPECT_FALSE(jobScreen->otherToolsGroup->activeSelf());

    Tap(jobScreen->GetCurrentToolButton());
    EXPECT_TRUE(jobScreen->OtherToolsVisible);
    EXPECT_TRUE(jobScreen->otherToolsGroup->activeSelf());
    EXPECT_EQ(expanded, 1);
    EXPECT_FALSE(ExtraButton()->activeSelf()) << "the open menu hides the computer button";

    Tap(jobScreen->GetCurrentToolButton());
    EXPECT_FALSE(jobScreen->OtherToolsVisible);
    EXPECT_FALSE(jobScreen->otherToolsGroup->activeSelf());
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(ExtraButton()->activeSelf());

    // Goes through object names this time. The menu is opened first, then the button with suffix 1
    // is pressed, which is the trowel by the order checked above.
    Press("DesigningJobCurrentToolButton");
    Press("DesigningJobToolButton1");
    EXPECT_EQ(player->GetCurrentDesignerTool(), trowel);
    EXPECT_EQ(jobScreen->GetCurrentToolButton()->GetDesignerTool(), trowel);
    // The hand takes its fixed place at the front and does not fill the slot the trowel left.
    // Picking a tool also closes the menu.
    EXPECT_EQ(OtherTools(), (std::vector<DesignerTool*>{hand, roller, hammer}));
    EXPECT_FALSE(jobScreen->OtherToolsVisible);
    EXPECT_FALSE(jobScreen->otherToolsGroup->activeSelf());
    EXPECT_EQ(jobScreen->GetCurrentToolButton()->text->text, LocalizationManager::GetLocalizedString(trowel->LocalizationKey()));
    EXPECT_EQ(jobScreen->GetCurrentToolButton()->icon->sprite, trowel->Icon());
}

TEST_F(DesignerJobHudTest, TheComputerButtonShowsTheCurrentToolsOwnTextAndIsHiddenForTheHammer) {
    StartVisit();
    PlayerObject* p = player;
    const std::vector<std::pair<DesignerTool*, bool>> cases = {
        {p->PaintRollerDesignerTool(), true}, {p->ChangeFloorsDesignerTool(), true}, {p->DestroyWallsDesignerTool(), false},
        {p->HandDesignerTool(), true}};
    // The hammer sits third, so the hand after it proves that a hidden button comes back. Ending
    // on the hand also leaves the button showing for the press that follows the loop.
    for (const auto& [tool, shown] : cases) {
        jobScreen->SetCurrentTool(tool);
        world->StepFrames(1, kFrame);
        ASSERT_EQ(p->GetCurrentDesignerTool(), tool);
        EXPECT_EQ(ExtraButton()->activeSelf(), shown) << tool->LocalizationKey();
        if (shown) {
            EXPECT_EQ(jobScreen->currentToolExtraButtonText->text, LocalizationManager::GetLocalizedString(tool->ExtraButtonTextKey()));
            EXPECT_EQ(jobScreen->currentToolExtraButtonIcon->sprite, tool->ExtraButtonIcon());
        }
    }
    // The button opens the computer.
    ASSERT_NE(ui->ShopScreen.Get(), nullptr);
    // Closes the computer at once, so finding it open afterwards can be put down to the button
    // press.
    ui->ShopScreen->HideInstant();
    Press("DesigningJobExtraButton");
    world->StepFrames(1, kFrame);
    EXPECT_TRUE(ui->ShopScreen->IsVisible());
}

TEST_F(DesignerJobHudTest, ALanguageChangeRewritesTheToolLabelsAndTheTask) {
    StartVisit();
    jobScreen->SetCurrentTool(player->ChangeFloorsDesignerTool());
    // With the trowel current the menu is hand, roller, hammer. Checking this first ties the label
    // expected at index 1 below to the roller.
    ASSERT_EQ(OtherTools().at(1), player->PaintRollerDesignerTool());
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("de"));
    // No frame is stepped after the locale change, so the labels have to be rewritten by the
    // change event itself and not by a later update.
    EXPECT_EQ(jobScreen->GetCurrentToolButton()->text->text, "Bodenkelle");
    EXPECT_EQ(jobScreen->GetOtherToolsButtons().at(1)->text->text, "Farbroller");
    EXPECT_EQ(jobScreen->currentToolExtraButtonText->text, "Böden kaufen");
    // Read after the switch, so it holds the German text. The view's entry adds the tool icon
    // after a space, which the manager's line does not contain.
    const DesignerJobManager::DesignerTaskLine first = manager->GetTasksTexts().at(0);
    EXPECT_EQ(EntryText(taskView->taskEntry)->text, first.Text + " " + DesignerJobManager::GetToolIcon(first.Type));
}

TEST_F(DesignerJobHudTest, RewardAndCostsFollowTheOrderWhileShownOnly) {
    StartVisit();
    // Both amounts start at zero: nothing is correct yet and nothing has been bought.
    EXPECT_EQ(jobScreen->rewardText->text, "<sprite=0> 0");
    EXPECT_EQ(jobScreen->costsText->text, "<sprite=0> 0");

    manager->AutomaticallyPaintAllWallsInTargetRoom();
    world->StepFrames(1, kFrame);
    const float cost = order->GetTotalCost();
    ASSERT_GT(cost, 0.0f);
    const std::shared_ptr<DesigningOrderResult> result = manager->GetCurrentDesigningOrderResult();
    ASSERT_TRUE(result);
    // Repeats the screen's sum from the same inputs. At a ratio of 0.5, for example, 595 gives
    // 297.5, rounds to 298 and shows as 290.
    const int reward = DesigningJobScreen::LiveReward(result->GetTotalCorrectnessRatio(), order->Reward);
    EXPECT_GT(reward, 0);
    EXPECT_EQ(reward % 10, 0);
    EXPECT_EQ(jobScreen->rewardText->text, "<sprite=0> " + std::to_string(reward));
    EXPECT_EQ(jobScreen->costsText->text, "<sprite=0> " + Money::FormatWhole(cost));

    jobScreen->Hide();
    // Taken after hiding, so it holds the last text written while the screen was up. The floor
    // work then raises the real cost, and the unchanged text shows that a hidden screen no longer
    // follows the order.
    const std::string before = jobScreen->costsText->text;
    manager->AutomaticallyChangeAllFloorsInTargetRoom();
    EXPECT_GT(order->GetTotalCost(), cost);
    EXPECT_EQ(jobScreen->costsText->text, before);
}

TEST_F(DesignerJobHudTest, ShowSubscribesOnceAndHideOrDestroyLetsGo) {
    engine::Localization& localization = engine::Localization::Current();
    // Listener counts in a fixed order that the list of expected differences below must match
    // index by index. The cost event belongs to the class and not to one order, so a listener left
    // on it would outlive the visit.
    auto counts = [&] {
        return std::vector<size_t>{manager->OrderStatusChanged.Count(),
                                   manager->DestructibleWallDestroyChanged.Count(),
                                   DesigningOrder::CostChanged.Count(),
                                   localization.OnSelectedLocaleChanged.Count(),
                                   manager->OnPlayerChangedRoomEvent.Count(),
                                   manager->WallsStatusChanged.Count(),
                                   manager->FloorsStatusChanged.Count(),
                                   manager->FurnitureToRemoveStatusChanged.Count(),
                                   manager->FurnitureToPlaceStatusChanged.Count(),
                                   manager->DestructibleWallCleanUpChanged.Count(),
                                   statusScreen->OnHide.Count()};
    };
    StartVisit();
    const std::vector<size_t> shown = counts();
    jobScreen->Hide();
    taskView->Hide();
    const std::vector<size_t> idle = counts();
    // Job screen: order status, wall, cost, language; task view: room, six statuses, status hide, language.
    const std::vector<size_t> delta = {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1};
    // Compares differences and not totals, because other parts of the game may listen to the same
    // events. The wall and language events count 2 as both screens listen to them; together the
    // job screen accounts for 4 listeners and the task view for 9.
    for (size_t i = 0; i < delta.size(); ++i) {
        EXPECT_EQ(shown[i] - idle[i], delta[i]) << i;
    }
    jobScreen->Show();
    // A second Show on a visible screen must not subscribe again. Otherwise the counts would
    // exceed the first snapshot, and one Hide might leave a listener behind.
    jobScreen->Show();
    taskView->Show();
    taskView->Show();
    EXPECT_EQ(counts(), shown);

    // Destroys both screens while they are shown, so letting go cannot depend on Hide having been
    // called first. The counts are read after a frame has passed.
    engine::Destroy(jobScreen->gameObject());
    engine::Destroy(taskView->gameObject());
    world->StepFrames(1, kFrame);
    EXPECT_EQ(counts(), idle);
    // The events the screens listened to raise without them.
    manager->OrderStatusChanged.Raise();
    manager->WallsStatusChanged.Raise();
    DesigningOrder::CostChanged.Raise();
}

TEST_F(DesignerJobHudTest, TheViewShowsTheFirstOpenTaskAndKeepsTheLastOneStruckThrough) {
    StartVisit();
    const AcceptOrRejectGenericDialog* dialog = ui->AcceptOrRejectDialog.Get();
    ASSERT_NE(dialog, nullptr);
    int dialogShows = 0;
    // Counts openings of the dialog, which should appear once, when the last open task is
    // finished.
    ui->AcceptOrRejectDialog->OnShow.Add([&] { ++dialogShows; });
    std::vector<DesignerJobManager::DesignerTaskLine> lines = manager->GetTasksTexts();
    ASSERT_EQ(lines[0].Type, DesignerTaskTypes::PaintWalls);
    ASSERT_EQ(lines[1].Type, DesignerTaskTypes::ChangeFloors);
    EXPECT_EQ(taskView->currentDesignerTaskType, DesignerTaskTypes::PaintWalls);
    EXPECT_EQ(EntryText(taskView->taskEntry)->text, lines[0].Text + " " + DesignerJobManager::GetToolIcon(DesignerTaskTypes::PaintWalls));
    EXPECT_EQ(taskView->taskEntry->status->text, lines[0].Progress);

    // Raised by hand without moving the player, so the label has to come from the room type passed
    // with the event.
    manager->OnPlayerChangedRoomEvent.Raise(1, DesignerJobRoomType::Bedroom);
    EXPECT_EQ(taskView->currentRoomText->text, DesignerJobManager::GetRoomLocalizedName(DesignerJobRoomType::Bedroom));

    manager->AutomaticallyPaintAllWallsInTargetRoom();
    // Painting closes the first task, so the view moves to the next open one within the same call;
    // no frame is stepped. With one task left, the dialog must stay closed.
    EXPECT_EQ(taskView->currentDesignerTaskType, DesignerTaskTypes::ChangeFloors);
    EXPECT_EQ(dialogShows, 0);

    manager->AutomaticallyChangeAllFloorsInTargetRoom();
    // The earlier list is a snapshot, so it is read again to see both tasks done. With nothing
    // left open, the view stays on the floor task and strikes it through.
    lines = manager->GetTasksTexts();
    ASSERT_TRUE(lines[0].Done && lines[1].Done);
    EXPECT_EQ(taskView->currentDesignerTaskType, DesignerTaskTypes::ChangeFloors);
    EXPECT_EQ(EntryText(taskView->taskEntry)->text,
              "<s>" + lines[1].Text + " " + DesignerJobManager::GetToolIcon(DesignerTaskTypes::ChangeFloors) + "</s>");
    EXPECT_TRUE(taskView->taskEntry->completedMark->activeSelf());
    EXPECT_FALSE(taskView->taskEntry->onClick);
    // This flag is set once the dialog has been offered, and the raised events below find it set,
    // so the count stays at 1.
    EXPECT_TRUE(manager->AllTasksCompletedInfoShown);
    EXPECT_EQ(dialogShows, 1);

    // Later changes in the same visit never ask again.
    manager->WallsStatusChanged.Raise();
    manager->FloorsStatusChanged.Raise();
    EXPECT_EQ(dialogShows, 1);
    EXPECT_EQ(taskView->currentDesignerTaskType, DesignerTaskTypes::ChangeFloors);
}

struct TaskTapCase {
    DesignerTaskTypes type;
    // The tool kind the tap makes current; none leaves the tool as it was.
    std::function<DesignerTool*(PlayerObject&)> tool;
    // Whether the computer is expected to be visible some frames after the tap.
    bool computerShown;
};

TEST_F(DesignerJobHudTest, TappingAnOpenTaskClosesTheStatusAndTakesThePlayerToItsTool) {
    StartVisit();
    ShopScreen* shop = ui->ShopScreen.Get();
    ASSERT_NE(shop, nullptr);
    const TaskTapCase cases[] = {
        {DesignerTaskTypes::PaintWalls, [](PlayerObject& p) { return p.PaintRollerDesignerTool(); }, true},
        {DesignerTaskTypes::ChangeFloors, [](PlayerObject& p) { return p.ChangeFloorsDesignerTool(); }, true},
        {DesignerTaskTypes::OrderAndPlaceNewFurniture, [](PlayerObject& p) { return p.HandDesignerTool(); }, true},
        {DesignerTaskTypes::DestroyInternalWall, [](PlayerObject& p) { return p.DestroyWallsDesignerTool(); }, false},
        {DesignerTaskTypes::RemoveOldFurniture, nullptr, false},
    };
    for (const TaskTapCase& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        // A completed task has no action, whatever its type. The open action asked for below
        // depends on the type alone, so types that this visit's task list lacks can be tested too.
        EXPECT_FALSE(DesigningOrderTasks::GetActionForTask(c.type, true));
        // Each case starts from the trowel, with the status open and the computer shown (the hammer
        // closes it) or closed.
        jobScreen->SetCurrentTool(player->ChangeFloorsDesignerTool());
        // The starting state is the opposite of the expected result wherever the tap should change
        // it: open before the hammer, closed before the cases that open it. Removing old furniture
        // starts closed and must leave it closed.
        if (c.type == DesignerTaskTypes::DestroyInternalWall) {
            shop->Show();
        } else {
            shop->HideInstant();
        }
        taskView->ShowTasksList();
        world->StepFrames(10, kFrame);
        ASSERT_TRUE(statusScreen->IsVisible());
        // The expand button is hidden while the status screen is open and returns when it closes,
        // so the two are checked as a pair.
        ASSERT_FALSE(taskView->expandButton->gameObject()->activeSelf());

        const std::function<void()> action = DesigningOrderTasks::GetActionForTask(c.type, false);
        ASSERT_TRUE(action);
        action();
        EXPECT_FALSE(statusScreen->IsVisible()) << "hidden at once";
        EXPECT_TRUE(taskView->expandButton->gameObject()->activeSelf());
        // A case with no tool expects the trowel set at the top of the loop, which shows that the
        // tap left the current tool alone.
        DesignerTool* expected = c.tool ? c.tool(*player) : player->ChangeFloorsDesignerTool();
        EXPECT_EQ(player->GetCurrentDesignerTool(), expected);
        world->StepFrames(10, kFrame);
        EXPECT_EQ(shop->IsVisible(), c.computerShown);
    }
}

TEST_F(DesignerJobHudTest, TheStatusScreenSwitchesPagesAndItsBackgroundClosesIt) {
    StartVisit();
    // Gives the pages something to tell apart: a finished wall line, an open floor line, and a
    // paint cost with no floor cost.
    manager->AutomaticallyPaintAllWallsInTargetRoom();
    DesigningOrderTasks* tasks = statusScreen->tasksScreen.Get();
    DesigningOrderBalance* balance = statusScreen->balanceScreen.Get();
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(balance, nullptr);

    Press("DesigningTaskExpandButton");
    world->StepFrames(10, kFrame);
    EXPECT_TRUE(statusScreen->IsVisible());
    EXPECT_TRUE(tasks->container->activeSelf());
    EXPECT_FALSE(balance->container->activeSelf());
    EXPECT_FALSE(taskView->expandButton->gameObject()->activeSelf());
    const std::vector<DesignerJobManager::DesignerTaskLine> lines = manager->GetTasksTexts();
    ASSERT_EQ(lines.size(), 2u);
    // The page must have more entries than there are lines, or the loop over unused entries below
    // would check nothing.
    ASSERT_GT(tasks->entries.size(), lines.size());
    EXPECT_EQ(EntryText(tasks->entries[0])->text, "<s>" + lines[0].Text + " " + DesignerJobManager::GetToolIcon(lines[0].Type) + "</s>");
    EXPECT_TRUE(tasks->entries[1]->gameObject()->activeSelf());
    EXPECT_TRUE(tasks->entries[1]->onClick) << "an open line takes the player to its task";
    for (size_t i = lines.size(); i < tasks->entries.size(); ++i) {
        EXPECT_FALSE(tasks->entries[i]->gameObject()->activeSelf()) << i;
    }

    Press("DesigningStatusBalanceButton");
    EXPECT_FALSE(tasks->container->activeSelf());
    EXPECT_TRUE(balance->container->activeSelf());
    const DesignerJobManager::BalanceSheet sheet = manager->GetBalanceSheet();
    // Costs are held as negative numbers in the sheet, which is what gives them the minus sign and
    // the bad colour on the page.
    ASSERT_LT(sheet.paintWallsCosts, 0.0f);
    EXPECT_EQ(balance->rewardText->text, balance->FormatValue(595.0f));
    EXPECT_EQ(balance->paintsCosts->text, balance->FormatValue(sheet.paintWallsCosts));
    // Searching backwards from position 0 is a starts-with test. Together with the next check it
    // shows that the minus sign directly follows the end of the colour tag.
    EXPECT_EQ(balance->paintsCosts->text.rfind("<color=#", 0), 0u);
    EXPECT_NE(balance->paintsCosts->text.find(">-"), std::string::npos);
    EXPECT_EQ(balance->floorsCosts->text, balance->FormatValue(0.0f));
    EXPECT_EQ(balance->totalIncomeText->text, balance->FormatValue(sheet.balance));

    Press("DesigningStatusTasksButton");
    EXPECT_TRUE(tasks->container->activeSelf());
    EXPECT_FALSE(balance->container->activeSelf());
    Press("DesigningStatusBackground");
    EXPECT_FALSE(statusScreen->IsVisible());
    EXPECT_TRUE(taskView->expandButton->gameObject()->activeSelf());

    // A page with fewer entries than lines shows the first lines only.
    tasks->entries.resize(1);
    statusScreen->Show();
    statusScreen->ShowTasks();
    EXPECT_TRUE(tasks->entries[0]->gameObject()->activeSelf());
    EXPECT_EQ(EntryText(tasks->entries[0])->text.rfind("<s>", 0), 0u);
}

TEST_F(DesignerJobHudTest, TheAutomaticWorkOfferShowsItsContextAndRunsItsActions) {
    // No visit is started here: the offer works from the context it is given and needs neither an
    // order nor a current task.
    AutomaticallyPaintWallsOrChangeFloorsScreen* offer = ui->AutomaticallyPaintWallsOrChangeFloorsScreen.Get();
    int premium = 0;
    int ads = 0;
    AutomaticallyPaintWallsOrChangeFloorsScreen::Context context;
    context.IsWalls = true;
    context.Text = "Paint every wall at once?";
    context.PremiumPrice = 12;
    context.OnPremiumClick = [&] { ++premium; };
    context.OnAdClick = [&] { ++ads; };
    // The context is set before Show, so the text, price and actions are in place when the offer
    // appears.
    offer->SetContext(context);
    offer->Show();
    world->StepFrames(10, kFrame);
    EXPECT_TRUE(offer->IsVisible());
    EXPECT_TRUE(offer->IsAboutWalls());
    EXPECT_EQ(offer->text->text, "Paint every wall at once?");
    EXPECT_EQ(offer->premiumPriceText->text, "<sprite=1> 12");
    // The buttons as authored, found by the names an input script taps.
    for (const char* name : {"AutoWorkPremiumButton", "AutoWorkAdButton", "AutoWorkAdButton"}) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_NE(go->GetComponent<engine::ui::Button>(), nullptr) << name;
        go->GetComponent<engine::ui::Button>()->Press();
    }
    EXPECT_EQ(premium, 1);
    EXPECT_EQ(ads, 2);

    // An offer with no actions set ignores its buttons.
    offer->SetContext({});
    EXPECT_FALSE(offer->IsAboutWalls());
    offer->OnPremiumButtonClick();
    offer->OnAdButtonClick();
    EXPECT_EQ(premium, 1);
}

} // namespace
} // namespace shopfloor::testing
