#pragma once
#include <vector>

#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace engine {
class Renderer;
}

namespace shopfloor {

// When it starts, tints its renderer with a colour drawn from the list, through a property block
// so the shared material stays as it is.
class RandomMaterialColor : public engine::Behaviour {
public:
    engine::Handle<engine::Renderer> renderer;
    std::vector<engine::Color> colors;
    // The shader property of the tint, "_BaseColor".
    static const int Color;

    void Start() override;
};

} // namespace shopfloor
