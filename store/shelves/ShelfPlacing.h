#pragma once
#include <vector>

#include "core/catalogue/ProductData.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// One authored layout of a shelf: the spots products take, in placing order, for one placing type.
class ShelfPlacing : public engine::Behaviour {
public:
    shopfloor::ShelfPlacingType PlacingType = shopfloor::ShelfPlacingType::Rows5xColumns4xHeight1;
    std::vector<engine::Handle<engine::Transform>> spots;
};

} // namespace shopfloor
