/*
 * Turns an arrow toward a target and writes the straight-line distance to it in whole metres.
 * Start hides the arrow; SetFollowingObject stores a target and activates the object, after which
 * Update aims and relabels it from the target's current position.
 */
#include "core/behaviours/facing/FollowingArrow.h"

#include <glm/geometric.hpp>

#include "core/Money.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

void FollowingArrow::Start() { gameObject()->SetActive(false); }

void FollowingArrow::SetFollowingObject(engine::Transform* t) {
    if (t) {
        following.Reset(t);
        gameObject()->SetActive(true);
    } else {
        gameObject()->SetActive(false);
    }
}

void FollowingArrow::Update() {
    engine::Transform* target = following.Get();
    // With no target to read, the arrow keeps its last direction and text.
    if (!target) {
        return;
    }
    transform()->LookAt(*target, glm::vec3(0.0f, 1.0f, 0.0f));
    if (engine::ui::Text* text = distanceText.Get()) {
        // Height counts in the distance; 3.5 m reads 4m.
        const float distance = glm::distance(target->position(), transform()->position());
        // Halves go to the even metre (2.5 m reads 2m), as the label always has.
        text->SetText(Money::FormatWhole(Money::RoundHalfToEven(distance)) + "m");
    }
}

namespace {
const auto reg = engine::RegisterComponent<FollowingArrow>("FollowingArrow")
                     .Field("following", &FollowingArrow::following)
                     .Field("distanceText", &FollowingArrow::distanceText);
} // namespace

} // namespace shopfloor
