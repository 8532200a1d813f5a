#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace shopfloor {

// Keeps the offset it had from a transform when told to follow it.
class FollowingObject : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> followedTransform;
    glm::vec3 followDelta{0.0f};

    void Update() override;

    void SetFollowed(engine::Transform* target);
};

} // namespace shopfloor
