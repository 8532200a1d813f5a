/*
 * Each late update works out where the carried piece stands and writes it to the piece's
 * transform. A point ahead of the aim comes first, is then moved onto a wall if the piece may hang
 * on walls, and last has its height replaced by that of an allowed surface. Initialize has to run
 * first, because it supplies the owner, the distance and the starting angle that the aim step
 * compares against. With the placing hint in use, this chain is skipped and the follower's own
 * transform is set instead.
 */
#include "store/furniture/FixedReferencedPosition.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/content/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TweenDrivers.h"
#include "store/InteractionSystem.h"
#include "store/furniture/Furniture.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<FixedReferencedPosition>("FixedReferencedPosition")
                              .Field("forwardDistance", &FixedReferencedPosition::forwardDistance)
                              .Field("stackingDetectionPosYOffset",
                                     &FixedReferencedPosition::stackingDetectionPosYOffset)
                              .Field("usePlacingHint", &FixedReferencedPosition::usePlacingHint);

constexpr float kWallGap = 0.01f;
constexpr float kSurfaceGap = 0.0005f;
constexpr float kCeilingGap = 0.01f;
// The aimed height falls no faster than this share of the distance, however steeply the player
// looks down.
constexpr float kLowestLook = -0.25f;
// Compared with a squared length, so two normals count as equal when they differ by less than
// about 0.00001.
constexpr float kNewNormal = 1e-10f;

bool Same(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < kNewNormal;
}

} // namespace

// The carrying distance is the one the piece has when moving starts, capped at maxForwardDistance:
// 0.8 away stays 0.8, 3.5 away becomes 2.0. Without a player to measure from, the cap itself is
// used. A null owner leaves the follower idle unless it uses the placing hint.
void FixedReferencedPosition::Initialize(engine::Transform* referToTransform, Furniture* owner) {
    referTo = referToTransform;
    furniture = owner;
    if (!owner) {
        return;
    }
    engine::Transform* piece = owner->transform();
    piece->SetParent(nullptr, true);
    const float distance = referToTransform ? glm::distance(piece->position(), referToTransform->position())
                                            : maxForwardDistance;
    forwardDistance = std::min(distance, maxForwardDistance);
    const InteractionSystem* system = InteractionSystem::Instance();
    const engine::Transform* rayStart = system ? system->RayStart.Get() : nullptr;
    // Stored before the first UpdatePos, so the pitch correction in AimTarget starts at zero and
    // the piece does not jump when picked up.
    angleY = rayStart ? rayStart->forward().y : 0.0f;
    UpdatePos();
}

void FixedReferencedPosition::LateUpdate() { UpdatePos(); }

void FixedReferencedPosition::OnDestroy() { tw.Kill(); }

// Looking down pulls the piece nearer and looking up pushes it away. With forwardDistance 2.0,
// angleY 0 and forward.y -0.5, s is 0.5 and d is 1.5, and the height changes by -0.25 * 1.5 =
// -0.375.
glm::vec3 FixedReferencedPosition::AimTarget(glm::vec3 origin, glm::vec3 forward) const {
    const Furniture* piece = furniture.Get();
    const bool hangs = piece && (piece->AllowedPlacing & CeilingMask) != 0;
    // A piece that may hang from the ceiling skips the correction, so looking up at the ceiling
    // does not push it further off.
    const float s = hangs ? 0.0f : angleY - forward.y;
    // Looking far below the starting angle must not put the piece behind the player.
    const float d = std::max(0.0f, forwardDistance - s);
    return origin + glm::vec3(forward.x * d, std::max(forward.y, kLowestLook) * d, forward.z * d);
}

void FixedReferencedPosition::UpdatePos() {
    const InteractionSystem* system = InteractionSystem::Instance();
    if (usePlacingHint && system) {
        if (const engine::Transform* hint = system->placingHint.Get()) {
            // Here the follower's own transform moves, while the aim path below moves the
            // transform of the furniture it refers to.
            transform()->SetPositionAndRotation(hint->position() + hint->rotation() * placingHintOffset,
                                                hint->rotation());
            return;
        }
    }
    Furniture* piece = furniture.Get();
    const engine::Transform* rayStart = system ? system->RayStart.Get() : nullptr;
    if (!piece || !rayStart) {
        return;
    }
    const glm::vec3 origin = rayStart->position();
    const glm::vec3 forward = rayStart->forward();
    glm::vec3 target = AimTarget(origin, forward);
    // Wall snapping comes before settling because settling probes at the target's x and z and may
    // change only its height.
    if ((piece->AllowedPlacing & WallMask) != 0) {
        target = SnapToWall(origin, forward, target, piece);
    }
    piece->transform()->SetPosition(StickToSomething(target, dirsToProbe, piece));
}

