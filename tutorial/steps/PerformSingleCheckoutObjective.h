/*
 * Declares a tutorial step that keeps its event token together with a handle to the manager that
 * issued it, so that the subscription can be undone there.
 */
#pragma once
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class GameManager;
}

namespace shopfloor::tutorial {

// Done when one checkout is completed.
class PerformSingleCheckoutObjective : public PlayerObjective {
public:
    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void ChceckoutDone();
    void Unsubscribe();

    engine::Handle<GameManager> game_;
    engine::Event<>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
