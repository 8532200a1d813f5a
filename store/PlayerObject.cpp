/*
 * Drives the player's body and camera from the input system and manages a list of designer tools,
 * one of which is current. Unless input is locked, each Update moves the body through the
 * character controller, then turns the body for yaw and the camera for pitch; a step or turn that
 * breaks an active limit is put back. Start prepares the rest: it selects the first tool, caches
 * one tool per kind and finds the camera noise used by shakes. MoveTo, the head bob and the pistol
 * animation run as tweens beside this input path.
 */
#include "store/PlayerObject.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/Utils.h"
#include "core/behaviours/screen/AspectRatioEvent.h"
#include "core/sound/SoundEngine.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignerTool.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintRollerDesignerTool.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "store/PlayerInputSystem.h"

namespace shopfloor {

namespace {

const auto yawRange = engine::RegisterRecord<PlayerObject::YawRange>("PlayerObject.YawRange")
                          .Field("min", &PlayerObject::YawRange::min)
                          .Field("max", &PlayerObject::YawRange::max);

const auto registration =
    engine::RegisterComponent<PlayerObject>("PlayerObject")
        .Field("_controller", &PlayerObject::_controller)
        .Field("_cameraTransform", &PlayerObject::_cameraTransform)
        .Field("_playerHeadTransform", &PlayerObject::_playerHeadTransform)
        .Field("_yLookMaxAngle", &PlayerObject::_yLookMaxAngle)
        .Field("_playerBaseSpeed", &PlayerObject::_playerBaseSpeed)
        .Field("_headBobTargetRotationZ", &PlayerObject::_headBobTargetRotationZ)
        .Field("_headBobDurationTime", &PlayerObject::_headBobDurationTime)
        .Field("_camera", &PlayerObject::_camera)
        .Field("toolsPivot", &PlayerObject::toolsPivot)
        .Field("defaultToolsPosition", &PlayerObject::defaultToolsPosition)
        .Field("ipadToolsPosition", &PlayerObject::ipadToolsPosition)
        .Field("designerTools", &PlayerObject::designerTools)
        .Field("cleaningPistol", &PlayerObject::cleaningPistol)
        .Field("cleaningPistolDefaultRotation", &PlayerObject::cleaningPistolDefaultRotation)
        .Field("cleaningPistolDefaultMaxRotation", &PlayerObject::cleaningPistolDefaultMaxRotation)
        .Field("cleaningPistolDefaultRotationDuration", &PlayerObject::cleaningPistolDefaultRotationDuration)
        .Field("moveSpeed", &PlayerObject::moveSpeed)
        .Field("fasterMovementMultiplier", &PlayerObject::fasterMovementMultiplier)
        .Field("aspectRatioEvent", &PlayerObject::aspectRatioEvent)
        .Method("SetDefaultToolsPosition", &PlayerObject::SetDefaultToolsPosition)
        .Method("SetIPadToolsPosition", &PlayerObject::SetIPadToolsPosition)
        .Method("SetCameraActive", &PlayerObject::SetCameraActive)
        .Method("SetCleaningPistolActive", &PlayerObject::SetCleaningPistolActive)
        .Method("CleaningPistolPlayAnim", &PlayerObject::CleaningPistolPlayAnim)
        .Method("ClearRequiredPoint", &PlayerObject::ClearRequiredPoint)
        .Method("ResetClampedYRotation", &PlayerObject::ResetClampedYRotation)
        .Method("StartCameraShake", &PlayerObject::StartCameraShake)
        .Method("LockControls", &PlayerObject::LockControls)
        .Method("UnlockControls", &PlayerObject::UnlockControls);

// Compared with squared lengths, so input shorter than 0.00001 counts as none.
constexpr float kZeroInput = 0.0000000001f;

// fmod keeps the sign of its argument, so negative results are lifted by a full turn: -30 gives
// 330, and 725 gives 5.
float Yaw360(float degrees) {
    float y = std::fmod(degrees, 360.0f);
    return y < 0.0f ? y + 360.0f : y;
}

// The player tells its tool kinds apart by class.
template <class Kind>
bool IsToolOf(const DesignerTool* tool) {
    // Also true for classes derived from Kind, and false for a null tool.
    return dynamic_cast<const Kind*>(tool) != nullptr;
}

} // namespace

// The reference leads to one shared, changeable table. Start reads it once per player, so a
// replaced test affects only players started afterwards.
PlayerObject::DesignerToolKinds& PlayerObject::ToolKinds() {
    static DesignerToolKinds kinds{&IsToolOf<shopfloor::HandDesignerTool>, &IsToolOf<shopfloor::PaintRollerDesignerTool>,
                                   &IsToolOf<shopfloor::ChangeFloorsDesignerTool>,
                                   &IsToolOf<shopfloor::DestroyWallsDesignerTool>};
    return kinds;
}

// ---- Engine calls -----------------------------------------------------------------------------

void PlayerObject::Start() {
    movementMultiplier = defaultMovementMultiplier;
    // The controller itself serves as the body's collider when it is set; otherwise one is looked
    // up on this object. HandleThrow needs it to exempt thrown objects from collision.
    collid = _controller ? static_cast<engine::Collider*>(_controller.Get()) : GetComponent<engine::Collider>();
    for (const auto& tool : designerTools) {
        if (DesignerTool* t = tool.Get()) {
            t->HideTool();
        }
    }
    if (!subscribedPostInitialized_) {
        postInitializedToken_ = GameManager::PostInitialized.Add(this, &PlayerObject::OnPostInitialized);
        subscribedPostInitialized_ = true;
    }
    // The first tool becomes current although it was just hidden, so being current does not mean
    // being visible. ShowDesignerTool is what shows a tool.
    currentDesignerTool = designerTools.empty() ? nullptr : designerTools.front().Get();
    const DesignerToolKinds& kinds = ToolKinds();
    // List order decides between several tools of one kind: the first match is kept. Empty entries
    // are skipped, and an empty test finds nothing.
    auto firstOf = [this](const std::function<bool(const DesignerTool*)>& kind) -> DesignerTool* {
        if (!kind) {
            return nullptr;
        }
        for (const auto& tool : designerTools) {
            if (tool && kind(tool.Get())) {
                return tool.Get();
            }
        }
        return nullptr;
    };
    handTool_ = firstOf(kinds.hand);
    paintRollerTool_ = firstOf(kinds.paintRoller);
    changeFloorsTool_ = firstOf(kinds.changeFloors);
    destroyWallsTool_ = firstOf(kinds.destroyWalls);
    if (engine::GameObject* cam = _camera.Get()) {
        vcCamera = cam->GetComponentInChildren<engine::VirtualCamera>(true);
        vcCameraNoise = vcCamera ? vcCamera->GetNoise() : nullptr;
    }
}

void PlayerObject::OnDestroy() {
    if (subscribedPostInitialized_) {
        // The event is static and can outlive the player, so the handler bound to this object must
        // be removed.
        GameManager::PostInitialized.Remove(postInitializedToken_);
        subscribedPostInitialized_ = false;
    }
}

void PlayerObject::OnPostInitialized() {
    // The authored ranges call SetDefaultToolsPosition or SetIPadToolsPosition.
    if (AspectRatioEvent* events = aspectRatioEvent.Get()) {
        events->InvokeProperAspectRatioData(engine::Camera::main());
    }
}

void PlayerObject::Update() {
    // The input system is not read while locked, so a drag pending there waits for the first Look
    // after unlocking.
    if (inputLocked) {
        return;
    }
    // Move comes first and therefore uses the facing from before this frame's turn.
    Move();
    Look();
}

// ---- Movement and look ----------------------------------------------------------------------

void PlayerObject::Move() {
    PlayerInputSystem* input = PlayerInputSystem::Instance();
    _playerMovementInput = input ? input->GetPlayerMovementInput() : glm::vec2(0.0f);
    // Below the threshold the rest is skipped too: no controller call, no distance check and no
    // head bob.
    if (glm::dot(_playerMovementInput, _playerMovementInput) < kZeroInput) {
        return;
    }
    _playerCurrentSpeed = _playerBaseSpeed * movementMultiplier;
    engine::Transform* body = transform();
    // Input y runs along the body's forward axis and x along its right axis. With base speed 3 and
    // multiplier 2, input (0, 1) gives forward times 6. The input's length scales the speed, so a
    // half-pushed stick walks at half speed.
    const glm::vec3 velocity = body->forward() * _playerMovementInput.y * _playerCurrentSpeed +
                               body->right() * _playerMovementInput.x * _playerCurrentSpeed;
    // Kept so that a step leaving the required radius can be undone below.
    const glm::vec3 before = body->position();
    if (engine::CharacterController* controller = _controller.Get()) {
        controller->SimpleMove(velocity);
    }
    if (const engine::Transform* point = requiredPoint.Get()) {
        const glm::vec3 p = body->position();
        const glm::vec3 q = point->position();
        // Height is left out: an offset of (3, 10, 4) counts as a distance of 5.
        const float onGround = glm::length(glm::vec2(p.x - q.x, p.z - q.z));
        // Reaching the radius exactly already counts as outside, and the whole step is undone
        // rather than shortened. A player standing outside can move only by a step that ends
        // inside, so the point should be set while the player is within range.
        if (!(onGround < requiredDistance)) {
            body->SetPosition(before);
        }
    }
    HeadBob();
}

void PlayerObject::Look() {
    PlayerInputSystem* input = PlayerInputSystem::Instance();
    _playerRotationInput = input ? input->GetPlayerRotationInput() : glm::vec2(0.0f);
    if (glm::dot(_playerRotationInput, _playerRotationInput) < kZeroInput) {
        return;
    }
    // The pointer cannot be null here, because a missing input system gives zero input and has
    // already returned above.
    const float s = input->RotationInputSensitivity();
    const float dt = engine::Time::deltaTime;
    if (engine::Transform* cam = _cameraTransform.Get()) {
        const glm::vec3 current = cam->eulerAngles();
        // Multiplying on the right turns the camera about its own x axis. The minus sign makes
        // positive input reduce the pitch angle: input 0.5 at 120 degrees per second over 0.02
        // seconds turns it by -1.2 degrees.
        const glm::quat turned = cam->rotation() * glm::angleAxis(glm::radians(-_playerRotationInput.y * s * dt),
                                                                   glm::vec3(1.0f, 0.0f, 0.0f));
        float pitch = Utils::GetEuler360Rotation(engine::Transform::ToEuler(turned).x);
        // The limit is the same in both directions, so 80 allows -80 to 80. _yLookMaxAngle must
        // not be negative, since std::clamp needs its lower bound no greater than its upper one.
        pitch = std::clamp(pitch, -_yLookMaxAngle, _yLookMaxAngle);
        // Yaw and roll come from the angles read before the turn, so only the pitch changes here;
        // yaw belongs to the body.
        cam->SetRotation(engine::Transform::Euler(glm::vec3(pitch, current.y, current.z)));
    }
    engine::Transform* body = transform();
    const glm::quat before = body->rotation();
    body->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), _playerRotationInput.x * s * dt, engine::Space::Self);
    // The turn is tried first and then tested on the resulting local yaw. Both ends of a range are
    // allowed. A yaw outside all ranges restores the former rotation whole, so with a range of 40
    // to 90, a turn from 89 to 92 leaves the body at 89 rather than at 90.
    if (clampCameraYRotation) {
        const float yaw = Yaw360(body->localEulerAngles().y);
        const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                        [yaw](const YawRange& r) { return !(yaw < r.min || yaw > r.max); });
        if (!inside) {
            body->SetRotation(before);
        }
    }
}

