// Dispatching a tap (press, release, click) through a 500-widget tree: a screen of 50 rows, each a
// row panel holding a label, an icon, a price text and buttons, some rows in nested canvases.
// Goal: at most 20 us per pointer event.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;
using namespace engine::ui;

GameObject* Widget(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = CreateUIObject(name, parent->transform());
    RectTransform::Of(go)->Place({0.5f, 0.5f}, pos, size);
    return go;
}

// 1 canvas + 50 rows x (row, label, icon, price, 3 buttons, 3 button labels) = 501 widgets.
GameObject* BuildScreen(int& clicks) {
    GameObject* canvas = CreateCanvas("Screen");
    for (int row = 0; row < 50; ++row) {
        GameObject* parent = canvas;
        if (row % 10 == 0) {
            parent = CreateCanvas("Nested" + std::to_string(row), 0, canvas->transform());
        }
        GameObject* r = Widget("Row" + std::to_string(row), parent, {0, 500 - 20.0f * row}, {1800, 18});
        r->AddComponent<Image>();
        Widget("Label", r, {-700, 0}, {300, 18})->AddComponent<Text>()->text = "<b>Row</b>";
        Widget("Icon", r, {-500, 0}, {18, 18})->AddComponent<Image>();
        Widget("Price", r, {-300, 0}, {100, 18})->AddComponent<Text>()->text = "<sprite=0> 9.99";
        for (int b = 0; b < 3; ++b) {
            GameObject* button = Widget("Button" + std::to_string(b), r, {200.0f * b, 0}, {150, 18});
            button->AddComponent<Image>();
            button->AddComponent<Button>()->onClick.Add([&clicks] { ++clicks; });
            Text* t = Widget("Text", button, {0, 0}, {150, 18})->AddComponent<Text>();
            t->text = "Buy";
            t->raycastTarget = false;
        }
    }
    return canvas;
}

void BM_TapThrough500Widgets(benchmark::State& state) {
    World world;
    int clicks = 0;
    BuildScreen(clicks);
    EventSystem& es = EventSystem::For(world);
    // The middle button of the second row: nearly the whole tree draws above it, so the hit test
    // visits every widget before it finds the button.
    const glm::vec2 point(960 + 200, 540 + 500 - 20.0f * 1);
    for (auto _ : state) {
        es.InjectTap(point);
        es.ProcessInjected();
    }
    if (clicks != static_cast<int>(state.iterations())) {
        state.SkipWithError("taps did not click");
    }
    // Two pointer events (press and release) per iteration.
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_TapThrough500Widgets);

void BM_RaycastAll500Widgets(benchmark::State& state) {
    World world;
    int clicks = 0;
    BuildScreen(clicks);
    EventSystem& es = EventSystem::For(world);
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        es.RaycastAll({960 + 200, 540}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAll500Widgets);

} // namespace

BENCHMARK_MAIN();
