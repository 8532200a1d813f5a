#pragma once
#include <vector>

#include "store/computer/BaseProductEntry.h"

namespace shopfloor {

class FurnitureData;

// An entry of a furniture piece or a decoration: the store level it needs while locked and the
// income bonus it gives.
class FurnitureEntry : public BaseProductEntry {
public:
    std::vector<engine::Handle<engine::GameObject>> LockedObjects;
    engine::Handle<engine::ui::Text> LockedInfo;
    engine::Handle<engine::GameObject> IncreaseProfitGroup;
    engine::Handle<engine::ui::Text> IncreaseProfitValue;

    // The current product as furniture; null when it is none.
    shopfloor::FurnitureData* FurnitureData() const;

    ~FurnitureEntry() override;
    void OnDestroy() override;

    void Init(GeneralProduct* product) override;
    void UpdatePrice() override;
    void ShowLocked(bool locked) override;

private:
    void StopListeningToLevel();
    void OnStoreLevelChanged();
    bool subscribed_ = false;
};

} // namespace shopfloor