void PlayerObject::HeadBob() {
    engine::Transform* head = _playerHeadTransform.Get();
    // A bob in progress runs to its end before another begins. Since the walk sound is played
    // further down, it keeps the rhythm of the bobs rather than of the frames.
    if (!head || engine::Tween::IsTweening(head)) {
        return;
    }
    const bool wasLeft = _isLeftHeadBobTurn;
    _isLeftHeadBobTurn = !wasLeft;
    // The side alternates with each bob, and weaker input tilts less: a target of 2 degrees with
    // input length 0.5 gives 1 degree one way, then -1 the other.
    const float roll = (wasLeft ? 1.0f : -1.0f) * _headBobTargetRotationZ * glm::length(_playerMovementInput);
    // Tilting out and coming back take a quarter each, so one bob lasts half of
    // _headBobDurationTime: 0.8 gives 0.2 out and 0.2 back.
    const float quarter = _headBobDurationTime * 0.25f;
    // The callbacks run later, when the head may be gone. They hold a handle and look it up again
    // instead of keeping the raw pointer.
    engine::Handle<engine::Transform> target(head);
    engine::Tween::LocalRotate(head, glm::vec3(0.0f, 0.0f, roll), quarter).OnComplete([target, quarter] {
        if (engine::Transform* h = target.Get()) {
            engine::Tween::LocalRotate(h, glm::vec3(0.0f), quarter).OnComplete([target] {
                if (engine::Transform* done = target.Get()) {
                    engine::Tween::KillTweensOf(done);
                }
            });
        }
    });
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayWalkEffect();
    }
}

