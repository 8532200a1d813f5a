/*
 * Registers the routine runner with the engine under its class name, with StopAll callable by
 * name.
 */
#include "services/nimbet/NimbetRoutineRunner.h"

#include "engine/content/Registration.h"

namespace nimbet {

namespace {
const auto reg = engine::RegisterComponent<NimbetRoutineRunner>("NimbetRoutineRunner").Method("StopAll", &NimbetRoutineRunner::StopAll);
} // namespace

} // namespace nimbet
