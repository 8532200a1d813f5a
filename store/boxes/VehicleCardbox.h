#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "store/boxes/Cardbox.h"

namespace shopfloor {

// A box delivering vehicles: opened, it shows its vehicles at the interaction system's placing
// hint while it shrinks and drops lower in the hands; closing or throwing hides them again.
class VehicleCardbox : public Cardbox {
public:
    static constexpr float OpenMoveDelay = 0.5f;
    static constexpr float MoveSeconds = 0.5f;
    static constexpr float ScaleSeconds = 0.3f;
    static constexpr float OpenScale = 0.5f;
    static constexpr float OpenDrop = 1.0f;

    // ---- Authored ---------------------------------------------------------------------------
    // Sideways distance between the vehicles of one box shown at the placing hint.
    float vehicleSpacing = 1.5f;

    // ---- State ------------------------------------------------------------------------------
    bool whileOpenClose = false;
    // The box's local scale when it was filled; what closing returns it to.
    glm::vec3 originScale{1.0f};

    VehicleCardbox();

    // The box's carry offset in the hands.
    glm::vec3 originPosition() const { return GetGrabShift(); }

    void Init(GeneralProduct* pr, int number, bool persistent) override;
    void Open() override;
    void Close() override;
    void CloseAndHideVehicle(bool playCardboxMoveAnim);
    ShopProduct* PlaceItem(Shelf* shelf) override;
    void ThrowAway(glm::vec3 dir) override;
    ActionList GetAvailableActions(InteractionSystem* source) override;
    // Nothing once the last vehicle is placed and the box is going away.
    std::optional<std::string> GetInfo(InteractionSystem* source) override;
    void OnDestroy() override;

private:
    void StopBoxMotion();
    // Runs `done` once both the move and the scale have finished.
    void MoveAndScale(glm::vec3 localPosition, glm::vec3 scale, std::function<void()> done);
    void EndOpenClose();
    // Each vehicle still out of the box at its own place beside the placing hint.
    void LayOutVehicles();
    void RefreshActions();

    bool originTaken_ = false;
    engine::RoutineHandle openMove_;
    engine::Tween move_;
    engine::Tween scale_;
    int motionsLeft_ = 0;
};

} // namespace shopfloor
