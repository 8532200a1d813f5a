/*
 * Makes characters from the authored templates and puts them into the scene. Each spawn picks a
 * point and a template index, the index coming from a shuffled bag or from the caller, then
 * instantiates there, checks for a WalkingClient and hangs the result under an authored parent.
 * The bag is two vectors, templates and their indices, that shrink together with every draw and
 * are dealt anew when empty. Failure comes back as null, so callers must test the result before
 * using the character.
 */
#include "people/clients/ClientSpawner.h"

#include <algorithm>
#include <string>

#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "people/walking/WalkingClient.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<ClientSpawner>("ClientSpawner")
                              .Field("ClientPrefabs", &ClientSpawner::ClientPrefabs)
                              .Field("ClientSpawnPoints", &ClientSpawner::ClientSpawnPoints)
                              .Field("CitizensSpawnPoints", &ClientSpawner::CitizensSpawnPoints)
                              .Field("CitizensParent", &ClientSpawner::CitizensParent)
                              .Field("ClientsParent", &ClientSpawner::ClientsParent)
                              .Field("ProhibitedClientPrefabsIndices", &ClientSpawner::ProhibitedClientPrefabsIndices)
                              .Method("InitRandomClients", &ClientSpawner::InitRandomClients)
                              .Method("SpawnNextCitizen", &ClientSpawner::SpawnNextCitizen);

} // namespace

// The bag is filled before the checks, because an empty bag with at least one non-null template
// can only mean that all of them are prohibited. That is what tells the two error messages apart.
void ClientSpawner::Awake() {
    InitRandomClients();
    const std::string who = "ClientSpawner " + gameObject()->name + ": ";
    if (std::none_of(ClientPrefabs.begin(), ClientPrefabs.end(), [](const engine::Template* t) { return t != nullptr; })) {
        engine::Log::Error(who + "no character templates, no character is spawned");
    } else if (randomizedClients.empty()) {
        engine::Log::Error(who + "every character template is prohibited, no character is spawned");
    }
}

bool ClientSpawner::IsProhibited(int index) const {
    return std::find(ProhibitedClientPrefabsIndices.begin(), ProhibitedClientPrefabsIndices.end(), index) !=
           ProhibitedClientPrefabsIndices.end();
}

// Applies the same test as InitRandomClients, so a count above zero means that a refill gives a
// non-empty bag. With five slots, one of them null and another one prohibited, the count is 3.
int ClientSpawner::AllowedTemplatesCount() const {
    int count = 0;
    for (size_t i = 0; i < ClientPrefabs.size(); ++i) {
        if (ClientPrefabs[i] && !IsProhibited(static_cast<int>(i))) {
            ++count;
        }
    }
    return count;
}

// One live point is enough, since RandomSpawnPoint skips the dead ones. The count looks at the
// authored templates and not at the bag, so a bag that has just run out between two rounds does
// not turn the answer false.
bool ClientSpawner::CanSpawnClients() const {
    const bool anyPoint = std::any_of(ClientSpawnPoints.begin(), ClientSpawnPoints.end(),
                                      [](const engine::Handle<engine::Transform>& p) { return p.Get() != nullptr; });
    return anyPoint && AllowedTemplatesCount() > 0;
}

// Draws indices without replacement until the pool is empty. With four templates and index 1
// prohibited the pool is 0, 2, 3; picks of 2, 0 and 0 give a bag of 3, 0, 2.
void ClientSpawner::InitRandomClients() {
    std::vector<int> pool;
    for (size_t i = 0; i < ClientPrefabs.size(); ++i) {
        if (ClientPrefabs[i] && !IsProhibited(static_cast<int>(i))) {
            pool.push_back(static_cast<int>(i));
        }
    }
    // What is left of an unfinished round is dropped. Both vectors are cleared together, or old
    // templates would be paired with new indices.
    randomizedClients.clear();
    randomizedIndices_.clear();
    while (!pool.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
        randomizedIndices_.push_back(pool[static_cast<size_t>(pick)]);
        randomizedClients.push_back(ClientPrefabs[static_cast<size_t>(pool[static_cast<size_t>(pick)])]);
        pool.erase(pool.begin() + pick);
    }
}

// Dead handles are filtered out before the draw, so every live point has the same chance and the
// draw itself cannot hit a missing one.
engine::Transform* ClientSpawner::RandomSpawnPoint() {
    std::vector<engine::Transform*> points;
    for (const auto& p : ClientSpawnPoints) {
        if (engine::Transform* t = p.Get()) {
            points.push_back(t);
        }
    }
    if (points.empty()) {
        return nullptr;
    }
    return points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))];
}

