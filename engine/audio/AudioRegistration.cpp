// The audio source's authored settings and the methods a scene can bind to. Its clip is named by
// content path ("audio/ui/ui_click.wav", ".wav" may be left out); volume, pitch, loop and mute go
// through the setters, so authored values are clamped as set by code.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipField.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registration.h"

namespace engine {

namespace {

const auto audioSource = RegisterComponent<AudioSource>("AudioSource")
                             .Property("clip", &AudioSource::clip, &AudioSource::SetClip)
                             .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
                             .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
                             .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
                             .Property("mute", &AudioSource::mute, &AudioSource::SetMute)
                             .Method("Play", &AudioSource::Play)
                             .Method("Stop", &AudioSource::Stop)
                             .Method("Pause", &AudioSource::Pause)
                             .Method("UnPause", &AudioSource::UnPause);

} // namespace

} // namespace engine
