#include "engine/content/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct ActiveScene : WorldService {
    std::string name;
};

} // namespace

bool SceneManager::LoadScene(std::string_view name) {
    std::string rel;
    std::string text;
    if (name.empty() || name.find("..") != std::string_view::npos ||
        !Resources::ReadFile("scenes/" + std::string(name) + ".json", {}, rel, text)) {
        Log::Error("LoadScene: no scene \"" + std::string(name) + "\"");
        return false;
    }
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Error(rel + ": not valid JSON");
        return false;
    }
    auto file = ContentFile::Prepare(doc, rel, ContentFile::Kind::Scene);
    if (!file) {
        Log::Error("LoadScene: the scene \"" + std::string(name) + "\" has errors; the current scene stays");
        return false;
    }
    World& world = World::Current();
    world.DestroyAllExceptSurvivors();
    world.BeginCreationBatch();
    file->Build(nullptr);
    world.Service<ActiveScene>().name = std::string(name);
    world.EndCreationBatch();
    Log::Info("Loaded scene \"" + std::string(name) + "\" (" + std::to_string(file->ObjectCount()) + " objects)");
    return true;
}

std::string SceneManager::ActiveSceneName() {
    World* world = World::CurrentOrNull();
    const ActiveScene* scene = world ? world->FindService<ActiveScene>() : nullptr;
    return scene ? scene->name : std::string();
}

} // namespace engine
