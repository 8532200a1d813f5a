/*
 * Keeps an object moving between two local positions by chaining single tweens: Start fixes both
 * ends and launches the first, and each completion flips the direction and launches the next.
 */
#include "core/behaviours/motion/MovingObject.h"

#include "engine/content/Registration.h"
#include "engine/tween/Tween.h"

namespace shopfloor {

void MovingObject::Start() {
    basePos = transform()->localPosition();
    // maxMove is an offset, not a position: from a base of (2, 3, 0) the default (0, -1, 0) gives
    // (2, 2, 0).
    destPos = basePos + maxMove;
    moveIn = true;
    MoveNext();
}

void MovingObject::MoveNext() {
    engine::Tween::LocalMove(transform(), moveIn ? destPos : basePos, moveTime).OnComplete([this] {
        moveIn = !moveIn;
        MoveNext();
    });
}

// The completion callback holds this, so the chain must be cut before the object goes.
void MovingObject::OnDestroy() { engine::Tween::KillTweensOf(transform()); }

namespace {
const auto reg = engine::RegisterComponent<MovingObject>("MovingObject")
                     .Field("moveTime", &MovingObject::moveTime)
                     .Field("maxMove", &MovingObject::maxMove);
} // namespace

} // namespace shopfloor
