#pragma once
// Lets components author audio clips by content path ("audio/ui/ui_click.wav"). Include this
// before registering a field of clips.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/content/FieldCodec.h"

namespace engine {

template <>
const FieldCodec& CodecOf<std::shared_ptr<const AudioClip>>();

} // namespace engine
