#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// How a path follower would orient itself along the path; the follower only moves, so this is
// kept as authored.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };

// Sends an object along the waypoints' positions in one path tween.
class WaypointsFollower : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> follower;
    std::vector<engine::Handle<engine::Transform>> waypoints;
    float duration = 1.0f;
    engine::PathType pathType = engine::PathType::Linear;
    PathMode pathMode = PathMode::Full3D;
    int resolution = 10;
    engine::Tween tweener;

    void CreateWaypointsFollow();
    void Pause();
    void Resume();
};

} // namespace shopfloor
