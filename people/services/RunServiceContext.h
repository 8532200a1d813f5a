#pragma once

namespace shopfloor {

// What a caller hands to RunService along with the service: nothing from the services list, the
// number of days from the hiring screen.
class RunServiceContext {
public:
    virtual ~RunServiceContext() = default;
};

class EmptyServiceContext : public RunServiceContext {};

class RunWorkerServiceContext : public RunServiceContext {
public:
    RunWorkerServiceContext() = default;
    explicit RunWorkerServiceContext(int days) : DaysDuration(days) {}

    int DaysDuration = 1;
};

} // namespace shopfloor
