#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

namespace engine {
class NavMeshAgent;
}

namespace engine::nav {

class TiledNavMesh;

// The agents walking on one surface's mesh, steered together by Detour's crowd.
class Crowd {
public:
    static constexpr int kCapacity = 256;
    // The crowd's corridors hold this many polygons; longer paths are followed in parts.
    static constexpr int kCorridorPolygons = 256;

    explicit Crowd(TiledNavMesh& mesh);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // The agent's slot, or -1 when the crowd is full.
    int Add(NavMeshAgent* agent, const glm::vec3& position, const dtCrowdAgentParams& params);
    void Remove(int slot);
    dtCrowdAgent* Agent(int slot) { return crowd_->getEditableAgent(slot); }
    NavMeshAgent* Member(int slot) const { return members_[static_cast<size_t>(slot)]; }
    const std::vector<NavMeshAgent*>& members() const { return members_; }
    int count() const { return count_; }
    dtCrowd& crowd() { return *crowd_; }
    void Update(float dt);

private:
    dtCrowd* crowd_;
    std::vector<NavMeshAgent*> members_; // by slot, null when free
    int count_ = 0;
};

} // namespace engine::nav
