/*
 * Restarts a position tween on every enable and kills it on disable, with the tweener field as the
 * handle both share. The authored localMove flag decides whether both positions are read in the
 * parent's space or the world's.
 */
#include "core/behaviours/motion/MoveTween.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void MoveTween::OnEnable() {
    // Ends a run still held from before, so that it cannot pull against the new one.
    tweener.Kill();
    engine::Transform* t = transform();
    if (localMove) {
        t->SetLocalPosition(startPosition);
        tweener = engine::Tween::LocalMove(t, targetPosition, duration);
    } else {
        t->SetPosition(startPosition);
        tweener = engine::Tween::Move(t, targetPosition, duration);
    }
    tweener.SetEase(ease);
    if (loop) {
        // Minus one repeats without end, and Yoyo plays every second pass backwards, so the object
        // glides back instead of jumping to the start.
        tweener.SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void MoveTween::OnDisable() { tweener.Kill(); }

namespace {
const auto reg = engine::RegisterComponent<MoveTween>("MoveTween")
                     .Field("localMove", &MoveTween::localMove)
                     .Field("startPosition", &MoveTween::startPosition)
                     .Field("targetPosition", &MoveTween::targetPosition)
                     .Field("duration", &MoveTween::duration)
                     .Field("loop", &MoveTween::loop)
                     .Field("ease", &MoveTween::ease);
} // namespace

} // namespace shopfloor
