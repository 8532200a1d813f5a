#pragma once
#include <vector>

#include "people/services/StoreService.h"

namespace shopfloor {

class CardboxGeneral;

// Trashes every empty box lying in the store; an Instant chore.
class RemoveEmptyCardboxesService : public StoreService {
public:
    bool CanRun() override;
    void StartService() override;
    void StopService() override;
    void PlayUnlockSequence() override;
    int GetPrice() override;
    bool SupportsServiceType(StoreServiceType type) const override;

    static std::vector<CardboxGeneral*> QualifyingBoxes();
};

} // namespace shopfloor
