/*
 * Shows, fills and hides the long-press bar by switching its own object; callers run StartHold,
 * then UpdateVal as the press goes on, then EndHold.
 */
#include "core/ui/hud/HoldControl.h"

#include "core/ui/hud/ProgressBar.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<HoldControl>("HoldControl").Field("progress", &HoldControl::progress);
} // namespace

void HoldControl::StartHold() {
    gameObject()->SetActive(true);
    // Clears the fill left by the previous press.
    UpdateVal(0.0f);
}

void HoldControl::UpdateVal(float value) {
    if (ProgressBar* bar = progress.Get()) {
        // The value is passed on as it is, with no clamping here.
        bar->UpdateValue(value);
    } else {
        engine::Log::Warning("HoldControl: no progress bar to show the press on");
    }
}

void HoldControl::EndHold() { gameObject()->SetActive(false); }

bool HoldControl::IsVisible() const { return gameObject()->activeInHierarchy(); }

} // namespace shopfloor
