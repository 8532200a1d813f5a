/*
 * Moves a tool's pivot between authored points in local space, with the running animation held in
 * a single tween. Showing the tool and moving it to a point both stop that tween before storing a
 * new one, so two animations never pull at the pivot together. Derived tools build longer strokes
 * by appending steps to a sequence and storing it in the same place.
 */
#include "designer/AnimatedDesignerTool.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<AnimatedDesignerTool>("AnimatedDesignerTool")
                              .Base<DesignerTool>()
                              .Field("pivot", &AnimatedDesignerTool::pivot)
                              .Field("showPoint", &AnimatedDesignerTool::showPoint)
                              .Field("defaultPoint", &AnimatedDesignerTool::defaultPoint)
                              .Field("showDuration", &AnimatedDesignerTool::showDuration)
                              .Field("showEase", &AnimatedDesignerTool::showEase);
} // namespace

void AnimatedDesignerTool::StopTween() {
    tween.Kill();
    tween = engine::Tween();
}

void AnimatedDesignerTool::PlacePivotAt(engine::Transform* point, bool withRotation) {
    engine::Transform* p = pivot.Get();
    if (!p || !point) {
        return;
    }
    p->SetLocalPosition(point->localPosition());
    if (withRotation) {
        p->SetLocalRotation(point->localRotation());
    }
}

void AnimatedDesignerTool::PlayShowAnimation(bool withRotation) {
    // Shown again mid-use: the use ends first, so its sound does not outlive it.
    if (inUse_) {
        StopUse();
    }
    // Comes after StopUse because a tool may start a return move there, as the floor trowel does,
    // and that move must not run beside the show animation.
    StopTween();
    engine::Transform* p = pivot.Get();
    engine::Transform* rest = defaultPoint.Get();
    if (!p || !rest || !showPoint) {
        engine::Log::Warning(name() + ": a designer tool needs its pivot, showPoint and defaultPoint to move");
        return;
    }
    // The pivot jumps to showPoint first so that the move starts there. Only the position is
    // animated afterwards; a rotation taken from showPoint stays as it is.
    PlacePivotAt(showPoint.Get(), withRotation);
    tween = engine::Tween::LocalMove(p, rest->localPosition(), showDuration).SetEase(showEase);
}

void AnimatedDesignerTool::AppendMoveAndRotate(engine::Sequence& s, engine::Transform* point, float duration,
                                               engine::Ease ease) {
    engine::Transform* p = pivot.Get();
    if (p && point) {
        // Append places the move after whatever the sequence already holds, and Join runs the turn
        // alongside it. The ease is given to the move only.
        s.Append(engine::Tween::LocalMove(p, point->localPosition(), duration).SetEase(ease))
            .Join(engine::Tween::LocalRotateQuaternion(p, point->localRotation(), duration));
    }
}

void AnimatedDesignerTool::MoveAndRotateTo(engine::Transform* point, float duration, engine::Ease ease) {
    StopTween();
    if (!pivot || !point) {
        // The previous animation is already stopped here, so without a pivot or point the tool
        // simply stays where it was.
        return;
    }
    engine::Sequence s = engine::Sequence::Create();
    AppendMoveAndRotate(s, point, duration, ease);
    tween = s;
}

void AnimatedDesignerTool::OnDestroy() {
    StopTween();
    DesignerTool::OnDestroy();
}

} // namespace shopfloor
