#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "designer/DesignerJobManager.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "core/behaviours/labels/WorkProgressor.h"
#include "people/clients/StoreClient.h"
#include "people/services/CashierWorkerService.h"
#include "people/services/CleanerWorkerService.h"
#include "people/services/MakerWorkerService.h"
#include "people/services/StoreServicesManager.h"
#include "people/workers/WorkerBrainProvider.h"
#include "people/workers/WorkerNPC.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/ChangeLabels.h"
#include "store/layout/Checkout.h"
#include "tests/people/clients/ClientStoreFixture.h"
#include "tests/support/GameStaticReset.h"

namespace shopfloor::testing {

// The client store with what hired workers need: a counter with its worker spot, job chairs with a
// worker point, the services manager, the designer manager (the maker's reward), the yes/no dialog
// with real buttons, and worker characters built on the people fixture's characters, given their
// brain by the service's provider and started as the spawner and the services manager do.
class WorkerBrainTest : public ClientStoreTest {
public:
    static constexpr int kReward = 50;

    WorkerBrainTest() {
        testTexts = true;
        payments = true;
    }

    void SetUp() override {
        ClientStoreTest::SetUp();
        capture = std::make_unique<engine::LogCapture>();
        cashierService.ServiceID = "cashier_worker";
        cashierService.brainProvider = &cashierProvider;
        makerService.ServiceID = "maker_worker";
        makerService.brainProvider = &makerProvider;
        cleanerService.ServiceID = "cleaner_worker";
        cleanerService.brainProvider = &cleanerProvider;
    }

    void TearDown() override {
        capture.reset();
        ClientStoreTest::TearDown();
    }

    // A new world for the next row of a table of cases, as between two tests.
    void Restart() {
        TearDown();
        ResetGameStatics();
        SetUp();
    }

    void SetPremium(int value) {
        const int now = saver->GetPremium();
        if (value > now) {
            saver->IncreasePremium(value - now);
        } else if (value < now) {
            saver->DecreasePremium(now - value, true);
        }
    }

    // The store with `before` in the creation batch, and the managers and dialog workers use.
    void BuildWorkerStore(const std::function<void()>& before) {
        BuildClientStore([&] {
            services = world->CreateGameObject("StoreServicesManager")->AddComponent<StoreServicesManager>();
            designer = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
            designer->roundBaseRewardTo = 10;
            designer->randomAutoWorkerDoingClientsRewardRange = {kReward, kReward};
            BuildDialog();
            before();
        });
    }


    // A job chair at (x, z): a move point 1 m in front (z smaller) and the worker point 1 m to its
    // side. Call inside the creation batch.
    WorkingChairFurniture* Chair(const std::string& name, float x, float z) {
        engine::GameObject* go = world->CreateGameObject(name, store->OtherParent.Get());
        go->transform()->SetPosition({x, 0.4f, z});
        auto* chair = go->AddComponent<WorkingChairFurniture>();
        chair->furnitureData = furniture;
        chair->movePoints = {Point(name + "Move", {x, 0.0f, z - 1.0f})};
        chair->sitPoint = Point(name + "Seat", {x, 0.5f, z}, go->transform());
        chair->workerPoint = Point(name + "WorkerPoint", {x + 1.0f, 0.0f, z}, go->transform());
        store->otherFurniture.emplace_back(chair);
        return chair;
    }

    // A store client on a fixture character.
    StoreClient* Client(glm::vec3 pos) {
        engine::GameObject* go = MakeCharacter(pos);
        // Queues of 1 m never settle with the crowd's separation, as the client templates author it.
        AgentOf(go)->avoidance = engine::AvoidanceQuality::None;
        auto* client = go->AddComponent<StoreClient>();
        client->Pivot = go->transform()->Find("Model");
        client->HandProductPos = Point("Hand", pos + glm::vec3(0.3f, 1.2f, 0.3f), go->transform());
        client->MoneyPos = Point("Money", pos + glm::vec3(0.3f, 1.2f, 0.4f), go->transform());
        client->BoughtProductParent = Point("Bag", pos + glm::vec3(0.3f, 0.6f, 0.0f), go->transform());
        client->InfoPos = Point("InfoPos", pos + glm::vec3(0.0f, 2.2f, 0.0f), go->transform());
        return client;
    }

