#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "tests/support/GameFolders.h"

namespace shopfloor::testing {

// A world stepped at 50 frames a second, with a content folder of the test's own for the scenes
// and templates it writes.
class BehaviourTest : public ::testing::Test {
public:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        engine::Screen::Reset();
        engine::Random::InitState(7);
        content = folders.Root() / "content";
        std::filesystem::create_directories(content);
        engine::Resources::SetContentRoot(content);
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        engine::Screen::Reset();
    }

    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((content / rel).parent_path());
        std::ofstream(content / rel) << text;
    }
    // Writes scenes/<name>.json with the given root objects and loads it.
    bool LoadScene(const std::string& name, const std::string& roots) {
        Write("scenes/" + name + ".json", R"({ "scene": [ )" + roots + " ] }");
        return engine::SceneManager::LoadScene(name);
    }

    engine::GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return world.CreateGameObject(name, parent);
    }
    // A renderer holding new materials of these names, in order.
    engine::Renderer* MakeRenderer(const std::string& name, const std::vector<std::string>& materials) {
        auto* r = Make(name)->AddComponent<engine::MeshRenderer>();
        std::vector<std::shared_ptr<engine::Material>> list;
        for (const auto& m : materials) {
            list.push_back(std::make_shared<engine::Material>(m));
        }
        r->SetSharedMaterials(list);
        return r;
    }
    static std::vector<std::string> Names(const std::vector<std::shared_ptr<engine::Material>>& list) {
        std::vector<std::string> out;
        for (const auto& m : list) {
            out.push_back(m ? m->name : "<none>");
        }
        return out;
    }

    // Whole frames, so a tween's end lands on a known frame.
    void Seconds(double seconds) { world.StepFrames(static_cast<int>(std::lround(seconds / kStep)), kStep); }

    // Frame by frame for the given frames: each frame (counted from 1) at which value() is within
    // 1e-4 of one of the ends, with the end it reached.
    std::vector<std::pair<int, float>> FramesAtEnds(int frames, const std::function<float()>& value, float a, float b) {
        std::vector<std::pair<int, float>> out;
        for (int f = 1; f <= frames; ++f) {
            world.Step(kStep);
            for (float end : {a, b}) {
                if (std::abs(value() - end) < 1e-4f) {
                    out.emplace_back(f, end);
                }
            }
        }
        return out;
    }

    GameFolders folders{"behaviours"};
    engine::World world;
    std::filesystem::path content;
};

} // namespace shopfloor::testing
