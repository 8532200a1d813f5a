#pragma once
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {
class Material;
}

namespace shopfloor {

class DesignerColorData;

// Shows a paint on a preview: slot 0 of the renderer on the object's first child becomes a copy of
// its material in the record's colour. The copy is made once and reused.
class SetColor : public engine::Behaviour {
public:
    void Set(const DesignerColorData* colorData);

private:
    std::shared_ptr<engine::Material> copy_;
};

} // namespace shopfloor
