#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

namespace shopfloor {

// Keeps a renderer's own materials while a placing material is shown in every slot.
class MaterialSaver : public engine::Behaviour {
public:
    engine::Handle<engine::Renderer> rend;
    std::vector<std::shared_ptr<engine::Material>> storedMaterial;

    // Remembers the renderer and its materials in order, leaving out the focus outline's own.
    void Init(engine::Renderer* renderer);
    void SetNewMaterial(const std::shared_ptr<engine::Material>& material);
    void RestoreOriginal();
};

} // namespace shopfloor
