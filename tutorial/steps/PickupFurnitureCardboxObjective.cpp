/*
 * Registers the furniture-box pickup step with the engine under a fixed component name, with its
 * arrow settings as fields, and fills in the Gathered hook, which only logs how many entries the
 * inherited cardboxes container holds.
 */
#include "tutorial/steps/PickupFurnitureCardboxObjective.h"

#include <string>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor::tutorial {

namespace {
using Step = PickupFurnitureCardboxObjective;
const auto registration = engine::RegisterComponent<Step>("PickupFurnitureCardboxObjective")
                              .Base<PlayerObjective>()
                              .Field("showArrow", &Step::showArrow)
                              .Field("arrowPosDiff", &Step::arrowPosDiff)
                              .Field("forceUseTargetTransformPosition", &Step::forceUseTargetTransformPosition);
} // namespace

void PickupFurnitureCardboxObjective::Gathered() {
    engine::Log::Info("cardboxes: " + std::to_string(cardboxes.size()));
}

} // namespace shopfloor::tutorial
