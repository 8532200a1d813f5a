#pragma once
#include "core/Singleton.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The arrow that points the player at a target and tells how far it is, in whole metres.
class FollowingArrow : public Singleton<FollowingArrow> {
public:
    engine::Handle<engine::Transform> following;
    engine::Handle<engine::ui::Text> distanceText;

    void Start() override;
    void Update() override;

    // Shows the arrow pointing at t; without t the arrow hides and keeps its old target.
    void SetFollowingObject(engine::Transform* t);
};

} // namespace shopfloor
