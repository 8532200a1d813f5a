/*
 * Registers the end-of-day screen as a component; its behaviour is inherited from BaseUIScreen.
 */
#include "core/ui/dialogs/DayEndScreen.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DayEndScreen>("DayEndScreen").Base<BaseUIScreen>();
} // namespace

} // namespace shopfloor
