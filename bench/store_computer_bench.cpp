// Opening the in-store computer, headless: the shipped computer screen with its product grid
// filled from a catalogue of 200 products made in code (entries built once, as at start-up), then
// each iteration opens the screen (its grid refreshes, the cart starts empty, the tab set is
// chosen, the show starts) and hides it at once. Only the opening is timed, in CPU time.
// COMPUTER_BENCH_LOG=1 shows the game's log.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "store/computer/ShopScreen.h"
#include "store/computer/StoreView.h"

using namespace shopfloor;

namespace {

constexpr int kProducts = 200;

class Computer {
public:
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::vector<std::unique_ptr<ProductData>> catalogue;
    ShopScreen* screen = nullptr;
    std::string error;

    Computer() {
        engine::Platform::SetContentDir(SHOPFLOOR_CONTENT_DIR);
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
        engine::Template* screenTemplate = engine::Resources::LoadTemplate("ui/ShopScreen");
        engine::GameObject* go = screenTemplate ? engine::Instantiate(screenTemplate) : nullptr;
        screen = go ? go->GetComponent<ShopScreen>() : nullptr;
        if (!screen) {
            error = "no computer screen in ui/ShopScreen";
            return;
        }
        world->StepFrames(1, 1.0f / 60.0f);
        std::vector<ProductData*> products;
        for (int id = 0; id < kProducts; ++id) {
            auto pd = std::make_unique<ProductData>();
            pd->productId = id;
            pd->productNameLocalizationKey = "PRODUCT_" + std::to_string(id);
            pd->unitPrice = 1.0f + 0.05f * static_cast<float>(id);
            pd->marketPrice = 2.0f * pd->unitPrice;
            pd->boxNumber = 6 + id % 10;
            products.push_back(pd.get());
            catalogue.push_back(std::move(pd));
        }
        screen->InitStoreProducts(products);
        world->StepFrames(1, 1.0f / 60.0f);
        if (screen->ProductStoreView->Entries().size() != static_cast<size_t>(kProducts)) {
            error = "the product grid did not take the catalogue";
        }
    }
    ~Computer() {
        world.reset();
        CatalogueLinks::Clear();
    }
};

void BM_OpenComputerWith200Products(benchmark::State& state) {
    engine::Log::SetStderr(std::getenv("COMPUTER_BENCH_LOG") != nullptr);
    Computer computer;
    if (!computer.error.empty()) {
        state.SkipWithError(computer.error.c_str());
        return;
    }
    for (auto _ : state) {
        computer.screen->Show();
        state.PauseTiming();
        computer.screen->HideInstant();
        computer.world->StepFrames(1, 1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenComputerWith200Products)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
