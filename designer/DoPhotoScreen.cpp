#include "designer/DoPhotoScreen.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DoPhotoScreen>("DoPhotoScreen")
                              .Base<BaseUIScreen>()
                              .Method("OnDoPictureClick", &DoPhotoScreen::OnDoPictureClick);
} // namespace

void DoPhotoScreen::OnDoPictureClick() {
    if (context.DoPictureClick) {
        // A copy: the action may set a new context.
        std::function<void()> action = context.DoPictureClick;
        action();
    }
}

} // namespace shopfloor
