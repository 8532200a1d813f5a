#pragma once
// Audio clips authored by content path ("audio/ui/ui_click.wav", ".wav" may be left out). Include
// this before registering a field or property of clips.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/content/FieldCodec.h"

namespace engine {

template <>
const FieldCodec& CodecOf<std::shared_ptr<const AudioClip>>();

} // namespace engine
