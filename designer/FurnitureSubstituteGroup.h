#pragma once
#include <vector>

#include "designer/DesignerJobTypes.h"
#include "engine/content/DataAsset.h"

namespace shopfloor {

class FurnitureData;

// The furniture products that may replace an old piece of one designer furniture type.
class FurnitureSubstituteGroup : public engine::DataAsset {
public:
    DesignerJobFurnitureTypes FurnitureType = DesignerJobFurnitureTypes::Misc;
    std::vector<FurnitureData*> Furniture;

    // Links each listed product back to this group.
    void Init();
};

} // namespace shopfloor