    // A worker of the service at `pos` with a progress bar, its waiting and working spots where
    // given, set up and started working.
    WorkerNPC* Worker(WorkerService& service, glm::vec3 pos, glm::vec3 hiredSpot) {
        engine::GameObject* go = MakeCharacter(pos, "Worker" + service.ServiceID);
        AgentOf(go)->avoidance = engine::AvoidanceQuality::None;
        auto* npc = go->AddComponent<WorkerNPC>();
        engine::GameObject* barGo = world->CreateGameObject("Progress", go->transform());
        auto* bar = barGo->AddComponent<WorkProgressor>();
        bar->image = barGo->AddComponent<engine::ui::Image>();
        npc->_workProgressor = bar;
        npc->SetWorkProgressorActive(false);
        WorkerNPCBaseData data;
        data.WorkerService = &service;
        data.HomePosition = kSpawn;
        data.LookingForJobPosition = Point("Waiting" + service.ServiceID, pos);
        data.HiredPosition = Point("Hired" + service.ServiceID, hiredSpot);
        npc->Setup(data, service.brainProvider->Get(npc, &service));
        npc->StartWork();
        return npc;
    }

    engine::ui::Image* Bar(WorkerNPC* npc) const { return npc->_workProgressor->image.Get(); }
    bool BarShown(WorkerNPC* npc) const { return npc->_workProgressor->gameObject()->activeSelf(); }

    void Press(const engine::Handle<engine::ui::Button>& button) {
        engine::ui::EventSystem::For(*world).InjectTapOn(button->gameObject());
        Frames(1);
    }

    bool Logged(const std::string& fragment) const { return capture->Contains(fragment); }

    WorkerBrainProviderCashier cashierProvider;
    WorkerBrainProviderMaker makerProvider;
    WorkerBrainProviderCleaner cleanerProvider;
    CashierWorkerService cashierService;
    MakerWorkerService makerService;
    CleanerWorkerService cleanerService;

    std::unique_ptr<engine::LogCapture> capture;
    StoreServicesManager* services = nullptr;
    DesignerJobManager* designer = nullptr;
    AcceptOrRejectGenericDialog* dialog = nullptr;

private:
    static engine::GameObject* Widget(engine::GameObject* parent, const std::string& name, glm::vec2 position,
                                      glm::vec2 size) {
        engine::GameObject* go = engine::ui::CreateUIObject(name, parent->transform());
        engine::ui::RectTransform::Of(go)->Place({0.5f, 0.5f}, position, size);
        return go;
    }

    static engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, glm::vec2 position) {
        engine::GameObject* go = Widget(parent, name, position, {300, 100});
        go->AddComponent<engine::ui::Image>();
        auto* button = go->AddComponent<engine::ui::Button>();
        auto* label = Widget(go, "Text", {0, 0}, {300, 100})->AddComponent<engine::ui::Text>();
        label->raycastTarget = false;
        return button;
    }

    void BuildDialog() {
        engine::GameObject* root = engine::ui::CreateCanvas("AcceptOrRejectDialog");
        auto* view = root->AddComponent<engine::ui::AnimatedView>();
        view->showDuration = 0.1f;
        view->hideDuration = 0.1f;
        view->startHidden = true;
        dialog = root->AddComponent<AcceptOrRejectGenericDialog>();
        dialog->messageLabel = Widget(root, "Message", {0, 150}, {800, 100})->AddComponent<engine::ui::Text>();
        dialog->acceptButton = MakeButton(root, "Accept", {-200, -150});
        dialog->rejectButton = MakeButton(root, "Reject", {200, -150});
        ui->AcceptOrRejectDialog = dialog;
    }
};

} // namespace shopfloor::testing
