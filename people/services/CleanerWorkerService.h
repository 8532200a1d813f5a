#pragma once

#include "people/services/WorkerService.h"

namespace shopfloor {

// Hires a cleaner.
class CleanerWorkerService : public WorkerService {
public:
    // Authored for the cleaning length; the cleaner's brain keeps its own timing.
    float MinCleaningTime = 10.0f;
    float MaxCleaningTime = 20.0f;
    int SpeedUpCleaningPremiumPrice = 5;
};

} // namespace shopfloor
