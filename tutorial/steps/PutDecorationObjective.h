/*
 * Declares a tutorial step that overrides the activation, completion and destruction hooks to
 * manage one furniture placement subscription.
 */
#pragma once
#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Furniture;
}

namespace shopfloor::tutorial {

// Done when a decoration is put down.
class PutDecorationObjective : public PlayerObjective {
public:
    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnPlace(Furniture* furniture);
    void Unsubscribe();

    // Zero while not subscribed.
    engine::Event<Furniture*>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
