/*
 * Follows a scale pulse through starting, running, stopping and restarting. The base scale comes
 * from the object, the large one is a tenth above it, and the pulse moves between them in halves
 * of 0.4 s. Stopping has to put the base scale back at once, so that a restart does not begin from
 * a half-grown size.
 */
#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/motion/ScaledObject.h"

namespace shopfloor::testing {
namespace {

using ScaledObjectTest = BehaviourTest;

TEST_F(ScaledObjectTest, APulseSwingsBetweenTheBaseAndTheLargeScaleEachHalfInScaleTime) {
    auto* pulse = Make("Market price")->AddComponent<ScaledObject>();
    EXPECT_EQ(pulse->baseScale, glm::vec3(1.0f));
    EXPECT_EQ(pulse->largeScale, glm::vec3(1.1f));
    pulse->SetScaling(true);
    // Halves of 20 frames of 0.02 s: up first, then down, for as long as it runs.
    const auto ends = FramesAtEnds(80, [&] { return pulse->transform()->localScale().x; }, 1.0f, 1.1f);
    // 80 frames hold four halves of 20, which end at 1.1, 1.0, 1.1 and 1.0.
    ASSERT_EQ(ends.size(), 4u);
    for (size_t i = 0; i < ends.size(); ++i) {
        EXPECT_EQ(ends[i].first, ends[0].first + 20 * static_cast<int>(i));
        EXPECT_EQ(ends[i].second, i % 2 == 0 ? 1.1f : 1.0f);
    }
    EXPECT_LE(ends[0].first, 21);
}

TEST_F(ScaledObjectTest, StoppingMidPulseRestoresTheBaseScale) {
    engine::GameObject* go = Make("Market price");
    go->SetActive(false);
    // Set before the component is added, so the base is 2 and the large scale 2 * 1.1 = 2.2.
    go->transform()->SetLocalScale(glm::vec3(2.0f));
    auto* pulse = go->AddComponent<ScaledObject>();
    pulse->Autoscale = true;
    go->SetActive(true);
    world.Step(kStep);
    EXPECT_TRUE(pulse->scaling);
    EXPECT_EQ(pulse->largeScale, glm::vec3(2.2f));
    // About halfway through the first 0.4 s half, so the scale lies clearly between both ends.
    Seconds(0.2);
    const float mid = go->transform()->localScale().x;
    EXPECT_GT(mid, 2.01f);
    EXPECT_LT(mid, 2.19f);

    pulse->SetScaling(false);
    EXPECT_FALSE(pulse->scaling);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2.0f));
    // Longer than a full pulse of 0.8 s, so a tween still running would have moved the scale by
    // now.
    Seconds(1.0);
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2.0f));

    // A restarted pulse starts again from the base scale.
    pulse->SetScaling(true);
    // 25 frames are enough for one half of 20. Meeting the large end first shows that the
    // restarted pulse begins by growing.
    const auto ends = FramesAtEnds(25, [&] { return go->transform()->localScale().x; }, 2.0f, 2.2f);
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.front().second, 2.2f);
}

} // namespace
} // namespace shopfloor::testing
