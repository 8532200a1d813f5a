#pragma once
#include <vector>

#include "people/services/StoreService.h"

namespace shopfloor {

class CardboxGeneral;

// Puts every box lying in the store into the warehouse lines and trashes it; an Instant chore.
class MoveCardboxesToWarehouse : public StoreService {
public:
    bool CanRun() override;
    void StartService() override;
    void StopService() override;
    void PlayUnlockSequence() override;
    int GetPrice() override;
    bool SupportsServiceType(StoreServiceType type) const override;

    // Product boxes holding something and furniture boxes, none of them in the player's hands.
    static std::vector<CardboxGeneral*> QualifyingBoxes();
};

} // namespace shopfloor
