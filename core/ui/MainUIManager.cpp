/*
 * Passes requests from the rest of the game to the screens and HUD pieces set in its fields.
 * Screens open in two ways: ShowScreenOverlap hides the one held in CurrentScreen and puts the new
 * one in its place, while the change, terminal, warehouse, settings and sale dialog paths call
 * Show directly and leave CurrentScreen as it was. An unset field is logged or passed over, so a
 * scene with some pieces left out still runs. Start subscribes to language changes, and OnDestroy
 * has to undo that.
 */
#include "core/ui/MainUIManager.h"

#include "core/FurnitureManager.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/save/DataSaver.h"
#include "core/catalogue/FurnitureData.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/GiveChangeScreen.h"
#include "core/ui/TerminalScreen.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/hud/CurrencyCounters.h"
#include "core/ui/dialogs/DayEndScreen.h"
#include "core/ui/hud/HoldControl.h"
#include "core/ui/dialogs/IncomeBonusScreen.h"
#include "core/ui/hud/MessageScreen.h"
#include "core/ui/dialogs/QuestMessageScreen.h"
#include "core/ui/dialogs/SettingsScreen.h"
#include "core/ui/hud/StoreLevelView.h"
#include "designer/AcceptOrderDialog.h"
#include "designer/DesignerJobManager.h"
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DesigningOrderStatusScreen.h"
#include "designer/DesigningStageScreen.h"
#include "designer/AfterDoneOrderFailScreen.h"
#include "designer/AfterDoneOrderNegotiationsScreen.h"
#include "designer/AfterPhotoScreen.h"
#include "designer/DoPhotoScreen.h"
#include "designer/WhiteBlinkScreen.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "people/orders/NextDeliveryScreen.h"
#include "people/workers/BuyWorkerScreen.h"
#include "store/Interactable.h"
#include "store/InteractionSystem.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/computer/ShopScreen.h"
#include "store/shelves/EditPriceScreen.h"
#include "store/warehouse/WarehouseScreen.h"
#include "tutorial/ControlsTutorialScreen.h"
#include "tutorial/TutorialMessageScreen.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

// Seams: operations that wait for classes a later part of the game brings.
// - The hotel's views on the computer (HotelReceptionUpgradeData, HotelRoom and their grids):
//   InitHotelReceptionUpgrades, InitHotelRooms.
// - EditRoomPriceScreen, EditHairPriceScreen: the hotel room and hairstyle price editors.

