/*
 * Puts the game's process-wide state back to empty between tests, so that tests sharing one
 * executable don't see each other's leftovers. ResetGameStatics works through the static events
 * first, then the static lists and settings, then the singleton pointers and the spawner list. A
 * googletest listener calls it at the end of each test, and a namespace-scope constant registers
 * that listener during static initialisation, so a test needs no call of its own. Linking this
 * source into a test executable is what switches the behaviour on.
 */
#include "tests/support/GameStaticReset.h"

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/QualityManager.h"
#include "core/RateMyApp.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/ProductManager.h"
#include "core/FurnitureManager.h"
#include "core/catalogue/StoreCart.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/hud/ActionButton.h"
#include "core/ui/hud/ActionsScreen.h"
#include "core/ui/hud/ControllerRotationAreaUI.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/DesigningOrder.h"
#include "hotel_salon/hotel/HotelRoomsManager.h"
#include "hotel_salon/hotel/HotelRoomsRentManager.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "people/clients/ClientManager.h"
#include "people/orders/OrdersManager.h"
#include "people/services/StoreServicesManager.h"
#include "people/workers/WorkerManager.h"
#include "services/AdvertisingManager.h"
#include "services/AnalyticsManager.h"
#include "services/consent/NBT_Usercentrics_Manager.h"
#include "services/nimbet/Nimbet.h"
#include "services/nimbet/NativeMessagesEvents.h"
#include "services/nimbet/config/ConfigurationDownloader.h"
#include "store/InteractionSystem.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/Interactable.h"
#include "store/PlayerInputSystem.h"
#include "store/shelves/PriceLabel.h"
#include "store/shelves/Shelf.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/ObjectSpawner.h"
#include "store/furniture/Furniture.h"
#include "store/products/PickupProductsFromShelfAddon.h"
#include "store/products/ShopProduct.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/PaintEntryUI.h"
#include "tutorial/QuestsManager.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::testing {

