/*
 * Registers the product-box pickup step with its arrow settings and decides, from the state of the
 * store's shelving, whether the step has any reason to wait for a box.
 */
#include "tutorial/steps/PickupProductCardboxObjective.h"

#include "engine/content/Registration.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/Cupboard.h"

namespace shopfloor::tutorial {

namespace {
using Step = PickupProductCardboxObjective;
const auto registration = engine::RegisterComponent<Step>("PickupProductCardboxObjective")
                              .Base<PlayerObjective>()
                              .Field("showArrow", &Step::showArrow)
                              .Field("arrowPosDiff", &Step::arrowPosDiff)
                              .Field("forceUseTargetTransformPosition", &Step::forceUseTargetTransformPosition);
} // namespace

// True when there is no shelving unit at all or at least one holds products.
bool PickupProductCardboxObjective::NothingToWaitFor() {
    const Environment* environment = Environment::Instance();
    Store* store = environment ? environment->Store.Get() : nullptr;
    // Without an environment or a store there are no shelves to stock, so this counts as nothing
    // to wait for.
    if (!store) {
        return true;
    }
    // Tells a store with no live unit from one whose units are all empty: two empty units give
    // false, none gives true.
    bool anyCupboard = false;
    for (const auto& handle : store->Cupboards()) {
        if (Cupboard* cupboard = handle.Get()) {
            anyCupboard = true;
            if (cupboard->HasProducts()) {
                return true;
            }
        }
    }
    return !anyCupboard;
}

} // namespace shopfloor::tutorial
