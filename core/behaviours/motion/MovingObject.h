#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace shopfloor {

// Bobs between where it starts and maxMove away from there, one move per moveTime, for ever.
class MovingObject : public engine::Behaviour {
public:
    glm::vec3 basePos{0.0f};
    glm::vec3 destPos{0.0f};
    float moveTime = 0.4f;
    glm::vec3 maxMove{0.0f, -1.0f, 0.0f};
    bool moveIn = false;

    void Start() override;
    void OnDestroy() override;

private:
    void MoveNext();
};

} // namespace shopfloor
