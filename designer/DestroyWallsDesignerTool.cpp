/*
 * Runs the hammer's swing as one looping tween and reports its blows. StartUse builds the loop,
 * the loop calls Hit at the far point of each swing, and Hit raises OnHit with the running count.
 * StopUse ends the hold, sets the count back and sends the hammer to its default point. inUse_
 * ties the two together, so a StopUse without a StartUse before it does nothing.
 */
#include "designer/DestroyWallsDesignerTool.h"

#include "core/PlayerManager.h"
#include "core/sound/SoundEngine.h"
#include "engine/content/Registration.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<DestroyWallsDesignerTool>("DestroyWallsDesignerTool")
        .Base<AnimatedDesignerTool>()
        .Field("movePoint1", &DestroyWallsDesignerTool::movePoint1)
        .Field("movePoint2", &DestroyWallsDesignerTool::movePoint2)
        .Field("moveToPoint1Duration", &DestroyWallsDesignerTool::moveToPoint1Duration)
        .Field("moveToPoint1Ease", &DestroyWallsDesignerTool::moveToPoint1Ease)
        .Field("moveToPoint2Duration", &DestroyWallsDesignerTool::moveToPoint2Duration)
        .Field("moveToPoint2Ease", &DestroyWallsDesignerTool::moveToPoint2Ease)
        .Field("moveToDefaultDuration", &DestroyWallsDesignerTool::moveToDefaultDuration)
        .Field("moveToDefaultEase", &DestroyWallsDesignerTool::moveToDefaultEase)
        .Field("addCameraShakeOnReachPoint2", &DestroyWallsDesignerTool::addCameraShakeOnReachPoint2)
        .Field("cameraShakeOnReachPoint2Duration", &DestroyWallsDesignerTool::cameraShakeOnReachPoint2Duration);

constexpr float kPauseAfterSwing = 0.3f;
} // namespace

void DestroyWallsDesignerTool::ShowTool() {
    // The qualified call goes straight to DesignerTool and skips any override in
    // AnimatedDesignerTool; the show animation is started below instead.
    DesignerTool::ShowTool();
    hits = 0;
    PlayShowAnimation(true);
}

void DestroyWallsDesignerTool::StartUse() {
    StopTween();
    inUse_ = true;
    PlacePivotAt(defaultPoint.Get(), true);
    if (!pivot) {
        return;
    }
    // One swing, repeated from its start until the hold ends.
    engine::Sequence swing = engine::Sequence::Create();
    // With the default durations the blow lands 0.5 s into the swing, and the return of 0.25 s and
    // pause of 0.3 s make a loop of 1.05 s. The callback sits between the second and third moves
    // so that it fires on reaching movePoint2.
    AppendMoveAndRotate(swing, movePoint1.Get(), moveToPoint1Duration, moveToPoint1Ease);
    AppendMoveAndRotate(swing, movePoint2.Get(), moveToPoint2Duration, moveToPoint2Ease);
    swing.AppendCallback([this] { Hit(); });
    AppendMoveAndRotate(swing, defaultPoint.Get(), moveToDefaultDuration, moveToDefaultEase);
    swing.AppendInterval(kPauseAfterSwing);
    swing.SetLoops(-1, engine::LoopType::Restart).SetTarget(this);
    tween = swing;
}

void DestroyWallsDesignerTool::StopUse() {
    // A completed hold ends the use twice; only the first one returns the hammer.
    if (!inUse_) {
        return;
    }
    inUse_ = false;
    // StartUse does not reset the count, so this line is what makes the next hold begin at 1
    // again.
    hits = 0;
    MoveAndRotateTo(defaultPoint.Get(), moveToDefaultDuration, engine::Ease::OutQuad);
}

void DestroyWallsDesignerTool::Hit() {
    if (addCameraShakeOnReachPoint2) {
        PlayerObject* player = PlayerManager::ScenePlayerObject();
        if (!player) {
            player = GetComponentInParent<PlayerObject>(true);
        }
        if (player) {
            player->StartCameraShake(cameraShakeOnReachPoint2Duration);
        }
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayDesigningSound(DesigningEffect::HAMMER_HIT);
    }
    ++hits;
    // Raised last, after the count has gone up: if a listener ends the hold, the zero set by
    // StopUse stays.
    OnHit.Raise(hits);
}

} // namespace shopfloor
