#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class DesignerJobManager;
}

namespace shopfloor::tutorial {

// A designer step done by one event of the designer-job manager: it listens from activation to
// hand-in (or its destruction) and completes on the first raise.
class DesignerEventObjective : public PlayerObjective {
public:
    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

protected:
    // The manager's event this step waits for.
    virtual engine::Event<>& WatchedEvent(DesignerJobManager& manager) const = 0;
    // Sets the done flag and tells the sequencer.
    virtual void OnComplete();

private:
    void Unsubscribe();

    engine::Handle<DesignerJobManager> manager_;
    engine::Event<>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
