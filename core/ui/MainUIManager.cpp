#include "core/ui/MainUIManager.h"

#include "core/save/DataSaver.h"
#include "core/LocalizationManager.h"
#include "core/Money.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/DayEndScreen.h"
#include "tutorial/TutorialMessageScreen.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {

const auto registration =
    engine::RegisterComponent<MainUIManager>("MainUIManager")
        .Field("MainCanvas", &MainUIManager::MainCanvas)
        .Field("MainCanvasRaycaster", &MainUIManager::MainCanvasRaycaster)
        .Field("BlackFade", &MainUIManager::BlackFade)
        .Field("CurrencyScreen", &MainUIManager::CurrencyScreen)
        .Field("WelcomeScreen", &MainUIManager::WelcomeScreen)
        .Field("DayEndScreen", &MainUIManager::DayEndScreen)
        .Field("ControlsView", &MainUIManager::ControlsView)
        .Field("ShootingRangeControlsView", &MainUIManager::ShootingRangeControlsView)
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
    engine::Log::Warning("MainUIManager." + std::string(operation) + ": " + std::string(missing) + " is not built yet");
}

} // namespace

void MainUIManager::Start() {
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { LocaleChanged(l); });
}

void MainUIManager::OnDestroy() {
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

void MainUIManager::LocaleChanged(const engine::Locale&) {
    // Hides the bottom hint while the settings screen is visible.
    NotBuilt("LocaleChanged", "SettingsScreen/MessageScreen");
}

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

void MainUIManager::StartLongClick() { NotBuilt("StartLongClick", "HoldControl"); }
void MainUIManager::UpdateLongClick(float) { NotBuilt("UpdateLongClick", "HoldControl"); }
void MainUIManager::EndLongClick() { NotBuilt("EndLongClick", "HoldControl"); }

void MainUIManager::ShowInteractionInfo(const std::string&, const std::string&, bool) {
    NotBuilt("ShowInteractionInfo", "MessageScreen");
}
void MainUIManager::HideInteractionInfo() { NotBuilt("HideInteractionInfo", "MessageScreen"); }
void MainUIManager::ShowErrorMessage(const std::string&, bool, float) {
    // Nothing while the hair mini-game runs, else the bottom line's error.
    NotBuilt("ShowErrorMessage", "MessageScreen/the hair salon");
}

void MainUIManager::ShowSettings() { NotBuilt("ShowSettings", "SettingsScreen"); }
void MainUIManager::InitSections(const std::vector<SectionData*>&) { NotBuilt("InitSections", "ShopScreen"); }
void MainUIManager::InitHotelReceptionUpgrades(const std::vector<hotel::HotelReceptionUpgradeData*>&) {
    NotBuilt("InitHotelReceptionUpgrades", "ShopScreen");
}
void MainUIManager::InitHotelRooms(const std::vector<hotel::HotelRoom*>&) { NotBuilt("InitHotelRooms", "ShopScreen"); }
void MainUIManager::ShowEndDayButton(bool) { NotBuilt("ShowEndDayButton", "ActionsScreen"); }
void MainUIManager::UpdateStoreLevel(int, float) { NotBuilt("UpdateStoreLevel", "StoreLevelView"); }
void MainUIManager::ShowAvailableActions(const std::vector<ActionData>*) {
    NotBuilt("ShowAvailableActions", "ActionsScreen");
}
void MainUIManager::UpdateAvailableActions(Interactable*) {
    NotBuilt("UpdateAvailableActions", "Interactable/ActionsScreen");
}
void MainUIManager::UpdateDollars(float) { NotBuilt("UpdateDollars", "CurrencyCounters"); }
void MainUIManager::UpdatePremium(int) { NotBuilt("UpdatePremium", "CurrencyCounters"); }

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

void MainUIManager::ShowControls() { ShowScreen(ControlsView, "ControlsView"); }
void MainUIManager::HideControls() { HideScreen(ControlsView, "ControlsView"); }
void MainUIManager::ShowShootingRangeControls() { ShowScreen(ShootingRangeControlsView, "ShootingRangeControlsView"); }
void MainUIManager::HideShootingRangeControls() { HideScreen(ShootingRangeControlsView, "ShootingRangeControlsView"); }

void MainUIManager::ShowScreenOverlap(BaseUIScreen* screen) {
    if (!screen) {
        engine::Log::Warning("MainUIManager.ShowScreenOverlap: no screen to show");
        return;
    }
    // Never cleared: a current screen hidden by other means is hidden again, which changes nothing.
    if (BaseUIScreen* current = CurrentScreen.Get()) {
        current->Hide();
    }
    CurrentScreen = screen;
    screen->Show();
}

void MainUIManager::ShowPriceChange(ProductData*) { NotBuilt("ShowPriceChange", "EditPriceScreen"); }
void MainUIManager::ShowPriceRoomChange(hotel::HotelRoom*) { NotBuilt("ShowPriceRoomChange", "EditRoomPriceScreen"); }
void MainUIManager::ShowEditHairstylePriceChange(salon::HairstyleData*, std::function<void()>) {
    NotBuilt("ShowEditHairstylePriceChange", "EditHairPriceScreen");
}

void MainUIManager::PlayNotification() {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::NOTIFICATION);
    } else {
        engine::Log::Warning("MainUIManager: no SoundEngine for the notification sound");
    }
}

