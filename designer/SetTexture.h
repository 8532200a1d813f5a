#pragma once
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {
class Material;
}

namespace shopfloor {

class DesignerTextureData;

// Shows a floor texture on a preview: slot 0 of the object's own renderer becomes a copy of its
// material with the record's picture as main texture. The copy is made once and reused.
class SetTexture : public engine::Behaviour {
public:
    void Set(DesignerTextureData* textureData);

private:
    std::shared_ptr<engine::Material> copy_;
};

} // namespace shopfloor
