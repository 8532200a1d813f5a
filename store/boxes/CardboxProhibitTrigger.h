#pragma once

#include "engine/core/Component.h"

namespace engine {
class Collider;
} // namespace engine

namespace shopfloor {

// A trigger volume boxes must not stay in: a stray box (not the one in the hands) is stopped and
// put back at the spawner's safe area.
class CardboxProhibitTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace shopfloor