// Takes the longer of the travel time at moveSpeed and the turning time at 180 degrees per second.
// With 6 units to go at speed 3 and a 90 degree turn, the times are 2 and 0.5, so the result is 2.
// moveSpeed must be above zero. The angle lies between the two forward axes, so a roll about them
// adds no time.
float PlayerObject::MoveToDuration(const engine::Transform& target) const {
    const float distance = glm::distance(transform()->position(), target.position());
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const float cosAngle = std::clamp(glm::dot(transform()->forward(), target.forward()), -1.0f, 1.0f);
    const float angle = glm::degrees(std::acos(cosAngle));
    return std::max(distance / moveSpeed, angle / 180.0f);
}

engine::Sequence PlayerObject::MoveTo(engine::Transform* target) {
    engine::Sequence sequence = engine::Sequence::Create();
    // Callers still get a sequence they can chain onto; it just holds no tweens.
    if (!target) {
        engine::Log::Warning("PlayerObject.MoveTo: no target");
        return sequence;
    }
    const float duration = MoveToDuration(*target);
    // The joined tweens share one duration with the move, so position, body, head and camera
    // arrive together. Head and camera return to zero local rotation, which removes the roll of a
    // bob and the pitch left by Look. Input is not locked here, so a caller that wants the path
    // undisturbed has to lock it.
    sequence.Append(engine::Tween::Move(transform(), target->position(), duration))
        .Join(engine::Tween::Rotate(transform(), target->eulerAngles(), duration));
    if (engine::Transform* head = _playerHeadTransform.Get()) {
        sequence.Join(engine::Tween::LocalRotate(head, glm::vec3(0.0f), duration));
    }
    if (engine::Transform* cam = _cameraTransform.Get()) {
        sequence.Join(engine::Tween::LocalRotate(cam, glm::vec3(0.0f), duration));
    }
    return sequence;
}

