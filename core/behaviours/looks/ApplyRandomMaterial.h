#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

namespace shopfloor {

// When it starts, gives every listed renderer one material drawn from the options.
class ApplyRandomMaterial : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::Renderer>> renderers;
    std::vector<std::shared_ptr<engine::Material>> materialsOptions;

    void Start() override;
};

} // namespace shopfloor
