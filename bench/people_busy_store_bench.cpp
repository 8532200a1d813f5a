// A busy store frame: the shipped start scene with its store stocked through the save (shelving
// units from the shipped templates, every shelf full), three more counters copied from the
// shipped one, the player behind the shipped counter, and 30 clients made by the scene's client
// spawner on the products road. Once the crowd is walking, whole frames of the world are timed at
// the game's fixed step: clients walking, taking products, queueing at the four counters and
// laying their goods on the belts, bubbles and tweens running. A client who has left is replaced
// outside the timing, so 30 stay in the store for the whole run.
// Served: the copies are taken by cashiers and the player serves the shipped counter, each
// scanning a product every half second and taking the payment once the client holds it out
// (the change and keypad screens are left out: the checkout bench times those); the serving
// calls run outside the timing, what they set off (flights, queues moving up, clients leaving)
// inside it. Unserved: nobody serves, the queues stay full and those who find no place leave.
// Workers: four hired workers from the shipped services join the served store: two cashiers run
// the shipped counter and the first copy (the player stays out of them, the bench serves the other
// two), a cleaner stands at its post and a maker waits at its own; their brains tick in the timing.
// PEOPLE_BENCH_LOG=1 shows the game's log.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "bench/store_furniture_scene.h"
#include "core/save/DataSaver.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenManager.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "people/clients/StoreClient.h"
#include "people/services/StoreServicesManager.h"
#include "people/services/WorkerService.h"
#include "people/workers/WorkerBrainCashier.h"
#include "people/workers/WorkerManager.h"
#include "people/workers/WorkerNPC.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"

using namespace shopfloor;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kClients = 30;
// The shipped counter stands at x -4.5 with its queue 0.9 m to its right; the copies stand beside
// it along the front of the store, clear of the door's lane (x -1.1 to 1.1).
constexpr float kCopiesX[] = {-2.4f, 2.0f, 4.8f};
// Clients come in one at a time, this far apart, as they would on a busy day.
constexpr float kSpawnGap = 0.4f;
// After the last one came in, the crowd walks this long before the timing starts: the first
// have reached the shelves and the queues, the last are on their way.
constexpr double kSettleSeconds = 12.0;
// A cashier's pace: one scan or one payment every half second.
constexpr int kServeFrames = 30;

// The shelving units in rows behind the queues, every shelf stocked.
furniture_bench::Layout StockedShelves() {
    furniture_bench::Layout layout;
    layout.pieces = 15;
    layout.shelfShare = 1;
    layout.wallPieces = 0;
    layout.stocked = true;
    layout.cardboxes = 0;
    layout.piecesFromZ = 1.8f;
    return layout;
}

class BusyStore {
public:
    furniture_bench::ShippedStore scene{StockedShelves(), true};
    ClientManager* manager = nullptr;
    ClientSpawner* spawner = nullptr;
    std::vector<engine::Handle<StoreClient>> clients;
    InteractionSystem* interaction = nullptr;
    std::string error;
    int sales = 0;
    int scans = 0;
    int spawned = 0;
    int spawnFailures = 0;
    std::vector<engine::Handle<WorkerNPC>> workers;

