#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// Faces its target every frame while one is set.
class LookAtEditor : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> lookAt;

    void Update() override;
};

} // namespace shopfloor
