#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class Renderer;
}

namespace shopfloor {

// Gives a renderer its own copies of its materials when its object starts, so that recolouring
// it touches no other renderer authored with the same materials.
class CopyMaterials : public engine::Behaviour {
public:
    // Authored, else the renderer on the own object.
    engine::Handle<engine::Renderer> renderer;

    void Start() override;
    void Copy();
    // Every slot becomes a copy owned by the renderer; a slot already owned is kept, so copying
    // twice makes no new materials.
    static void Copy(engine::Renderer* renderer);
};

} // namespace shopfloor
