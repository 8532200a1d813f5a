/*
 * Picks one object from a list at random on start, by switching the whole list off and then the
 * picked entry on.
 */
#include "core/behaviours/looks/RandomActiveGameObject.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor {

void RandomActiveGameObject::Start() {
    if (objects.empty()) {
        engine::Log::Warning("RandomActiveGameObject on " + name() + ": no objects to pick from");
        return;
    }
    // Switching off comes first, in its own pass, so that an object listed twice is not turned off
    // again after being picked.
    for (const auto& o : objects) {
        if (engine::GameObject* go = o.Get()) {
            go->SetActive(false);
        }
    }
    // Each entry has an equal chance, so a repeated object is likelier.
    const auto& picked = objects[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(objects.size())))];
    if (engine::GameObject* go = picked.Get()) {
        go->SetActive(true);
    }
}

namespace {
const auto reg = engine::RegisterComponent<RandomActiveGameObject>("RandomActiveGameObject")
                     .Field("objects", &RandomActiveGameObject::objects);
} // namespace

} // namespace shopfloor