namespace shopfloor {

namespace {

// The strings are the names under which authored content finds these members, so renaming a member
// is harmless but changing a string breaks the content that uses it.
const auto registration =
    engine::RegisterComponent<MainUIManager>("MainUIManager")
        .Field("MainCanvas", &MainUIManager::MainCanvas)
        .Field("MainCanvasRaycaster", &MainUIManager::MainCanvasRaycaster)
        .Field("BlackFade", &MainUIManager::BlackFade)
        .Field("ActionsScreen", &MainUIManager::ActionsScreen)
        .Field("GiveChangeScreen", &MainUIManager::GiveChangeScreen)
        .Field("TerminalScreen", &MainUIManager::TerminalScreen)
        .Field("WarehouseScreen", &MainUIManager::WarehouseScreen)
        .Field("ShopScreen", &MainUIManager::ShopScreen)
        .Field("PriceScreen", &MainUIManager::PriceScreen)
        .Field("DeliveryScreen", &MainUIManager::DeliveryScreen)
        .Field("CurrencyCounters", &MainUIManager::CurrencyCounters)
        .Field("CurrencyScreen", &MainUIManager::CurrencyScreen)
        .Field("BottomMessageScreen", &MainUIManager::BottomMessageScreen)
        .Field("QuestScreen", &MainUIManager::QuestScreen)
        .Field("WelcomeScreen", &MainUIManager::WelcomeScreen)
        .Field("DayEndScreen", &MainUIManager::DayEndScreen)
        .Field("StoreLevel", &MainUIManager::StoreLevel)
        .Field("SettingsScreen", &MainUIManager::SettingsScreen)
        .Field("ControlsTutorialScreen", &MainUIManager::ControlsTutorialScreen)
        .Field("HoldControl", &MainUIManager::HoldControl)
        .Field("ControlsView", &MainUIManager::ControlsView)
        .Field("ShootingRangeControlsView", &MainUIManager::ShootingRangeControlsView)
        .Field("IncomeBonusScreen", &MainUIManager::IncomeBonusScreen)
        .Field("AcceptOrRejectDialog", &MainUIManager::AcceptOrRejectDialog)
        .Field("AcceptOrderDialog", &MainUIManager::AcceptOrderDialog)
        .Field("BuyWorkerScreen", &MainUIManager::BuyWorkerScreen)
        .Field("LayoffWorkerScreen", &MainUIManager::LayoffWorkerScreen)
        .Field("DesigningStageScreen", &MainUIManager::DesigningStageScreen)
        .Field("DesigningJobScreen", &MainUIManager::DesigningJobScreen)
        .Field("DesigningOrderCurrentTaskView", &MainUIManager::DesigningOrderCurrentTaskView)
        .Field("DesigningOrderStatusScreen", &MainUIManager::DesigningOrderStatusScreen)
        .Field("AutomaticallyPaintWallsOrChangeFloorsScreen", &MainUIManager::AutomaticallyPaintWallsOrChangeFloorsScreen)
        .Field("AfterDoneOrderNegotiationsScreen", &MainUIManager::AfterDoneOrderNegotiationsScreen)
        .Field("AfterDoneOrderFailScreen", &MainUIManager::AfterDoneOrderFailScreen)
        .Field("DoPhotoScreen", &MainUIManager::DoPhotoScreen)
        .Field("AfterPhotoScreen", &MainUIManager::AfterPhotoScreen)
        .Field("WhiteBlinkScreen", &MainUIManager::WhiteBlinkScreen)
        .Field("topMainButtons", &MainUIManager::topMainButtons)
        .Field("topButtons", &MainUIManager::topButtons)
        .Field("helpNeededText", &MainUIManager::helpNeededText)
        .Field("TutorialScreen", &MainUIManager::TutorialScreen)
        .Method("SetTopMainButtonsActive", &MainUIManager::SetTopMainButtonsActive)
        .Method("SetTopButtonsInteractable", &MainUIManager::SetTopButtonsInteractable)
        .Method("StartLongClick", &MainUIManager::StartLongClick)
        .Method("UpdateLongClick", &MainUIManager::UpdateLongClick)
        .Method("EndLongClick", &MainUIManager::EndLongClick)
        .Method("HideInteractionInfo", &MainUIManager::HideInteractionInfo)
        .Method("ShowSettings", &MainUIManager::ShowSettings)
        .Method("ShowEndDayButton", &MainUIManager::ShowEndDayButton)
        .Method("ShowControls", &MainUIManager::ShowControls)
        .Method("HideControls", &MainUIManager::HideControls)
        .Method("ShowShootingRangeControls", &MainUIManager::ShowShootingRangeControls)
        .Method("HideShootingRangeControls", &MainUIManager::HideShootingRangeControls)
        .Method("ShowDayEnd", &MainUIManager::ShowDayEnd)
        .Method("ShowWelcome", &MainUIManager::ShowWelcome)
        .Method("ShowInGame", &MainUIManager::ShowInGame)
        .Method("ShowGiveChange", &MainUIManager::ShowGiveChange)
        .Method("ShowTerminal", &MainUIManager::ShowTerminal)
        .Method("ShowComputerScreen", &MainUIManager::ShowComputerScreen)
        .Method("ShowBankScreen", &MainUIManager::ShowBankScreen)
        .Method("ShowManagementScreen", &MainUIManager::ShowManagementScreen)
        .Method("ShowDesigningScreen", &MainUIManager::ShowDesigningScreen)
        .Method("ShowWarehouse", &MainUIManager::ShowWarehouse)
        .Method("ShowDeliveryReady", &MainUIManager::ShowDeliveryReady)
        .Method("PunchTutorial", &MainUIManager::PunchTutorial)
        .Method("HideTutorial", &MainUIManager::HideTutorial);

// An operation whose screen class comes with a later part of the game: one line, nothing else.
void NotBuilt(std::string_view operation, std::string_view missing) {
    // The views are turned into strings first because a string literal and a string_view cannot be
    // joined with +.
    engine::Log::Warning("MainUIManager." + std::string(operation) + ": " + std::string(missing) + " is not built yet");
}

// An authored screen or HUD piece the operation needs is not set.
void Missing(std::string_view operation, std::string_view field) {
    // Only logs; the caller still has to leave its null piece alone.
    engine::Log::Warning("MainUIManager." + std::string(operation) + ": no " + std::string(field));
}

} // namespace

void MainUIManager::Start() {
    localization_ = &engine::Localization::Current();
    // The life token is taken together with the raw pointer. It lets OnDestroy find out whether
    // the localization object still exists before touching it.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { LocaleChanged(l); });
}

void MainUIManager::OnDestroy() {
    // At shutdown the localization object may go first, and then there is nothing to unsubscribe
    // from. While it lives the listener must be removed, because the lambda holds this and would
    // be called on a destroyed manager.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

void MainUIManager::LocaleChanged(const engine::Locale&) {
    // The settings screen's language switch would leave a hint in the old language underneath.
    shopfloor::SettingsScreen* settings = SettingsScreen.Get();
    // With the settings closed, a language change leaves the current hint alone.
    if (!settings || !settings->IsVisible()) {
        return;
    }
    if (MessageScreen* message = BottomMessageScreen.Get()) {
        message->HideInfo();
    } else {
        Missing("LocaleChanged", "BottomMessageScreen");
    }
}

// Switches whole objects on or off, whereas SetTopButtonsInteractable leaves its buttons in view
// and changes only whether they respond. The two work on separate lists, and empty slots in either
// are skipped.
void MainUIManager::SetTopMainButtonsActive(bool v) {
    for (const auto& button : topMainButtons) {
        if (button) {
            button->SetActive(v);
        }
    }
}

void MainUIManager::SetTopButtonsInteractable(bool v) {
    for (const auto& button : topButtons) {
        if (button) {
            button->interactable = v;
        }
    }
}

void MainUIManager::StartLongClick() {
    // Inside this class the name HoldControl means the field, which hides the class of the same
    // name. The shopfloor:: prefix reaches the class; the other fields named after their class
    // need it too.
    if (shopfloor::HoldControl* hold = HoldControl.Get()) {
        hold->StartHold();
    } else {
        Missing("StartLongClick", "HoldControl");
    }
}

// Forwards the value unchanged, so its range is whatever the hold bar expects. Called between
// StartLongClick and EndLongClick.
void MainUIManager::UpdateLongClick(float value) {
    if (shopfloor::HoldControl* hold = HoldControl.Get()) {
        hold->UpdateVal(value);
    } else {
        Missing("UpdateLongClick", "HoldControl");
    }
}

void MainUIManager::EndLongClick() {
    // Every release ends the bar, so a hidden bar is the usual case and says nothing.
    shopfloor::HoldControl* hold = HoldControl.Get();
    // A missing bar is silent here too, unlike in the start and update calls.
    if (hold && hold->IsVisible()) {
        hold->EndHold();
    }
}

// Hints and errors go to the same BottomMessageScreen, so HideInteractionInfo acts on the screen
// that also shows errors.
void MainUIManager::ShowInteractionInfo(const std::string& label, const std::string& extraLabel, bool left) {
    if (MessageScreen* message = BottomMessageScreen.Get()) {
        message->ShowInteractionPossible(label, extraLabel, left);
    } else {
        Missing("ShowInteractionInfo", "BottomMessageScreen");
    }
}

void MainUIManager::HideInteractionInfo() {
    if (MessageScreen* message = BottomMessageScreen.Get()) {
        message->HideInfo();
    } else {
        Missing("HideInteractionInfo", "BottomMessageScreen");
    }
}

void MainUIManager::ShowErrorMessage(const std::string& label, bool left, float seconds) {
    // The hair mini-game keeps the bottom of the screen to itself.
    if (salon::HairdressingManager* salon = salon::HairdressingManager::Instance(); salon && salon->MinigameActive()) {
        // The error is dropped, not kept for later, so nothing appears once the mini-game ends.
        return;
    }
    if (MessageScreen* message = BottomMessageScreen.Get()) {
        message->ShowError(label, left, seconds);
    } else {
        Missing("ShowErrorMessage", "BottomMessageScreen");
    }
}

void MainUIManager::ShowSettings() {
    if (shopfloor::SettingsScreen* settings = SettingsScreen.Get()) {
        settings->Show();
    } else {
        Missing("ShowSettings", "SettingsScreen");
    }
}
// Hands the list straight to the shop screen; the manager keeps no copy, so a call made while
// ShopScreen is unset has to be repeated later.
void MainUIManager::InitSections(const std::vector<SectionData*>& sections) {
    if (shopfloor::ShopScreen* screen = ShopScreen.Get()) {
        screen->InitSections(sections);
    } else {
        Missing("InitSections", "ShopScreen");
    }
}
// Logs and ignores the list, so callers may call it already.
void MainUIManager::InitHotelReceptionUpgrades(const std::vector<hotel::HotelReceptionUpgradeData*>&) {
    NotBuilt("InitHotelReceptionUpgrades", "the hotel's reception upgrades view on the computer");
}
void MainUIManager::InitHotelRooms(const std::vector<hotel::HotelRoom*>&) {
    NotBuilt("InitHotelRooms", "the hotel's rooms view on the computer");
}
void MainUIManager::ShowEndDayButton(bool flag) {
    if (shopfloor::ActionsScreen* actions = ActionsScreen.Get()) {
        actions->ShowEndDay(flag);
    } else {
        Missing("ShowEndDayButton", "ActionsScreen");
    }
}

void MainUIManager::UpdateStoreLevel(int level, float progress) {
    if (StoreLevelView* view = StoreLevel.Get()) {
        view->UpdateValue(level, progress);
    } else {
        Missing("UpdateStoreLevel", "StoreLevel");
    }
}

// Takes a null list as well as an empty one; both go to the screen as they are.
void MainUIManager::ShowAvailableActions(const ActionList* actions) {
    if (shopfloor::ActionsScreen* screen = ActionsScreen.Get()) {
        screen->ShowActions(actions);
    } else {
        Missing("ShowAvailableActions", "ActionsScreen");
    }
}

void MainUIManager::UpdateAvailableActions(Interactable* interactable) {
    ActionList actions;
    // Null stands for no live target, while a live target that offers nothing sends an empty list.
    // The list itself is declared outside the if so that it is still alive when the pointer is
    // used below.
    const ActionList* offered = nullptr;
    // The target may have been destroyed since the caller got its pointer, so it is checked before
    // its actions are asked for.
    if (engine::IsLive(interactable)) {
        actions = interactable->GetAvailableActions(InteractionSystem::Instance());
        offered = &actions;
    }
    // The buttons of the facade the game manager holds, as the rest of the game sees them.
    GameManager* game = GameManager::Instance();
    // Falls back to this object when there is no game manager or it holds no UI manager yet. The
    // result can be another instance, whose ActionsScreen is then the one updated.
    MainUIManager* facade = game && game->MainUIManager() ? game->MainUIManager() : this;
    facade->ShowAvailableActions(offered);
}

// Several counters can show the same balance, so each one that is set gets the value. Empty slots
// are skipped without a warning.
void MainUIManager::UpdateDollars(float value) {
    for (const auto& counters : CurrencyCounters) {
        if (shopfloor::CurrencyCounters* c = counters.Get()) {
            c->UpdateDollars(value);
        }
    }
}

void MainUIManager::UpdatePremium(int value) {
    for (const auto& counters : CurrencyCounters) {
        if (shopfloor::CurrencyCounters* c = counters.Get()) {
            c->UpdatePremium(value);
        }
    }
}

// Shows a screen beside the current one: CurrentScreen is neither hidden nor replaced, so the
// screen stays until HideScreen or its own code closes it. The field name is used just for the
// warning.
void MainUIManager::ShowScreen(const engine::Handle<BaseUIScreen>& screen, std::string_view field) {
    if (!screen) {
        engine::Log::Warning("MainUIManager: no " + std::string(field) + " to show");
        return;
    }
    screen->Show();
}

void MainUIManager::HideScreen(const engine::Handle<BaseUIScreen>& screen, std::string_view field) {
    if (!screen) {
        engine::Log::Warning("MainUIManager: no " + std::string(field) + " to hide");
        return;
    }
    screen->Hide();
}

// The two control views are independent; showing one does not hide the other.
void MainUIManager::ShowControls() { ShowScreen(ControlsView, "ControlsView"); }
void MainUIManager::HideControls() { HideScreen(ControlsView, "ControlsView"); }
void MainUIManager::ShowShootingRangeControls() { ShowScreen(ShootingRangeControlsView, "ShootingRangeControlsView"); }
void MainUIManager::HideShootingRangeControls() { HideScreen(ShootingRangeControlsView, "ShootingRangeControlsView"); }

// Keeps one main screen open at a time. After ShowWelcome, a call to ShowInGame hides the welcome
// screen and shows the actions screen. A null screen is refused before anything is hidden, so the
// player keeps the screen that was there.
void MainUIManager::ShowScreenOverlap(BaseUIScreen* screen) {
    if (!screen) {
        engine::Log::Warning("MainUIManager.ShowScreenOverlap: no screen to show");
        return;
    }
    // Never cleared: a current screen hidden by other means is hidden again, which changes nothing.
    if (BaseUIScreen* current = CurrentScreen.Get()) {
        // Runs before CurrentScreen changes, so an OnHide listener still sees the old screen as
        // the current one. Asking for the screen that is already current hides it and then shows
        // it again.
        current->Hide();
    }
    // Stored before Show, so code that runs on OnShow already finds the new screen here.
    CurrentScreen = screen;
    screen->Show();
}

void MainUIManager::ShowPriceChange(ProductData* product) {
    EditPriceScreen* editor = PriceScreen.Get();
    if (!editor) {
        Missing("ShowPriceChange", "PriceScreen");
        return;
    }
    // Init comes first because its outcome decides what to show: a set editedProduct means the
    // product was accepted. The editor replaces the current screen only in that case.
    editor->Init(product);
    if (!editor->editedProduct) {
        // Refused (logged by the editor): nothing to show, so the player is not left locked.
        if (GameManager* game = GameManager::Instance()) {
            game->ShowInGame();
        }
        return;
    }
    ShowScreenOverlap(editor);
}
// Logs and leaves the current screen as it is.
void MainUIManager::ShowPriceRoomChange(hotel::HotelRoom*) { NotBuilt("ShowPriceRoomChange", "EditRoomPriceScreen"); }
// The callback is not called, so a caller must not wait for it.
void MainUIManager::ShowEditHairstylePriceChange(salon::HairstyleData*, std::function<void()>) {
    NotBuilt("ShowEditHairstylePriceChange", "EditHairPriceScreen");
}

void MainUIManager::PlayNotification() {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        // Plays index 3 of the UI_EFFECT bank. With sound switched off the engine drops the
        // request without a warning.
        sound->PlayUIClip(UIClipType::NOTIFICATION);
    } else {
        engine::Log::Warning("MainUIManager: no SoundEngine for the notification sound");
    }
}

// The sound comes first and does not depend on the screen: with DayEndScreen unset it still plays,
// and ShowScreenOverlap logs the missing screen.
void MainUIManager::ShowDayEnd() {
    PlayNotification();
    ShowScreenOverlap(DayEndScreen.Get());
}

void MainUIManager::ShowWelcome() {
    PlayNotification();
    ShowScreenOverlap(WelcomeScreen.Get());
}

void MainUIManager::ShowInGame() {
    // ShowScreenOverlap would refuse a null screen too, but its warning could not say which field
    // is unset.
    if (!ActionsScreen) {
        Missing("ShowInGame", "ActionsScreen");
        return;
    }
    ShowScreenOverlap(ActionsScreen.Get());
}
void MainUIManager::ShowGiveChange() {
    // Opens on top of the current screen without going through ShowScreenOverlap. When the change
    // is accepted the screen hides itself, and the screen underneath has not been touched.
    if (shopfloor::GiveChangeScreen* screen = GiveChangeScreen.Get()) {
        screen->Show();
    } else {
        Missing("ShowGiveChange", "GiveChangeScreen");
    }
}

void MainUIManager::ShowTerminal() {
    // Like the change screen, it leaves CurrentScreen alone, so the next ShowScreenOverlap does
    // not hide it.
    if (shopfloor::TerminalScreen* screen = TerminalScreen.Get()) {
        screen->Show();
    } else {
        Missing("ShowTerminal", "TerminalScreen");
    }
}

// Picks the page from the saved tutorial step: 0 or less gives the bank, 1 the first shop tab, and
// 2 or more the page the player last had open. It reads no state, so the same step gives the same
// page.
MainUIManager::ComputerPage MainUIManager::ComputerPageForTutorialStep(int step) {
    if (step <= 0) {
        return ComputerPage::Bank;
    }
    return step == 1 ? ComputerPage::ShopTab1 : ComputerPage::AsLastLeft;
}

void MainUIManager::ShowComputerScreen() {
    DataSaver* saver = DataSaver::Instance();
    // The page depends on the saved step, so without a saver nothing opens rather than a page
    // chosen by guesswork.
    if (!saver) {
        engine::Log::Warning("MainUIManager.ShowComputerScreen: no DataSaver to read the tutorial step");
        return;
    }
    shopfloor::ShopScreen* screen = ShopScreen.Get();
    if (!screen) {
        Missing("ShowComputerScreen", "ShopScreen");
        return;
    }
    // The switch has no default, so a compiler that checks enumerations can point out a page added
    // later without a case here.
    switch (ComputerPageForTutorialStep(saver->GetTutorialStep())) {
    case ComputerPage::Bank: screen->ShowBank(); return;
    case ComputerPage::ShopTab1: screen->ShowShop(shopfloor::ShopScreen::ShopProductsSubTab); return;
    // Already open: left as it is.
    case ComputerPage::AsLastLeft: screen->ShowProper(); return;
    }
}

void MainUIManager::ShowBankScreen() {
    if (shopfloor::ShopScreen* screen = ShopScreen.Get()) {
        screen->ShowBank();
    } else {
        Missing("ShowBankScreen", "ShopScreen");
    }
}

// The tab number is passed on unchecked, so it must be one ShopScreen knows.
void MainUIManager::ShowManagementScreen(int tab) {
    if (shopfloor::ShopScreen* screen = ShopScreen.Get()) {
        screen->ShowManagement(tab);
    } else {
        Missing("ShowManagementScreen", "ShopScreen");
    }
}

// Asks for index 0 whatever was open before.
void MainUIManager::ShowDesigningScreen() {
    if (shopfloor::ShopScreen* screen = ShopScreen.Get()) {
        screen->ShowDesigning(0);
    } else {
        Missing("ShowDesigningScreen", "ShopScreen");
    }
}
void MainUIManager::ShowWarehouse() {
    if (shopfloor::WarehouseScreen* screen = WarehouseScreen.Get()) {
        screen->Show();
    } else {
        Missing("ShowWarehouse", "WarehouseScreen");
    }
}

namespace {
// The delivery screen stays as it is while the player works in a designer job's house; leaving
// it brings the screen back (ShowIfHaveOrder).
bool DesigningHouse() {
    const DesignerJobManager* designer = DesignerJobManager::Instance();
    // Without a job manager the answer is false, so deliveries are shown as usual.
    return designer && designer->DesigningJobActive();
}
} // namespace

// An update that arrives during a designer job is dropped, not stored. A null entry is passed on
// to the screen, which has to handle it.
void MainUIManager::UpdateNextDelivery(const CartEntry* entry) {
    if (DesigningHouse()) {
        return;
    }
    if (NextDeliveryScreen* screen = DeliveryScreen.Get()) {
        screen->UpdateNextDelivery(entry);
    } else {
        Missing("UpdateNextDelivery", "DeliveryScreen");
    }
}

void MainUIManager::ShowDeliveryReady() {
    // Checked before the sound, so the player hears no notification for a screen that will not
    // appear. The missing-screen check below comes before the sound for the same reason.
    if (DesigningHouse()) {
        return;
    }
    NextDeliveryScreen* screen = DeliveryScreen.Get();
    if (!screen) {
        Missing("ShowDeliveryReady", "DeliveryScreen");
        return;
    }
    // A missing sound engine is passed over without a warning, and the screen is shown all the
    // same.
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::NOTIFICATION);
    }
    screen->ShowDeliveryReady();
}

