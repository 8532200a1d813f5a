/*
 * Turns its object toward an assigned transform on each update, and leaves the rotation alone
 * while none is set.
 */
#include "core/behaviours/facing/LookAtEditor.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void LookAtEditor::Update() {
    if (engine::Transform* target = lookAt.Get()) {
        transform()->LookAt(*target);
    }
}

namespace {
const auto reg = engine::RegisterComponent<LookAtEditor>("LookAtEditor").Field("lookAt", &LookAtEditor::lookAt);
} // namespace

} // namespace shopfloor
