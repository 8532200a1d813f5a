/*
 * Converts pointer movement in pixels into look input and raises it on a shared event.
 */
#include "core/ui/hud/ControllerRotationAreaUI.h"

#include "engine/content/Registration.h"
#include "engine/ui/Screen.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<ControllerRotationAreaUI>("ControllerRotationAreaUI")
        .Field("multiplier", &ControllerRotationAreaUI::multiplier);
} // namespace

void ControllerRotationAreaUI::Start() {
    const int height = engine::Screen::height;
    RectHeight = height > 0 ? static_cast<float>(height) : 480.0f;
}

void ControllerRotationAreaUI::OnDrag(glm::vec2 delta) {
    const float scale = multiplier * ScaleFactor;
    // Both axes are divided by the height, which keeps the drag's direction. With a height of 1080
    // and a multiplier of 1, 108 pixels give 300 * 108 / 1080 = 30.
    e_OnPlayerRotationControllerDrag.Raise(glm::vec2(scale * delta.x / RectHeight, scale * delta.y / RectHeight));
}

void ControllerRotationAreaUI::OnDrag(engine::ui::PointerEventData& e) { OnDrag(e.delta); }

} // namespace shopfloor
