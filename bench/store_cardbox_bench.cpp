// A delivery's product box in the shipped start scene: the environment spawns a full box of a
// starter product (12 to a box) at the cardbox spawner, as a delivery or a restored save does, and
// each of its products comes from the product manager. For the breakdown, one product alone and an
// empty box alone. What one spawn made is destroyed outside the timing before the next.
#include <benchmark/benchmark.h>

#include "bench/store_furniture_scene.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "store/boxes/Cardbox.h"
#include "store/products/ShopProduct.h"

using namespace shopfloor;
using furniture_bench::Layout;
using furniture_bench::ShippedStore;

namespace {

// Cereal: 12 to a box in the shipped catalogue.
constexpr int kProductId = 1;
constexpr int kBoxNumber = 12;

struct BoxScene {
    ShippedStore scene{Layout{0, 3, 0, false, 0}, false};
    ProductData* product = nullptr;

    BoxScene() {
        if (!scene.error.empty()) {
            return;
        }
        ProductManager* manager = ProductManager::Instance();
        product = manager ? manager->GetProductData(kProductId) : nullptr;
        if (!product || !product->cardboxPrefab || !Environment::Instance()) {
            scene.error = "the starter catalogue, its box template or the environment is missing";
        } else if (product->boxNumber != kBoxNumber) {
            scene.error = "the product no longer packs 12 to a box";
        }
    }

    // The frame that follows a spawn: what it made is gone again and the physics is up to date.
    void Clear(engine::GameObject* made) {
        if (made) {
            engine::Destroy(made);
        }
        scene.world->Step(1.0f / 60.0f);
    }
};

// Environment::SpawnSingleCardbox: the box from its template at a random point of the spawner,
// its Init spawning and stowing the 12 products.
void BM_SpawnFullProductBox(benchmark::State& state) {
    BoxScene s;
    if (!s.scene.error.empty()) {
        state.SkipWithError(s.scene.error.c_str());
        return;
    }
    Environment* environment = Environment::Instance();
    int held = 0;
    for (auto _ : state) {
        CardboxGeneral* box = environment->SpawnSingleCardbox(s.product);
        state.PauseTiming();
        held = box ? box->GetProductsNumber() : -1;
        s.Clear(box ? box->gameObject() : nullptr);
        state.ResumeTiming();
        if (held != kBoxNumber) {
            state.SkipWithError("the box did not hold 12 products");
            break;
        }
    }
    state.counters["products"] = held;
}
BENCHMARK(BM_SpawnFullProductBox)->Unit(benchmark::kMicrosecond);

// The same box spawned empty: the box's own share.
void BM_SpawnEmptyProductBox(benchmark::State& state) {
    BoxScene s;
    if (!s.scene.error.empty()) {
        state.SkipWithError(s.scene.error.c_str());
        return;
    }
    Environment* environment = Environment::Instance();
    for (auto _ : state) {
        CardboxGeneral* box = environment->SpawnCardbox(s.product->cardboxPrefab, s.product, 0);
        state.PauseTiming();
        s.Clear(box ? box->gameObject() : nullptr);
        state.ResumeTiming();
        if (!box) {
            state.SkipWithError("no box");
            break;
        }
    }
}
BENCHMARK(BM_SpawnEmptyProductBox)->Unit(benchmark::kMicrosecond);

// One product from the product manager: a twelfth of the products' share.
void BM_SpawnOneProduct(benchmark::State& state) {
    BoxScene s;
    if (!s.scene.error.empty()) {
        state.SkipWithError(s.scene.error.c_str());
        return;
    }
    ProductManager* manager = ProductManager::Instance();
    for (auto _ : state) {
        ShopProduct* product = manager->SpawnProduct(s.product);
        state.PauseTiming();
        s.Clear(product ? product->gameObject() : nullptr);
        state.ResumeTiming();
        if (!product) {
            state.SkipWithError("no product");
            break;
        }
    }
}
BENCHMARK(BM_SpawnOneProduct)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
