/*
 * Registers a component whose one method does nothing, so that content naming the component or
 * calling the method by name still resolves.
 */
#include "core/behaviours/labels/RtlChangePreserveNumbers.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void RtlChangePreserveNumbers::SetPreserveNumbersInChildren(bool /*value*/) {}

namespace {
const auto reg = engine::RegisterComponent<RtlChangePreserveNumbers>("RtlChangePreserveNumbers")
                     .Method("SetPreserveNumbersInChildren", &RtlChangePreserveNumbers::SetPreserveNumbersInChildren);
} // namespace

} // namespace shopfloor
