#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {
class Image;
}

namespace shopfloor {

// A bar drawn as the fill of one image.
class ProgressBar : public engine::Behaviour {
public:
    // Its fill amount (0 to 1) is the bar.
    engine::Handle<engine::ui::Image> ImageFill;

    void UpdateValue(float value);
};

} // namespace shopfloor
