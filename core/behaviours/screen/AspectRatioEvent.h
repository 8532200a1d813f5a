#pragma once
#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/GameObject.h"

namespace engine {
class Camera;
}

namespace shopfloor {

// One aspect range, Min included and Max left out, and what to do for screens in it.
struct AspectRatioData {
    float Min = 0.0f;
    float Max = 0.0f;
    engine::CallbackList Action;
};

// Runs the authored action for the camera's aspect: the first range that holds it wins.
class AspectRatioEvent : public engine::Behaviour {
public:
    std::vector<AspectRatioData> aspectRatioData;

    void InvokeProperAspectRatioData(const engine::Camera* camera);
};

} // namespace shopfloor
