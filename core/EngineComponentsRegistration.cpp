// Engine components the game's content places that the engine does not register itself.
#include "engine/audio/AudioSource.h"
#include "engine/content/Registration.h"

namespace shopfloor {

// AudioSource, with its clip, settings and methods, now registers itself in the engine
// (engine/audio/AudioRegistration.cpp).

} // namespace shopfloor
