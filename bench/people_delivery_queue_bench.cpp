// One tick of the delivery queue, headless: the shipped delivery screen on the HUD of a game
// manager, and 50 queued orders of a furniture item, all far from due, so each tick takes a second
// off every order and shows the first one's time and premium price on the screen. Only the tick
// is timed, in CPU time. DELIVERY_BENCH_LOG=1 shows the game's log.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/FurnitureData.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Platform.h"
#include "people/orders/NextDeliveryScreen.h"
#include "people/orders/OrdersManager.h"

using namespace shopfloor;

namespace {

constexpr int kOrders = 50;
// Far enough that no order arrives however many ticks the run takes (a whole second is still
// representable at this size).
constexpr float kFarAway = 1.0e7f;

class DeliveryQueue {
public:
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    FurnitureData item;
    OrdersManager* orders = nullptr;
    NextDeliveryScreen* screen = nullptr;
    std::string error;

    DeliveryQueue() {
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Localization::SetSystemLanguage("en");
        auto* ui = world->CreateGameObject("MainUIManager")->AddComponent<MainUIManager>();
        auto* gm = world->CreateGameObject("GameManager")->AddComponent<GameManager>();
        gm->mainUIManager = ui;
        orders = world->CreateGameObject("OrdersManager")->AddComponent<OrdersManager>();
        engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate("ui/NextDeliveryScreen"));
        screen = go ? go->GetComponent<NextDeliveryScreen>() : nullptr;
        if (!screen) {
            error = "no delivery screen in ui/NextDeliveryScreen";
            return;
        }
        ui->DeliveryScreen = screen;
        item.productId = 1;
        item.boxNumber = 1;
        world->StepFrames(1, 1.0f / 60.0f);
        for (int i = 0; i < kOrders; ++i) {
            CartEntry entry(&item, 1 + i % 4);
            entry.remainingOrderTime = kFarAway + static_cast<float>(i);
            entry.queueSerial = static_cast<uint64_t>(i + 1);
            orders->orders.push_back(entry);
        }
        Tick();
        if (!screen->currentOrder || orders->orders.size() != static_cast<size_t>(kOrders)) {
            error = "the queue did not show its first order";
        }
    }
    ~DeliveryQueue() {
        world.reset();
        CatalogueLinks::Clear();
    }

    void Tick() {
        // The last tick a second and a bit ago: this frame's update ticks.
        orders->lastUpdateChange = static_cast<float>(engine::Time::time) - 1.5f;
        orders->Update();
    }
};

void BM_DeliveryQueueTickWith50Orders(benchmark::State& state) {
    engine::Log::SetStderr(std::getenv("DELIVERY_BENCH_LOG") != nullptr);
    DeliveryQueue queue;
    if (!queue.error.empty()) {
        state.SkipWithError(queue.error.c_str());
        return;
    }
    for (auto _ : state) {
        queue.Tick();
        benchmark::DoNotOptimize(queue.orders->orders.data());
    }
    if (queue.orders->orders.size() != static_cast<size_t>(kOrders)) {
        state.SkipWithError("an order arrived during the run");
    }
    engine::Log::SetStderr(true);
}

} // namespace

BENCHMARK(BM_DeliveryQueueTickWith50Orders)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
