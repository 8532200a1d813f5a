#pragma once
#include <functional>

#include "core/ui/BaseUIScreen.h"

namespace shopfloor {

// The photo moment after a job: only the photo button over the room's walls camera.
class DoPhotoScreen : public BaseUIScreen {
public:
    struct Context {
        std::function<void()> DoPictureClick;
    };
    Context context;

    void SetContext(const Context& c) { context = c; }
    // The photo button.
    void OnDoPictureClick();
};

} // namespace shopfloor