// A new static event or singleton is added to these lists; StaticReset_test checks the headers
// against this file.
void ResetGameStatics() {
    // Static events outlive the world a test builds, and their handlers often capture the fixture
    // or objects in it. A handler left in one of these lists would run in the next test against
    // memory that is already gone. Clearing empties the list whoever subscribed, so code that must
    // hear an event has to subscribe again in each test.
    GameManager::StoreLevelChanged.Clear();
    GameManager::JobCompleted.Clear();
    GameManager::Initialized.Clear();
    GameManager::PostInitialized.Clear();
    GameManager::OnPlaceProductOnCupboard.Clear();
    GameTimeManager::e_OnDayStateChanged.Clear();
    GameTimeManager::DayEnd.Clear();
    GameTimeManager::DayBegin.Clear();
    GameTimeManager::DayInHalf.Clear();
    PlayerManager::IncomeBonusEnabled.Clear();
    PlayerManager::IncomeBonusDisabled.Clear();
    DataSaver::OnDataLoaded.Clear();
    StoreCart::NewOrder.Clear();
    ActionsScreen::OnEveryShow.Clear();
    ActionButton::Clicked.Clear();
    ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Clear();
    Interactable::OnInteractionDoneStatic.Clear();
    FurnitureManager::OnFurnitureSpawnedForPlace.Clear();
    WorkingChairFurniture::OnClientSit.Clear();
    WorkingChairFurniture::OnClientGetUp.Clear();
    Furniture::OnPlace.Clear();
    Furniture::OnStartMovingEvent.Clear();
    PickupProductsFromShelfAddon::PickedUpProduct.Clear();
    // These two are values reached through a function, not events, so they are reset by assigning
    // a default-constructed value. Whatever a test had put in them is replaced as a whole, and a
    // member added to either type later is covered without a change here.
    ShopProduct::CheckoutSeams() = {};
    Checkout::Seams() = {};
    PlayerInputSystem::e_OnControllerTypeChanged.Clear();
    Shelf::OnPlaceProduct.Clear();
    PriceLabel::OnInteraction.Clear();
    PriceLabel::ClearInstances();
    tutorial::TutorialManager::OnShowedInitialized.Clear();
    services::NBT_Usercentrics_Manager::ConsentsChanged.Clear();
    services::NBT_Usercentrics_Manager::InitializedWithError.Clear();
    // Reports held for an analytics service that never started in that test.
    services::AnalyticsManager::ResetPending();
    nimbet::Nimbet::OnInitializationCompleted.Clear();
    nimbet::Nimbet::OnContentDownloaded.Clear();
    nimbet::Nimbet::OnCrossPromoReady.Clear();
    nimbet::Config::ConfigurationDownloader::OnDownloadConfigCompleted.Clear();
    nimbet::NativeMessagesEvents::OnDialogPopUpButtonPressed.Clear();
    // The library's configuration, managers and downloader of one test's run.
    nimbet::Nimbet::Reset();
    hotel::HotelRoomsManager::RoomsCountChanged.Clear();
    hotel::HotelRoomsManager::ReceptionSizeChanged.Clear();
    hotel::HotelRoomsManager::HotelUpgradeBought.Clear();
    salon::HairdressingManager::OnHairingMinigameComplete.Clear();
    ClientManager::OnClientFinished.Clear();
    StoreServicesManager::OnServiceBuy.Clear();
    DesigningOrder::CostChanged.Clear();
    DesignerDestructibleWall::OnWallDestroyEvent.Clear();
    DesignerDestructibleWall::OnWallCleanUpEvent.Clear();
    DesignerJobRoomWall::PlayerChangedColor.Clear();
    DesignerJobRoomFloor::PlayerChangedTexture.Clear();
    DestroyWallsDesignerTool::OnHit.Clear();
    PaintEntryUI::OnClickEvent.Clear();
    // The three entry classes each keep a static list beside their click event. Both need
    // clearing: the event holds the handlers, while the list would still show the next test the
    // entries that this one added.
    PaintEntryUI::entries.clear();
    FloorTextureEntryUI::OnClickEvent.Clear();
    FloorTextureEntryUI::entries.clear();
    DesignFurnitureEntryUI::OnClickEvent.Clear();
    DesignFurnitureEntryUI::entries.clear();

    CatalogueLinks::Clear();
    // This is a static setting and not an event. Without the reset, a test that shortened the long
    // press to run faster would also change the timing of the tests after it.
    Interactable::ResetLongClickTime();

    // The managers are components of a world that is gone by the time this runs after a test, so a
    // pointer kept here would dangle. Passing null only drops the registration; nothing is deleted
    // here. A test that needs one of these managers has to build it again.
    GameManager::SetInstance(nullptr);
    GameTimeManager::SetInstance(nullptr);
    PlayerManager::SetInstance(nullptr);
    QualityManager::SetInstance(nullptr);
    LocalizationManager::SetInstance(nullptr);
    RateMyApp::SetInstance(nullptr);
    ProductManager::SetInstance(nullptr);
    OrdersManager::SetInstance(nullptr);
    StoreServicesManager::SetInstance(nullptr);
    WorkerManager::SetInstance(nullptr);
    DataSaver::SetInstance(nullptr);
    SoundEngine::SetInstance(nullptr);
    DesignerJobManager::SetInstance(nullptr);
    InteractionSystem::SetInstance(nullptr);
    PlayerInputSystem::SetInstance(nullptr);
    tutorial::TutorialManager::SetInstance(nullptr);
    tutorial::QuestsManager::SetInstance(nullptr);
    services::AnalyticsManager::SetInstance(nullptr);
    services::AdvertisingManager::SetInstance(nullptr);
    services::NBT_Usercentrics_Manager::SetInstance(nullptr);
    hotel::HotelRoomsManager::SetInstance(nullptr);
    hotel::HotelRoomsRentManager::SetInstance(nullptr);
    salon::HairdressingManager::SetInstance(nullptr);
    ClientManager::SetInstance(nullptr);
    FollowingArrow::SetInstance(nullptr);
    FurnitureManager::SetInstance(nullptr);
    Environment::SetInstance(nullptr);
    ObjectSpawner::ClearSpawners();
}

namespace {

// Runs after the fixture is gone, so what its teardown left is cleared as well.
class ResetAfterEachTest : public ::testing::EmptyTestEventListener {
    // Googletest calls this for passed and failed tests alike, which is why the clean-up doesn't
    // depend on a TearDown running to its end. The test's details are ignored because the reset is
    // the same for each one.
    void OnTestEnd(const ::testing::TestInfo&) override { ResetGameStatics(); }
};

// The executables take their main from gtest_main; the listener joins before it runs.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest);
    // The value itself has no meaning; it gives the constant an initialiser, and running that
    // initialiser is what appends the listener. Googletest owns the listener after Append and
    // deletes it, hence the bare new. If this object file were put in a static library, the linker
    // could drop it because nothing else refers to the constant, and the resets would silently
    // stop.
    return true;
}();

} // namespace

} // namespace shopfloor::testing
