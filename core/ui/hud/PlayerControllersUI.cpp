/*
 * Keeps the on-screen controller groups in step with the input system, with both paths ending in
 * SetGroups. A change of controller type switches exactly one group on, whereas a change of the
 * player object's state can also switch both off. The event subscription made in Awake captures
 * this object, so OnDestroy has to remove it.
 */
#include "core/ui/hud/PlayerControllersUI.h"

#include "engine/content/Registration.h"
#include "store/PlayerInputSystem.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<PlayerControllersUI>("PlayerControllersUI")
        .Field("_standardControllersGroup", &PlayerControllersUI::_standardControllersGroup)
        .Field("_alternativeControllersGroup", &PlayerControllersUI::_alternativeControllersGroup)
        .Method("OnControllerTypeChanged", &PlayerControllersUI::OnControllerTypeChanged)
        .Method("OnPlayerObjectStateChanged", &PlayerControllersUI::OnPlayerObjectStateChanged);
} // namespace

void PlayerControllersUI::Awake() {
    controllerTypeToken_ =
        PlayerInputSystem::e_OnControllerTypeChanged.Add([this](bool alternative) { OnControllerTypeChanged(alternative); });
    subscribed_ = true;
}

void PlayerControllersUI::OnDestroy() {
    // The flag, not the token's value, tells whether Awake has subscribed.
    if (subscribed_) {
        PlayerInputSystem::e_OnControllerTypeChanged.Remove(controllerTypeToken_);
        subscribed_ = false;
    }
}

void PlayerControllersUI::SetGroups(bool standard, bool alternative) {
    if (engine::GameObject* group = _standardControllersGroup.Get()) {
        group->SetActive(standard);
    }
    if (engine::GameObject* group = _alternativeControllersGroup.Get()) {
        group->SetActive(alternative);
    }
}

void PlayerControllersUI::OnControllerTypeChanged(bool isAlternative) { SetGroups(!isAlternative, isAlternative); }

void PlayerControllersUI::OnPlayerObjectStateChanged(bool isPlayerObjectEnabled) {
    const PlayerInputSystem* input = PlayerInputSystem::Instance();
    // Without an input system the standard group is chosen. A disabled player object makes both
    // arguments below false, whatever the controller type.
    const bool alternative = input && input->IsAlternativeRotationControllerEnabled;
    SetGroups(isPlayerObjectEnabled && !alternative, isPlayerObjectEnabled && alternative);
}

} // namespace shopfloor
