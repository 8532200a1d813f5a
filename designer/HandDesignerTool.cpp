/*
 * Makes the hand loadable from content, with DesignerTool's registration as its base.
 */
#include "designer/HandDesignerTool.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<HandDesignerTool>("HandDesignerTool").Base<DesignerTool>();
} // namespace

} // namespace shopfloor