void MainUIManager::ShowDayEnd() {
    PlayNotification();
    ShowScreenOverlap(DayEndScreen.Get());
}

void MainUIManager::ShowWelcome() {
    PlayNotification();
    ShowScreenOverlap(WelcomeScreen.Get());
}

void MainUIManager::ShowInGame() { NotBuilt("ShowInGame", "ActionsScreen"); }
void MainUIManager::ShowGiveChange() { NotBuilt("ShowGiveChange", "GiveChangeScreen"); }
void MainUIManager::ShowTerminal() { NotBuilt("ShowTerminal", "TerminalScreen"); }

MainUIManager::ComputerPage MainUIManager::ComputerPageForTutorialStep(int step) {
    if (step <= 0) {
        return ComputerPage::Bank;
    }
    return step == 1 ? ComputerPage::ShopTab1 : ComputerPage::AsLastLeft;
}

void MainUIManager::ShowComputerScreen() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Warning("MainUIManager.ShowComputerScreen: no DataSaver to read the tutorial step");
        return;
    }
    switch (ComputerPageForTutorialStep(saver->GetTutorialStep())) {
    case ComputerPage::Bank: NotBuilt("ShowComputerScreen", "ShopScreen (bank page)"); return;
    case ComputerPage::ShopTab1: NotBuilt("ShowComputerScreen", "ShopScreen (shop tab 1)"); return;
    // Shown over the HUD with hideOnlyMe, unless it is visible already.
    case ComputerPage::AsLastLeft: NotBuilt("ShowComputerScreen", "ShopScreen (as last left)"); return;
    }
}

void MainUIManager::ShowBankScreen() { NotBuilt("ShowBankScreen", "ShopScreen"); }
void MainUIManager::ShowManagementScreen(int) { NotBuilt("ShowManagementScreen", "ShopScreen"); }
void MainUIManager::ShowDesigningScreen() { NotBuilt("ShowDesigningScreen", "ShopScreen"); }
void MainUIManager::ShowWarehouse() { NotBuilt("ShowWarehouse", "WarehouseScreen"); }

void MainUIManager::UpdateNextDelivery(const CartEntry&) {
    // Skipped while a designer house is worked on.
    NotBuilt("UpdateNextDelivery", "NextDeliveryScreen/the designer jobs");
}
void MainUIManager::ShowDeliveryReady() { NotBuilt("ShowDeliveryReady", "NextDeliveryScreen/the designer jobs"); }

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
    return Money::RoundHalfToEven(furniturePrice * 0.75f);
}

std::string MainUIManager::SellFurnitureCardboxMessage(std::string_view furnitureName, int sellPercent,
                                                       float shownPrice) {
    const std::string name = "<color=yellow>(" + std::string(furnitureName) + ")</color>";
    const std::string price = std::to_string(sellPercent) + "% <color=green>(<sprite=0> " +
                              Money::FormatWhole(shownPrice) + ")</color>";
    return LocalizationManager::GetLocalizedStringParams("SELL_CARDBOX_MESSAGE", {name, price});
}

void MainUIManager::ShowSellFurnitureCardboxDialog(CardboxFurniture*) {
    // The shown price and text are SellFurnitureCardboxShownPrice and SellFurnitureCardboxMessage.
    NotBuilt("ShowSellFurnitureCardboxDialog", "FurnitureData/FurnitureManager/AcceptOrRejectGenericDialog");
}

void MainUIManager::EnqueueMessage(const std::string&, float) {}

} // namespace shopfloor
