/*
 * Supplies the player's movement and rotation from a loaded input map and from drags reported by a
 * HUD area. Drag events are blended into customPlayerRotation, which GetPlayerRotationInput hands
 * out and clears; with nothing pending and the alternative control off, it reads the map's action
 * instead. Awake loads the map, Start attaches the drag handler, and OnDestroy undoes both.
 * Without a map the action reads give zero, while drags still count.
 */
#include "store/PlayerInputSystem.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/ui/hud/ControllerRotationAreaUI.h"
#include "engine/content/Registration.h"
#include "engine/core/Time.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<PlayerInputSystem>("PlayerInputSystem")
                              .Field("inputMapPath", &PlayerInputSystem::inputMapPath)
                              .Field("useDeltaTime", &PlayerInputSystem::useDeltaTime)
                              .Field("baseRotationAngle", &PlayerInputSystem::baseRotationAngle)
                              .Field("DragRotationFactor", &PlayerInputSystem::DragRotationFactor)
                              .Field("MinDragDelta", &PlayerInputSystem::MinDragDelta)
                              .Field("ToZeroSpeed", &PlayerInputSystem::ToZeroSpeed)
                              .Method("ChangeControllerType", &PlayerInputSystem::ChangeControllerType)
                              .Method("ChangeRotationSensitivity", &PlayerInputSystem::ChangeRotationSensitivity)
                              .Method("HandleInputs", &PlayerInputSystem::HandleInputs);

// Compared with a squared length, so a pending rotation shorter than 0.00001 counts as none.
constexpr float kZeroRotation = 0.0000000001f;

} // namespace

void PlayerInputSystem::Awake() {
    Singleton<PlayerInputSystem>::Awake();
    // An instance that is not the registered one stops here and does not enable a second set of
    // actions.
    if (!IsRegisteredInstance()) {
        return;
    }
    inputs_ = shopfloor::Inputs::Load(inputMapPath);
    if (inputs_) {
        inputs_->Enable();
    }
}

void PlayerInputSystem::Start() {
    if (!subscribed_) {
        dragToken_ = ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Add(
            this, &PlayerInputSystem::OnPlayerRotationControllerDrag);
        subscribed_ = true;
    }
}

void PlayerInputSystem::OnDestroy() {
    if (subscribed_) {
        // The event is static and can outlive this object, so the handler bound to it must be
        // removed.
        ControllerRotationAreaUI::e_OnPlayerRotationControllerDrag.Remove(dragToken_);
        subscribed_ = false;
    }
    inputs_.reset();
}

glm::vec2 PlayerInputSystem::GetPlayerMovementInput() const {
    if (!inputs_) {
        return glm::vec2(0.0f);
    }
    const engine::InputAction* move = inputs_->Player().Move();
    return move ? move->ReadValue<glm::vec2>() : glm::vec2(0.0f);
}

glm::vec2 PlayerInputSystem::GetPlayerRotationInput() {
    if (!IsAlternativeRotationControllerEnabled && glm::dot(customPlayerRotation, customPlayerRotation) < kZeroRotation) {
        const engine::InputAction* rotate = inputs_ ? inputs_->Player().Rotate() : nullptr;
        return rotate ? rotate->ReadValue<glm::vec2>() : glm::vec2(0.0f);
    }
    // Taken before clearing, so one drag turns the player once. With the alternative control on
    // and nothing pending, this path returns zero.
    const glm::vec2 pending = customPlayerRotation;
    customPlayerRotation = glm::vec2(0.0f);
    return pending;
}

void PlayerInputSystem::ChangeControllerType(bool alternate) {
    IsAlternativeRotationControllerEnabled = alternate;
    e_OnControllerTypeChanged.Raise(alternate);
}

void PlayerInputSystem::ChangeRotationSensitivity(float newFactor) { innerRotationFactor = newFactor; }

void PlayerInputSystem::HandleInputs(bool enabled) {
    if (!inputs_) {
        return;
    }
    if (enabled) {
        inputs_->Enable();
    } else {
        inputs_->Disable();
    }
}

void PlayerInputSystem::OnPlayerRotationControllerDrag(glm::vec2 dragDelta) {
    const glm::vec2 target = dragDelta * innerRotationFactor * DragRotationFactor;
    // The share of the gap to the target closed by one event. With factors 1 and 1.3, a drag of
    // (10, 0) has the target (13, 0); at 0.5 the pending value goes from 0 to 6.5, then to 9.75 if
    // the same drag repeats before a read. The clamp keeps a very long frame from overshooting the
    // target.
    const float t = useDeltaTime ? std::clamp(engine::Time::deltaTime * 0.5f, 0.0f, 1.0f) : 0.5f;
    customPlayerRotation += (target - customPlayerRotation) * t;
}

} // namespace shopfloor
