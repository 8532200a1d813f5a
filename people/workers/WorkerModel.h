#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Animation.h"

namespace shopfloor {

// A worker's body: cross-fades between its idle, walking and interaction clips.
class WorkerModel : public engine::Behaviour {
public:
    static constexpr float FadeSeconds = 0.3f;
    static constexpr float QueuedIdleFadeSeconds = 0.3f;

    engine::Handle<engine::Animation> _animation;
    std::string _idleAnimationClip;
    std::string _walkingAnimationClip;
    std::string _interactionAnimationClip;

    void PlayIdleAnimation();
    void PlayWalkingAnimation();
    // The interaction clip, then idle once it completes.
    void PlayInteractionAnimation();

    // The clip playing now, empty when none.
    std::string CurrentClip() const;

    void Awake() override;
};

} // namespace shopfloor