    // At a higher store level a client wants more products: longer rounds of the shelves.
    explicit BusyStore(int storeLevel, bool served, bool hired = false) {
        engine::Log::SetStderr(std::getenv("PEOPLE_BENCH_LOG") != nullptr);
        if (!scene.error.empty()) {
            error = scene.error;
            return;
        }
        engine::Random::InitState(7);
        manager = ClientManager::Instance();
        spawner = manager ? manager->ClientSpawner.Get() : nullptr;
        Store* store = scene.store;
        if (!manager || !spawner || store->checkouts.empty() || !store->checkouts[0]) {
            error = "the start scene has no client manager, spawner or counter";
            return;
        }
        // A designer road taken once, as in a store that has opened before.
        if (scene.saver->GetDoneDesignsCount() == 0) {
            scene.saver->IncreaseDoneDesignsOrdersCount();
        }
        while (scene.saver->GetStoreLevel() < storeLevel) {
            scene.saver->IncreaseStoreLevel();
        }
        Checkout* shipped = store->checkouts[0].Get();
        engine::Transform* parent = shipped->transform()->parent();
        for (float x : kCopiesX) {
            const glm::vec3 at(x, shipped->transform()->position().y, shipped->transform()->position().z);
            engine::GameObject* copy =
                engine::Instantiate(shipped->gameObject(), at, shipped->transform()->rotation(), parent);
            Checkout* counter = copy ? copy->GetComponent<Checkout>() : nullptr;
            if (!counter) {
                error = "the counter could not be copied";
                return;
            }
            store->checkouts.emplace_back(counter);
            // With hired workers the first copy is a cashier's.
            if (served && !(hired && x == kCopiesX[0])) {
                counter->SetIsOccupiedByWorker(true);
            }
        }
        engine::Physics::SyncTransforms();
        store->UpdateNavmesh();
        scene.world->Step(kFrame);
        // The bench makes every client itself: the manager's timer stays out of it.
        manager->SetBlockClientSpawning(true);
        store->SetOpen(true);

        interaction = InteractionSystem::Instance();
        if (!interaction) {
            error = "the start scene has no interaction system";
            return;
        }
        if (hired) {
            if (!Hire()) {
                return;
            }
        } else {
            shipped->OnInteractionAction(interaction);
            scene.world->StepFrames(5, kFrame);
            if (!shipped->PlayerInCheckout()) {
                error = "the player did not get behind the counter";
                return;
            }
        }
        for (int i = 0; i < kClients; ++i) {
            SpawnOne();
            scene.world->StepSeconds(kSpawnGap, kFrame);
        }
        scene.world->StepSeconds(kSettleSeconds, kFrame);
        if (InStore() < kClients / 2) {
            error = "the clients did not get going (" + std::to_string(InStore()) + " in the store)";
        }
    }

    // Two cashiers, a cleaner and a maker of the shipped services, working. A cashier goes for the
    // first counter no other worker runs, so the second is hired once the first has taken its
    // counter. False (with the error) unless each takes one within 30 s.
    bool Hire() {
        for (const char* id : {"cashier_worker", "cashier_worker", "cleaner_worker", "maker_worker"}) {
            WorkerNPC* worker = HireOne(id);
            if (!worker) {
                return false;
            }
            auto* cashier = dynamic_cast<WorkerBrainCashier*>(worker->Brain());
            if (cashier && !scene.world->StepUntil(
                               [&] { return cashier->_state == WorkerBrainCashier::State::WaitingForClient; },
                               static_cast<int>(30.0f / kFrame), kFrame)) {
                error = "a hired cashier did not take a counter";
                return false;
            }
        }
        return true;
    }

    WorkerNPC* HireOne(const char* serviceId) {
        StoreServicesManager* services = StoreServicesManager::Instance();
        WorkerManager* manager = WorkerManager::Instance();
        auto* service = services ? dynamic_cast<WorkerService*>(services->GetByID(serviceId)) : nullptr;
        WorkerNPC* worker = service && manager ? manager->SpawnWorker(service->workerPrefab, service->brainProvider, service)
                                               : nullptr;
        if (!worker) {
            error = std::string("no worker for ") + serviceId;
            return nullptr;
        }
        worker->StartWork();
        workers.emplace_back(worker);
        return worker;
    }

    // A new client from the spawner, sent to the stocked shelves by the manager.
    void SpawnOne() {
        int npcIndex = -1;
        engine::GameObject* go = spawner->SpawnNextClient(npcIndex);
        StoreClient* client = go ? go->GetComponent<StoreClient>() : nullptr;
        if (client && manager->TryStartClientMoveToProducts(go, npcIndex)) {
            clients.emplace_back(client);
            ++spawned;
        } else {
            ++spawnFailures;
        }
    }

    // One step of each counter's server: the next product ready on the belt scanned (the player
    // taps it, a cashier scans it), or with every product scanned the payment taken once the
    // client holds it out.
    void Serve() {
        for (const auto& handle : scene.store->checkouts) {
            Checkout* counter = handle.Get();
            StoreClient* client = counter ? counter->CurrentClient : nullptr;
            // A hired cashier serves its own counter.
            if (!engine::IsLive(client) || counter->WorkerNpc) {
                continue;
            }
            // The player taps a product that has landed (it takes taps then); a cashier's scan
            // takes it as the hired cashier does, whether or not the player could tap it.
            const bool player = counter->PlayerInCheckout();
            ShopProduct* next = nullptr;
            for (const auto& product : counter->CheckoutedProducts) {
                if (product && !product->IsScanned() && (product->CanInteract || !player)) {
                    next = product.Get();
                    break;
                }
            }
            if (next) {
                if (player) {
                    next->OnInteractionAction(interaction);
                } else {
                    next->TryForceScanProduct();
                }
                scans += next->IsScanned() ? 1 : 0;
            } else if (counter->CheckoutedProducts.empty() && counter->toBePaidCount > 0 && client->PaymentReady) {
                counter->AutoProceedWithPayment();
                ++sales;
            }
        }
    }

