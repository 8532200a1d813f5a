#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
}

namespace shopfloor::tutorial {

// A designer step that follows one task of the current job. It waits for a job to start, follows
// the task's status until it is done, and when the player leaves the house with the task open it
// waits for the next job. Each listener is removed before it is added, so a later job never
// doubles one.
class DesignerTaskObjective : public PlayerObjective {
public:
    void SetActive() override;
    void OnDestroy() override;
    // Outside a house job the "start a new order" text; inside, the task with its progress.
    std::string GetDesctiption() override;

    void OnDesigningOrderActive();
    void InstanceOnDesigningOrderStarted();
    void InstanceOnExitDesignerOrder();
    void OnComplete();

protected:
    // What the kind asks of the manager.
    virtual bool IsTaskDone(const DesignerJobManager& manager) const = 0;
    virtual std::string TaskText(const DesignerJobManager& manager) const = 0;
    // Adds (or removes) the kind's status handler on its status event.
    virtual void AddStatusHandler(DesignerJobManager& manager) = 0;
    virtual void RemoveStatusHandler(DesignerJobManager& manager) = 0;
    // The task is open and followed now; the kind may add listeners of its own.
    virtual void OnFollowingTask(DesignerJobManager& manager) { (void)manager; }
    // The kind's own listeners end (completion or destruction).
    virtual void RemoveOwnHandlers(DesignerJobManager& manager) { (void)manager; }

    // The status handler's work: refresh the panel, complete when done.
    void TaskStatusChanged();
    DesignerJobManager* Manager() const { return manager_.Get(); }

    // " ({0}/{1})".
    static std::string Progress(int done, int total);

private:
    void LeaveOrderStarted();
    void LeaveExitCompleted();
    void LeaveAll();

    engine::Handle<DesignerJobManager> manager_;
    engine::Event<>::Token startedToken_ = 0;
    engine::Event<>::Token exitToken_ = 0;
};

} // namespace shopfloor::tutorial
