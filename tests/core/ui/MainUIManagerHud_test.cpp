/*
 * Drives MainUIManager as the rest of the game does and checks the HUD pieces behind it.
 * FacadeTest builds small versions of the screens, hands them to the manager's fields and runs one
 * frame; a test then calls the manager and reads texts, fill amounts and active flags from the
 * pieces themselves. Screens fade, so a test lets frames pass before it expects one to be gone.
 * FacadeInGameTest puts the same manager into a loaded game, where the game manager and the
 * interaction system make the calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "core/ui/hud/ActionButton.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/hud/CurrencyCounters.h"
#include "core/ui/dialogs/DayEndScreen.h"
#include "core/ui/hud/HoldControl.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/hud/MessageScreen.h"
#include "core/ui/hud/ProgressBar.h"
#include "core/ui/dialogs/SettingsScreen.h"
#include "core/ui/hud/StoreLevelView.h"
#include "engine/core/Log.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Selectable.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "store/Interactable.h"
#include "store/InteractionSystem.h"
#include "tests/core/GameManagerFixture.h"

namespace shopfloor::testing {
namespace {

// An interactable that offers a fixed list of actions.
class OfferingInteractable : public Interactable {
public:
    // Returned by value on each query, so a test can change the offer between two calls. The
    // entries are pointers to action data, which lets a button's action be compared by address.
    ActionList offered;
    ActionList GetAvailableActions(InteractionSystem*) override { return offered; }
    void OnInteractionAction(InteractionSystem*) override {}
};

// The facade with the HUD pieces the scene gives it: the actions screen with two buttons, the
// bottom message line, the hold bar, two counter panels, the store level, the settings screen,
// the day-end screen and the generic dialog.
class FacadeTest : public HudTest {
public:
    // Each piece is built first and then assigned to the manager's field. The closing frame lets
    // the manager start, which is when it begins to listen for language changes.
    void SetUp() override {
        HudTest::SetUp();
        manager = world.CreateGameObject("MainUI")->AddComponent<MainUIManager>();

        actions = MakeScreen<ActionsScreen>("Actions");
        actions->ActionContainer = Widget("Container", actions->gameObject());
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* b = Widget("Button" + std::to_string(i), actions->ActionContainer.Get());
            auto* button = b->AddComponent<ActionButton>();
            button->ActionName = TextOn("Label", b);
            actions->ActionButtons.emplace_back(button);
        }
        actions->EndDayAction = Widget("EndDay", actions->gameObject());
        manager->ActionsScreen = actions;

        // This screen starts shown, unlike the others, because the line's visibility is switched
        // through its two hint objects and not through the screen.
        message = MakeScreen<MessageScreen>("Message", false);
        message->ActionName = TextOn("Main", message->gameObject());
        // The hint object is the label's own object, so hiding the hint hides the text. The string
        // stays in the label and can still be read afterwards.
        message->InteractionHint = message->ActionName->gameObject();
        message->ExtraActionName = TextOn("Second", message->gameObject());
        message->ExtraInteractionHint = message->ExtraActionName->gameObject();
        manager->BottomMessageScreen = message;

        engine::GameObject* holdObject = Widget("Hold");
        hold = holdObject->AddComponent<HoldControl>();
        auto* bar = holdObject->AddComponent<ProgressBar>();
        bar->ImageFill = holdObject->AddComponent<engine::ui::Image>();
        hold->progress = bar;
        // The bar starts inactive, so a test that finds it visible knows StartLongClick switched
        // it on.
        holdObject->SetActive(false);
        manager->HoldControl = hold;

        // Two panels show that an amount is written to every entry of the list and not just to the
        // first.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* panel = Widget("Counters" + std::to_string(i));
            auto* c = panel->AddComponent<CurrencyCounters>();
            c->Dollars = TextOn("Dollars", panel);
            c->PremiumCurrency = TextOn("Premium", panel);
            manager->CurrencyCounters.emplace_back(c);
        }

        engine::GameObject* levelObject = Widget("Level");
        level = levelObject->AddComponent<StoreLevelView>();
        level->label = TextOn("Label", levelObject);
        level->longerLabel = TextOn("Longer", levelObject);
        auto* levelBar = levelObject->AddComponent<ProgressBar>();
        levelBar->ImageFill = levelObject->AddComponent<engine::ui::Image>();
        level->progress = levelBar;
        manager->StoreLevel = level;

        settings = MakeScreen<SettingsScreen>("Settings");
        manager->SettingsScreen = settings;
        dayEnd = MakeScreen<DayEndScreen>("DayEnd");
        manager->DayEndScreen = dayEnd;

        dialog = MakeScreen<AcceptOrRejectGenericDialog>("Dialog");
        dialog->messageLabel = TextOn("Question", dialog->gameObject());
        // MakeButton hangs its button under the dialog, so the dialog has to exist by now. The
        // buttons are 150 wide and 400 apart, so they do not overlap and a tap reaches one of
        // them.
        dialog->acceptButton = MakeButton("Accept", {-200.0f, -200.0f}, "Yes");
        dialog->rejectButton = MakeButton("Reject", {200.0f, -200.0f}, "No");
        manager->AcceptOrRejectDialog = dialog;

        throwAction = Action(ActionType::THROW, "ACTION_THROW");
        openAction = Action(ActionType::OPEN, "ACTION_OPEN");
        Frames(1);
    }

    // Builds a screen on a canvas of its own. The object is switched off while its components are
    // added, so the view has its durations and its startHidden flag before it first becomes
    // active. Activating it earlier would let it start with the default values.
    template <class T>
    T* MakeScreen(const std::string& name, bool startHidden = true) {
        engine::GameObject* go = engine::ui::CreateCanvas(name);
        go->SetActive(false);
        auto* view = go->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = 0.05f;
        view->hideDuration = 0.05f;
        view->startHidden = startHidden;
        T* screen = go->AddComponent<T>();
        go->SetActive(true);
        return screen;
    }
    engine::ui::Button* MakeButton(const std::string& name, glm::vec2 at, const std::string& label) {
        engine::GameObject* go = Widget(name, dialog->gameObject(), at, {150.0f, 80.0f});
        go->AddComponent<engine::ui::Image>();
        TextOn("Text", go)->text = label;
        return go->AddComponent<engine::ui::Button>();
    }
    // Twenty frames outlast the 0.05 s show and hide animations, so IsVisible then gives the final
    // state.
    void Settle() { Frames(20); }
    // Reads the label below the button, which the dialog replaces: SetUp writes "Yes" and "No",
    // and the sale question turns them into "Sell" and "Cancel".
    static std::string TextUnder(const engine::ui::Button* button) {
        return button->GetComponentInChildren<engine::ui::Text>()->text;
    }

    MainUIManager* manager = nullptr;
    ActionsScreen* actions = nullptr;
    MessageScreen* message = nullptr;
    HoldControl* hold = nullptr;
    StoreLevelView* level = nullptr;
    SettingsScreen* settings = nullptr;
    DayEndScreen* dayEnd = nullptr;
    AcceptOrRejectGenericDialog* dialog = nullptr;
    const ActionData* throwAction = nullptr;
    const ActionData* openAction = nullptr;
};

TEST_F(FacadeTest, TheHoldBarFollowsALongPress) {
    manager->StartLongClick();
    EXPECT_TRUE(hold->IsVisible());
    EXPECT_FLOAT_EQ(hold->progress->ImageFill->fillAmount, 0.0f);
    manager->UpdateLongClick(0.6f);
    EXPECT_FLOAT_EQ(hold->progress->ImageFill->fillAmount, 0.6f);
    manager->EndLongClick();
    EXPECT_FALSE(hold->IsVisible());

    // The capture begins after the first release, so an empty log speaks for the second release
    // alone.
    engine::LogCapture log;
    manager->EndLongClick(); // every release ends the bar; a hidden one is left as it is
    EXPECT_FALSE(hold->IsVisible());
    EXPECT_TRUE(log.Lines().empty());
    // The fill was left at 0.6 by the first press, so reading 0 here proves that starting a press
    // resets it.
    manager->StartLongClick();
    EXPECT_FLOAT_EQ(hold->progress->ImageFill->fillAmount, 0.0f) << "a new press starts empty";
}

TEST_F(FacadeTest, TheBottomLineShowsHintsAndErrorsButNotDuringAHaircut) {
    manager->ShowInteractionInfo("Open", "Hold to move", true);
    EXPECT_TRUE(message->InteractionHint->activeSelf());
    EXPECT_EQ(message->ActionName->text, "Open");
    EXPECT_EQ(message->ExtraActionName->text, "Hold to move");
    EXPECT_EQ(engine::ui::RectTransform::Of(message->InteractionHint.Get())->anchoredPosition.x, -200.0f);
    manager->HideInteractionInfo();
    EXPECT_FALSE(message->InteractionHint->activeSelf());
    EXPECT_FALSE(message->ExtraInteractionHint->activeSelf());

    manager->ShowErrorMessage("Too far", false, 2.0f);
    EXPECT_TRUE(message->InteractionHint->activeSelf());
    EXPECT_EQ(message->ActionName->color, message->errorCOlor);
    // Steps just past the 2 s given to the error, so the line has hidden itself without a call to
    // HideInteractionInfo.
    world.StepSeconds(2.1, kFrame);
    EXPECT_FALSE(message->InteractionHint->activeSelf());

    auto* salon = world.CreateGameObject("Salon")->AddComponent<salon::HairdressingManager>();
    // A mini-game in progress; the salon's mini-game class is not needed to say that one runs.
    static int token = 0;
    // Uses the aliasing constructor of shared_ptr with an empty owner: the pointer is not null but
    // owns nothing. The token's address is there to be compared with null and must not be
    // dereferenced as a mini-game. The reset further down therefore deletes nothing.
    salon->currentMinigame = std::shared_ptr<salon::HairdressingManager::HairdressingMinigame>(
        std::shared_ptr<void>(), reinterpret_cast<salon::HairdressingManager::HairdressingMinigame*>(&token));
    ASSERT_TRUE(salon->MinigameActive());
    manager->ShowErrorMessage("Not now", false, 2.0f);
    EXPECT_FALSE(message->InteractionHint->activeSelf());
    // The text is still that of the earlier, expired error, so the blocked call did not write the
    // label either.
    EXPECT_EQ(message->ActionName->text, "Too far");
    salon->currentMinigame.reset();
    manager->ShowErrorMessage("Now", false, 2.0f);
    EXPECT_EQ(message->ActionName->text, "Now");
}

TEST_F(FacadeTest, ActionsCountersLevelAndTheEndDayButtonAreForwarded) {
    // The order of the list decides the buttons: the throw action is second and so appears on
    // ActionButtons[1].
    const ActionList offered{openAction, throwAction};
    manager->ShowAvailableActions(&offered);
    EXPECT_TRUE(actions->ActionContainer->activeSelf());
    EXPECT_EQ(actions->ActionButtons[1]->ActionName->text, "Throw");
    manager->ShowAvailableActions(nullptr);
    EXPECT_FALSE(actions->ActionContainer->activeSelf());

    // The vehicle box asks for its buttons again; without an object they go.
    auto* box = world.CreateGameObject("Box")->AddComponent<OfferingInteractable>();
    // One action for two buttons: the first is filled and the second, still in use a moment ago,
    // has to be hidden.
    box->offered = {throwAction};
    manager->UpdateAvailableActions(box);
    EXPECT_TRUE(actions->ActionContainer->activeSelf());
    EXPECT_TRUE(actions->ActionButtons[0]->gameObject()->activeSelf());
    EXPECT_FALSE(actions->ActionButtons[1]->gameObject()->activeSelf());
    EXPECT_EQ(actions->ActionButtons[0]->CurrentAction(), throwAction);
    manager->UpdateAvailableActions(nullptr);
    EXPECT_FALSE(actions->ActionContainer->activeSelf());
    // Shows the buttons again, so that finding them hidden below is the result of the destroyed
    // box and not left over from the call with null.
    manager->UpdateAvailableActions(box);
    engine::Destroy(box->gameObject());
    manager->UpdateAvailableActions(box); // already gone: as none
    EXPECT_FALSE(actions->ActionContainer->activeSelf());

    manager->UpdateDollars(7.5f);
    manager->UpdatePremium(12);
    for (const auto& c : manager->CurrencyCounters) {
        EXPECT_EQ(c->Dollars->text, "7.50");
        EXPECT_EQ(c->PremiumCurrency->text, "12");
    }

    manager->UpdateStoreLevel(4, 0.25f);
    EXPECT_EQ(level->label->text, "4");
    EXPECT_EQ(level->longerLabel->text, "Level 4");
    EXPECT_FLOAT_EQ(level->progress->ImageFill->fillAmount, 0.25f);

    manager->ShowEndDayButton(false);
    EXPECT_FALSE(actions->EndDayAction->activeSelf());
    manager->ShowEndDayButton(true);
    EXPECT_TRUE(actions->EndDayAction->activeSelf());
}

// CurrentScreen and the actions screen change within the call, while the day-end screen still has
// its hide animation to play. That is why its absence is checked after Settle.
TEST_F(FacadeTest, ShowInGameMakesTheActionsScreenTheOverlappingScreen) {
    manager->ShowDayEnd();
    Settle();
    ASSERT_TRUE(dayEnd->IsVisible());
    manager->ShowInGame();
    EXPECT_EQ(manager->CurrentScreen.Get(), actions);
    EXPECT_TRUE(actions->IsVisible());
    Settle();
    EXPECT_FALSE(dayEnd->IsVisible());
    EXPECT_TRUE(actions->IsVisible());
}

TEST_F(FacadeTest, ALanguageChangeHidesTheHintOnlyWhileTheSettingsAreOpen) {
    engine::Localization& localization = engine::Localization::Current();
    manager->ShowInteractionInfo("Open", "", false);
    localization.SetSelectedLocale("de");
    EXPECT_TRUE(message->InteractionHint->activeSelf()) << "settings closed: the line stays";

    // The hint is still showing from the first half of the test, so the open settings screen is
    // what differs when the language changes again.
    manager->ShowSettings();
    EXPECT_TRUE(settings->IsVisible());
    localization.SetSelectedLocale("en");
    EXPECT_FALSE(message->InteractionHint->activeSelf());

    manager->ShowInteractionInfo("Open", "", false);
    engine::Destroy(manager->gameObject());
    Frames(1);
    localization.SetSelectedLocale("en");
    EXPECT_TRUE(message->InteractionHint->activeSelf()) << "a destroyed manager hears nothing";
}

// The callback's result decides whether the dialog closes: false keeps it open for another try,
// true closes it. The price shown is the percentage rounded to a whole number, halves going to the
// even neighbour: 75% of 10 is 7.5 and shows 8, 75% of 14 is 10.5 and shows 10.
TEST_F(FacadeTest, TheSellQuestionOffersTheSaleAndStaysOpenWhenItIsRefused) {
    int sales = 0;
    bool allowed = false;
    manager->ShowSellFurnitureCardboxQuestion("Shelf", 10.0f, 75, [&] {
        ++sales;
        return allowed;
    });
    Settle();
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->messageLabel->text,
              "Sell <color=yellow>(Shelf)</color> for 75% <color=green>(<sprite=0> 8)</color>?");
    EXPECT_EQ(TextUnder(dialog->acceptButton.Get()), "Sell");
    EXPECT_EQ(TextUnder(dialog->rejectButton.Get()), "Cancel");
    EXPECT_TRUE(dialog->acceptButton->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->rejectButton->gameObject()->activeSelf());

    Events().InjectTapOn(dialog->acceptButton->gameObject());
    Settle();
    EXPECT_EQ(sales, 1);
    EXPECT_TRUE(dialog->IsVisible()) << "a refused sale leaves the question open";
    allowed = true;
    Events().InjectTapOn(dialog->acceptButton->gameObject());
    Settle();
    EXPECT_EQ(sales, 2);
    EXPECT_FALSE(dialog->IsVisible());

    // This callback would both count a sale and accept it, so an unchanged count of 2 shows that
    // the reject button does not call it.
    manager->ShowSellFurnitureCardboxQuestion("Shelf", 14.0f, 75, [&] { return ++sales > 0; });
    Settle();
    EXPECT_NE(dialog->messageLabel->text.find("(<sprite=0> 10)"), std::string::npos);
    Events().InjectTapOn(dialog->rejectButton->gameObject());
    Settle();
    EXPECT_EQ(sales, 2) << "cancelling sells nothing";
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(manager->CurrentScreen.Get(), nullptr) << "the question does not overlap the HUD";
}

// The same facade inside a started game: the game manager returns to play through it and the
// interaction system's input lock ends the hold bar.
class FacadeInGameTest : public GameManagerTest {};

TEST_F(FacadeInGameTest, ALaterRunShowsTheHudAndLockingTheInputEndsTheHoldBar) {
    WriteSave(1);
    // Filled in by the callback below, which captures them by reference. They point to objects
    // owned by the world and are valid while it lives.
    ActionsScreen* actions = nullptr;
    HoldControl* hold = nullptr;
    InteractionSystem* interaction = nullptr;
    // The HUD pieces are handed over in the callback, before the game is built, so that the game
    // manager finds the actions screen when it returns to play.
    NewWorld([&](GameManager&) {
        engine::GameObject* go = engine::ui::CreateCanvas("Actions");
        auto* view = go->AddComponent<engine::ui::AnimatedView>();
        view->startHidden = true;
        view->showDuration = 0.1f;
        actions = go->AddComponent<ActionsScreen>();
        ui->ActionsScreen = actions;
        engine::GameObject* holdObject = engine::ui::CreateUIObject("Hold", go->transform());
        hold = holdObject->AddComponent<HoldControl>();
        holdObject->SetActive(false);
        ui->HoldControl = hold;
        interaction = world->CreateGameObject("InteractionSystem")->AddComponent<InteractionSystem>();
    });
    // Consent is settled before stepping towards a built game, and the HUD then gets up to 100
    // steps to appear.
    SettleConsent();
    ASSERT_TRUE(StepUntilBuilt());
    ASSERT_TRUE(world->StepUntil([&] { return actions->IsVisible(); }, 100, kStep));
    EXPECT_EQ(ui->CurrentScreen.Get(), actions);

    ui->StartLongClick();
    ASSERT_TRUE(hold->IsVisible());
    interaction->LockInput(true);
    EXPECT_FALSE(hold->IsVisible());

    // Here manager is the game manager and ui is the facade. Returning to play through the former
    // also releases the input lock taken above.
    manager->ShowInGame();
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_TRUE(actions->IsVisible());
}

} // namespace
} // namespace shopfloor::testing
