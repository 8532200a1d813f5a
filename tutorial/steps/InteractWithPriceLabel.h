#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor::tutorial {

// Done when the player opens any shelf price label; an arrow points at the first label.
class InteractWithPriceLabel : public PlayerObjective {
public:
    bool ShowArrow = true;
    glm::vec3 ArrowPosDiff{0.0f, 0.2f, 0.0f};
    bool ForceUseTargetTransformPosition = false;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void InteractionDone();
    void Unsubscribe();

    engine::Event<>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
