/*
 * Carries an object along with a target: SetFollowed takes the offset once from the two current
 * positions, and Update adds it to wherever the target is now.
 */
#include "core/behaviours/facing/FollowingObject.h"

#include "engine/content/Registration.h"

namespace shopfloor {

void FollowingObject::SetFollowed(engine::Transform* target) {
    followedTransform.Reset(target);
    if (target) {
        // At x 5 with the target at x 2 the offset is 3; when the target reaches 10, this object
        // goes to 13.
        followDelta = transform()->position() - target->position();
    }
}

void FollowingObject::Update() {
    if (engine::Transform* target = followedTransform.Get()) {
        transform()->SetPosition(target->position() + followDelta);
    }
}

namespace {
const auto reg = engine::RegisterComponent<FollowingObject>("FollowingObject")
                     .Field("followedTransform", &FollowingObject::followedTransform)
                     .Field("followDelta", &FollowingObject::followDelta);
} // namespace

} // namespace shopfloor
