#pragma once
#include <vector>

#include "engine/content/DataAsset.h"

namespace shopfloor {

class DesignerColorData;

// The wall colours of one room: those its walls may show before the work and those an order may
// ask for.
class DesignerWallSetting : public engine::DataAsset {
public:
    std::vector<DesignerColorData*> InitialColorsData;
    std::vector<DesignerColorData*> TargetColorsData;
};

} // namespace shopfloor
