/*
 * Switches a hand-held tool's object on or off and puts it at rest. Enabling the object runs
 * StopUseAnimation, which is virtual, so the concrete tool's own rest step is the one that runs.
 */
#include "store/interactables/PlayerTool.h"

#include "engine/content/Registration.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<PlayerTool>("PlayerTool")
                              .Method("SetToolActive", &PlayerTool::SetToolActive)
                              .Method("StartUseAnimation", &PlayerTool::StartUseAnimation)
                              .Method("StopUseAnimation", &PlayerTool::StopUseAnimation);
} // namespace

void PlayerTool::SetToolActive(bool value) { gameObject()->SetActive(value); }

void PlayerTool::OnEnable() { StopUseAnimation(); }

} // namespace shopfloor
