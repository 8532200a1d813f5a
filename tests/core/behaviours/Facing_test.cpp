/*
 * Checks the behaviours that turn towards or follow another transform: an arrow with a distance
 * label, a follower with a fixed offset, a pop-up label and a plain look-at. The tests move the
 * target, step the world once and compare the result, since following happens during a step.
 * FacingError supplies the shared measure of direction.
 */
#include <glm/geometric.hpp>

#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/behaviours/facing/FollowingObject.h"
#include "core/behaviours/labels/Info3dObject.h"
#include "core/behaviours/facing/LookAtEditor.h"
#include "engine/ui/Text.h"

namespace shopfloor::testing {
namespace {

using FacingTest = BehaviourTest;

// Distance between two unit vectors: 0 when from looks straight at to, 2 when it looks directly
// away. The two positions must differ, or there is no direction to normalise.
float FacingError(const engine::Transform& from, const engine::Transform& to) {
    return glm::distance(from.forward(), glm::normalize(to.position() - from.position()));
}

TEST_F(FacingTest, TheArrowShowsWholeMetresWithHalvesToEven) {
    engine::GameObject* arrowObject = Make("Arrow");
    auto* text = Make("Distance")->AddComponent<engine::ui::Text>();
    auto* arrow = arrowObject->AddComponent<FollowingArrow>();
    arrow->distanceText = text;
    world.Step(kStep);
    // It hides itself when it starts.
    EXPECT_FALSE(arrowObject->activeSelf());
    engine::GameObject* target = Make("Target");
    arrow->SetFollowingObject(target->transform());
    EXPECT_TRUE(arrowObject->activeSelf());

    struct Case {
        float distance;
        const char* shown;
    };
    // Exact halves go to the even neighbour: 2.5 shows 2 and 3.5 shows 4, where rounding halves up
    // would give 3 for the first. The last two cases round to the nearest metre as usual.
    for (const Case& c : {Case{2.5f, "2m"}, Case{3.5f, "4m"}, Case{12.5f, "12m"}, Case{13.5f, "14m"}, Case{0.4f, "0m"},
                          Case{7.6f, "8m"}}) {
        // The factors 0.6 and 0.8 form a unit vector, so the target lies c.distance from the
        // origin while the arrow also has to tilt upwards.
        target->transform()->SetPosition({0.0f, c.distance * 0.6f, c.distance * 0.8f});
        world.Step(kStep);
        EXPECT_EQ(text->text, c.shown) << c.distance;
        EXPECT_LT(FacingError(*arrowObject->transform(), *target->transform()), 1e-4f);
    }

    // No target hides it and keeps the old one for the next show.
    arrow->SetFollowingObject(nullptr);
    EXPECT_FALSE(arrowObject->activeSelf());
    EXPECT_EQ(arrow->following.Get(), target->transform());
    EXPECT_EQ(FollowingArrow::Instance(), arrow);
}

TEST_F(FacingTest, AFollowerKeepsItsOffsetFromTheFollowedTransform) {
    engine::GameObject* leader = Make("Leader");
    leader->transform()->SetPosition({1.0f, 0.0f, 1.0f});
    auto* follower = Make("Pointer")->AddComponent<FollowingObject>();
    follower->transform()->SetPosition({1.0f, 2.0f, 0.0f});
    follower->SetFollowed(leader->transform());
    // The offset is taken when the target is set: (1, 2, 0) less (1, 0, 1) gives (0, 2, -1).
    EXPECT_EQ(follower->followDelta, glm::vec3(0.0f, 2.0f, -1.0f));
    leader->transform()->SetPosition({5.0f, 1.0f, 5.0f});
    world.Step(kStep);
    // The leader's new position plus the stored offset: (5, 1, 5) + (0, 2, -1).
    EXPECT_EQ(follower->transform()->position(), glm::vec3(5.0f, 3.0f, 4.0f));
    // Following nothing keeps it where it is and keeps the offset.
    follower->SetFollowed(nullptr);
    leader->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    world.Step(kStep);
    EXPECT_EQ(follower->transform()->position(), glm::vec3(5.0f, 3.0f, 4.0f));
    EXPECT_EQ(follower->followDelta, glm::vec3(0.0f, 2.0f, -1.0f));
}

TEST_F(FacingTest, LabelsPopUpAndFaceWhatTheyTrack) {
    engine::GameObject* camera = Make("Camera");
    camera->transform()->SetPosition({0.0f, 1.5f, -4.0f});
    engine::GameObject* bubble = Make("Bubble");
    bubble->transform()->SetPosition({2.0f, 2.0f, 3.0f});
    auto* label = Make("Label", bubble->transform())->AddComponent<engine::ui::Text>();
    auto* info = bubble->AddComponent<Info3dObject>();
    info->label = label;
    world.Step(kStep);
    // The bubble starts small and grows to full size, so one frame in it is still below a fifth.
    EXPECT_LT(bubble->transform()->localScale().x, 0.2f);
    info->SetTracking(camera->transform());
    // No step lies between SetTracking and this check, so the call itself has to turn the bubble.
    EXPECT_LT(FacingError(*bubble->transform(), *camera->transform()), 1e-4f);
    // Sixteen frames of 0.02 seconds, enough for the growth to finish.
    Seconds(0.32);
    EXPECT_NEAR(bubble->transform()->localScale().x, 1.0f, 1e-4f);
    info->SetLabel("Too expensive!");
    EXPECT_EQ(label->text, "Too expensive!");
    camera->transform()->SetPosition({-6.0f, 1.5f, 0.0f});
    // Once the camera has moved, it takes a step for the bubble to turn after it.
    world.Step(kStep);
    EXPECT_LT(FacingError(*bubble->transform(), *camera->transform()), 1e-4f);

    // The statue stays at its initial position, away from the camera, so the direction between
    // them is defined.
    auto* look = Make("Statue")->AddComponent<LookAtEditor>();
    look->lookAt = camera->transform();
    world.Step(kStep);
    EXPECT_LT(FacingError(*look->transform(), *camera->transform()), 1e-4f);
}

} // namespace
} // namespace shopfloor::testing