void PlayerObject::SetFasterMovement(bool value) {
    // Takes effect with the next Move, which works out the speed afresh from this multiplier.
    movementMultiplier = value ? fasterMovementMultiplier : defaultMovementMultiplier;
}

void PlayerObject::SetRequiredPointDistance(engine::Transform* point, float distance) {
    // Replaces any earlier point. Move measures to the transform's position at each step, so the
    // limit follows a moving point. A distance of zero or less blocks every step.
    requiredPoint = point;
    requiredDistance = distance;
}

void PlayerObject::ClearRequiredPoint() {
    // Move tests only the point, so clearing it is what lifts the limit.
    requiredPoint = nullptr;
    requiredDistance = 0.0f;
}

void PlayerObject::SetClampedYRotation(const std::vector<YawRange>& newRanges) {
    // The new ranges replace the old ones and are compared with a yaw of 0 to 360 degrees. A
    // sector across zero must be split: 30 degrees to either side needs 330 to 360 and 0 to 30. An
    // empty list stops all yaw turning.
    clampCameraYRotation = true;
    ranges = newRanges;
}

// The ranges stay stored, but Look ignores them while the flag is off.
void PlayerObject::ResetClampedYRotation() { clampCameraYRotation = false; }

// ---- For the interaction system -------------------------------------------------------------

void PlayerObject::PrepareForGrabbed(bool) {
    if (engine::CharacterController* controller = _controller.Get()) {
        // Only the z offset is cleared; the controller's height and sideways offset stay as they
        // are.
        controller->center.z = 0.0f;
    }
}

void PlayerObject::HandleThrow(engine::GameObject* thrown) {
    engine::Collider* own = collid.Get();
    if (!own || !thrown) {
        return;
    }
    // Every collider of the thrown object is paired with the player's own for IgnoreThrownSeconds,
    // so an object released close to the body does not strike it at once.
    for (engine::Collider* c : thrown->GetComponentsInChildren<engine::Collider>(true)) {
        engine::Physics::IgnoreCollisionFor(own, c, IgnoreThrownSeconds);
    }
}

bool PlayerObject::IsProperToolForGrab() const {
    const DesignerTool* tool = currentDesignerTool.Get();
    // With no current tool, grabbing is allowed.
    return !tool || tool->canGrabObjects;
}

// ---- Designer tools ---------------------------------------------------------------------------

void PlayerObject::ShowDefaultDesignerTool() {
    if (DesignerTool* hand = HandDesignerTool()) {
        ShowDesignerTool(hand);
    }
}

void PlayerObject::ShowDesignerTool(int id) {
    // An unknown id leaves the current tool in place and in use.
    if (DesignerTool* tool = GetDesignerTool(id)) {
        ShowDesignerTool(tool);
    }
}

