#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// A content tool: fits a carving box obstacle to the model's bounds, scaled per axis. Run by hand
// when the model is set up, not during play.
class NavMeshObstacleFitter : public engine::Behaviour {
public:
    float xMultiplier = 1.0f;
    float yMultiplier = 1.0f;
    float zMultiplier = 1.0f;

    void Fit();
};

} // namespace shopfloor
