#pragma once
#include <vector>

#include "engine/content/Template.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace shopfloor {

class WalkingClient;

// Creates characters from the authored templates at the authored spawn points. The looks come
// from a shuffled bag, so a template comes back only once every other allowed one was used.
class ClientSpawner : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // A client's NpcIndex is an index into this list.
    std::vector<engine::Template*> ClientPrefabs;
    std::vector<engine::Handle<engine::Transform>> ClientSpawnPoints;
    std::vector<engine::Handle<engine::Transform>> CitizensSpawnPoints;
    engine::Handle<engine::Transform> CitizensParent;
    engine::Handle<engine::Transform> ClientsParent;
    // Never drawn from the bag; still made by index.
    std::vector<int> ProhibitedClientPrefabsIndices;

    // ---- State ------------------------------------------------------------------------------
    // The templates of the current round not used yet.
    std::vector<engine::Template*> randomizedClients;

    // A new client at a random spawn point under ClientsParent, its look from the bag; null (with
    // a log line) when the content gives nothing to make it from.
    engine::GameObject* SpawnNextClient(int& npcIndex);
    // A client made from the template at npcIndex, at a random spawn point.
    engine::GameObject* SpawnClient(int npcIndex);
    // A random spawn point (they are the leave points too); null when there is none.
    engine::Transform* GetLeaveTransform();
    WalkingClient* SpawnPerson(engine::Transform* pos, int& npcIndex);
    // The by-index form.
    WalkingClient* SpawnPersonAt(engine::Transform* pos, int npcIndex);
    // A passer-by at the first citizen point walking straight to the second, gone on arrival.
    engine::GameObject* SpawnNextCitizen();
    // Refills the bag with every allowed template, shuffled.
    void InitRandomClients();

    // The content gives templates and spawn points to make clients from.
    bool CanSpawnClients() const;
    // The allowed templates, the ones the bag is filled from.
    int AllowedTemplatesCount() const;

    // Fills the first bag; reports content that cannot make any character.
    void Awake() override;

private:
    bool IsProhibited(int index) const;
    engine::Transform* RandomSpawnPoint();
    engine::GameObject* Place(WalkingClient* person, engine::Transform* parent);

    // ClientPrefabs index of each bag entry, kept beside randomizedClients.
    std::vector<int> randomizedIndices_;
};

} // namespace shopfloor
