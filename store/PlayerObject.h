#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class CameraNoise;
class CharacterController;
class Collider;
class Transform;
class VirtualCamera;
} // namespace engine

namespace shopfloor {

class AspectRatioEvent;
class DesignerTool;

// The player's body in the store: a character controller that walks by the movement input,
// turns by the rotation input (body yaw, camera pitch), bobs its head while walking, can be
// carried to a fixed place, and holds the designer tools and the hotel's cleaning pistol.
class PlayerObject : public engine::Behaviour {
public:
    // A yaw range in degrees (0..360) the body may face while the yaw limit is on.
    struct YawRange {
        float min = 0.0f;
        float max = 360.0f;
    };

    // Tests for the four kinds of designer tool; each tool class fills its own from its file.
    struct DesignerToolKinds {
        std::function<bool(const DesignerTool*)> hand;
        std::function<bool(const DesignerTool*)> paintRoller;
        std::function<bool(const DesignerTool*)> changeFloors;
        std::function<bool(const DesignerTool*)> destroyWalls;
    };
    static DesignerToolKinds& ToolKinds();

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::CharacterController> _controller;
    // The camera; pitch goes here.
    engine::Handle<engine::Transform> _cameraTransform;
    // The head; the bob rolls it.
    engine::Handle<engine::Transform> _playerHeadTransform;
    float _yLookMaxAngle = 80.0f;
    float _playerBaseSpeed = 3.0f;
    float _headBobTargetRotationZ = 1.0f;
    float _headBobDurationTime = 1.0f;
    engine::Handle<engine::GameObject> _camera;
    engine::Handle<engine::Transform> toolsPivot;
    glm::vec3 defaultToolsPosition{0.0f};
    glm::vec3 ipadToolsPosition{0.0f};
    std::vector<engine::Handle<DesignerTool>> designerTools;
    engine::Handle<engine::GameObject> cleaningPistol;
    glm::vec3 cleaningPistolDefaultRotation{0.0f};
    glm::vec3 cleaningPistolDefaultMaxRotation{0.0f};
    float cleaningPistolDefaultRotationDuration = 0.1f;
    // Picks the tools' position for the screen's shape once the game has started.
    engine::Handle<AspectRatioEvent> aspectRatioEvent;

    // ---- State ------------------------------------------------------------------------------
    engine::Handle<engine::VirtualCamera> vcCamera;
    engine::Handle<engine::CameraNoise> vcCameraNoise;
    engine::Handle<DesignerTool> currentDesignerTool;
    glm::vec2 _playerMovementInput{0.0f};
    glm::vec2 _playerRotationInput{0.0f};
    float movementMultiplier = 1.0f;
    float defaultMovementMultiplier = 1.0f;
    float fasterMovementMultiplier = 1.5f;
    float _playerCurrentSpeed = 0.0f;
    bool _isLeftHeadBobTurn = false;
    bool inputLocked = false;
    // Speed of scripted moves, units per second.
    float moveSpeed = 3.0f;
    engine::Handle<engine::Collider> collid;
    // Leash: the body stays strictly within requiredDistance of the point (ground plane).
    engine::Handle<engine::Transform> requiredPoint;
    float requiredDistance = 0.0f;
    bool clampCameraYRotation = false;
    std::vector<YawRange> ranges;

    // ---- Engine calls -----------------------------------------------------------------------
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Movement and look ------------------------------------------------------------------
    void LockControls() { inputLocked = true; }
    void UnlockControls() { inputLocked = false; }
    bool IsInputLocked() const { return inputLocked; }
    // Carries the player to the point; the caller may wait for the sequence's end.
    engine::Sequence MoveTo(engine::Transform* target);
    // Seconds MoveTo takes from here to the target.
    float MoveToDuration(const engine::Transform& target) const;
    void SetFasterMovement(bool value);
    void SetRequiredPointDistance(engine::Transform* point, float distance);
    void ClearRequiredPoint();
    void SetClampedYRotation(const std::vector<YawRange>& newRanges);
    void ResetClampedYRotation();

    // ---- For the interaction system ---------------------------------------------------------
    // The controller centre's depth offset becomes 0, whatever the flag.
    void PrepareForGrabbed(bool flag);
    // The thrown object's colliders do not hit the player for IgnoreThrownSeconds.
    void HandleThrow(engine::GameObject* thrown);
    static constexpr float IgnoreThrownSeconds = 1.0f;
    bool IsProperToolForGrab() const;

    // ---- Designer tools ---------------------------------------------------------------------
    void ShowDefaultDesignerTool();
    void ShowDesignerTool(int id);
    void ShowDesignerTool(DesignerTool* tool);
    void HideCurrentDesignerTool();
    void StartDesignerToolUse();
    void StopDesignerToolUse();
    DesignerTool* GetCurrentDesignerTool() const { return currentDesignerTool.Get(); }
    std::vector<DesignerTool*> GetOtherDesignerTools() const;
    DesignerTool* GetDesignerTool(int id) const;
    // The first tool of a kind (HandDesignerTool, PaintRollerDesignerTool, ...), or none.
    template <class T>
    T* GetFirstDesignerTool() const {
        for (const auto& tool : designerTools) {
            if (auto* t = dynamic_cast<T*>(tool.Get())) {
                return t;
            }
        }
        return nullptr;
    }
    // The first tool of each of the four kinds, found at start.
    DesignerTool* HandDesignerTool() const { return handTool_.Get(); }
    DesignerTool* PaintRollerDesignerTool() const { return paintRollerTool_.Get(); }
    DesignerTool* ChangeFloorsDesignerTool() const { return changeFloorsTool_.Get(); }
    DesignerTool* DestroyWallsDesignerTool() const { return destroyWallsTool_.Get(); }
    engine::Transform* CameraTransform() const { return _cameraTransform.Get(); }
    engine::GameObject* Camera() const { return _camera.Get(); }

    // ---- Camera, tools and pistol -----------------------------------------------------------
    // Shakes the camera for duration seconds; a later shake's duration holds.
    void StartCameraShake(float duration);
    void SetDefaultToolsPosition();
    void SetIPadToolsPosition();
    void SetCameraActive(bool value);
    void SetCleaningPistolActive(bool value);
    void CleaningPistolPlayAnim();

private:
    void Move();
    void Look();
    void HeadBob();
    void OnPostInitialized();
        engine::Routine StopShakeLater();

    engine::Handle<DesignerTool> handTool_;
    engine::Handle<DesignerTool> paintRollerTool_;
    engine::Handle<DesignerTool> changeFloorsTool_;
    engine::Handle<DesignerTool> destroyWallsTool_;
    engine::Event<>::Token postInitializedToken_ = 0;
    bool subscribedPostInitialized_ = false;
    // Frame-clock second at which the camera shake ends.
    double shakeEndsAt_ = 0.0;
    engine::RoutineHandle shakeRoutine_;
};

} // namespace shopfloor
