#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/ActionData.h"
#include "core/ui/BaseUIScreen.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
struct Locale;
class Localization;
namespace ui {
class AnimatedView;
class Button;
class Canvas;
class GraphicRaycaster;
class Text;
} // namespace ui
} // namespace engine

namespace shopfloor {

class DayEndScreen;

// Screens, HUD pieces and records of the subsystems that build on this facade.
class ActionData;
class ActionsScreen;
class AcceptOrRejectGenericDialog;
class AcceptOrderDialog;
class AfterDoneOrderFailScreen;
class AfterDoneOrderNegotiationsScreen;
class AfterPhotoScreen;
class AutomaticallyPaintWallsOrChangeFloorsScreen;
class BuyWorkerScreen;
class CardboxFurniture;
class CartEntry;
class CurrencyCounters;
class DesigningJobScreen;
class DesigningOrderCurrentTaskView;
class DesigningOrderStatusScreen;
class DesigningStageScreen;
class DoPhotoScreen;
class EditPriceScreen;
class GiveChangeScreen;
class HoldControl;
class IncomeBonusScreen;
class Interactable;
class MessageScreen;
class NextDeliveryScreen;
class ProductData;
class QuestMessageScreen;
class SectionData;
class SettingsScreen;
class ShopScreen;
class StoreLevelView;
class TerminalScreen;
class WarehouseScreen;
class WhiteBlinkScreen;
namespace tutorial {
class ControlsTutorialScreen;
class TutorialMessageScreen;
} // namespace tutorial
namespace hotel {
class AutoCleanRoomScreen;
class CleaningProgress;
class EditRoomPriceScreen;
class HotelReceptionUpgradeData;
class HotelRoom;
class RoomFreeScreen;
} // namespace hotel
namespace salon {
class EditHairPriceScreen;
class HairingScreen;
class HairstyleData;
} // namespace salon

// The one facade between game logic and the screens: an authored reference to every screen and
// HUD piece, the current overlapping screen, and thin operations that forward to the screens.
// Reached through the game manager; not a singleton. Field names are the screens' class names,
// so inside the class the types are written qualified.
class MainUIManager : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Canvas> MainCanvas;
    engine::Handle<engine::ui::GraphicRaycaster> MainCanvasRaycaster;
    engine::Handle<BaseUIScreen> CurrentScreen;
    engine::Handle<engine::ui::AnimatedView> BlackFade;
    engine::Handle<shopfloor::ActionsScreen> ActionsScreen;
    engine::Handle<shopfloor::ShopScreen> ShopScreen;
    engine::Handle<EditPriceScreen> PriceScreen;
    engine::Handle<salon::EditHairPriceScreen> HairstyleEditPriceScreen;
    engine::Handle<hotel::EditRoomPriceScreen> PriceRoomScreen;
    std::vector<engine::Handle<shopfloor::CurrencyCounters>> CurrencyCounters;
    engine::Handle<BaseUIScreen> CurrencyScreen;
    engine::Handle<shopfloor::GiveChangeScreen> GiveChangeScreen;
    engine::Handle<shopfloor::TerminalScreen> TerminalScreen;
    engine::Handle<MessageScreen> BottomMessageScreen;
    engine::Handle<NextDeliveryScreen> DeliveryScreen;
    engine::Handle<tutorial::TutorialMessageScreen> TutorialScreen;
    engine::Handle<QuestMessageScreen> QuestScreen;
    engine::Handle<BaseUIScreen> WelcomeScreen;
    engine::Handle<shopfloor::DayEndScreen> DayEndScreen;
    engine::Handle<StoreLevelView> StoreLevel;
    engine::Handle<shopfloor::SettingsScreen> SettingsScreen;
    engine::Handle<tutorial::ControlsTutorialScreen> ControlsTutorialScreen;
    engine::Handle<shopfloor::HoldControl> HoldControl;
    engine::Handle<BaseUIScreen> ControlsView;
    engine::Handle<BaseUIScreen> ShootingRangeControlsView;
    engine::Handle<shopfloor::IncomeBonusScreen> IncomeBonusScreen;
    engine::Handle<shopfloor::WarehouseScreen> WarehouseScreen;
    engine::Handle<shopfloor::BuyWorkerScreen> BuyWorkerScreen;
    engine::Handle<AcceptOrRejectGenericDialog> AcceptOrRejectDialog;
    engine::Handle<shopfloor::AcceptOrderDialog> AcceptOrderDialog;
    engine::Handle<hotel::CleaningProgress> CleaningProgress;
    engine::Handle<hotel::AutoCleanRoomScreen> AutoCleanRoomScreen;
    engine::Handle<hotel::RoomFreeScreen> RoomFreeScreen;
    engine::Handle<AcceptOrRejectGenericDialog> LayoffWorkerScreen;
    engine::Handle<AcceptOrRejectGenericDialog> IncreaseRoomLevelScreen;
    engine::Handle<AcceptOrRejectGenericDialog> EndHairingScreen;
    engine::Handle<salon::HairingScreen> HairingScreen;
    engine::Handle<shopfloor::DesigningJobScreen> DesigningJobScreen;
    engine::Handle<shopfloor::DesigningOrderCurrentTaskView> DesigningOrderCurrentTaskView;
    engine::Handle<shopfloor::DesigningOrderStatusScreen> DesigningOrderStatusScreen;
    engine::Handle<shopfloor::AfterDoneOrderNegotiationsScreen> AfterDoneOrderNegotiationsScreen;
    engine::Handle<shopfloor::AfterDoneOrderFailScreen> AfterDoneOrderFailScreen;
    engine::Handle<shopfloor::DesigningStageScreen> DesigningStageScreen;
    engine::Handle<shopfloor::DoPhotoScreen> DoPhotoScreen;
    engine::Handle<shopfloor::AfterPhotoScreen> AfterPhotoScreen;
    engine::Handle<shopfloor::WhiteBlinkScreen> WhiteBlinkScreen;
    engine::Handle<shopfloor::AutomaticallyPaintWallsOrChangeFloorsScreen> AutomaticallyPaintWallsOrChangeFloorsScreen;
    std::vector<engine::Handle<engine::GameObject>> topMainButtons;
    std::vector<engine::Handle<engine::ui::Button>> topButtons;
    engine::Handle<engine::ui::Text> helpNeededText;
    engine::RoutineHandle delayedHideClientNeedHelpInfoRoutine;

