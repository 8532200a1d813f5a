#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {
class Image;
}

namespace shopfloor {

// The fill over a working worker's head.
class WorkProgressor : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Image> image;

    // v from 0 to 1.
    void SetProgress(float v);
};

} // namespace shopfloor