// The three tutorial calls say nothing when TutorialScreen is unset, so a scene without a tutorial
// does not fill the log.
void MainUIManager::ShowTutorialMessage(const std::string& title, const std::string& text) {
    if (tutorial::TutorialMessageScreen* screen = TutorialScreen.Get()) {
        screen->ShowMessage(title, text);
    }
}

void MainUIManager::PunchTutorial() {
    if (tutorial::TutorialMessageScreen* screen = TutorialScreen.Get()) {
        screen->Punch();
    }
}

void MainUIManager::HideTutorial() {
    if (tutorial::TutorialMessageScreen* screen = TutorialScreen.Get()) {
        screen->Hide();
    }
}

float MainUIManager::SellFurnitureCardboxShownPrice(float furniturePrice) {
    // The price the sale credits, so the question never promises another amount.
    return FurnitureManager::SellPrice(furniturePrice);
}

// Builds the question from two values in a fixed order, name first and price second, which each
// translation has to follow. For "Shelf" at 50 percent the first is (Shelf) in yellow, the second
// 50% followed by the amount in green brackets. sellPercent is only printed: the amount arrives
// already worked out in shownPrice, so the two must come from the same rule.
std::string MainUIManager::SellFurnitureCardboxMessage(std::string_view furnitureName, int sellPercent,
                                                       float shownPrice) {
    const std::string name = "<color=yellow>(" + std::string(furnitureName) + ")</color>";
    const std::string price = std::to_string(sellPercent) + "% <color=green>(<sprite=0> " +
                              Money::FormatWhole(shownPrice) + ")</color>";
    return LocalizationManager::GetLocalizedStringParams("SELL_CARDBOX_MESSAGE", {name, price});
}

