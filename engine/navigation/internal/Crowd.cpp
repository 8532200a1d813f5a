/*
 * Wraps one Detour crowd and keeps a table from its slots to the agents' objects. The constructor
 * readies the four avoidance qualities and takes over the mesh's polygon filter, so the mesh must
 * be built first. Add and Remove keep table, Detour slot and count in step; Update relies on the
 * count to skip an empty crowd.
 */
#include "engine/navigation/internal/Crowd.h"

#include <algorithm>

#include "engine/navigation/internal/TiledNavMesh.h"

namespace engine::nav {

namespace {
// Sampling of the avoidance qualities, from coarse to fine.
struct AvoidanceSampling {
    unsigned char divisions;
    unsigned char rings;
    unsigned char depth;
};
constexpr AvoidanceSampling kSamplings[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
} // namespace

Crowd::Crowd(TiledNavMesh& mesh) : crowd_(dtAllocCrowd()), members_(kCapacity, nullptr) {
    // The largest agent radius allowed is twice the mesh's, but at least 1: a radius of 0.3 gives
    // 1, one of 0.8 gives 1.6.
    crowd_->init(kCapacity, std::max(mesh.settings().agentRadius * 2.0f, 1.0f), mesh.mesh());
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
    for (int i = 0; i < 4; ++i) {
        params.velBias = 0.5f;
        params.adaptiveDivs = kSamplings[i].divisions;
        params.adaptiveRings = kSamplings[i].rings;
        params.adaptiveDepth = kSamplings[i].depth;
        crowd_->setObstacleAvoidanceParams(i, &params);
    }
    crowd_->getEditableFilter(0)->setIncludeFlags(mesh.filter().getIncludeFlags());
}

Crowd::~Crowd() { dtFreeCrowd(crowd_); }

int Crowd::Add(NavMeshAgent* agent, const glm::vec3& position, const dtCrowdAgentParams& params) {
    const int slot = crowd_->addAgent(&position.x, &params);
    if (slot >= 0) {
        members_[static_cast<size_t>(slot)] = agent;
        ++count_;
    }
    return slot;
}

void Crowd::Remove(int slot) {
    // A negative or already free slot is ignored, so the count drops once per agent.
    if (slot < 0 || !members_[static_cast<size_t>(slot)]) {
        return;
    }
    crowd_->removeAgent(slot);
    members_[static_cast<size_t>(slot)] = nullptr;
    --count_;
}

void Crowd::Update(float dt) {
    if (count_ > 0 && dt > 0.0f) {
        crowd_->update(dt, nullptr);
    }
}

} // namespace engine::nav
