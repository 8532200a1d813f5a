#pragma once
#include "designer/DesignerTool.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

// The tools that move in the player's view: a pivot driven between authored points, with at most
// one animation running at a time.
class AnimatedDesignerTool : public DesignerTool {
public:
    // The transform that moves.
    engine::Handle<engine::Transform> pivot;
    // Targets by local position and local rotation.
    engine::Handle<engine::Transform> showPoint;
    engine::Handle<engine::Transform> defaultPoint;
    float showDuration = 0.3f;
    engine::Ease showEase = engine::Ease::OutQuad;

    // A use is running (StartUse without its StopUse yet).
    bool InUse() const { return inUse_; }

protected:
    // Stops the running animation where it is.
    void StopTween();
    // Puts the pivot at a point's local position (and rotation when asked).
    void PlacePivotAt(engine::Transform* point, bool withRotation);
    // From showPoint (rotation included when asked) to defaultPoint's position.
    void PlayShowAnimation(bool withRotation);
    // Appends one step moving the pivot to a point's local position (with the ease) while turning
    // it to the point's local rotation (the shorter way), both over the duration.
    void AppendMoveAndRotate(engine::Sequence& s, engine::Transform* point, float duration, engine::Ease ease);
    // A single such step as the running animation.
    void MoveAndRotateTo(engine::Transform* point, float duration, engine::Ease ease);

    void OnDestroy() override;

    engine::Tween tween;
    bool inUse_ = false;
};

} // namespace shopfloor
