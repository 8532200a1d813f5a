#pragma once

#include "people/services/WorkerService.h"

namespace shopfloor {

// Hires a cashier; the brain provider set on the asset makes the job.
class CashierWorkerService : public WorkerService {};

} // namespace shopfloor
