/*
 * Runs a label that grows into view and turns toward a tracked transform. Start plays the growth
 * once, Update renews the facing, and SetLabel and SetTracking can change text and target at any
 * time.
 */
#include "core/behaviours/labels/Info3dObject.h"

#include "engine/content/Registration.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace shopfloor {

void Info3dObject::Start() {
    // Scale must be zero before the tween, which then grows it to 1 over 0.3 seconds.
    transform()->SetLocalScale(glm::vec3(0.0f));
    engine::Tween::Scale(transform(), 1.0f, 0.3f);
}

void Info3dObject::Update() {
    if (engine::Transform* target = tracked.Get()) {
        transform()->LookAt(*target);
    }
}

void Info3dObject::SetLabel(const std::string& text) {
    if (engine::ui::Text* l = label.Get()) {
        l->SetText(text);
    }
}

void Info3dObject::SetTracking(engine::Transform* target) {
    tracked.Reset(target);
    if (target) {
        // Turns at once instead of waiting for the next Update.
        transform()->LookAt(*target);
    }
}

namespace {
const auto reg = engine::RegisterComponent<Info3dObject>("Info3dObject")
                     .Field("label", &Info3dObject::label)
                     .Field("tracked", &Info3dObject::tracked)
                     .Method("SetLabel", &Info3dObject::SetLabel);
} // namespace

} // namespace shopfloor
