// The audio source's authored settings and the methods a scene can bind to. Its clip is named by
// content path ("audio/ui/ui_click.wav", ".wav" may be left out); volume, pitch, loop and mute go
// through the setters, so authored values are clamped as set by code.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registration.h"
#include "engine/content/Resources.h"

namespace engine {

namespace {

using Clip = std::shared_ptr<const AudioClip>;

// The clip is read once, when the file that names it is checked; every object built from the file
// shares it. Given to the property by hand: the game keeps a CodecOf for this type of its own.
class SourceClipCodec final : public FieldCodec {
public:
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        if (content_detail::IsNull(j)) {
            return std::make_unique<PreparedConstant<Clip>>(nullptr);
        }
        std::string path;
        if (!content_detail::ReadString(j, path, ctx)) {
            return nullptr;
        }
        std::string rel;
        Clip clip;
        if (Resources::Locate(path, {".wav"}, rel)) {
            clip = AudioClip::LoadFile((Resources::ContentRoot() / rel).string(), rel);
        }
        if (!clip) {
            ctx.Error("cannot load the audio clip \"" + path + "\"");
            return nullptr;
        }
        return std::make_unique<PreparedConstant<Clip>>(std::move(clip));
    }

    void Copy(const void* from, void* to, const CloneMap&) const override {
        *static_cast<Clip*>(to) = *static_cast<const Clip*>(from);
    }
};

const SourceClipCodec sourceClip;

const auto audioSource = RegisterComponent<AudioSource>("AudioSource")
                             .Property("clip", &AudioSource::clip, &AudioSource::SetClip, sourceClip)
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
