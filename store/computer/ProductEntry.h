#pragma once
#include <vector>

#include "store/computer/BaseProductEntry.h"

namespace shopfloor {

// An entry of a store product: producer, the furniture kind it stands in, the items per box, and
// the licence it needs while that is not bought.
class ProductEntry : public BaseProductEntry {
public:
    engine::Handle<engine::ui::Text> ProductProducer;
    engine::Handle<engine::ui::Text> Display;
    engine::Handle<engine::ui::Text> BoxAmount;
    engine::Handle<engine::ui::Image> Background;
    // Shown exactly while the product is locked.
    std::vector<engine::Handle<engine::GameObject>> LockedObjects;
    engine::Handle<engine::ui::Text> LockedInfo;

    void ShowLocked(bool locked) override;
    void UpdateCurrentProductData() override;
};

} // namespace shopfloor
