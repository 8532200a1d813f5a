/*
 * Gives service tests a computer with a day clock, a services manager, a shop screen holding the
 * services page, and services that count their runs instead of doing work. A test first makes its
 * services with Service, then calls StartGame, which hands the list to the manager and builds the
 * screens, and then opens the page with ShowPage. The ids of started and bought services are
 * gathered from the manager's events in the order they arrive. The remaining helpers read the page
 * or set the premium balance.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTimeManager.h"
#include "core/save/SaveRecords.h"
#include "engine/content/Instantiate.h"
#include "engine/platform/Files.h"
#include "engine/save/RecordFields.h"
#include "engine/save/SaveDatabase.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Text.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/workers/BuyWorkerScreen.h"
#include "store/computer/ShopScreen.h"
#include "store/computer/StoreServiceView.h"
#include "store/computer/StoreServicesView.h"
#include "tests/store/computer/ComputerFixture.h"
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {

// A list service of the test's own that counts its runs.
class ListedService : public StoreService {
public:
    ListedService(std::string id, StoreServiceType type, int price, int level = 0, int order = 0) {
        ServiceID = std::move(id);
        // Built from ServiceID because id was moved from just above and no longer holds a known
        // value. The id "chore" gives NAME_chore.
        NameKey = "NAME_" + ServiceID;
        DescriptionKey = "DESCRIPTION_" + ServiceID;
        ServiceType = type;
        Price = price;
        RequiredStoreLevel = level;
        DisplayOrder = order;
    }
    int starts = 0;
    int stops = 0;
    int unlocks = 0;
    // The service itself refuses no run, so whatever holds one back in a test comes from
    // elsewhere.
    bool CanRun() override { return true; }
    void StartService() override { ++starts; }
    void StopService() override { ++stops; }
    void PlayUnlockSequence() override { ++unlocks; }
    int GetPrice() override { return Price; }
};

// A worker service whose run spawns nobody: the hire's money and record are what is tested.
class CountedHire : public WorkerService {
public:
    // Leaves CanRun and GetPrice as WorkerService has them, unlike ListedService, so the hire
    // keeps the worker rules for both.
    CountedHire(std::string id, int dailyPrice) {
        ServiceID = std::move(id);
        NameKey = "NAME_" + ServiceID;
        DescriptionKey = "DESCRIPTION_" + ServiceID;
        ServiceType = StoreServiceType::TimeBasedService;
        Price = dailyPrice;
    }
    int starts = 0;
    int stops = 0;
    void StartService() override { ++starts; }
    void StopService() override { ++stops; }
};

// The computer's world with the day clock, the services manager and a bare shop screen whose
// services page is the list under test, laid out in a column; the hiring screen is the shipped one.
// The world build fills the page at its step, from the services shown in the list.
class ServicesViewTest : public ComputerTest {
public:
    // Makes a service, keeps it alive in owned and appends it to listed, so the order of calls is
    // the order the manager gets. T must derive from StoreService. The pointer returned stays
    // valid as more are added, since growing owned moves only the unique_ptrs. Call it before
    // StartGame, which passes the list on.
    template <class T, class... A>
    T* Service(A&&... args) {
        owned.push_back(std::make_unique<T>(std::forward<A>(args)...));
        T* s = static_cast<T*>(owned.back().get());
        listed.push_back(s);
        return s;
    }

    // The callback before runs last in the build, when the manager, the page and the hiring screen
    // exist but the page is not yet filled, so a test can still change what the fill will see.
    void StartGame(const std::function<void()>& before = {}) {
        BuildComputer([&] {
            clock = world->CreateGameObject("GameTimeManager")->AddComponent<GameTimeManager>();
            manager = world->CreateGameObject("StoreServicesManager")->AddComponent<StoreServicesManager>();
            manager->Services = listed;
            manager->ServiceDidStarted.Add([this](StoreService* s) { started.push_back(s->ServiceID); });
            OnBuyToken();

            engine::GameObject* shopGo = engine::ui::CreateUIObject("ShopScreen", canvas->transform());
            container = shopGo->AddComponent<engine::ui::AnimatedView>();
            container->startHidden = true;
            // ShowPage and HidePage step ten frames, so a much longer animation would still be
            // running when they return.
            container->showDuration = 0.1f;
            container->hideDuration = 0.1f;
            shop = shopGo->AddComponent<ShopScreen>();
            engine::GameObject* listGo = engine::ui::CreateUIObject("ServicesList", shopGo->transform());
            engine::GameObject* content = engine::ui::CreateUIObject("ServicesListContent", listGo->transform());
            auto* rect = engine::ui::RectTransform::Of(content);
            // Anchors at opposite corners with no extra size stretch the content over the whole
            // list.
            rect->anchorMin = {0.0f, 0.0f};
            rect->anchorMax = {1.0f, 1.0f};
            rect->sizeDelta = {0.0f, 0.0f};
            auto* column = content->AddComponent<engine::ui::VerticalLayoutGroup>();
            column->spacing = 10.0f;
            column->childControlHeight = false;
            servicesView = listGo->AddComponent<StoreServicesView>();
            servicesView->_content = rect;
            servicesView->_serviceViewPrefab = engine::Resources::LoadTemplate("_Prefabs/UI/ServiceEntry.json");
            servicesView->_uiContainer = container;
            shop->servicesView = servicesView;
            ui->ShopScreen = shop;

            hiring = engine::Instantiate(engine::Resources::LoadTemplate("ui/BuyWorkerScreen.json"), canvas->transform())
                         ->GetComponent<BuyWorkerScreen>();
            ui->BuyWorkerScreen = hiring;
            if (before) {
                before();
            }
        });
    }

    // The event belongs to the class, not to one manager. StartGame subscribes once; a second call
    // would record each purchase twice.
    void OnBuyToken() {
        StoreServicesManager::OnServiceBuy.Add([this](StoreService* s) { bought.push_back(s->ServiceID); });
    }

    void ShowPage() {
        container->Show();
        Frames(10);
    }
    void HidePage() {
        container->Hide();
        Frames(10);
    }

    // Null when no view shows the service. Empty handles are skipped before they are read.
    StoreServiceView* ViewOf(const StoreService* service) const {
        for (const auto& v : servicesView->_views) {
            if (v && v->StoreService() == service) {
                return v.Get();
            }
        }
        return nullptr;
    }
    // The services in the order their views stand on the page.
    std::vector<std::string> ListedOrder() const {
        std::vector<std::string> ids;
        // Walks the children of the content rather than the view list, because their order is the
        // one the page is laid out in. Children without a service view are passed over.
        engine::Transform* parent = servicesView->_content->transform();
        for (int i = 0; i < parent->childCount(); ++i) {
            if (auto* v = parent->GetChild(i)->gameObject()->GetComponent<StoreServiceView>()) {
                ids.push_back(v->StoreService()->ServiceID);
            }
        }
        return ids;
    }
    // Tests the text's own flag only, so a text on a hidden page can still count as shown. An
    // empty handle gives false.
    static bool Shown(const engine::Handle<engine::ui::Text>& text) { return text && text->gameObject()->activeSelf(); }
    static std::string TextOf(const engine::Handle<engine::ui::Text>& text) { return text ? text->text : std::string(); }

    // Takes away the whole balance first, so the result does not depend on what was there: with 30
    // held and 50 asked for, 30 - 30 + 50 = 50.
    void SetPremium(int premium) {
        saver->DecreasePremium(saver->GetPremium());
        saver->IncreasePremium(premium);
    }


    // Owns the services; listed holds plain pointers to the same objects.
    std::vector<std::unique_ptr<StoreService>> owned;
    std::vector<StoreService*> listed;
    std::vector<std::string> started;
    std::vector<std::string> bought;
    GameTimeManager* clock = nullptr;
    StoreServicesManager* manager = nullptr;
    engine::ui::AnimatedView* container = nullptr;
    ShopScreen* shop = nullptr;
    StoreServicesView* servicesView = nullptr;
    BuyWorkerScreen* hiring = nullptr;
};

} // namespace shopfloor::testing
