// Instantiating a 20-object template (a transform and one or two components with a few fields
// each, references between them). Goal: at most 50 us per instantiate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// Plain values with nothing to resolve: a number, a vector and an integer. It has no Update of its
// own, so a frame over the copies does no work here.
class BenchSpinner : public engine::Behaviour {
public:
    float speed = 0.0f;
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    int index = 0;
};

// The handles are the costlier fields: the template names their targets by id, and they are typed,
// one to an object and one to a component.
class BenchLink : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> target;
    engine::Handle<BenchSpinner> spinner;
    std::string label;
    bool on = false;
};

// Runs during static initialisation, before main. The registered type and field names must match
// the "type" values and keys written by TemplateJson.
const auto regSpinner = engine::RegisterComponent<BenchSpinner>("BenchSpinner")
                            .Field("speed", &BenchSpinner::speed)
                            .Field("axis", &BenchSpinner::axis)
                            .Field("index", &BenchSpinner::index);
const auto regLink = engine::RegisterComponent<BenchLink>("BenchLink")
                         .Field("target", &BenchLink::target)
                         .Field("spinner", &BenchLink::spinner)
                         .Field("label", &BenchLink::label)
                         .Field("on", &BenchLink::on);

// Builds the root and 19 children, 20 objects in all. Child i has the object id "o" + i and its
// spinner "s" + i, which the links refer to with a leading '#'.
std::string TemplateJson() {
    std::string children;
    for (int i = 1; i < 20; ++i) {
        std::string components = R"({"type": "BenchSpinner", "id": "s)" + std::to_string(i) + R"(", "speed": 1.5, "axis": [0, 1, 0], "index": )" +
                                 std::to_string(i) + "}";
        // Even children also get a link to the child before them: child 4 points at #o3 and #s3.
        // That makes 9 links beside the root's, for 29 components in all.
        if (i % 2 == 0) {
            components += R"(, {"type": "BenchLink", "target": "#o)" + std::to_string(i - 1) + R"(", "spinner": "#s)" +
                          std::to_string(i - 1) + R"(", "label": "link", "on": true})";
        }
        children += std::string(i > 1 ? "," : "") + R"({"name": "Part )" + std::to_string(i) + R"(", "id": "o)" +
                    std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                    R"(, 0, 0], "rotation": [0, 45, 0], "components": [)" + components + "]}";
    }
    // The root's link points forward to the last child, so #o19 has to follow the loop's bound.
    return R"({"template": {"name": "Fixture", "components": [{"type": "BenchLink", "target": "#o19", "label": "root"}], "children": [)" +
           children + "]}}";
}

void BM_InstantiateTemplate(benchmark::State& state) {
    // The process id keeps benches running at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("shopfloor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(root / "templates/Fixture.json") << TemplateJson();
    engine::Resources::SetContentRoot(root);
    engine::World world;
    engine::Template* fixture = engine::Resources::Load<engine::Template>("templates/Fixture.json");
    if (!fixture) {
        state.SkipWithError("the fixture template did not load");
        return;
    }
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Instantiate(fixture, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0)));
        // Clearing after every 64 copies, 1,280 objects, keeps the world from growing with the
        // iteration count, which would make the time depend on how long the bench runs.
        if (++made == 64) {
            // A frame runs the copies' Start calls, as in play, before they are cleared away.
            state.PauseTiming();
            world.Step(1.0f / 60.0f);
            world.DestroyAllExceptSurvivors();
            made = 0;
            state.ResumeTiming();
        }
    }
    // Matches the root plus 19 children of TemplateJson; it is not counted from the template.
    state.counters["objects"] = 20;
    engine::Resources::UnloadAll();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
