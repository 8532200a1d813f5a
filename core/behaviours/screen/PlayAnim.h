#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class Animation;
}

namespace shopfloor {

// Cross-fades its animation to a clip by name, for authored events.
class PlayAnim : public engine::Behaviour {
public:
    engine::Handle<engine::Animation> animation;

    void Awake() override;
    void PlayAnimByName(const std::string& clipName);
};

} // namespace shopfloor
