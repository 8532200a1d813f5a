// Engine components the game's content places that the engine does not register itself.
#include "engine/audio/AudioSource.h"
#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto audioSource = engine::RegisterComponent<engine::AudioSource>("AudioSource")
                             .Method("Play", &engine::AudioSource::Play)
                             .Method("Stop", &engine::AudioSource::Stop)
                             .Method("Pause", &engine::AudioSource::Pause)
                             .Method("UnPause", &engine::AudioSource::UnPause);
} // namespace

} // namespace shopfloor