glm::vec3 FixedReferencedPosition::SnapToWall(glm::vec3 origin, glm::vec3 forward, glm::vec3 target,
                                              Furniture* piece) {
    engine::RaycastHit hit;
    // The ray reaches twice the carrying distance, so at 2.0 a wall up to 4.0 away already draws
    // the piece to it. A miss leaves both target and rotation alone.
    if (!engine::Physics::Raycast(origin, forward, hit, 2.0f * forwardDistance, WallMask,
                                  engine::QueryTriggerInteraction::Ignore)) {
        return target;
    }
    const glm::vec3 n = hit.normal;
    const glm::vec3 flat(n.x, 0.0f, n.z);
    // The turn starts only when the wall direction changes. Restarting it each frame for the same
    // wall would keep the tween from ever finishing.
    if (!Same(flat, ongoingRotation)) {
        tw.Kill();
        ongoingRotation = flat;
        // The tween may outlive the piece, so the callback holds a handle and checks it instead of
        // keeping the raw pointer.
        engine::Handle<Furniture> owner(piece);
        tw = engine::Tween::LocalRotateQuaternion(piece->transform(), engine::LookRotation(flat), TurnSeconds)
                 .OnComplete([owner] {
                     if (Furniture* p = owner.Get()) {
                         p->CalculateLocalBounds();
                     }
                 });
    }
    target = hit.point + kWallGap * n;
    if (piece->AddLookDirOffset) {
        const glm::vec3 half = piece->boundsInfo.extents;
        // Only walls facing along a world axis push the piece out by half its depth. For normal
        // (0, 0, 1) and half.z 0.4 the target ends 0.01 + 0.4005 = 0.4105 from the wall; at other
        // angles only the 0.01 gap applies.
        if (Same(n, {0, 0, 1}) || Same(n, {0, 0, -1})) {
            target += n * (half.z + kSurfaceGap);
        } else if (Same(n, {1, 0, 0}) || Same(n, {-1, 0, 0})) {
            target += n * (half.x + kSurfaceGap);
        }
    }
    return target;
}

glm::vec3 FixedReferencedPosition::StickToSomething(glm::vec3 target, std::span<const glm::vec3> dirs,
                                                    Furniture* piece) {
    const engine::Transform* player = referTo.Get();
    const float baseY = player ? player->position().y : target.y;
    // The probe starts at a height taken from the player, not from the aim, so looking up or down
    // does not change which surface is found.
    const glm::vec3 probe(target.x, baseY + stackingDetectionPosYOffset, target.z);
    stackingDetectionPos = probe;
    if (!piece) {
        return target;
    }
    // The order of dirs is a priority: with dirsToProbe, a surface below wins over a ceiling above
    // even when the ceiling is nearer.
    for (const glm::vec3& dir : dirs) {
        engine::RaycastHit hit;
        if (!RaycastOthers(probe, dir, hit, ProbeLength, piece->AllowedPlacing)) {
            continue;
        }
        float y = target.y;
        if (piece->IgnoreExtraYPositioning) {
            y = target.y;
        } else if (dir.y < 0.0f) {
            // With the probe at height 1.0 and a hit 1.0 below it, the piece stands at 0.0005,
            // just clear of the surface.
            y = probe.y - hit.distance + kSurfaceGap;
        } else {
            const engine::Bounds& b = piece->boundsInfo;
            y = probe.y + hit.distance - 0.5f * (b.center.y + b.extents.y) - kCeilingGap;
        }
        return glm::vec3(target.x, y, target.z);
    }
    return target;
}

bool FixedReferencedPosition::RaycastOthers(glm::vec3 pos, glm::vec3 dir, engine::RaycastHit& hitInfoResult,
                                            float distance, uint32_t layers) {
    // Several hits are collected because the nearest one may be the carried piece itself. They are
    // not assumed to be sorted, so the loop keeps the smallest distance; hitInfoResult stays
    // untouched when nothing qualifies.
    const int count = engine::Physics::RaycastNonAlloc(pos, dir, hitInfoBuffer, distance, layers);
    const Furniture* piece = furniture.Get();
    const engine::Transform* own = piece ? piece->transform() : nullptr;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = hitInfoBuffer[static_cast<size_t>(i)];
        if (!hit.collider) {
            continue;
        }
        // The piece never stands on itself.
        if (own && hit.collider->transform()->IsChildOf(own)) {
            continue;
        }
        if (!found || hit.distance < hitInfoResult.distance) {
            hitInfoResult = hit;
            found = true;
        }
    }
    return found;
}

} // namespace shopfloor
