#pragma once

#include "people/services/WorkerService.h"

namespace shopfloor {

// Hires a maker who serves the job chairs.
class MakerWorkerService : public WorkerService {
public:
    // The range of one job's length, in seconds.
    float MinTime = 10.0f;
    float MaxTime = 20.0f;
    int SpeedUpMakingPremiumPrice = 5;
};

} // namespace shopfloor
