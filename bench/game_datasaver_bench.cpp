// Writing and loading a large store's save through DataSaver: 200 shelving units with 20 product
// lines each, 100 cardboxes, 50 orders and 20 running services.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/save/DataSaver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

using namespace shopfloor;

namespace {

// A data saver in its own world, filled with the large store and bound to folders of this process
// alone. Both benches build one before their timing starts.
struct Store {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("shopfloor-datasaver-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    DataSaver* saver = nullptr;

    Store() {
        engine::Log::SetStderr(false);
        std::filesystem::remove_all(root);
        engine::Platform::SetDataDir(root / "data");
        engine::Platform::SetCloudDir(root / "cloud");
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
        // The network is off while the store is filled, so a bench that wants it has to turn it on
        // after construction.
        engine::Platform::SetNetworkReachable(false);
        world = std::make_unique<engine::World>();
        saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
        saver->LoadData(false);
        saver->SetWorldBuilt(true);
        for (int i = 0; i < 200; ++i) {
            ShelfDatabox shelf(-1, i % 12, i * 0.5f, 0.0f, -i * 0.25f, 0.0f, 90.0f * (i % 4), 0.0f);
            for (int line = 0; line < 20; ++line) {
                // Consecutive numbers modulo 90 give each shelf 20 different first arguments:
                // shelf 85 gets 85 to 89 and then 0 to 14. The second argument runs from 1 to 8.
                shelf.AddProduct((i + line) % 90, 1 + line % 8, line);
            }
            saver->SaveShelf(shelf, false);
        }
        std::vector<CardboxDatabox> boxes;
        for (int i = 0; i < 100; ++i) {
            // i % 2 alternates between two product types, and i * 3.6 spreads the boxes over
            // angles from 0 to 356.4.
            boxes.emplace_back(ProductType(i % 2), i, 12, i * 0.1f, 1.0f, 2.0f, 0.0f, i * 3.6f, 0.0f);
        }
        saver->SaveCardboxes(boxes, false);
        std::vector<CartEntryRecord> orders;
        for (int i = 0; i < 50; ++i) {
            orders.push_back({ProductType::StoreProduct, i, 30.5f + i, 2});
        }
        saver->SaveOrders(orders, false);
        std::vector<ActiveStoreServiceDatabox> services;
        for (int i = 0; i < 20; ++i) {
            services.emplace_back("service_" + std::to_string(i), GameTimeSpan(i, 28800.0f), GameTimeSpan(i + 3, 0.0f));
        }
        saver->SaveActiveStoreServices(services, false);
        // The lists above are handed over one by one, and this one call then saves them together.
        saver->SaveData();
    }
    // The order matters. saver points into the world, so it is cleared first; the world goes while
    // the platform still names this bench's folders, and the folders are removed last.
    ~Store() {
        saver = nullptr;
        world.reset();
        engine::Platform::Reset();
        std::filesystem::remove_all(root);
    }
};

// A save as the game makes it. Arg 0: network (the cloud copy) off or on. Arg 1: 0 times the main
// thread's part alone (the writer thread's syncs finish outside the timing, as they would during
// the following frames); 1 times the whole save until it is on the disk and taken in.
void BM_DataSaverWrite(benchmark::State& state) {
    Store store;
    // Set after the Store is built, because its constructor turns the network off.
    engine::Platform::SetNetworkReachable(state.range(0) != 0);
    const bool whole = state.range(1) != 0;
    for (auto _ : state) {
        store.saver->SaveData();
        if (whole) {
            // Waiting inside the timing makes the figure cover the disk work too.
            engine::Files::FinishWrites();
        } else {
            state.PauseTiming();
            // The wait is still needed here, untimed: without it, writes from earlier iterations
            // could pile up and compete with the next save.
            engine::Files::FinishWrites();
            state.ResumeTiming();
        }
    }
    state.SetLabel(std::string(state.range(0) ? "slot and cloud copy" : "slot only") +
                   (whole ? ", until on the disk" : ", main thread"));
}
// Runs all four pairs: slot alone or with the cloud copy, each timed for the main thread and until
// on the disk.
BENCHMARK(BM_DataSaverWrite)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Arg 0 times the load alone and arg 1 adds reading the four lists, so the difference between the
// two is the cost of the reads.
void BM_DataSaverLoad(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        store.saver->LoadData(false);
        if (state.range(0)) {
            // DoNotOptimize keeps the compiler from dropping lists that nothing else uses.
            benchmark::DoNotOptimize(store.saver->LoadShelves());
            benchmark::DoNotOptimize(store.saver->LoadCardboxes());
            benchmark::DoNotOptimize(store.saver->LoadOrders());
            benchmark::DoNotOptimize(store.saver->LoadActiveStoreServices());
        }
    }
    state.SetLabel(state.range(0) ? "load and read every list" : "load");
}
BENCHMARK(BM_DataSaverLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
