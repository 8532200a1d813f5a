#pragma once
#include <array>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

class Furniture;

// Moves a piece while the player places it: in front of the aim, snapped onto the wall it looks
// at (turned to face away from it), and settled on the nearest allowed surface below, or on the
// ceiling above. Added by the furniture manager to the moving piece and removed when it is put
// down or packed.
class FixedReferencedPosition : public engine::Behaviour {
public:
    static inline const std::array<glm::vec3, 2> dirsToProbe = {glm::vec3(0, -1, 0), glm::vec3(0, 1, 0)};
    static constexpr uint32_t WallMask = 4096;
    static constexpr uint32_t CeilingMask = 2097152;
    static constexpr float maxForwardDistance = 2.0f;
    // Length of the settling probes.
    static constexpr float ProbeLength = 5.0f;
    static constexpr float TurnSeconds = 0.3f;

    std::array<engine::RaycastHit, 5> hitInfoBuffer{};
    // Distance of the piece in front of the aim.
    float forwardDistance = 2.0f;
    engine::Handle<Furniture> furniture;
    engine::Tween tw;
    // The horizontal wall normal the piece was last turned to (y always 0).
    glm::vec3 ongoingRotation{0.0f};
    // The vertical part of the aim direction when moving began.
    float angleY = 0.0f;
    // The player: its height sets the probe origin.
    engine::Handle<engine::Transform> referTo;
    // Origin of the last surface probe.
    glm::vec3 stackingDetectionPos{0.0f};
    float stackingDetectionPosYOffset = 1.0f;
    // Only followers that ask for it copy the interaction system's placing hint (the vehicle box
    // sets it); furniture followers follow the aim.
    bool usePlacingHint = false;
    // Where the follower stands relative to the placing hint, in the hint's axes.
    glm::vec3 placingHintOffset{0.0f};

    void Initialize(engine::Transform* referTo, Furniture* owner);
    void LateUpdate() override;
    void OnDestroy() override;

    // Puts the piece where it belongs this frame.
    void UpdatePos();
    // The aimed target before wall snapping and settling.
    glm::vec3 AimTarget(glm::vec3 origin, glm::vec3 forward) const;
    // The target settled on the first probe direction that finds an allowed surface.
    glm::vec3 StickToSomething(glm::vec3 target, std::span<const glm::vec3> dirs, Furniture* piece);
    // The nearest hit within distance on layers that is not on the moving piece.
    bool RaycastOthers(glm::vec3 pos, glm::vec3 dir, engine::RaycastHit& hitInfoResult, float distance,
                       uint32_t layers);

private:
    // Snaps the target onto the wall the aim meets, turning the piece when the wall changes.
    glm::vec3 SnapToWall(glm::vec3 origin, glm::vec3 forward, glm::vec3 target, Furniture* piece);
};

} // namespace shopfloor
