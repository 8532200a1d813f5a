/*
 * Lets content fields hold audio clips: Prepare turns a JSON path into a loaded clip, and Copy
 * hands that clip on by sharing its pointer.
 */
#include "engine/audio/AudioClipField.h"

#include "engine/content/Resources.h"

namespace engine {

namespace {

using Clip = std::shared_ptr<const AudioClip>;

// The clip is read once, when the file that names it is checked; every object built from the
// file shares it.
class AudioClipCodec final : public FieldCodec {
public:
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override {
        // A JSON null is a valid "no clip" and gives a prepared value holding null; returning
        // nullptr itself means failure.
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
        // Covers both a path that was not located and a file that could not be read.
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

} // namespace

template <>
const FieldCodec& CodecOf<Clip>() {
    // One codec serves every clip field; it holds no state.
    static const AudioClipCodec codec;
    return codec;
}

} // namespace engine
