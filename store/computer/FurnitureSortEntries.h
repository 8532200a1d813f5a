#pragma once
#include "engine/core/GameObject.h"

namespace shopfloor {

// Orders the furniture grid: unlocked pieces first, then by their licence, then by id.
class FurnitureSortEntries : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> entriesContainer;

    // Stable: entries that compare equal keep their order.
    void SortFurnitureEntries();
};

} // namespace shopfloor
