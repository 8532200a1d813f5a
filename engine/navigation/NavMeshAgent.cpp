#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/internal/Crowd.h"
#include "engine/navigation/internal/NavigationService.h"
#include "engine/navigation/internal/PathAccess.h"
#include "engine/navigation/internal/TiledNavMesh.h"

namespace engine {

namespace {

constexpr int kMaxCorners = nav::Crowd::kCorridorPolygons + 2;

glm::vec3 ToVec(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

// Distance from the agent along corners to the end of its walk. Corners that stop short of the
// end (a corridor followed in parts) are completed by a straight line to the target.
float DistanceAlong(const dtCrowdAgent& ag, const float* corners, const unsigned char* flags, int count) {
    glm::vec3 at = ToVec(ag.npos);
    float distance = 0.0f;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 corner = ToVec(&corners[i * 3]);
        distance += glm::distance(at, corner);
        at = corner;
    }
    if (count == 0 || !(flags[count - 1] & DT_STRAIGHTPATH_END)) {
        distance += glm::distance(at, ToVec(ag.targetPos));
    }
    return distance;
}

// Within this distance of its end an agent steers straight for it: the avoidance sampling treats
// the mesh's edges as walls and crawls towards an end that lies on one, as the nearest walkable
// point of a destination off the mesh does. Nor is it pushed aside by the others, which would
// hold it short of a place beside someone standing (a queue's places are 1 m apart); it still
// does not walk into them.
constexpr float kArrivalRange = 2.0f;
// This near its end (or with no path) an agent stands: the others steer around it and it is
// never shoved out of its place.
constexpr float kStandingRange = 0.1f;

enum class CrowdMode { Walking, Arriving, Standing };

dtCrowdAgentParams CrowdParams(const NavMeshAgent& agent, float maxSpeed, CrowdMode mode) {
    dtCrowdAgentParams params{};
    params.radius = std::max(agent.radius, 0.01f);
    params.height = std::max(agent.height, 0.01f);
    params.maxAcceleration = std::max(agent.acceleration, 0.0f);
    params.maxSpeed = std::max(maxSpeed, 0.0f);
    // The crowd pushes apart any two overlapping agents that see each other within this range,
    // each from its own side: a standing agent looks at no one, so walkers slide off it alone;
    // nor does one without avoidance, which walks through the others.
    const bool seesNoOne = mode == CrowdMode::Standing || agent.avoidance == AvoidanceQuality::None;
    params.collisionQueryRange = seesNoOne ? 0.0f : params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (agent.avoidance != AvoidanceQuality::None && mode == CrowdMode::Walking) {
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    }
    if (agent.avoidance != AvoidanceQuality::None) {
        params.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(agent.avoidance) - 1);
    }
    return params;
}

} // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    nav::NavigationService::Of(*gameObject()->world()).AddAgent(this);
    hasTarget_ = false;
    Place(transform()->position());
}

void NavMeshAgent::OnDisable() {
    Unplace();
    hasTarget_ = false;
    nav::NavigationService::Of(*gameObject()->world()).RemoveAgent(this);
}

void NavMeshAgent::Unplace() {
    if (slot_ >= 0 && surface_ && surface_->crowd_) {
        surface_->crowd_->Remove(slot_);
    }
    slot_ = -1;
    surface_ = nullptr;
    remainingFrame_ = -1;
}

bool NavMeshAgent::Place(const glm::vec3& position, NavMeshSurface* only) {
    transformVersion_ = transform()->WorldVersion();
    seenPosition_ = transform()->position();
    NavMeshSurface* surface = nullptr;
    dtPolyRef ref = 0;
    glm::vec3 nearest;
    if (only) {
        nav::TiledNavMesh* mesh = only->mesh_.get();
        if (only->isActiveAndEnabled() && mesh && mesh->FindNearest(position, mesh->SnapExtents(), ref, nearest)) {
            surface = only;
        }
    } else {
        surface = nav::NavigationService::Of(*gameObject()->world()).SurfaceAt(position, &ref, &nearest);
    }
    if (!surface || !surface->crowd_) {
        return false;
    }
    const dtCrowdAgentParams params = CrowdParams(*this, stopped_ ? 0.0f : speed, CrowdMode::Standing);
    const int slot = surface->crowd_->Add(this, nearest, params);
    if (slot < 0) {
        Log::Warning("Navigation agent '" + name() + "' not placed: its surface holds no more agents");
        return false;
    }
    surface_ = surface;
    slot_ = slot;
    cornersFresh_ = false;
    braking_ = false;
    arriving_ = false;
    standing_ = true;
    remainingFrame_ = -1;
    pushed_[0] = -1.0f;
    PushParameters();
    if (hasTarget_ && !SetDestination(destination_)) {
        hasTarget_ = false;
    }
    return true;
}

