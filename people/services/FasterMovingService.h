#pragma once

#include "people/services/StoreService.h"

namespace shopfloor {

// The player walks faster while the service runs; it only makes sense as a Permanent service.
class FasterMovingService : public StoreService {
public:
    bool CanRun() override;
    void StartService() override;
    void StopService() override;
    void PlayUnlockSequence() override;
    int GetPrice() override;
    bool SupportsServiceType(StoreServiceType type) const override;
};

} // namespace shopfloor