    // Clients still in the store or on their way out.
    int InStore() {
        clients.erase(std::remove_if(clients.begin(), clients.end(),
                                     [](const engine::Handle<StoreClient>& c) { return !engine::IsLive(c.Get()); }),
                      clients.end());
        return static_cast<int>(clients.size());
    }

    // Clients moving this frame.
    int Walking() {
        int n = 0;
        for (const auto& handle : clients) {
            engine::NavMeshAgent* agent = handle ? handle->NavMeshAgent() : nullptr;
            n += agent && glm::length(agent->velocity()) > 0.2f ? 1 : 0;
        }
        return n;
    }

    // Clients whose road leads there.
    int Heading(ClientDestionation where) {
        int n = 0;
        for (const auto& handle : clients) {
            n += handle && handle->CurrentDestination() == where ? 1 : 0;
        }
        return n;
    }

    int Queued() {
        int n = 0;
        for (const auto& counter : scene.store->checkouts) {
            n += counter ? counter->GetQueueLength() : 0;
        }
        return n;
    }
};

void BM_BusyStoreFrame(benchmark::State& state) {
    const bool served = state.range(1) != 0;
    const bool hired = state.range(2) != 0;
    BusyStore busy(static_cast<int>(state.range(0)), served, hired);
    if (!busy.error.empty()) {
        state.SkipWithError(busy.error.c_str());
        return;
    }
    engine::World& world = *busy.scene.world;
    const int spawnedBefore = busy.spawned;
    const int salesBefore = busy.sales;
    const int scansBefore = busy.scans;
    double walking = 0.0;
    double queued = 0.0;
    double tweens = 0.0;
    double inStore = 0.0;
    double toShelves = 0.0;
    double leaving = 0.0;
    int64_t sampled = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        world.Step(kFrame);
        ++frame;
        if (busy.InStore() < kClients || frame % kServeFrames == 0) {
            state.PauseTiming();
            if (served && frame % kServeFrames == 0) {
                busy.Serve();
            }
            while (busy.InStore() < kClients && busy.spawnFailures < 1000) {
                busy.SpawnOne();
            }
            if (frame % kServeFrames == 0) {
                walking += busy.Walking();
                queued += busy.Queued();
                inStore += busy.InStore();
                toShelves += busy.Heading(ClientDestionation::Shelf);
                leaving += busy.Heading(ClientDestionation::Exit);
                engine::TweenManager* tw = engine::TweenManager::Current();
                tweens += tw ? tw->PlayingCount() : 0;
                ++sampled;
            }
            state.ResumeTiming();
        }
    }
    const double n = std::max<int64_t>(1, sampled);
    state.counters["in_store"] = inStore / n;
    state.counters["walking"] = walking / n;
    state.counters["queued"] = queued / n;
    state.counters["shopping"] = toShelves / n;
    state.counters["leaving"] = leaving / n;
    state.counters["tweens"] = tweens / n;
    state.counters["sales"] = busy.sales - salesBefore;
    state.counters["scans"] = busy.scans - scansBefore;
    state.counters["player_at_counter"] = busy.scene.store->checkouts[0] && busy.scene.store->checkouts[0]->PlayerInCheckout();
    state.counters["replaced"] = busy.spawned - spawnedBefore;
    state.counters["spawn_failures"] = busy.spawnFailures;
    // Sales raise the store level, and with it what a client wants.
    state.counters["wanted_max"] = StoreClient::GetMaxWantedProductsCount();
    state.counters["game_s"] = static_cast<double>(state.iterations()) * kFrame;
    int working = 0;
    for (const auto& worker : busy.workers) {
        working += worker && worker->State == WorkerState::Working ? 1 : 0;
    }
    state.counters["workers"] = working;
    state.counters["checkouts"] = busy.scene.saver->GetCheckouts();
}
// The store level at the start (0: a client wants up to 4 products, 10: up to 10), the counters
// served or not, and four hired workers or none.
BENCHMARK(BM_BusyStoreFrame)
    ->ArgNames({"level", "served", "workers"})
    ->ArgsProduct({{0, 10}, {1, 0}, {0}})
    ->Args({0, 1, 1})
    ->Args({10, 1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(6000);

} // namespace

BENCHMARK_MAIN();