void NavMeshAgent::PushParameters() {
    const float effectiveSpeed = stopped_ || braking_ ? 0.0f : speed;
    const CrowdMode mode = standing_ ? CrowdMode::Standing : arriving_ ? CrowdMode::Arriving : CrowdMode::Walking;
    const float values[6] = {radius, height, acceleration, effectiveSpeed, static_cast<float>(avoidance),
                             static_cast<float>(mode)};
    if (std::equal(std::begin(values), std::end(values), std::begin(pushed_))) {
        return;
    }
    std::copy(std::begin(values), std::end(values), std::begin(pushed_));
    const dtCrowdAgentParams params = CrowdParams(*this, effectiveSpeed, mode);
    surface_->crowd_->crowd().updateAgentParameters(slot_, &params);
}

bool NavMeshAgent::EnsurePlaced(const char* operation) {
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string("Navigation agent '") + name() + "': " + operation + " needs an enabled agent");
        return false;
    }
    if (MovedFromOutside()) {
        // Moved from outside: the agent stands where its object now is.
        Unplace();
        hasTarget_ = false;
        Place(transform()->position());
    }
    if (slot_ < 0) {
        Log::Warning(std::string("Navigation agent '") + name() + "' is not on a navigation mesh: " + operation +
                     " ignored");
        return false;
    }
    return true;
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) {
    path.Clear();
    if (!EnsurePlaced("CalculatePath")) {
        return false;
    }
    nav::TiledNavMesh& mesh = *surface_->mesh_;
    const dtCrowdAgent* ag = surface_->crowd_->Agent(slot_);
    dtPolyRef start = ag->corridor.getFirstPoly();
    glm::vec3 from = ToVec(ag->npos);
    if (!mesh.mesh()->isValidPolyRef(start) && !mesh.FindNearest(from, mesh.SnapExtents(), start, from)) {
        return false;
    }
    return mesh.FindPath(start, from, target, path) != NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!CalculatePath(target, scratch_)) {
        return false;
    }
    return ApplyPath(scratch_, target);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (path.status() == NavMeshPathStatus::PathInvalid || path.corners().empty()) {
        return false;
    }
    if (!EnsurePlaced("SetPath")) {
        return false;
    }
    const std::vector<uint64_t>& polygons = nav::PathAccess::Polygons(path);
    const dtNavMesh& mesh = *surface_->mesh_->mesh();
    bool usable = nav::PathAccess::MeshId(path) == surface_->mesh_->id() &&
                  polygons.front() == surface_->crowd_->Agent(slot_)->corridor.getFirstPoly();
    for (size_t i = 0; usable && i < polygons.size(); ++i) {
        usable = mesh.isValidPolyRef(static_cast<dtPolyRef>(polygons[i]));
    }
    if (!usable) {
        return SetDestination(path.corners().back());
    }
    return ApplyPath(path, path.corners().back());
}

bool NavMeshAgent::ApplyPath(const NavMeshPath& path, const glm::vec3& target) {
    dtCrowdAgent* ag = surface_->crowd_->Agent(slot_);
    const std::vector<uint64_t>& polygons = nav::PathAccess::Polygons(path);
    // The corridor holds a bounded number of polygons; the crowd plans the rest near its end.
    const size_t kept = std::min(polygons.size(), static_cast<size_t>(nav::Crowd::kCorridorPolygons));
    std::vector<dtPolyRef> refs(polygons.begin(), polygons.begin() + static_cast<std::ptrdiff_t>(kept));
    const glm::vec3 end = path.corners().back();
    float corridorEnd[3] = {end.x, end.y, end.z};
    if (kept < polygons.size()) {
        surface_->mesh_->query()->closestPointOnPoly(refs.back(), &end.x, corridorEnd, nullptr);
    }
    ag->corridor.setCorridor(corridorEnd, refs.data(), static_cast<int>(kept));
    ag->targetRef = static_cast<dtPolyRef>(polygons.back());
    dtVcopy(ag->targetPos, &end.x);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->partial = path.status() == NavMeshPathStatus::PathPartial;
    hasTarget_ = true;
    destination_ = target;
    cornersFresh_ = false;
    braking_ = false;
    arriving_ = false;
    standing_ = false;
    remainingFrame_ = -1;
    return true;
}

void NavMeshAgent::ResetPath() {
    if (slot_ >= 0) {
        surface_->crowd_->crowd().resetMoveTarget(slot_);
    }
    hasTarget_ = false;
    braking_ = false;
    arriving_ = false;
    standing_ = true;
    remainingFrame_ = -1;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Navigation agent '" + name() + "': Warp needs an enabled agent");
        return false;
    }
    glm::vec3 nearest;
    if (!nav::NavigationService::Of(*gameObject()->world()).SurfaceAt(position, nullptr, &nearest)) {
        Log::Warning("Navigation agent '" + name() + "': no navigation mesh near the warp point");
        return false;
    }
    Unplace();
    hasTarget_ = false;
    transform()->SetPosition(nearest);
    return Place(nearest);
}

