// A designer photo of a store-sized scene: 320 x 180 pixels of a 40 m x 40 m floor with 300 boxes
// of shelves and goods, seen from head height across the store. Goal: at most 100 ms a picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PictureRenderer.h"
#include "engine/render/Renderer.h"

namespace {

// The size goes in as the object's local scale; the collider and the renderer are given no size of
// their own. Paints are passed as shared pointers, so many boxes can use one material.
engine::GameObject* Box(engine::World& world, glm::vec3 at, glm::vec3 size, const std::shared_ptr<engine::Material>& m) {
    engine::GameObject* go = world.CreateGameObject("Box");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(size);
    go->AddComponent<engine::BoxCollider>();
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
    return go;
}

void BM_StorePicture320x180(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::World world;
    // A fixed seed, so repeated runs of one build time the same store.
    std::mt19937 random(7);
    // Centres stay within 19 m of the middle, so the widest box, 2 m across, reaches 20 m at most
    // and ends at the floor's edge.
    std::uniform_real_distribution<float> across(-19.0f, 19.0f);
    std::uniform_real_distribution<float> extent(0.3f, 2.0f);
    std::vector<std::shared_ptr<engine::Material>> paints;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<engine::Material>("Paint " + std::to_string(i));
        m->SetColor(engine::Color{0.1f * i, 0.5f, 1.0f - 0.1f * i, 1.0f});
        paints.push_back(m);
    }
    // Centred at -0.1 with a height of 0.2, so the floor's top lies at y = 0.
    Box(world, {0, -0.1f, 0}, {40, 0.2f, 40}, paints[0]);
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 size(extent(random), extent(random), extent(random));
        // Half the height as the centre stands each box on the floor: one 1.2 m tall sits at y =
        // 0.6. Paints repeat every eight boxes.
        Box(world, {across(random), size.y * 0.5f, across(random)}, size, paints[static_cast<size_t>(i) % paints.size()]);
    }
    engine::GameObject* sun = world.CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
    engine::GameObject* eye = world.CreateGameObject("Camera");
    eye->transform()->SetPosition({-18, 1.7f, -18});
    // The position must be set first, since the direction to the target is worked out from it.
    eye->transform()->LookAt(glm::vec3(0, 0.5f, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    world.Step(0.02f);

    for (auto _ : state) {
        // The picture lives for one iteration, so releasing it is timed along with rendering it.
        auto picture = engine::PictureRenderer::Render(camera, 320, 180);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_StorePicture320x180)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
