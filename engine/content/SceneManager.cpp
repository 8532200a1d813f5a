/*
 * Reads and prepares the whole scene document before touching the world, so a failure in either
 * step leaves the current objects as they are. Only then does it clear the world, build the new
 * objects in one batch and store the scene's name in a service of that world, where
 * ActiveSceneName reads it back.
 */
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
    Json doc;
    if (!Resources::ReadJson("scenes/" + std::string(name) + ".json", rel, doc)) {
        Log::Error("LoadScene: the scene \"" + std::string(name) + "\" cannot be read");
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
    // Ends the batch only after the name is stored, so ActiveSceneName already answers with the
    // new scene by then.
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
