#pragma once
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace nimbet {

// The library's own place to run routines, on a persistent object "[NimbetRoutineRunner]" made
// on first use (Nimbet::RoutineRunner). Nothing in the game asks for it yet.
class NimbetRoutineRunner : public engine::Behaviour {
public:
    engine::RoutineHandle Run(engine::Routine routine) { return StartCoroutine(std::move(routine)); }
    void StopAll() { StopAllCoroutines(); }
};

} // namespace nimbet
