/*
 * Builds a path from the waypoints' current world positions and sends the follower along it in one
 * tween. CreateWaypointsFollow has to be called before anything moves; Pause and Resume then act
 * on the tween it stored.
 */
#include "core/behaviours/motion/WaypointsFollower.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

void WaypointsFollower::CreateWaypointsFollow() {
    engine::Transform* moved = follower.Get();
    std::vector<glm::vec3> path;
    for (const auto& w : waypoints) {
        if (engine::Transform* t = w.Get()) {
            // The position is copied now, so a waypoint moved later does not bend a path already
            // under way. Handles without an object are skipped, and the path joins the points that
            // remain.
            path.push_back(t->position());
        }
    }
    // Without a follower or a single live waypoint nothing moves, and front() below needs a path
    // that is not empty.
    if (!moved || path.empty()) {
        return;
    }
    // Put on the first point so that the tween starts there and not from wherever the follower
    // stood.
    moved->SetPosition(path.front());
    // The path is moved into the tween, so its first point had to be read before this line.
    tweener = engine::Tween::Path(moved, std::move(path), duration, pathType, resolution)
                  .OnWaypointChange([](int) { engine::Log::Info("OnWaypointChange"); });
}

void WaypointsFollower::Pause() { tweener.Pause(); }

void WaypointsFollower::Resume() { tweener.Play(); }

namespace {
const bool modes = engine::RegisterEnum<PathMode>("PathMode", {{"Ignore", PathMode::Ignore},
                                                               {"Full3D", PathMode::Full3D},
                                                               {"TopDown2D", PathMode::TopDown2D},
                                                               {"Sidescroller2D", PathMode::Sidescroller2D}});
const auto reg = engine::RegisterComponent<WaypointsFollower>("WaypointsFollower")
                     .Field("follower", &WaypointsFollower::follower)
                     .Field("waypoints", &WaypointsFollower::waypoints)
                     .Field("duration", &WaypointsFollower::duration)
                     .Field("pathType", &WaypointsFollower::pathType)
                     .Field("pathMode", &WaypointsFollower::pathMode)
                     .Field("resolution", &WaypointsFollower::resolution)
                     .Method("CreateWaypointsFollow", &WaypointsFollower::CreateWaypointsFollow)
                     .Method("Pause", &WaypointsFollower::Pause)
                     .Method("Resume", &WaypointsFollower::Resume);
} // namespace

} // namespace shopfloor
