#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

namespace nav {
class NavigationService;
struct CarveShape;
} // namespace nav

enum class NavMeshObstacleShape { Box, Cylinder };

// A volume that cuts itself out of every navigation surface while it is enabled (and carving),
// following its object when it moves or turns. The cut shows on the mesh in the frame it
// changes, at the navigation update after the behaviours' Update. Boxes turn about the vertical
// axis only.
class NavMeshObstacle : public Behaviour {
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    glm::vec3 center{0.0f};     // local to the object
    glm::vec3 size{1.0f};       // box, local
    float radius = 0.5f;        // cylinder, local
    float height = 2.0f;        // cylinder, local
    bool carving = true;

    NavMeshObstacle();
    ~NavMeshObstacle() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class nav::NavigationService;
    // The shape this obstacle should cut now, false when it cuts nothing.
    bool CurrentCut(nav::CarveShape& cut) const;
    // True when the object or the fields changed since the last call.
    bool Changed();
    bool registered_ = false; // `cut_` is cut out of the meshes
    // Held apart so that this header needs nothing from the navigation internals.
    std::unique_ptr<nav::CarveShape> cut_;
    // What the cut was last worked out from.
    uint64_t seenVersion_ = 0;
    NavMeshObstacleShape seenShape_ = NavMeshObstacleShape::Box;
    glm::vec3 seenCenter_{0.0f};
    glm::vec3 seenSize_{0.0f};
    float seenRadius_ = -1.0f;
    float seenHeight_ = -1.0f;
    bool seenCarving_ = false;
};

} // namespace engine