void MainUIManager::ShowSellFurnitureCardboxDialog(CardboxFurniture* box) {
    // A null box and a box with no furniture end the same way, with a warning and no dialog.
    FurnitureData* item = box ? box->CurrentFurnitureData() : nullptr;
    if (!item) {
        engine::Log::Warning("MainUIManager: ShowSellFurnitureCardboxDialog without a furniture box item");
        return;
    }
    // The answer comes later, and the box may be destroyed while the question is open. The handle
    // lets the callback notice that, where a captured raw pointer would dangle.
    const engine::Handle<CardboxFurniture> held(box);
    ShowSellFurnitureCardboxQuestion(LocalizationManager::GetLocalizedString(item->GetName()), item->GetPrice(),
                                     FurnitureManager::SellFurnitureCardboxPricePercent(), [held] {
                                         // Looked up when the player accepts, not when the
                                         // question opens, so a manager replaced in between is not
                                         // used.
                                         FurnitureManager* manager = FurnitureManager::Instance();
                                         CardboxFurniture* b = held.Get();
                                         if (!manager || !b) {
                                             engine::Log::Warning("MainUIManager: the furniture box to sell is gone");
                                             // False means not sold, which keeps the dialog open;
                                             // the sale's own result below is read in the same
                                             // way.
                                             return false;
                                         }
                                         return manager->SellCurrentGrabbedFurnitureCardbox(b);
                                     });
}

