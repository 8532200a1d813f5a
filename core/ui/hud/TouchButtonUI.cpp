/*
 * Turns pointer press and release events into a flag, so other code can ask for the state at a
 * time of its choosing.
 */
#include "core/ui/hud/TouchButtonUI.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<TouchButtonUI>("TouchButtonUI");
} // namespace

void TouchButtonUI::OnPointerDown(engine::ui::PointerEventData&) { isTouched_ = true; }

void TouchButtonUI::OnPointerUp(engine::ui::PointerEventData&) { isTouched_ = false; }

} // namespace shopfloor
