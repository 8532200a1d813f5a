#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// Faces the player's camera every frame while there is a player.
class LookAtPlayerPosition : public engine::Behaviour {
public:
    void Update() override;
};

} // namespace shopfloor