    // Subscribes LocaleChanged to the localization's selected-locale change.
    void Start() override;
    void OnDestroy() override;

    void LocaleChanged(const engine::Locale& locale);
    void SetTopMainButtonsActive(bool v);
    void SetTopButtonsInteractable(bool v);
    void StartLongClick();
    void UpdateLongClick(float value);
    void EndLongClick();
    void ShowInteractionInfo(const std::string& label, const std::string& extraLabel, bool left);
    void HideInteractionInfo();
    void ShowErrorMessage(const std::string& label, bool left, float seconds);
    void ShowSettings();
    void InitSections(const std::vector<SectionData*>& sections);
    void InitHotelReceptionUpgrades(const std::vector<hotel::HotelReceptionUpgradeData*>& upgrades);
    void InitHotelRooms(const std::vector<hotel::HotelRoom*>& rooms);
    void ShowEndDayButton(bool flag);
    void UpdateStoreLevel(int level, float progress);
    // Null hides the action buttons.
    void ShowAvailableActions(const ActionList* actions);
    void UpdateAvailableActions(Interactable* interactable);
    void UpdateDollars(float value);
    void UpdatePremium(int value);
    void ShowControls();
    void HideControls();
    void ShowShootingRangeControls();
    void HideShootingRangeControls();
    // Hides the current overlapping screen (even when it is the same one), makes the given screen
    // current and shows it.
    void ShowScreenOverlap(BaseUIScreen* screen);
    void ShowPriceChange(ProductData* product);
    void ShowPriceRoomChange(hotel::HotelRoom* room);
    void ShowEditHairstylePriceChange(salon::HairstyleData* hairstyle, std::function<void()> onChanged);
    void ShowDayEnd();
    void ShowWelcome();
    void ShowInGame();
    void ShowGiveChange();
    void ShowTerminal();
    // Opens the in-store computer on the page the saved tutorial step calls for.
    void ShowComputerScreen();
    void ShowBankScreen();
    void ShowManagementScreen(int tab);
    void ShowDesigningScreen();
    void ShowWarehouse();
    // Null when the queue is empty (the screen hides a little later).
    void UpdateNextDelivery(const CartEntry* entry);
    void ShowDeliveryReady();
    void ShowTutorialMessage(const std::string& title, const std::string& text);
    void PunchTutorial();
    void HideTutorial();
    void ShowSellFurnitureCardboxDialog(CardboxFurniture* box);
    // The sell question for a furniture of this localized name and price: fills the generic
    // dialog's context and shows it over the HUD. Accepting runs sell and hides the dialog only
    // when the sale went through; cancelling hides it.
    void ShowSellFurnitureCardboxQuestion(const std::string& furnitureName, float furniturePrice, int sellPercent,
                                          std::function<bool()> sell);
    // Does nothing.
    void EnqueueMessage(const std::string& text, float seconds);

    // Where the computer opens for a saved tutorial step.
    enum class ComputerPage { Bank, ShopTab1, AsLastLeft };
    static ComputerPage ComputerPageForTutorialStep(int step);

    // The price the sell question shows for a furniture box: 75 % of the furniture's price in
    // single precision, rounded to a whole number, halves to even.
    static float SellFurnitureCardboxShownPrice(float furniturePrice);
    // The sell question's text for a localized furniture name, the sell percentage and the shown price.
    static std::string SellFurnitureCardboxMessage(std::string_view furnitureName, int sellPercent, float shownPrice);

private:
    void ShowScreen(const engine::Handle<BaseUIScreen>& screen, std::string_view field);
    void HideScreen(const engine::Handle<BaseUIScreen>& screen, std::string_view field);
    void PlayNotification();

    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    engine::Event<const engine::Locale&>::Token localeToken_ = 0;
};

} // namespace shopfloor