// Draws again on every call, so a client that asks a second time after a failed way out may be
// given another point.
engine::Transform* ClientSpawner::GetLeaveTransform() { return RandomSpawnPoint(); }

// npcIndex is -1 when nothing could be drawn. Once an index is drawn it stays set even if the
// spawn then fails, so the returned pointer tells success, not the index.
WalkingClient* ClientSpawner::SpawnPerson(engine::Transform* pos, int& npcIndex) {
    npcIndex = -1;
    // The bag and its indices go together; a bag changed from outside is dealt anew.
    if (randomizedClients.empty() || randomizedClients.size() != randomizedIndices_.size()) {
        InitRandomClients();
    }
    if (randomizedClients.empty()) {
        engine::Log::Error("ClientSpawner " + gameObject()->name + ": no character template to draw");
        return nullptr;
    }
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(randomizedClients.size())));
    npcIndex = randomizedIndices_[pick];
    // The entry leaves the bag before the character is made, so a template that fails to spawn is
    // used up for this round. Both erases take the same position, which keeps the pairs aligned.
    randomizedClients.erase(randomizedClients.begin() + static_cast<std::ptrdiff_t>(pick));
    randomizedIndices_.erase(randomizedIndices_.begin() + static_cast<std::ptrdiff_t>(pick));
    return SpawnPersonAt(pos, npcIndex);
}

WalkingClient* ClientSpawner::SpawnPersonAt(engine::Transform* pos, int npcIndex) {
    const std::string who = "ClientSpawner " + gameObject()->name + ": ";
    if (npcIndex < 0 || npcIndex >= static_cast<int>(ClientPrefabs.size()) || !ClientPrefabs[static_cast<size_t>(npcIndex)]) {
        engine::Log::Error(who + "no character template at index " + std::to_string(npcIndex));
        return nullptr;
    }
    if (!pos) {
        engine::Log::Error(who + "no point to spawn a character at");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(ClientPrefabs[static_cast<size_t>(npcIndex)], pos->position(), pos->rotation());
    if (!go) {
        return nullptr;
    }
    // The WalkingClient has to be on the template's own root object; a character without one is
    // destroyed again rather than left standing in the scene.
    auto* walker = go->GetComponent<WalkingClient>();
    if (!walker) {
        engine::Log::Error(who + "the character template " + std::to_string(npcIndex) + " has no WalkingClient");
        engine::Destroy(go);
        return nullptr;
    }
    return walker;
}

// Passes null through, so the callers can hand over a spawn result unchecked. Without a parent the
// character stays where it was instantiated.
engine::GameObject* ClientSpawner::Place(WalkingClient* person, engine::Transform* parent) {
    if (!person) {
        return nullptr;
    }
    if (parent) {
        person->transform()->SetParent(parent, true);
    }
    return person->gameObject();
}

engine::GameObject* ClientSpawner::SpawnNextClient(int& npcIndex) {
    npcIndex = -1;
    // The point is looked up before the bag is touched, so a scene without spawn points does not
    // use up a look.
    engine::Transform* point = RandomSpawnPoint();
    if (!point) {
        engine::Log::Error("ClientSpawner " + gameObject()->name + ": no client spawn point");
        return nullptr;
    }
    return Place(SpawnPerson(point, npcIndex), ClientsParent.Get());
}

engine::GameObject* ClientSpawner::SpawnClient(int npcIndex) {
    engine::Transform* point = RandomSpawnPoint();
    if (!point) {
        engine::Log::Error("ClientSpawner " + gameObject()->name + ": no client spawn point");
        return nullptr;
    }
    return Place(SpawnPersonAt(point, npcIndex), ClientsParent.Get());
}

engine::GameObject* ClientSpawner::SpawnNextCitizen() {
    std::vector<engine::Transform*> points;
    for (const auto& p : CitizensSpawnPoints) {
        // Dead points are kept as null here, unlike in RandomSpawnPoint: the position in the list
        // has a meaning, first the start and then the target.
        points.push_back(p.Get());
    }
    if (points.empty() || !points[0]) {
        engine::Log::Error("ClientSpawner " + gameObject()->name + ": no citizen spawn point");
        return nullptr;
    }
    int npcIndex = -1;
    WalkingClient* person = SpawnPerson(points[0], npcIndex);
    engine::GameObject* go = Place(person, CitizensParent.Get());
    if (!go) {
        return nullptr;
    }
    // With two or more points the remainder is 1, the second point; with a single one it is 0, so
    // the target is the start itself. A dead second point falls back to the start as well.
    engine::Transform* target = points[1 % points.size()];
    person->GoToLinear(target ? target->position() : points[0]->position());
    return go;
}

} // namespace shopfloor
