#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "store/Inputs.h"

namespace shopfloor {

// The player's two inputs: movement from the action "Move", rotation from "Rotate" or, with
// the alternative control or while a drag is pending, from the HUD's look-drag area.
class PlayerInputSystem : public Singleton<PlayerInputSystem> {
public:
    // The alternative rotation control was switched on or off.
    static inline engine::Event<bool> e_OnControllerTypeChanged;

    // ---- Authored ---------------------------------------------------------------------------
    // The content file of the input map.
    std::string inputMapPath{Inputs::DefaultMapPath};
    // Smooths drag rotation by the frame time.
    bool useDeltaTime = false;
    // Rotation speed at full input before the sensitivity, degrees per second.
    float baseRotationAngle = 120.0f;
    float DragRotationFactor = 1.3f;
    // Not read.
    float MinDragDelta = 1.0f;
    float ToZeroSpeed = 10.0f;

    // ---- State ------------------------------------------------------------------------------
    // Rotation comes only from the drag area.
    bool IsAlternativeRotationControllerEnabled = false;
    // Pending rotation from the drag area.
    glm::vec2 customPlayerRotation{0.0f};
    // The player's sensitivity.
    float innerRotationFactor = 1.0f;

    // ---- Engine calls -----------------------------------------------------------------------
    // Registers, loads the input map and enables its actions.
    void Awake() override;
    // Listens to the look-drag area.
    void Start() override;
    void OnDestroy() override;

    // ---- Operations -------------------------------------------------------------------------
    // Null when the map could not be loaded (the inputs then read zero).
    shopfloor::Inputs* Inputs() const { return inputs_.get(); }
    float InnerRotationFactor() const { return innerRotationFactor; }
    // Degrees per second at full input.
    float RotationInputSensitivity() const { return baseRotationAngle * innerRotationFactor; }
    glm::vec2 GetPlayerMovementInput() const;
    // A pending drag is used once.
    glm::vec2 GetPlayerRotationInput();
    void ChangeControllerType(bool alternate);
    void ChangeRotationSensitivity(float newFactor);
    void HandleInputs(bool enabled);
    void OnPlayerRotationControllerDrag(glm::vec2 dragDelta);

private:
    std::unique_ptr<shopfloor::Inputs> inputs_;
    engine::Event<glm::vec2>::Token dragToken_ = 0;
    bool subscribed_ = false;
};

} // namespace shopfloor
