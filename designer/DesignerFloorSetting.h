#pragma once
#include <vector>

#include "engine/content/DataAsset.h"

namespace shopfloor {

class DesignerTextureData;

// The floor textures of one room: those its floors may show before the work and those an order
// may ask for.
class DesignerFloorSetting : public engine::DataAsset {
public:
    std::vector<DesignerTextureData*> InitialTextureData;
    std::vector<DesignerTextureData*> TargetTextureData;
};

} // namespace shopfloor
