#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "tutorial/PlayerObjective.h"

namespace shopfloor {
class Cupboard;
class Shelf;
} // namespace shopfloor

namespace shopfloor::tutorial {

// Done once requiredCount products were put on shelves, on any shelves; an arrow points at the
// first shelving unit whose save slot (furnitureId) is requiredCupboardId.
class PlaceProductsOnCupboardShelfObjective : public PlayerObjective {
public:
    bool ShowArrow = true;
    glm::vec3 ArrowPosDiff{0.0f, 0.2f, 0.0f};
    bool ForceUseTargetTransformPosition = false;
    int requiredCupboardId = 0;
    int requiredCount = 4;

    // Run time: products placed since activation.
    int doneCount = 0;

    void SetActive() override;
    void HandleDone() override;
    void OnDestroy() override;

private:
    void OnPlaceProduct(Shelf* shelf);
    void Unsubscribe();
    Cupboard* RequiredCupboard() const;

    engine::Event<Shelf*>::Token token_ = 0;
};

} // namespace shopfloor::tutorial
