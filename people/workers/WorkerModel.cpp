/*
 * Cross-fades a worker's body between clips whose names are stored as fields on the component.
 * Awake searches the children for an animation when none was assigned; with none found, the play
 * methods do nothing and CurrentClip returns an empty string. The registration at the top exposes
 * the fields and play methods by name.
 */
#include "people/workers/WorkerModel.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<WorkerModel>("WorkerModel")
                              .Field("_animation", &WorkerModel::_animation)
                              .Field("_idleAnimationClip", &WorkerModel::_idleAnimationClip)
                              .Field("_walkingAnimationClip", &WorkerModel::_walkingAnimationClip)
                              .Field("_interactionAnimationClip", &WorkerModel::_interactionAnimationClip)
                              .Method("PlayIdleAnimation", &WorkerModel::PlayIdleAnimation)
                              .Method("PlayWalkingAnimation", &WorkerModel::PlayWalkingAnimation)
                              .Method("PlayInteractionAnimation", &WorkerModel::PlayInteractionAnimation);
} // namespace

void WorkerModel::Awake() {
    // An assigned animation wins; the child search is just the fallback, and a failed search warns
    // without disabling the component.
    if (!_animation) {
        _animation = GetComponentInChildren<engine::Animation>(true);
    }
    if (!_animation) {
        engine::Log::Warning("WorkerModel '" + name() + "' has no animation; the worker does not move its body");
    }
}

void WorkerModel::PlayIdleAnimation() {
    if (engine::Animation* a = _animation.Get()) {
        a->CrossFade(_idleAnimationClip, FadeSeconds);
    }
}

void WorkerModel::PlayWalkingAnimation() {
    if (engine::Animation* a = _animation.Get()) {
        a->CrossFade(_walkingAnimationClip, FadeSeconds);
    }
}

void WorkerModel::PlayInteractionAnimation() {
    if (engine::Animation* a = _animation.Get()) {
        a->CrossFade(_interactionAnimationClip, FadeSeconds);
        // CompleteOthers holds the idle fade back until the clips already playing have finished; a
        // plain CrossFade here would start blending the interaction away at once.
        a->CrossFadeQueued(_idleAnimationClip, QueuedIdleFadeSeconds, engine::QueueMode::CompleteOthers);
    }
}

std::string WorkerModel::CurrentClip() const {
    const engine::Animation* a = _animation.Get();
    return a ? a->CurrentClip() : std::string();
}

} // namespace shopfloor
