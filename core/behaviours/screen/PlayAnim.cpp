/*
 * Cross-fades an Animation to a clip given by name. Awake looks for one on the same object when
 * none was authored, and PlayAnimByName does nothing if there is still none.
 */
#include "core/behaviours/screen/PlayAnim.h"

#include "engine/content/Registration.h"
#include "engine/render/Animation.h"

namespace shopfloor {

void PlayAnim::Awake() {
    if (!animation) {
        animation.Reset(GetComponent<engine::Animation>());
    }
}

void PlayAnim::PlayAnimByName(const std::string& clipName) {
    if (engine::Animation* a = animation.Get()) {
        a->CrossFade(clipName);
    }
}

namespace {
const auto reg = engine::RegisterComponent<PlayAnim>("PlayAnim")
                     .Field("animation", &PlayAnim::animation)
                     .Method("PlayAnimByName", &PlayAnim::PlayAnimByName);
} // namespace

} // namespace shopfloor
