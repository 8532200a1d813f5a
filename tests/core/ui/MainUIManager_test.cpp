/*
 * Checks the parts of MainUIManager that choose, word or report something, and that it copes with
 * missing screens. Static helpers such as the page choice, the sale price and the sale message are
 * tested with tables of values. Other tests create a bare manager in a world, assign just the
 * fields they need and compare what is shown or logged. The computer screen test goes furthest: it
 * loads a save and the real screen template. Content root, locale and some callbacks are static,
 * so several tests set them up or clear them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreenFixture.h"
#include "core/ui/hud/MessageScreen.h"
#include "core/ui/dialogs/SettingsScreen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tutorial/TutorialMessageScreen.h"
#include "tests/support/GameFolders.h"
#include "core/save/DataSaver.h"
#include "core/catalogue/CatalogueLinks.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/ui/Toggle.h"
#include "store/computer/ShopScreen.h"
#include "core/Money.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {
namespace {

namespace fs = std::filesystem;
using Page = MainUIManager::ComputerPage;

// Steps up to 0, including -1, lead to the bank and step 1 to the first shop tab. From step 2 on,
// the manager leaves the page as the player left it.
TEST(ComputerPageTest, TheSavedTutorialStepChoosesThePage) {
    const struct {
        int step;
        Page page;
    } cases[] = {{-1, Page::Bank}, {0, Page::Bank}, {1, Page::ShopTab1}, {2, Page::AsLastLeft}, {5, Page::AsLastLeft}};
    for (const auto& c : cases) {
        EXPECT_EQ(MainUIManager::ComputerPageForTutorialStep(c.step), c.page) << "step " << c.step;
    }
}

// The manager reads the step from the save each time the computer opens.
TEST(ComputerPageTest, ShowComputerScreenReadsTheStepFromTheSave) {
    // Declared outside the inner block, so the folders outlive the world and the saver that use
    // them.
    GameFolders folders("computer");
    {
        engine::World world;
        auto* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
        ASSERT_TRUE(SynchroniseAndLoad(world, *saver)); // the shipped first save: tutorial step 0
        auto* manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();
        // The template is loaded through Resources, so its content root has to be set before
        // LoadTemplate.
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Template* screenTemplate = engine::Resources::LoadTemplate("ui/ShopScreen");
        ASSERT_NE(screenTemplate, nullptr);
        auto* shop = engine::Instantiate(screenTemplate)->GetComponent<ShopScreen>();
        manager->ShopScreen = shop;
        world.StepFrames(2, 0.02f);
        auto isOn = [](const engine::Handle<engine::ui::ToggleGroup>& group, int i) {
            return group->Toggles()[static_cast<size_t>(i)]->isOn;
        };
        // The screen stays open throughout: an open computer is left as it is from step 2 on.
        const struct {
            // A sub-tab of -1 means that it is not checked. The row for step 5 repeats the tabs of
            // step 1, because from step 2 on the open screen keeps what it showed.
            int step;
            int mainTab;
            int shopSubTab;
        } cases[] = {{0, ShopScreen::BankTab, -1}, {1, ShopScreen::ShopTab, 1}, {5, ShopScreen::ShopTab, 1}};
        for (const auto& c : cases) {
            // The saver raises the step by one per call, so the rows must be in ascending order.
            // Going from step 1 to step 5 takes four calls, and the first row takes none.
            for (int i = saver->GetTutorialStep(); i < c.step; ++i) {
                saver->IncreaseTutorialStep();
            }
            ASSERT_EQ(saver->GetTutorialStep(), c.step);
            manager->ShowComputerScreen();
            world.StepFrames(2, 0.02f);
            EXPECT_TRUE(shop->IsVisible()) << "step " << c.step;
            EXPECT_TRUE(isOn(shop->togs, c.mainTab)) << "step " << c.step;
            if (c.shopSubTab >= 0) {
                EXPECT_TRUE(isOn(shop->shopTogs, c.shopSubTab)) << "step " << c.step;
            }
        }
    }
    // Links and load callbacks are static and would outlast the world. They are cleared after the
    // inner block has destroyed the objects that may have used them.
    CatalogueLinks::Clear();
    DataSaver::OnDataLoaded.Clear();
}

// The manager has no shop screen here either, yet the line logged names the DataSaver: the save is
// looked for before the screen.
TEST(ComputerPageTest, WithoutTheSaveTheComputerStaysClosed) {
    engine::World world;
    auto* manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();
    engine::LogCapture log;
    manager->ShowComputerScreen();
    EXPECT_EQ(log.Count("no DataSaver"), 1);
}

// Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and 0.5 gives 0. The
// values 7.49 and 7.51 lie on either side of a half and go to the nearest whole number.
TEST(MoneyTest, WholeNumbersTakeHalvesToTheEvenNeighbour) {
    const struct {
        float value;
        float rounded;
    } cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-2.5f, -2.0f}, {-3.5f, -4.0f}, {7.49f, 7.0f}, {7.51f, 8.0f}, {0.5f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Money::RoundHalfToEven(c.value), c.rounded) << c.value;
    }
    // A small negative amount rounds to zero and must be printed without a minus sign.
    EXPECT_EQ(Money::FormatWhole(-0.4f), "0");
    EXPECT_EQ(Money::FormatWhole(14.0f), "14");
}

// Most rows land on a half before rounding: 10 gives 7.5 and shows 8, 14 gives 10.5 and shows 10,
// 18 gives 13.5 and shows 14, 2 gives 1.5 and shows 2.
TEST(SellFurnitureCardboxTest, ShownPriceIsThreeQuartersRoundedHalfToEven) {
    const struct {
        float price;
        float shown;
    } cases[] = {{10.0f, 8.0f}, {14.0f, 10.0f}, {18.0f, 14.0f}, {2.0f, 2.0f}, {100.0f, 75.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(MainUIManager::SellFurnitureCardboxShownPrice(c.price), c.shown) << c.price;
    }
}

// Fixes the content root and the system language, so the expected English texts do not depend on
// the machine. The world is a member: it is built before SetUp and destroyed after TearDown.
class SellMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ContentRoot::Set(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
    }
    void TearDown() override { engine::ContentRoot::Set(""); }
    engine::World world;
};

// The price goes in already rounded and is printed as it is. The German sentence ends with its
// verb, so the whole pattern has to come from the language and not just single words.
TEST_F(SellMessageTest, MessageNamesTheFurnitureThePercentAndThePrice) {
    const std::string message = MainUIManager::SellFurnitureCardboxMessage("Shelf", 75, 8.0f);
    EXPECT_EQ(message, "Sell the box <color=yellow>(Shelf)</color> for 75% <color=green>(<sprite=0> 8)</color>?");
    engine::Localization::Current().SetSelectedLocale("de");
    EXPECT_EQ(MainUIManager::SellFurnitureCardboxMessage("Regal", 75, 10.0f),
              "Die Kiste <color=yellow>(Regal)</color> für 75% <color=green>(<sprite=0> 10)</color> verkaufen?");
}

// A locale change while the settings are open hides the bottom hint: the manager hears of it
// from its start until it is gone.
TEST_F(SellMessageTest, LocaleChangeReachesTheManagerFromItsStartUntilItIsGone) {
    auto* manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();
    engine::GameObject* settingsObject = engine::ui::CreateCanvas("Settings");
    settingsObject->AddComponent<engine::ui::AnimatedView>();
    manager->SettingsScreen = settingsObject->AddComponent<SettingsScreen>();
    engine::GameObject* messageObject = engine::ui::CreateCanvas("Message");
    messageObject->AddComponent<engine::ui::AnimatedView>();
    auto* message = messageObject->AddComponent<MessageScreen>();
    message->InteractionHint = engine::ui::CreateUIObject("Hint", messageObject->transform());
    manager->BottomMessageScreen = message;
    ASSERT_TRUE(manager->SettingsScreen->IsVisible());
    engine::Localization& localization = engine::Localization::Current();
    // Switches the hint on before each change of locale, so a hidden hint afterwards can come from
    // that change alone.
    auto hintShownAfter = [&](const char* locale) {
        message->InteractionHint->SetActive(true);
        localization.SetSelectedLocale(locale);
        return message->InteractionHint->activeSelf();
    };

    EXPECT_TRUE(hintShownAfter("de")) << "before Start: not yet subscribed";
    // The first step runs the manager's Start, where it subscribes. The change to "de" above came
    // too early to be heard.
    world.Step(0.02f);
    EXPECT_FALSE(hintShownAfter("fr"));
    EXPECT_TRUE(hintShownAfter("fr")) << "the same locale again is no change";

    engine::Destroy(manager->gameObject());
    world.Step(0.02f);
    // The locale is "fr" at this point, so "en" is a real change that a living manager would have
    // answered by hiding the hint. It also leaves English selected.
    EXPECT_TRUE(hintShownAfter("en"));
}

// Operations whose screens come later say so and change nothing.
TEST(MainUIManagerSeamTest, EachWaitingOperationLogsOneLineNamingWhatIsMissing) {
    engine::World world;
    auto* manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();
    // The lambdas capture nothing and so convert to plain function pointers, which take the
    // manager as their argument.
    const struct {
        const char* missing;
        void (*call)(MainUIManager&);
    } cases[] = {
        {"reception upgrades view", [](MainUIManager& m) { m.InitHotelReceptionUpgrades({}); }},
        {"rooms view", [](MainUIManager& m) { m.InitHotelRooms({}); }},
        {"EditRoomPriceScreen", [](MainUIManager& m) { m.ShowPriceRoomChange(nullptr); }},
        {"EditHairPriceScreen", [](MainUIManager& m) { m.ShowEditHairstylePriceChange(nullptr, {}); }},
    };
    for (const auto& c : cases) {
        // A new capture for each row keeps the count of one line from including earlier rows. The
        // ASSERT on that count also guards the access to Lines()[0] below.
        engine::LogCapture log;
        c.call(*manager);
        ASSERT_EQ(log.Lines().size(), 1u) << c.missing;
        EXPECT_NE(log.Lines()[0].text.find(c.missing), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("is not built yet"), std::string::npos) << log.Lines()[0].text;
    }
    EXPECT_EQ(manager->CurrentScreen.Get(), nullptr);
}

// Operations whose screen is built but not authored say which field is missing and change nothing.
TEST(MainUIManagerSeamTest, AnOperationWithoutItsScreenNamesTheMissingField) {
    engine::World world;
    auto* manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();
    // Each row pairs a call with a part of the line it must log. Null or empty arguments do no
    // harm in the rows that name a field, since the missing field ends the call first. The last
    // row is different: its null item is reported although the dialog is missing too.
    const struct {
        const char* missing;
        void (*call)(MainUIManager&);
    } cases[] = {
        {"no HoldControl", [](MainUIManager& m) { m.StartLongClick(); }},
        {"no HoldControl", [](MainUIManager& m) { m.UpdateLongClick(0.5f); }},
        {"no BottomMessageScreen", [](MainUIManager& m) { m.ShowInteractionInfo("a", "b", true); }},
        {"no BottomMessageScreen", [](MainUIManager& m) { m.HideInteractionInfo(); }},
        {"no BottomMessageScreen", [](MainUIManager& m) { m.ShowErrorMessage("a", false, 2.0f); }},
        {"no SettingsScreen", [](MainUIManager& m) { m.ShowSettings(); }},
        {"no ActionsScreen", [](MainUIManager& m) { m.ShowEndDayButton(true); }},
        {"no ActionsScreen", [](MainUIManager& m) { m.ShowAvailableActions(nullptr); }},
        {"no ActionsScreen", [](MainUIManager& m) { m.UpdateAvailableActions(nullptr); }},
        {"no ActionsScreen", [](MainUIManager& m) { m.ShowInGame(); }},
        {"no GiveChangeScreen", [](MainUIManager& m) { m.ShowGiveChange(); }},
        {"no TerminalScreen", [](MainUIManager& m) { m.ShowTerminal(); }},
        {"no WarehouseScreen", [](MainUIManager& m) { m.ShowWarehouse(); }},
        {"no DeliveryScreen", [](MainUIManager& m) { m.ShowDeliveryReady(); }},
        {"no DeliveryScreen", [](MainUIManager& m) { m.UpdateNextDelivery(nullptr); }},
        {"no ShopScreen", [](MainUIManager& m) { m.InitSections({}); }},
        {"no ShopScreen", [](MainUIManager& m) { m.ShowBankScreen(); }},
        {"no ShopScreen", [](MainUIManager& m) { m.ShowManagementScreen(4); }},
        {"no ShopScreen", [](MainUIManager& m) { m.ShowDesigningScreen(); }},
        {"no StoreLevel", [](MainUIManager& m) { m.UpdateStoreLevel(2, 0.5f); }},
        {"no AcceptOrRejectDialog", [](MainUIManager& m) { m.ShowSellFurnitureCardboxQuestion("a", 1.0f, 75, {}); }},
        {"without a furniture box item", [](MainUIManager& m) { m.ShowSellFurnitureCardboxDialog(nullptr); }},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        c.call(*manager);
        ASSERT_EQ(log.Lines().size(), 1u) << c.missing;
        EXPECT_NE(log.Lines()[0].text.find(c.missing), std::string::npos) << log.Lines()[0].text;
    }
    // Ending a hold happens on every release and the list of counters may be empty, so these calls
    // have to stay silent even with nothing assigned.
    engine::LogCapture log;
    manager->EndLongClick();
    manager->UpdateDollars(7.5f);
    manager->UpdatePremium(3);
    EXPECT_TRUE(log.Lines().empty()) << "no hold bar to end and no counters to write are the quiet cases";
    EXPECT_EQ(manager->CurrentScreen.Get(), nullptr);
}

TEST_F(ScreenTest, TutorialForwardsReachTheTutorialPanel) {
    auto* manager = world.CreateGameObject("UI")->AddComponent<MainUIManager>();
    manager->ShowTutorialMessage("t", "x"); // no panel authored: nothing happens
    auto* panel = MakeScreen<tutorial::TutorialMessageScreen>("Tutorial");
    panel->TutorialTitle = engine::ui::CreateUIObject("Title", panel->transform())->AddComponent<engine::ui::Text>();
    panel->TutorialContent = engine::ui::CreateUIObject("Body", panel->transform())->AddComponent<engine::ui::Text>();
    panel->Content = panel->TutorialContent->transform();
    // The panel's text fields are filled in before the manager gets it, so the first forwarded
    // message finds both labels in place.
    manager->TutorialScreen = panel;

    manager->ShowTutorialMessage("Title", "Stock the shelf");
    Settle();
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(panel->TutorialContent->text, "Stock the shelf");
    // The hide follows the punch at once, with no frame between them, so a punch that has just
    // begun must not keep the panel on screen.
    manager->PunchTutorial();
    manager->HideTutorial();
    Settle();
    EXPECT_FALSE(panel->IsVisible());
}

} // namespace
} // namespace shopfloor::testing