// Asks the question for any name, price and sale function, knowing nothing of the box. sell runs
// once per press of accept and must return true only when the sale went through, because that is
// what closes the dialog.
void MainUIManager::ShowSellFurnitureCardboxQuestion(const std::string& furnitureName, float furniturePrice,
                                                     int sellPercent, std::function<bool()> sell) {
    AcceptOrRejectGenericDialog* dialog = AcceptOrRejectDialog.Get();
    if (!dialog) {
        Missing("ShowSellFurnitureCardboxDialog", "AcceptOrRejectDialog");
        return;
    }
    // The callbacks are stored in the dialog and run later, so they hold a handle and check it
    // before hiding. This also covers a sale that destroys the dialog while it runs.
    const engine::Handle<AcceptOrRejectGenericDialog> handle(dialog);
    AcceptOrRejectGenericDialog::Context context;
    context.Message =
        SellFurnitureCardboxMessage(furnitureName, sellPercent, SellFurnitureCardboxShownPrice(furniturePrice));
    // A refused sale leaves the question open; the player can still cancel it.
    context.OnAccept = [handle, sell = std::move(sell)] {
        // An empty function is tested first because calling one throws.
        if (sell && sell()) {
            if (AcceptOrRejectGenericDialog* d = handle.Get()) {
                d->Hide();
            }
        }
    };
    context.HideAcceptButton = false;
    // Rejecting only hides the dialog; sell is not called, so the box and the money stay as they
    // are.
    context.OnReject = [handle] {
        if (AcceptOrRejectGenericDialog* d = handle.Get()) {
            d->Hide();
        }
    };
    context.HideRejectButton = false;
    // Both button texts are replaced because the dialog is shared between questions. They are
    // translated now, so a language change while the dialog is open does not reach them through
    // this context.
    context.ChangeAcceptButtonText = true;
    context.AcceptButtonText = LocalizationManager::GetLocalizedString("ACTION_SELL");
    context.ChangeRejectButtonText = true;
    context.RejectButtonText = LocalizationManager::GetLocalizedString("UI_CANCEL");
    // The context goes in before Show, so the dialog opens with this question and not with the one
    // before. Show is called directly, which leaves CurrentScreen open underneath.
    dialog->SetContext(context);
    dialog->Show();
}

void MainUIManager::EnqueueMessage(const std::string&, float) {}

} // namespace shopfloor
