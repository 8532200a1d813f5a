#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace shopfloor {

// When it starts, leaves exactly one of its objects active, drawn at random.
class RandomActiveGameObject : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::GameObject>> objects;

    void Start() override;
};

} // namespace shopfloor
