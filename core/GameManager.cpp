/*
 * Drives a play session from start-up through the day cycle. Start asks the saver to load; the
 * loaded event starts a world build in numbered steps, and the run begins once both the consent
 * result and the save are in, in either order. Money, experience and store level live in the
 * saver, so the methods here change them there first, then refresh the UI and raise events. Where
 * a manager is absent, its part is skipped, often with a log line, and the rest still runs.
 * Delayed work runs in coroutines started on this object.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <functional>

#include "core/save/DataSaver.h"
#include "core/FurnitureManager.h"
#include "core/GameDataSO.h"
#include "core/GameTimeManager.h"
#include "core/PlayerManager.h"
#include "core/LocalizationManager.h"
#include "core/RateMyApp.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductManager.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/hud/CurrencyCounters.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"
#include "engine/localization/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/Volume.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Screen.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "people/clients/ClientManager.h"
#include "people/orders/OrdersManager.h"
#include "people/services/StoreServicesManager.h"
#include "people/workers/WorkerManager.h"
#include "services/AdvertisingManager.h"
#include "services/AnalyticsManager.h"
#include "services/consent/NBT_Usercentrics_Manager.h"
#include "services/nimbet/NimbetAdsManager.h"
#include "store/InteractionSystem.h"
#include "store/computer/ShopScreen.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "tutorial/QuestsManager.h"
#include "tutorial/ControlsTutorialScreen.h"
#include "tutorial/TutorialManager.h"

// Seams: where the manager calls classes a later part of the game brings. Each call site keeps a
// word or two; this list says what goes there.
// - AutoCleanRoomScreen: OnAdCompleted() for the AUTO_CLEAN_ROOM reward.

namespace engine {
// Profiles are authored by content path; the render module reads them.
template <>
const FieldCodec& CodecOf<std::shared_ptr<VolumeProfile>>();
} // namespace engine

namespace shopfloor {

namespace {

// The level the player sees is one above the saved one, held at the top of the int range.
int ShownStoreLevel(int level) { return level < INT_MAX ? level + 1 : level; }

// Runs during static initialisation and ties each name to its member. The strings are spelled
// exactly like the members, odd spellings included, so a member renamed in the class needs a
// decision here about the name that other data may use.
const auto registration =
    engine::RegisterComponent<GameManager>("GameManager")
        .Field("_gameData", &GameManager::_gameData)
        .Field("mainUIManager", &GameManager::mainUIManager)
        .Field("checkoutsForLevel", &GameManager::checkoutsForLevel)
        .Field("volume", &GameManager::volume)
        .Field("volumeProfileDefault", &GameManager::volumeProfileDefault)
        .Field("volumeProfileTattooing", &GameManager::volumeProfileTattooing)
        .Field("volumeProfileHairing", &GameManager::volumeProfileHairing)
        .Field("MainCam", &GameManager::MainCam)
        .Field("VirtualCams", &GameManager::VirtualCams)
        .Field("toolCam", &GameManager::toolCam)
        .Field("playerCam", &GameManager::playerCam)
        .Method("CofirmWelcomeMessage", &GameManager::CofirmWelcomeMessage)
        .Method("EndDay", &GameManager::EndDay)
        .Method("HideMessage", &GameManager::HideMessage)
        .Method("OnJobCompleted", &GameManager::OnJobCompleted)
        .Method("OnPlayerExp", &GameManager::OnPlayerExp)
        .Method("HackStoreLevel", &GameManager::HackStoreLevel)
        .Method("AddExp", &GameManager::AddExp)
        .Method("ShowInGame", &GameManager::ShowInGame)
        .Method("OpenComputer", &GameManager::OpenComputer)
        .Method("ShowShop", &GameManager::ShowShop)
        .Method("ShowManagementServices", &GameManager::ShowManagementServices)
        .Method("ShowTutorial", &GameManager::ShowTutorial)
        .Method("ShowGDPRFromOptions", &GameManager::ShowGDPRFromOptions)
        .Method("ShowInterstitial", &GameManager::ShowInterstitial)
        .Method("SetVolumeProfileHairing", &GameManager::SetVolumeProfileHairing)
        .Method("SetVolumeProfileTattooing", &GameManager::SetVolumeProfileTattooing)
        .Method("SpawnTestFurnitureBox", &GameManager::SpawnTestFurnitureBox)
        .Method("RunTest", &GameManager::RunTest)
        .Method("SetTargetFrameRate", &GameManager::SetTargetFrameRate);

// 17:9 as a single-precision float: narrower screens get the wider field of view.
constexpr float WideScreenRatio = 1.8888888f;
constexpr float NarrowScreenFieldOfView = 70.0f;
// Losing focus this early (the engine reports focus at app start) saves nothing.
constexpr double SaveOnFocusLossAfter = 5.0;
// In seconds. UpdateTimePassed ignores a shorter stretch, and a negative one after the clock was
// set back, and leaves the stored close time alone, so short stretches add up until they reach the
// limit.
constexpr double MinimumTimeAway = 2.0;
// Must equal the highest case in RunInitStep: InitData stops here, so a step numbered above it
// would not run. The last step is the one that marks the world as built.
constexpr int LastInitStep = 24;

std::string GameTimeText() { return FloatText(static_cast<float>(engine::Time::time)); }

// The operation is the calling method's name and goes into the error text. The result may be null,
// so callers test it before use.
DataSaver* Saver(const char* operation) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error(std::string("GameManager.") + operation + ": no DataSaver");
    }
    return saver;
}

// A missing Environment and an Environment without a Store give the same null and the same error,
// so callers need one test.
Store* EnvironmentStore(const char* operation) {
    Environment* env = Environment::Instance();
    Store* store = env ? env->Store.Get() : nullptr;
    if (!store) {
        engine::Log::Error(std::string("GameManager.") + operation + ": no Environment with a Store");
    }
    return store;
}

// A cashier runs the store's first counter: the player's action buttons stay off after its sales.
bool FirstCheckoutStaffedByWorker() {
    // Looked up directly and not through EnvironmentStore, which logs an error: here a missing
    // store simply answers false. An empty checkout list or an unset first entry answers false
    // too.
    Environment* env = Environment::Instance();
    Store* store = env ? env->Store.Get() : nullptr;
    if (!store) {
        return false;
    }
    const auto& checkouts = store->GetCheckouts();
    return !checkouts.empty() && checkouts[0] && checkouts[0]->IsOccupiedByWorker();
}

// World-build steps 2 to 10: the computer's catalogue grids and designer lists, each from its own list.
void FillShopScreen(MainUIManager* ui, int step) {
    // A missing UI manager and an unset screen both end as null here, so one check covers the two.
    ShopScreen* screen = ui ? ui->ShopScreen.Get() : nullptr;
    if (!screen) {
        // Said once for the nine steps.
        if (step == 2) {
            engine::Log::Warning("GameManager: no ShopScreen; the computer's catalogue grids stay empty");
        }
        return;
    }
    // Each case tests just the manager it reads from. Without a DesignerJobManager, for example,
    // steps 6 to 9 do nothing while the product and furniture steps still fill their grids.
    ProductManager* products = ProductManager::Instance();
    FurnitureManager* furniture = FurnitureManager::Instance();
    DesignerJobManager* designer = DesignerJobManager::Instance();
    switch (step) {
    case 2:
        if (products) {
            screen->InitStoreProducts(products->GetAllProducts());
        }
        break;
    case 3:
        if (furniture) {
            screen->InitFurnitureProducts(furniture->AllFurnitureData);
        }
        break;
    case 4:
        if (furniture) {
            screen->InitDecorationsProducts(furniture->AllDecorationData);
        }
        break;
    case 5:
        if (products) {
            screen->InitLicesnes(products->LicensedProducts);
        }
        break;
    case 6:
        if (designer) {
            screen->InitPaintWallsLicenses(designer->WallPaintsLicenses());
        }
        break;
    case 7:
        if (designer) {
            screen->InitFloorTexturesLicenses(designer->FloorTexturesLicenses());
        }
        break;
    case 8:
        if (designer) {
            screen->InitPaintsColors(designer->AllPaintColors);
        }
        break;
    case 9:
        if (designer) {
            screen->InitFloorTextures(designer->AllFloorTextures);
        }
        break;
    case 10:
        if (furniture) {
            screen->InitFurnitureList(furniture->AllDecorationData);
        }
        break;
    default: break;
    }
}

// World-build step 20: the computer's services page, from the services shown in the list.
void FillServicesList(MainUIManager* ui) {
    ShopScreen* screen = ui ? ui->ShopScreen.Get() : nullptr;
    StoreServicesManager* services = StoreServicesManager::Instance();
    if (!screen || !services) {
        engine::Log::Warning(std::string("GameManager: no ") + (screen ? "StoreServicesManager" : "ShopScreen") +
                             "; the computer's services page stays empty");
        return;
    }
    // Unset entries and services hidden from the list are dropped; the others keep the order they
    // have in the manager.
    std::vector<StoreService*> visible;
    for (StoreService* service : services->Services) {
        if (service && service->VisibleInServicesList) {
            visible.push_back(service);
        }
    }
    screen->InitServices(visible);
}

} // namespace

// Gives the shortest text that reads back as the same float, with a point as decimal sign whatever
// the locale: 0.1f becomes "0.1" and 60.0f becomes "60".
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the range it reports. 32
    // characters are more than the shortest form of a float can need.
    return std::string(buffer, result.ptr);
}

// ---- Engine calls ---------------------------------------------------------------------------

void GameManager::Awake() {
    // The base call comes first so that the check below sees the outcome of the registration. An
    // object that is not the registered instance stops there and subscribes to nothing.
    Singleton<GameManager>::Awake();
    if (!IsRegisteredInstance()) {
        return;
    }
    SetTargetFrameRate(60);
    // Whichever comes first: the choices were applied, or the consent platform failed.
    consentsChangedToken_ = services::NBT_Usercentrics_Manager::ConsentsChanged.Add([this] { OnGDPRDone(); });
    consentErrorToken_ = services::NBT_Usercentrics_Manager::InitializedWithError.Add([this] { OnGDPRDone(); });

    // These checks only log. HandleStoreLevelIncrease guards itself against a short list, while
    // the search below finds the first neighbours that do not rise: 10, 25, 25 is reported because
    // of the equal pair.
    if (checkoutsForLevel.size() < 2) {
        engine::Log::Error("GameManager: checkoutsForLevel needs at least two thresholds; the store level cannot rise");
    } else if (std::adjacent_find(checkoutsForLevel.begin(), checkoutsForLevel.end(), std::greater_equal<>()) !=
               checkoutsForLevel.end()) {
        engine::Log::Error("GameManager: checkoutsForLevel is not strictly increasing");
    }
}

// Sets the cameras for the screen shape, then subscribes, then starts the load. The load is the
// last call so that nothing it raises can come before the listeners are in place.
void GameManager::Start() {
    if (!IsRegisteredInstance()) {
        return;
    }
    // Both sides are cast first, since an integer division would drop the fraction. 1920 by 1080
    // gives about 1.78 and takes the wider view; 2400 by 1080 gives about 2.22 and keeps the
    // authored one.
    const float ratio = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
    engine::Log::Info("HAs ratio: " + FloatText(ratio) + " " + FloatText(WideScreenRatio));
    if (ratio <= WideScreenRatio) {
        engine::Log::Info("Settgin new FOV");
        for (const auto& cam : VirtualCams) {
            if (cam) {
                cam->lens.fieldOfView = NarrowScreenFieldOfView;
            }
        }
        if (toolCam) {
            toolCam->fieldOfView = NarrowScreenFieldOfView;
        }
    }

    // These tokens are kept for OnDestroy. The client event is subscribed by object and method
    // instead, and is removed there with RemoveAll.
    dayStateToken_ = GameTimeManager::e_OnDayStateChanged.Add([this](DayStateType type) { OnDayStateChanged(type); });
    dataLoadedToken_ = DataSaver::OnDataLoaded.Add([this] { HandleDataLoaded(); });
    ClientManager::OnClientFinished.Add(this, &GameManager::OnClientLeft);

    DataSaver* saver = Saver("Start");
    if (!saver) {
        return;
    }
    // This event belongs to the saver object and is not static, so it can be subscribed just when
    // a saver exists, and OnDestroy has to find the saver again to remove it.
    cloudInitToken_ = saver->e_OnCloudSaveInitialized.Add([this](bool success) { OnCloudSaveInitialized(success); });
    saver->StartLoad();
}

void GameManager::OnDestroy() {
    // Every subscription goes with the manager: the static events outlive it.
    if (DataSaver* saver = DataSaver::Instance(); saver && cloudInitToken_ != 0) {
        saver->e_OnCloudSaveInitialized.Remove(cloudInitToken_);
    }
    // Zero marks a subscription that was not made or is already gone, as for an object that left
    // Start early. The tokens are reset below for the same reason.
    if (dataLoadedToken_ != 0) {
        DataSaver::OnDataLoaded.Remove(dataLoadedToken_);
    }
    if (dayStateToken_ != 0) {
        GameTimeManager::e_OnDayStateChanged.Remove(dayStateToken_);
    }
    ClientManager::OnClientFinished.RemoveAll(this);
    cloudInitToken_ = dataLoadedToken_ = dayStateToken_ = 0;
    UnsubscribeConsent();
    if (gdprChangedToken_ != 0) {
        services::NBT_Usercentrics_Manager::ConsentsChanged.Remove(gdprChangedToken_);
        gdprChangedToken_ = 0;
    }
    // The ad manager is remembered from OnGDPRDone, so the two callbacks are removed from the very
    // object they were added to. It is unset when consent was not settled before the destruction.
    if (ads_) {
        ads_->OnRewardedShown.Remove(rewardedShownToken_);
        ads_->OnRewardedFailure.Remove(rewardedFailureToken_);
    }
}

// Gaining focus applies the time spent away to the orders; losing it saves the game. Both paths
// store a new close time, which is what the next return to the game is measured against.
void GameManager::OnApplicationFocus(bool hasFocus) {
    if (!IsRegisteredInstance()) {
        return;
    }
    if (hasFocus) {
        UpdateTimePassed();
    } else if (engine::Time::time > SaveOnFocusLossAfter) {
        SaveOnExit();
    }
}

// ---- Start-up -------------------------------------------------------------------------------

void GameManager::UnsubscribeConsent() {
    services::NBT_Usercentrics_Manager::ConsentsChanged.Remove(consentsChangedToken_);
    services::NBT_Usercentrics_Manager::InitializedWithError.Remove(consentErrorToken_);
    consentsChangedToken_ = consentErrorToken_ = 0;
}

// Reached from either consent event. It drops both subscriptions first, so the second event cannot
// start analytics and ads again, and the GDPRCompleted check guards a repeated call.
void GameManager::OnGDPRDone() {
    UnsubscribeConsent();
    if (GDPRCompleted) {
        return;
    }
    engine::Log::Info("GDPR DONE!" + GameTimeText());
    if (services::AnalyticsManager* analytics = services::AnalyticsManager::Instance()) {
        analytics->Initialize();
    } else {
        engine::Log::Warning("GameManager: no AnalyticsManager to start");
    }
    if (services::AdvertisingManager* ads = services::AdvertisingManager::Instance()) {
        // Kept before the callbacks are added, and the callbacks are added before InitAds, so
        // results reported by the ad manager from its start on have a listener.
        ads_ = ads;
        rewardedShownToken_ = ads->OnRewardedShown.Add([this](services::RewardedType type, int val) { OnRewardedSuccess(type, val); });
        rewardedFailureToken_ = ads->OnRewardedFailure.Add([this](services::RewardedType type) { OnRewardedFailed(type); });
        ads->InitAds();
    } else {
        engine::Log::Warning("GameManager: no AdvertisingManager to start");
    }
    // Set before the call below, because OnInitializationDone returns at once while this flag is
    // false. If the save is not loaded yet, UpdateUI makes that call after the world build.
    GDPRCompleted = true;
    if (DataSaver* saver = DataSaver::Instance(); saver && saver->dataLoaded) {
        OnInitializationDone();
    }
}

// The result is ignored: whether or not the cloud save came up, the load goes ahead.
void GameManager::OnCloudSaveInitialized(bool) { StartCoroutine(ScheduledLoadData()); }

engine::Routine GameManager::ScheduledLoadData() {
    // The short delay lets the handler of the cloud event return before loading starts, so
    // LoadData does not run inside the event that triggered it.
    co_await engine::Delay(0.1);
    if (DataSaver* saver = Saver("LoadData")) {
        saver->LoadData(false);
    }
}

void GameManager::HandleDataLoaded() {
    // A repeated loaded event would build the world a second time. This dataLoaded flag says that
    // the event has been handled; DataLoaded, with a capital, is set by the last build step.
    if (dataLoaded) {
        return;
    }
    dataLoaded = true;
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayMusic(MusicType::DEFAULT);
    }
    StartCoroutine(ScheduledInitGame());
}

// The order matters: the localization is ready before the build steps create anything that shows
// text, and the black fade is lifted after the last step and one more frame, so the player does
// not see a half-built store.
engine::Routine GameManager::ScheduledInitGame() {
    engine::Log::Info("Before localization laod " + GameTimeText());
    co_await engine::Localization::Current().Initialize();
    engine::Log::Info("After localization laod " + GameTimeText());
    co_await InitData();
    co_await engine::NextFrame();
    engine::Log::Info("GameManager: world built from the save " + GameTimeText());
    if (mainUIManager && mainUIManager->BlackFade) {
        mainUIManager->BlackFade->Hide();
    }
    // The counters are filled after the build, and this call also leads to the start of the run.
    UpdateUI();
}

// Runs one step per frame, 0 to 24, so the build is spread over 25 frames instead of blocking one
// long frame. Other code runs between the steps and can meet a partly built world.
engine::Routine GameManager::InitData() {
    for (int step = 0; step <= LastInitStep; ++step) {
        RunInitStep(step);
        co_await engine::NextFrame();
    }
}

// The steps depend on their order, and a missing manager skips its own step without stopping the
// later ones. When adding a step, keep it after what it reads and move LastInitStep if the highest
// number grows.
void GameManager::RunInitStep(int step) {
    switch (step) {
    case 0:
        // The furniture takes its licences before the designer jobs read the catalogue.
        if (FurnitureManager* furniture = FurnitureManager::Instance()) {
            furniture->Init();
        } else {
            engine::Log::Error("GameManager: no FurnitureManager to start");
        }
        if (DesignerJobManager* designer = DesignerJobManager::Instance()) {
            designer->Init();
        } else {
            engine::Log::Error("GameManager: no DesignerJobManager to start");
        }
        break;
    case 1:
        // Built on first use and kept by the product manager; the computer's pages take it.
        if (ProductManager* products = ProductManager::Instance()) {
            products->GetAllProducts();
        } else {
            engine::Log::Error("GameManager: no ProductManager to list the products");
        }
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        FillShopScreen(mainUIManager.Get(), step);
        break;
    case 8:
    case 9:
    case 10:
        FillShopScreen(mainUIManager.Get(), step);
        break;
    case 11:
        if (ClientManager* clients = ClientManager::Instance()) {
            clients->Init();
        } else {
            engine::Log::Error("GameManager: no ClientManager to start the clients");
        }
        break;
    case 12:
        // The store gets its size before the furniture and the cardboxes are put back in the next
        // two steps.
        if (Store* store = EnvironmentStore("InitData")) {
            store->UpdateSize(true, false);
        }
        break;
    case 13:
        if (FurnitureManager* furniture = FurnitureManager::Instance()) {
            furniture->SpawnInitialFurniture();
        } else {
            engine::Log::Error("GameManager: no FurnitureManager to restore the furniture");
        }
        break;
    case 14:
        if (Environment* env = Environment::Instance()) {
            env->LoadCardboxes();
        } else {
            engine::Log::Error("GameManager: no Environment to restore the cardboxes");
        }
        break;
    case 15:
        if (OrdersManager* orders = OrdersManager::Instance()) {
            orders->InitOrders();
        } else {
            engine::Log::Warning("GameManager: no OrdersManager; no order is delivered");
        }
        break;
    case 16:
        if (WorkerManager* workers = WorkerManager::Instance()) {
            workers->Init();
        } else {
            engine::Log::Warning("GameManager: no WorkerManager; no worker comes to the store");
        }
        break;
    case 17:
        if (tutorial::QuestsManager* quests = tutorial::QuestsManager::Instance()) {
            quests->Init();
        } else {
            engine::Log::Error("GameManager: no QuestsManager to restore the quests");
        }
        break;
    case 18:
        // Follows the orders' step, so the time spent away is applied to orders that InitOrders
        // has already set up.
        UpdateTimePassed();
        break;
    case 19:
        // After the workers' step: restarting a hire spawns through the worker manager.
        if (StoreServicesManager* services = StoreServicesManager::Instance()) {
            services->Init();
        } else {
            engine::Log::Error("GameManager: no StoreServicesManager to start the services");
        }
        break;
    case 20:
        FillServicesList(mainUIManager.Get());
        break;
    case 21:
        if (Store* store = EnvironmentStore("InitData")) {
            // Placed after the furniture and cardbox steps, so the navmesh is updated with the
            // restored pieces standing in the store.
            store->UpdateNavmesh();
        }
        break;
    case 22:
        // Raised a frame before PostInitialized. A listener that needs the work of other
        // Initialized listeners can wait for the second event.
        Initialized.Raise();
        break;
    case 23:
        PostInitialized.Raise();
        break;
    case 24:
        // Set after both events, so a listener of Initialized or PostInitialized cannot rely on
        // this flag during the first build.
        DataLoaded = true;
        // From here the live lists (cardboxes, orders, services) hold what was loaded, so the
        // focus-loss save and the timed save may write them.
        if (DataSaver* saver = Saver("InitData")) {
            saver->SetWorldBuilt(true);
        }
        break;
    default: break;
    }
}

// Besides the two currency counters, this checks the store level once, so experience in the save
// that already passed a threshold raises the level here.
void GameManager::UpdateUI() {
    UpdateDollars();
    UpdatePremium();
    HandleStoreLevelIncrease();
    OnInitializationDone();
}

// Called by UpdateUI after the build and by OnGDPRDone when the save is already loaded. Whichever
// comes when all conditions hold starts the run; the other call returns at the check.
void GameManager::OnInitializationDone() {
    DataSaver* saver = DataSaver::Instance();
    // The save system's flag, not DataLoaded: consent settling during the build starts the run.
    if (!GDPRCompleted || !saver || !saver->dataLoaded || !ShouldStart) {
        return;
    }
    // Cleared before anything else happens, so the run starts once. OnDayStateChanged also reads
    // it to tell whether the run has begun.
    ShouldStart = false;
    if (saver->GetGameRuns() != 0) {
        ReportCV(1, false);
        HandleGameStarted(true);
    } else {
        // A first run reports both values, a later run just the second. The run is not counted
        // here but in HandleGameStarted after the welcome is confirmed, so leaving at the welcome
        // screen does not add a run.
        ReportCV(0, false);
        ReportCV(1, false);
        engine::Log::Info("GameManager: first run, showing the welcome screen");
        if (mainUIManager) {
            mainUIManager->ShowWelcome();
        } else {
            engine::Log::Error("GameManager: no MainUIManager to show the welcome screen");
        }
    }
}

// Counts the run, gives control to the player and shows the store's status hint. The tutorial is
// requested here for returning players; after the welcome screen it comes by way of the controls
// lesson.
void GameManager::HandleGameStarted(bool showTutorial) {
    if (DataSaver* saver = Saver("HandleGameStarted")) {
        saver->IncreaseGameRuns();
        engine::Log::Info("GameManager: run " + std::to_string(saver->GetGameRuns()) + " started");
    }
    ShowInGame();
    if (showTutorial) {
        StartCoroutine(ScheduledStartTutorial(0.5f));
    }
    CheckShowMoreProductsInfo(true);
}

engine::Routine GameManager::ScheduledStartTutorial(float time) {
    co_await engine::WaitForSeconds(time);
    ShowTutorial();
}

void GameManager::CofirmWelcomeMessage() {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayUIClip(UIClipType::CLICK);
    }
    if (DataSaver* saver = Saver("CofirmWelcomeMessage")) {
        // Reported here for the first run. Later days are reported by OnDayStateChanged.
        ReportDayStart(saver->GetDayNumber());
    }
    // Passing false keeps the tutorial from being started by the half-second timer as well as by
    // the controls lesson.
    HandleGameStarted(false);
    // The controls lesson comes first; when it hides itself it calls ShowTutorial.
    if (mainUIManager && mainUIManager->ControlsTutorialScreen) {
        mainUIManager->ControlsTutorialScreen->Show();
    } else {
        engine::Log::Error("GameManager: no ControlsTutorialScreen; the tutorial starts without the controls lesson");
        ShowTutorial();
    }
}

// Collects the current state first and writes it to the file last. The parts called with false
// hand their data over without forcing a write, so one write at the end covers them together.
void GameManager::SaveOnExit() {
    if (BlockSavingOnLostFocus) {
        return;
    }
    DataSaver* saver = Saver("SaveOnExit");
    if (!saver) {
        return;
    }
    engine::Log::Info("Saving state on exit " + GameTimeText());
    // Stored before the write below, so the next UpdateTimePassed measures from this moment.
    saver->SaveExitTime();
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        clock->SaveData(false);
    }
    // DataSaver keeps these lists out until the world is built.
    if (Environment* env = Environment::Instance()) {
        env->SaveData(false);
    }
    // The orders' forced save writes the file with everything above.
    if (OrdersManager* orders = OrdersManager::Instance(); orders && saver->IsWorldBuilt()) {
        orders->SaveData(true);
    } else {
        // Without an orders manager, or before the world is built, the orders must not be saved,
        // yet the exit time and the clock still need to reach the file.
        saver->SaveData();
    }
}

// Applies the time since the stored close time to the orders. It runs when focus returns and as
// build step 18, and does nothing until the save is loaded.
void GameManager::UpdateTimePassed() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver || !saver->dataLoaded) {
        return;
    }
    engine::Log::Info("Focusing laod close time");
    // Measured in UTC, so a change of time zone or daylight saving does not count as time away.
    const double seconds = engine::Clock::UtcNow().SecondsSince(saver->GetLastCloseTime());
    if (seconds < MinimumTimeAway) {
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    engine::Log::Info("Time lasted in seconds: " + std::string(buffer, result.ptr));
    if (OrdersManager* orders = OrdersManager::Instance()) {
        orders->UpdateOrders(static_cast<float>(seconds));
    }
    // Moves the reference point to now, so the stretch just applied is not counted again by the
    // next call. It is moved even when there is no orders manager.
    saver->SaveExitTime();
}

void GameManager::SetTargetFrameRate(int value) { engine::Time::targetFrameRate = value; }

// ---- Money, experience and store level ------------------------------------------------------

void GameManager::IncreaseDollars(float val, bool showDollarsChange, float extraMultiplier) {
    engine::Log::Info("IncreaseDollars: " + FloatText(val));
    if (extraMultiplier != 0.0f) {
        // The multiplier is the extra share: 0.2 turns 50 into 60. The lower clamp of 1 keeps a
        // negative bonus from shrinking the amount, and 0 means no bonus at all.
        val *= std::clamp(extraMultiplier + 1.0f, 1.0f, FLT_MAX);
    }
    DataSaver* saver = Saver("IncreaseDollars");
    if (!saver) {
        return;
    }
    saver->IncreaseDollars(val);
    UpdateDollars();
    if (showDollarsChange) {
        ShowDollarsChange(val);
    }
    // Listeners get the amount with the bonus included, after the balance and the counters have
    // been updated.
    OnMoneyChanged.Raise(val);
}

void GameManager::DecreaseDollars(float val, bool save) {
    DataSaver* saver = Saver("DecreaseDollars");
    if (!saver) {
        return;
    }
    // Read before the deduction for the pop-up. With 30 held and a price of 50 the balance ends at
    // 0 and the pop-up shows -30; with 80 held, 30 remain and it shows -50.
    const float before = saver->GetDollars();
    saver->DecreaseDollars(val, save);
    // A balance floored at 0 lost what it held, not the whole price.
    const float taken = saver->GetDollars() > 0.0f ? val : before;
    UpdateDollars();
    ShowDollarsChange(-taken);
}

// Answers false when there is no saver, so a caller then treats the price as out of reach.
bool GameManager::HasEnoughDollars(float dollars) {
    DataSaver* saver = Saver("HasEnoughDollars");
    return saver && saver->HasEnoughMoney(dollars);
}

void GameManager::IncreasePremium(int num) {
    if (DataSaver* saver = Saver("IncreasePremium")) {
        saver->IncreasePremium(num);
        UpdatePremium();
    }
}

void GameManager::DecreasePremium(int num, bool save) {
    if (DataSaver* saver = Saver("DecreasePremium")) {
        saver->DecreasePremium(num, save);
        UpdatePremium();
    }
}

bool GameManager::HasEnoughPremium(int prem) {
    DataSaver* saver = Saver("HasEnoughPremium");
    return saver && saver->GetPremium() >= prem;
}

void GameManager::UpdateDollars() {
    DataSaver* saver = Saver("UpdateDollars");
    if (saver && mainUIManager) {
        mainUIManager->UpdateDollars(saver->GetDollars());
    }
}

void GameManager::UpdatePremium() {
    DataSaver* saver = Saver("UpdatePremium");
    if (saver && mainUIManager) {
        mainUIManager->UpdatePremium(saver->GetPremium());
    }
}

// The level is checked right after the experience changes, so the bar and a possible level-up
// follow at once.
void GameManager::AddExp(bool save) {
    if (DataSaver* saver = Saver("AddExp")) {
        saver->IncreaseExperience(save);
        HandleStoreLevelIncrease();
    }
}

// Extends the threshold list in a straight line, using the gap between its last two entries. With
// 10, 25, 45 the gap is 20, so index 3 gives 65 and index 4 gives 85. Below the last index the
// line need not match the list (index 0 gives 5, not 10), so callers take listed values from the
// list itself.
int GameManager::GetCheckoutsForLevel(int ind) const {
    const auto& t = checkoutsForLevel;
    const auto n = static_cast<int64_t>(t.size());
    if (n < 2) {
        // With fewer than two entries there is no gap to continue. The largest int is a threshold
        // that ordinary experience will not reach.
        return INT_MAX;
    }
    const int64_t step = static_cast<int64_t>(t[n - 1]) - t[n - 2];
    // Calculated in 64 bits and clamped afterwards, because a large index times the gap can leave
    // the int range.
    const int64_t value = t[n - 1] + (static_cast<int64_t>(ind) - n + 1) * step;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Compares the saved experience with the threshold of the current level, updates the bar and
// raises the level by at most one. It is called after each gain of experience here and once at
// start-up.
void GameManager::HandleStoreLevelIncrease() {
    DataSaver* saver = Saver("HandleStoreLevelIncrease");
    if (!saver) {
        return;
    }
    if (checkoutsForLevel.size() < 2) {
        // This check runs often, so the missing thresholds are logged the first time and not
        // again.
        if (!reportedThresholds_) {
            reportedThresholds_ = true;
            engine::Log::Error("GameManager: no store-level check without two thresholds in checkoutsForLevel");
        }
        return;
    }
    // Takes the listed value where there is one and the extended line beyond the list. Both ends
    // of the bar come through here, so they stay consistent at the point where the list runs out.
    auto threshold = [this](int i) {
        return i < static_cast<int>(checkoutsForLevel.size()) ? checkoutsForLevel[static_cast<size_t>(i)]
                                                               : GetCheckoutsForLevel(i);
    };
    // Worked example with thresholds 10, 25, 45: saved level 1 and experience 16 give next 25 and
    // prev 10, so the bar stands at 6 / 15 = 0.4. At experience 25 the level rises to 2.
    const int level = std::max(saver->GetStoreLevel(), 0);
    const int experience = saver->GetExperience();
    const int next = threshold(level);
    const int prev = level == 0 ? 0 : threshold(level - 1);
    // Saved values may sit at the ends of the int range: the span and the shown level are
    // computed wide so that they cannot overflow, and past the last threshold that fits in an
    // int the span closes and the bar stays full.
    const int64_t span = int64_t{next} - prev;
    // The clamp covers experience that does not match the level. Below prev, as when a level was
    // gained without experience, the bar is empty; above next it is full.
    const float fraction =
        span <= 0 ? 1.0f
                  : std::clamp(static_cast<float>(int64_t{experience} - prev) / static_cast<float>(span), 0.0f, 1.0f);
    const int shown = ShownStoreLevel(level);
    // The top level has no next one to reach.
    if (experience < next || level == INT_MAX) {
        if (mainUIManager) {
            mainUIManager->UpdateStoreLevel(shown, fraction);
        }
        return;
    }
    // One step per check: experience past the next threshold is picked up by the next check.
    saver->IncreaseStoreLevel();
    // The bar is first shown full under the old level below; this routine then switches to the new
    // number with an empty bar 0.3 seconds later.
    StartCoroutine(ScheduledShowNewLevel(0.3f));
    if (mainUIManager) {
        mainUIManager->UpdateStoreLevel(shown, fraction);
    }
    // Raised when the saver already holds the new level, while the display still shows the old
    // one.
    StoreLevelChanged.Raise();
}

engine::Routine GameManager::ScheduledShowNewLevel(float time) {
    co_await engine::WaitForSeconds(time);
    // The level is read again after the wait and not carried over, so if it rose once more in the
    // meantime the newest number is shown.
    DataSaver* saver = Saver("ScheduledShowNewLevel");
    if (saver && mainUIManager) {
        mainUIManager->UpdateStoreLevel(ShownStoreLevel(saver->GetStoreLevel()), 0.0f);
    }
}

void GameManager::HackStoreLevel() {
    DataSaver* saver = Saver("HackStoreLevel");
    if (!saver) {
        return;
    }
    saver->IncreaseStoreLevel();
    if (mainUIManager) {
        mainUIManager->UpdateStoreLevel(saver->GetStoreLevel(), 1.0f);
    }
    StoreLevelChanged.Raise();
}

void GameManager::OnCheckoutCompleted(float rawIncome, float income, int productsCount,
                                      const ActionList* actions) {
    // Without a saver nothing of the sale is applied: no money, no events, no experience.
    DataSaver* saver = Saver("OnCheckoutCompleted");
    if (!saver) {
        return;
    }
    // Change given above the cash received is a loss: taken without the bonus and shown as a loss.
    // The earned-money listeners hear what really came in, never more than the sale.
    if (income >= 0.0f) {
        // The bonus is added to the credited money only. A sale of 40 with a 10 percent bonus
        // credits 44, while the earned-money event below still carries at most 40.
        IncreaseDollars(income, true, IncomeBonusMultiplier());
    } else {
        DecreaseDollars(-income);
    }
    // Example: a sale of 30 for which 28 came in reports 28; one for which 33 came in reports 30.
    // A loss is reported as a negative amount.
    OnMoneyEarn.Raise(std::min(rawIncome, income));
    if (productsCount > 0) {
        OnProductsSell.Raise(productsCount);
    }
    // Counted before ShowInterstitial, which passes the number of checkouts on to the ad manager,
    // so the number includes this sale.
    saver->IncreaseCheckouts();
    saver->IncreaseExperience(true);
    // Clears the message of the finished sale. It has to come before CheckShowMoreProductsInfo,
    // whose hint would otherwise be hidden again.
    HideMessage();
    if (mainUIManager && !FirstCheckoutStaffedByWorker()) {
        mainUIManager->ShowAvailableActions(actions);
    }
    HandleStoreLevelIncrease();
    // No interstitial in the middle of a haircut.
    const salon::HairdressingManager* salon = salon::HairdressingManager::Instance();
    if (!salon || !salon->MinigameActive()) {
        ShowInterstitial();
    }
    // With false, the hint appears at night, when the store is closed or when the products are
    // sold out; an open store with goods left stays silent after each sale.
    CheckShowMoreProductsInfo(false);
    OnCheckoutDone.Raise();
}

void GameManager::OnClaimDoneDesignOrderPayment(float profit, float jobCosts) {
    DataSaver* saver = Saver("OnClaimDoneDesignOrderPayment");
    if (!saver) {
        return;
    }
    // The bonus applies to what is left after the costs. A profit of 200 with costs of 50 and a 10
    // percent bonus credits 165; costs above the profit are taken without a bonus, and equal
    // amounts move no money.
    const float net = profit - jobCosts;
    if (net > 0.0f) {
        IncreaseDollars(net, true, IncomeBonusMultiplier());
    } else if (net < 0.0f) {
        DecreaseDollars(-net);
    }
    // Listeners get the profit before costs and bonus: 200 in the example above, not 150 or 165.
    OnMoneyEarn.Raise(profit);
    if (DesignerJobManager* designer = DesignerJobManager::Instance()) {
        designer->OnDesigningOrderRewardClaimed();
    }
    saver->IncreaseDoneDesignsOrdersCount();
    saver->IncreaseExperience(3, true);
    HandleStoreLevelIncrease();
    ShowInterstitial();
}

// Credits the income with the bonus but reports it without. The interstitial takes the path that
// does not pass the checkout count, and no product sale is raised.
void GameManager::OnJobCompleted(float income) {
    DataSaver* saver = Saver("OnJobCompleted");
    if (!saver) {
        return;
    }
    IncreaseDollars(income, true, IncomeBonusMultiplier());
    OnMoneyEarn.Raise(income);
    saver->IncreaseExperience(true);
    HideMessage();
    if (mainUIManager) {
        mainUIManager->ShowAvailableActions(nullptr);
    }
    HandleStoreLevelIncrease();
    ShowInterstitialWithoutChecks();
    OnCheckoutDone.Raise();
}

void GameManager::OnPlayerExp() {
    if (DataSaver* saver = Saver("OnPlayerExp")) {
        saver->IncreaseCheckouts();
        HandleStoreLevelIncrease();
    }
}

// Turns a percentage into the share that IncreaseDollars expects: 20 becomes 0.2.
float GameManager::IncomeBonusMultiplier() const { return PlayerManager::GetIncomeBonusPercentage() / 100.0f; }

void GameManager::ShowDollarsChange(float change) {
    // Nothing taken from an empty balance (or nothing credited): no pop-up, and no "-0".
    if (change == 0.0f) {
        return;
    }
    // Counts the counters that really exist, since entries in the list may be unset. If none took
    // the change, the log says so.
    int shown = 0;
    if (mainUIManager) {
        for (const auto& counters : mainUIManager->CurrencyCounters) {
            if (shopfloor::CurrencyCounters* c = counters.Get()) {
                c->ShowDollarsChange(change);
                ++shown;
            }
        }
    }
    if (shown == 0) {
        engine::Log::Warning("GameManager.ShowDollarsChange: " + FloatText(change) + " not shown, no currency counters");
    }
}

// ---- Day cycle ------------------------------------------------------------------------------

void GameManager::OnDayStateChanged(DayStateType type) {
    engine::Log::Info(std::string("Handlign new day state: ") + DayStateName(type));
    if (type == DayStateType::Day) {
        engine::Log::Info("Starting new day!");
        // A day state raised before the run has started, as during the build, is not reported as a
        // new day and offers no rating prompt.
        if (!ShouldStart) {
            // The day that begins: the clock has counted it already, the save not yet.
            const GameTimeManager* clock = GameTimeManager::Instance();
            const DataSaver* saver = DataSaver::Instance();
            if (clock) {
                // The clock is preferred for its newer number; the saver is a fallback for when
                // there is no clock.
                ReportDayStart(static_cast<int>(clock->CurrentDayNumber()));
            } else if (saver) {
                ReportDayStart(const_cast<DataSaver*>(saver)->GetDayNumber());
            }
            if (RateMyApp* rate = RateMyApp::Instance()) {
                rate->ShowRateApp();
            } else {
                engine::Log::Warning("GameManager: no RateMyApp to offer the review prompt");
            }
        }
    } else if (!HasShopingClients()) {
        // Night with an empty store can be ended at once. If clients are still shopping,
        // OnClientLeft offers the button when the last of them is gone.
        ShowEndDayButton(true);
    }
    // Runs for each state change, so nightfall brings the hint about no new customers and morning
    // replaces it with the state of the store.
    CheckShowMoreProductsInfo(true);
}

// The other half of the night check in OnDayStateChanged. Both use the same test, so the button
// appears whether the store empties before or after nightfall.
void GameManager::OnClientLeft(StoreClient*) {
    const GameTimeManager* clock = GameTimeManager::Instance();
    if (clock && clock->CurrentDayState() == DayStateType::Night && !HasShopingClients()) {
        ShowEndDayButton(true);
    }
}

void GameManager::EndDay() {
    // The button can be pressed again before the screen changes. Without this guard a second press
    // would start a second routine and skip a day.
    if (endingDay_) {
        return;
    }
    endingDay_ = true;
    LockInput(true);
    ShowEndDayButton(false);
    if (mainUIManager) {
        mainUIManager->ShowDayEnd();
    }
    // The next day begins after this delay and not here, which leaves the day-end screen time to
    // come up.
    StartCoroutine(ScheduledStartDay(0.3f));
}

engine::Routine GameManager::ScheduledStartDay(float time) {
    co_await engine::WaitForSeconds(time);
    // Releases the input that EndDay locked, and does so even when there is no clock to move on.
    ShowInGame();
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        clock->HandleNextDay();
    } else {
        engine::Log::Error("GameManager: no GameTimeManager to begin the next day");
    }
    // Cleared after HandleNextDay, so presses made while the day is changing are still ignored.
    endingDay_ = false;
}

// No client manager means no clients, so the day can still be ended.
bool GameManager::HasShopingClients() const {
    const ClientManager* clients = ClientManager::Instance();
    return clients && clients->HasShopingClients();
}

void GameManager::ShowEndDayButton(bool flag) {
    if (mainUIManager) {
        mainUIManager->ShowEndDayButton(flag);
    }
}

// ---- Delays ---------------------------------------------------------------------------------

engine::Routine GameManager::DelayedRoutine(double seconds, int frames, engine::Handle<engine::Object> target,
                                            bool hasTarget, std::function<void()> action) {
    // A positive frame count takes priority and the seconds are then unused. The parameters are
    // taken by value, so the action and the handle live in the coroutine and outlast the caller's
    // own variables.
    if (frames > 0) {
        co_await engine::WaitFrames(frames);
    } else {
        co_await engine::WaitForSeconds(seconds);
    }
    // An empty handle can mean that no target was given or that the target is gone; hasTarget
    // tells the two apart. With a target that died during the wait, the action is dropped.
    if (hasTarget && !target) {
        co_return;
    }
    if (action) {
        action();
    }
}

void GameManager::DelayedAction(float delay, std::function<void()> action) {
    // Even a delay of 0 goes through the coroutine, unlike a frame count of 0, which runs the
    // action inside the call.
    StartCoroutine(DelayedRoutine(delay, 0, {}, false, std::move(action)));
}

// The target guards the action: use this form when the action touches an object that may be
// destroyed during the wait. A null target counts as a dead one, so the action does not run.
void GameManager::DelayedAction(float delay, const engine::Object* target, std::function<void()> action) {
    StartCoroutine(DelayedRoutine(delay, 0, const_cast<engine::Object*>(target), true, std::move(action)));
}

void GameManager::DelayedFrameAction(int frameCount, std::function<void()> action) {
    // Zero or negative frames run the action before this method returns, so the caller must be
    // ready for its effects at once.
    if (frameCount <= 0) {
        if (action) {
            action();
        }
        return;
    }
    StartCoroutine(DelayedRoutine(0.0, frameCount, {}, false, std::move(action)));
}

void GameManager::DelayedFrameAction(int frameCount, const engine::Object* target, std::function<void()> action) {
    if (frameCount <= 0) {
        // The same rule as after a wait: a target that is not live cancels the action, also when
        // it runs immediately.
        if (action && engine::IsLive(target)) {
            action();
        }
        return;
    }
    StartCoroutine(DelayedRoutine(0.0, frameCount, const_cast<engine::Object*>(target), true, std::move(action)));
}

// ---- Screens and messages -------------------------------------------------------------------

void GameManager::LockInput(bool locked) {
    if (InteractionSystem* interaction = InteractionSystem::Instance()) {
        interaction->LockInput(locked);
    } else {
        engine::Log::Info(std::string("GameManager.LockInput: no interaction system, input ") +
                          (locked ? "lock" : "unlock") + " skipped");
    }
}

// Pairs with the methods that lock the input for a screen, such as OpenComputer and the price
// dialogs: returning to the game view releases it.
void GameManager::ShowInGame() {
    LockInput(false);
    if (mainUIManager) {
        mainUIManager->ShowInGame();
    }
}

void GameManager::OpenComputer() {
    LockInput(true);
    if (mainUIManager) {
        mainUIManager->ShowComputerScreen();
    }
}

// Shows the same screen as OpenComputer but leaves the input lock as it is, so a caller that needs
// the input locked has to see to that itself.
void GameManager::ShowShop() {
    if (mainUIManager) {
        mainUIManager->ShowComputerScreen();
    }
}

void GameManager::ShowManagementServices() {
    if (mainUIManager) {
        mainUIManager->ShowManagementScreen(4);
    }
}

// Like the two price dialogs that follow, it locks the input, opens the dialog and settles the
// hint last. ShowInGame is what unlocks the input again.
void GameManager::ShowPriceChangeLabel(ProductData* pd) {
    LockInput(true);
    if (mainUIManager) {
        mainUIManager->ShowPriceChange(pd);
    }
    ShowSetPriceHint();
}

void GameManager::ShowEditHairstylePriceChangeLabel(salon::HairstyleData* pd, std::function<void()> onChanged) {
    LockInput(true);
    if (mainUIManager) {
        mainUIManager->ShowEditHairstylePriceChange(pd, std::move(onChanged));
    }
    ShowSetPriceHint();
}

void GameManager::ShowPriceRoomChangeLabel(hotel::HotelRoom* hotelRoom) {
    LockInput(true);
    if (mainUIManager) {
        mainUIManager->ShowPriceRoomChange(hotelRoom);
    }
    ShowSetPriceHint();
}

void GameManager::ShowSetPriceHint() {
    // The first-time slider hint, or else no leftover hint.
    tutorial::TutorialManager* tutorial = tutorial::TutorialManager::Instance();
    // ShowInitialInteractionHint returns whether it showed the hint. On false, or without a
    // tutorial manager, the message that was on screen before the dialog is removed.
    if (!tutorial || !tutorial->ShowInitialInteractionHint(tutorial::InitialIteractionHint::SetPriceUseSlider, false)) {
        HideMessage();
    }
}

void GameManager::ShowErrorMessage(const std::string& lab, bool left, float time) {
    if (mainUIManager) {
        mainUIManager->ShowErrorMessage(lab, left, time);
    }
}

void GameManager::ShowInfoMessage(const std::string& lab, const std::string& extraLabel, bool left) {
    if (mainUIManager) {
        mainUIManager->ShowInteractionInfo(lab, extraLabel, left);
    }
}

void GameManager::HideMessage() {
    if (mainUIManager) {
        mainUIManager->HideInteractionInfo();
    }
}

void GameManager::ShowTutorialMessage(const std::string& title, const std::string& lab) {
    if (mainUIManager) {
        mainUIManager->ShowTutorialMessage(title, lab);
    }
}

void GameManager::ShowTutorial() {
    if (tutorial::TutorialManager* tutorial = tutorial::TutorialManager::Instance()) {
        tutorial->ShowTutorial();
    } else {
        engine::Log::Warning("GameManager: no TutorialManager to show the tutorial");
    }
}

void GameManager::ShowGDPRFromOptions() {
    // The old subscription is dropped first, so opening the settings several times leaves one
    // listener and a change is announced once. It stays in place until OnDestroy.
    services::NBT_Usercentrics_Manager::ConsentsChanged.Remove(gdprChangedToken_);
    gdprChangedToken_ = services::NBT_Usercentrics_Manager::ConsentsChanged.Add([this] { OnGDPRChanged(); });
    if (services::NBT_Usercentrics_Manager* consent = services::NBT_Usercentrics_Manager::Instance()) {
        consent->ShowPrivacy();
    } else {
        engine::Log::Warning("GameManager: no consent manager to show the privacy settings");
    }
}

void GameManager::OnGDPRChanged() { OnAnalyticsAdsConsentChanged.Raise(); }

// Picks at most one hint, and the order decides: night comes before a closed store, and a closed
// store before the question of goods. At night a closed store therefore still gives the
// no-customers hint.
std::optional<std::string> GameManager::StoreStatusHintKey(bool openShopInfo) const {
    const GameTimeManager* clock = GameTimeManager::Instance();
    if (clock && clock->CurrentDayState() == DayStateType::Night) {
        return "HINT_NO_NEW_CUSTOMERS";
    }
    Environment* env = Environment::Instance();
    const bool storeOpened = env && env->Store && env->Store->opened;
    if (!storeOpened) {
        DataSaver* saver = DataSaver::Instance();
        // Early in the tutorial, below step 10, a closed store is not mentioned; nor is it when
        // there is no saver to ask for the step.
        if (!saver || saver->GetTutorialStep() < 10) {
            return std::nullopt;
        }
        return "HINT_STORE_CLOSED";
    }
    const bool moreProducts = env && env->AreMoreProductsToCheckout();
    if (moreProducts) {
        // Goods left in an open store are worth a hint just when the caller asked for the
        // open-store message. The sold-out hint below does not depend on that flag.
        if (!openShopInfo) {
            return std::nullopt;
        }
        return "HINT_STORE_OPEN";
    }
    engine::Log::Info("Showing no more products info");
    return "HINT_ALL_PRODUCTS_SOLD";
}

// With true, the interaction system is reset for a new message even if no hint follows. When there
// is no key, the message on screen is left alone.
void GameManager::CheckShowMoreProductsInfo(bool openShopInfo) {
    if (openShopInfo) {
        if (InteractionSystem* interaction = InteractionSystem::Instance()) {
            interaction->ResetForNewMessage();
        }
    }
    if (const auto key = StoreStatusHintKey(openShopInfo)) {
        ShowInfoMessage(GetLocalizedHint(*key), "", false);
    }
}

std::string GameManager::GetLocalizedHint(const std::string& key) { return LocalizationManager::GetLocalizedString(key); }

// ---- Ads ------------------------------------------------------------------------------------

void GameManager::ReportCV(int val, bool always) { services::AnalyticsManager::ReportCV(val, always); }

void GameManager::ReportDayStart(int ord) { services::AnalyticsManager::ReportDayStart(ord); }

void GameManager::ShowRewarded(services::RewardedType type, int todouble) {
    if (services::AdvertisingManager* ads = services::AdvertisingManager::Instance()) {
        ads->ShowReawardedVideo(type, todouble);
    } else {
        engine::Log::Warning("GameManager: no AdvertisingManager to show a rewarded video");
    }
}

void GameManager::OnRewardedSuccess(services::RewardedType type, int val) {
    // A rewarded video pushes the next interstitial back by a full delay.
    nimbet::NimbetAdsManager::ResetInterstitialTimer(services::AdvertisingManager::InterstitialPlacement);
    // The value carries the amount for the two currency rewards; the delivery and designer rewards
    // do not use it.
    switch (type) {
    case services::RewardedType::SPEED_UP_DEILIVERY:
        if (OrdersManager* orders = OrdersManager::Instance()) {
            orders->SpeedUpCurrentOrder();
        }
        break;
    // The multiplier of 0 means that the player's income bonus is not added, so the reward is
    // exactly the amount given.
    case services::RewardedType::ADDITIONAL_DOLLARS_10: IncreaseDollars(static_cast<float>(val), true, 0.0f); break;
    case services::RewardedType::ADDITIONAL_PREMIUM_10: IncreasePremium(val); break;
    case services::RewardedType::AUTO_CLEAN_ROOM: // Seam: AutoCleanRoomScreen.
        break;
    case services::RewardedType::AUTOMATICALLY_PAINT_WALLS:
    case services::RewardedType::AUTOMATICALLY_CHANGE_FLOORS:
        if (DesignerJobManager* designer = DesignerJobManager::Instance()) {
            // One handler serves both designer rewards: true stands for the walls, false for the
            // floors.
            designer->WatchAdSuccess(type == services::RewardedType::AUTOMATICALLY_PAINT_WALLS);
        }
        break;
    }
}

void GameManager::OnRewardedFailed(services::RewardedType) {}

void GameManager::ShowInterstitial() {
    services::AdvertisingManager* ads = services::AdvertisingManager::Instance();
    DataSaver* saver = DataSaver::Instance();
    if (ads && saver) {
        // Hands over the checkout count for the ad manager to decide with. Without a saver there
        // is no count, and no ad is tried.
        ads->TryShowInterstitial(saver->GetCheckouts());
    }
}

// Needs no saver, since it calls the overload without a checkout count. The ad manager still makes
// the final attempt.
void GameManager::ShowInterstitialWithoutChecks() {
    if (services::AdvertisingManager* ads = services::AdvertisingManager::Instance()) {
        ads->TryShowInterstitial();
    }
}

// ---- Post-processing ------------------------------------------------------------------------

void GameManager::SetVolumeProfile(const std::shared_ptr<engine::VolumeProfile>& profile) {
    // Both checks leave the present look untouched. A missing profile is refused because assigning
    // it would leave the volume with no profile at all.
    if (!volume) {
        engine::Log::Warning("GameManager: no post-processing volume to change the look of");
        return;
    }
    if (!profile) {
        engine::Log::Warning("GameManager: the post-processing profile is missing; the look stays");
        return;
    }
    volume->sharedProfile = profile;
}

// Switching off returns to the default profile, not to the one used before. The tattooing switch
// works alike, so the last call wins and the two looks do not stack.
void GameManager::SetVolumeProfileHairing(bool v) { SetVolumeProfile(v ? volumeProfileHairing : volumeProfileDefault); }

void GameManager::SetVolumeProfileTattooing(bool v) {
    SetVolumeProfile(v ? volumeProfileTattooing : volumeProfileDefault);
}

// ---- Other ----------------------------------------------------------------------------------

void GameManager::SpawnTestFurnitureBox(int ind) {
    FurnitureManager* furniture = FurnitureManager::Instance();
    Environment* env = Environment::Instance();
    if (!furniture || !env) {
        engine::Log::Error("GameManager SpawnTestFurnitureBox: no FurnitureManager or Environment");
        return;
    }
    // The index counts from 0 in the furniture list and does not reach the decorations. It may
    // come from outside the code through the registered method, so both ends are checked before
    // the lookup.
    if (ind < 0 || ind >= static_cast<int>(furniture->AllFurnitureData.size())) {
        engine::Log::Error("GameManager SpawnTestFurnitureBox: no furniture item " + std::to_string(ind));
        return;
    }
    env->SpawnSingleCardbox(furniture->AllFurnitureData[static_cast<size_t>(ind)]);
}

} // namespace shopfloor