bool NavMeshAgent::isOnNavMesh() const {
    return slot_ >= 0 && surface_->crowd_->Agent(slot_)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::hasPath() const {
    if (slot_ < 0 || !hasTarget_) {
        return false;
    }
    const unsigned char state = surface_->crowd_->Agent(slot_)->targetState;
    return state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED;
}

bool NavMeshAgent::pathPending() const {
    if (slot_ < 0 || !hasTarget_) {
        return false;
    }
    const unsigned char state = surface_->crowd_->Agent(slot_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) {
        return NavMeshPathStatus::PathInvalid;
    }
    return surface_->crowd_->Agent(slot_)->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

glm::vec3 NavMeshAgent::velocity() const {
    return slot_ >= 0 ? ToVec(surface_->crowd_->Agent(slot_)->vel) : glm::vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) {
        return 0.0f;
    }
    if (remainingFrame_ == Time::frameCount) {
        return remaining_;
    }
    dtCrowdAgent* ag = surface_->crowd_->Agent(slot_);
    if (cornersFresh_ && ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        remaining_ = DistanceAlong(*ag, ag->cornerVerts, ag->cornerFlags, ag->ncorners);
    } else {
        // The crowd's few corners stop short of the end, or lag behind a path just set.
        float corners[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        nav::TiledNavMesh& mesh = *surface_->mesh_;
        const int count = ag->corridor.findCorners(corners, flags, polys, kMaxCorners, mesh.query(), &mesh.filter());
        remaining_ = DistanceAlong(*ag, corners, flags, count);
    }
    remainingFrame_ = Time::frameCount;
    return remaining_;
}

void NavMeshAgent::PrepareStep(bool retryPlacing) {
    const uint64_t version = transform()->WorldVersion();
    if (slot_ < 0) {
        if (retryPlacing || version != transformVersion_) {
            Place(transform()->position());
        }
        return;
    }
    if (MovedFromOutside()) {
        Unplace();
        hasTarget_ = false;
        Place(transform()->position());
        if (slot_ < 0) {
            return;
        }
    }
    braking_ = false;
    arriving_ = false;
    standing_ = !hasPath();
    if (hasTarget_ && cornersFresh_) {
        const dtCrowdAgent* ag = surface_->crowd_->Agent(slot_);
        // The crowd drops a corner within a centimetre, so one standing on its end has none left.
        const bool atEnd = ag->ncorners == 0 && !pathPending();
        if (atEnd || (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))) {
            const float left = DistanceAlong(*ag, ag->cornerVerts, ag->cornerFlags, ag->ncorners);
            braking_ = left <= stoppingDistance;
            arriving_ = left <= kArrivalRange;
            standing_ = standing_ || braking_ || left <= kStandingRange;
        }
    }
    PushParameters();
}

void NavMeshAgent::FollowCrowd(float dt) {
    if (slot_ < 0) {
        return;
    }
    cornersFresh_ = true;
    remainingFrame_ = -1;
    const dtCrowdAgent* ag = surface_->crowd_->Agent(slot_);
    const glm::vec3 vel = ToVec(ag->vel);
    // An idle agent leaves its object alone, so that an object put down beside the mesh stays put.
    if (!hasTarget_ && glm::dot(vel, vel) < 1e-6f) {
        return;
    }
    Transform* t = transform();
    t->SetPosition(ToVec(ag->npos));
    const float flatSpeed = std::sqrt(vel.x * vel.x + vel.z * vel.z);
    if (flatSpeed > 0.05f && dt > 0.0f) {
        const glm::vec3 forward = t->forward();
        const float current = std::atan2(forward.x, forward.z);
        const float wanted = std::atan2(vel.x, vel.z);
        float turn = std::remainder(wanted - current, 2.0f * glm::pi<float>());
        const float most = glm::radians(angularSpeed) * dt;
        turn = std::clamp(turn, -most, most);
        t->SetRotation(glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    transformVersion_ = t->WorldVersion();
    seenPosition_ = t->position();
}

bool NavMeshAgent::MovedFromOutside() {
    const uint64_t version = transform()->WorldVersion();
    if (version == transformVersion_) {
        return false;
    }
    // A turn alone (a character looking about) keeps the agent where it stands and on its path.
    if (transform()->position() == seenPosition_) {
        transformVersion_ = version;
        return false;
    }
    return true;
}

} // namespace engine