void PlayerObject::ShowDesignerTool(DesignerTool* tool) {
    if (!tool) {
        return;
    }
    // The old tool is stopped before it is hidden, so it does not stay in use unseen. Passing the
    // tool that is already current sends it through the same stop, hide and show.
    if (DesignerTool* current = currentDesignerTool.Get()) {
        current->StopUse();
        current->HideTool();
        currentDesignerTool = nullptr;
    }
    currentDesignerTool = tool;
    // Activated first, so that ShowTool works on an active object.
    tool->gameObject()->SetActive(true);
    tool->ShowTool();
}

void PlayerObject::HideCurrentDesignerTool() {
    // The tool stays current while hidden: StartDesignerToolUse still reaches it, and
    // IsProperToolForGrab still asks it.
    if (DesignerTool* current = currentDesignerTool.Get()) {
        current->StopUse();
        current->HideTool();
    }
}

void PlayerObject::StartDesignerToolUse() {
    if (DesignerTool* current = currentDesignerTool.Get()) {
        current->StartUse();
    }
}

void PlayerObject::StopDesignerToolUse() {
    if (DesignerTool* current = currentDesignerTool.Get()) {
        current->StopUse();
    }
}

std::vector<DesignerTool*> PlayerObject::GetOtherDesignerTools() const {
    std::vector<DesignerTool*> others;
    for (const auto& tool : designerTools) {
        // With no current tool, every non-empty entry is returned. The pointers do not own the
        // tools.
        if (tool && tool.Get() != currentDesignerTool.Get()) {
            others.push_back(tool.Get());
        }
    }
    return others;
}

DesignerTool* PlayerObject::GetDesignerTool(int id) const {
    for (const auto& tool : designerTools) {
        // If two tools share an id, the one earlier in the list is returned.
        if (tool && tool->id == id) {
            return tool.Get();
        }
    }
    return nullptr;
}

// ---- Camera, tools and pistol -----------------------------------------------------------------

void PlayerObject::StartCameraShake(float duration) {
    engine::CameraNoise* noise = vcCameraNoise.Get();
    if (!noise) {
        engine::Log::Warning("PlayerObject.StartCameraShake: no camera noise to shake");
        return;
    }
    noise->amplitudeGain = 1.0f;
    // One timer for every shake: a later shake's duration holds, even a shorter one.
    shakeEndsAt_ = engine::Time::time + static_cast<double>(duration);
    // A running routine is reused, because a second one would also switch the noise off. A 3
    // second shake at time 10 ends at 13; a 1 second shake at time 11 moves the end to 12, and the
    // same routine stops it then.
    if (!shakeRoutine_ || !gameObject()->world()->Routines().IsRunning(shakeRoutine_)) {
        shakeRoutine_ = StartCoroutine(StopShakeLater());
    }
}

engine::Routine PlayerObject::StopShakeLater() {
    // The condition reads shakeEndsAt_ afresh whenever it is checked, which lets a later shake
    // move the end while this routine waits.
    co_await engine::WaitUntil([this] { return engine::Time::time >= shakeEndsAt_; });
    // Looked up again after the wait, since the camera noise may have gone in the meantime.
    if (engine::CameraNoise* noise = vcCameraNoise.Get()) {
        noise->amplitudeGain = 0.0f;
    }
}

void PlayerObject::SetDefaultToolsPosition() {
    if (engine::Transform* pivot = toolsPivot.Get()) {
        pivot->SetLocalPosition(defaultToolsPosition);
    }
}

void PlayerObject::SetIPadToolsPosition() {
    if (engine::Transform* pivot = toolsPivot.Get()) {
        pivot->SetLocalPosition(ipadToolsPosition);
    }
}

void PlayerObject::SetCameraActive(bool value) {
    if (engine::GameObject* cam = _camera.Get()) {
        cam->SetActive(value);
    }
}

void PlayerObject::SetCleaningPistolActive(bool value) {
    if (engine::GameObject* pistol = cleaningPistol.Get()) {
        pistol->SetActive(value);
    }
}

void PlayerObject::CleaningPistolPlayAnim() {
    engine::GameObject* pistol = cleaningPistol.Get();
    if (!pistol) {
        return;
    }
    engine::Transform* t = pistol->transform();
    // Ending the old animation and resetting the angles first makes a quick repeat start from the
    // default rotation, not from wherever the last one had reached.
    engine::Tween::KillTweensOf(t);
    t->SetLocalEulerAngles(cleaningPistolDefaultRotation);
    // Two yoyo loops go to the maximum rotation and back, so the whole motion takes twice the set
    // duration: 0.1 gives 0.2 seconds.
    engine::Tween::LocalRotate(t, cleaningPistolDefaultMaxRotation, cleaningPistolDefaultRotationDuration)
        .SetLoops(2, engine::LoopType::Yoyo);
}

} // namespace shopfloor
