/*
 * Runs the various kinds of tween, the animation curves and the ease functions against numbers
 * worked out by hand. Tween tests set a start value, create the tween, step the world and compare
 * the result part-way or at the end; the curve and ease tests call the evaluators directly and
 * need no world. Linear ease is used where a part-way value is checked, unless a curve is itself
 * under test, since progress then equals elapsed time over duration.
 */
#include <algorithm>
#include <vector>

#include "TweenTestWorld.h"

using engine::AnimationCurve;
using engine::Ease;
using engine::LoopType;
using engine::PathType;
using engine::Tween;

namespace {

TEST_F(TweenTest, RotationsTakeTheShorterWayAndFacePoints) {
    engine::Transform* door = MakeObject();
    door->SetLocalEulerAngles({0, 170, 0});
    Tween::LocalRotate(door, {0, -170, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(4);
    ExpectVec3(door->forward(), {0, 0, -1}); // through 180, not back through 0
    Frames(4);
    ExpectVec3(door->forward(), engine::Transform::Euler({0, -170, 0}) * glm::vec3(0, 0, 1));

    engine::Transform* piece = MakeObject();
    // Seen from the piece, the point lies at (0, 0, 5), so it must end facing +Z; aiming at the
    // raw coordinates (1, 0, 6) would give a slanted forward.
    piece->SetPosition({1, 0, 1});
    Tween::LookAt(piece, {1, 0, 6}, 0.5f);
    Tween::RotateQuaternion(MakeObject(), engine::LookRotation({-1, 0, 0}), 0.5f);
    engine::Transform* turned = MakeObject();
    Tween::LocalRotateQuaternion(turned, engine::LookRotation({1, 0, 0}), 0.5f).SetRelative();
    Frames(4);
    ExpectVec3(piece->forward(), {0, 0, 1});
    ExpectVec3(turned->forward(), {1, 0, 0});
}

TEST_F(TweenTest, PunchScaleSwingsAndReturnsToItsStart) {
    for (float elasticity : {1.0f, 0.0f}) {
        SCOPED_TRACE(elasticity);
        engine::Transform* body = MakeObject();
        body->SetLocalScale({2, 2, 2});
        Tween::PunchScale(body, {0.1f, 0.1f, 0.1f}, 0.75f, 5, elasticity).SetEase(Ease::Linear);
        float highest = 2.0f;
        float lowest = 2.0f;
        for (int i = 0; i < 60; ++i) {
            // Sixty steps of 1/80 s cover the 0.75 s. The fixture's 1/8 s frames would give six
            // samples, too few to catch the peaks of the swings.
            world.Step(1.0f / 80.0f);
            highest = std::max(highest, body->localScale().x);
            lowest = std::min(lowest, body->localScale().x);
        }
        EXPECT_GT(highest, 2.08f);
        EXPECT_LT(highest, 2.1f + 1e-5f);
        if (elasticity > 0.0f) {
            EXPECT_LT(lowest, 1.93f);
        } else {
            EXPECT_GE(lowest, 2.0f);
        }
        ExpectVec3(body->localScale(), {2, 2, 2}, 0.0f);
        EXPECT_FALSE(Tween::IsTweening(body));
    }
}

TEST_F(TweenTest, JumpHopsToItsTarget) {
    engine::Transform* product = MakeObject();
    // The height is the straight rise plus the hop: at a quarter the rise is 0.25 and the hop 1,
    // giving 1.25; at half the hop is 0, leaving 0.5.
    Tween::Jump(product, {4, 1, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    Frames(2); // a quarter: the top of the first hop
    ExpectVec3(product->position(), {1, 1.25f, 0});
    Frames(2); // half: between the hops
    ExpectVec3(product->position(), {2, 0.5f, 0});
    Frames(4);
    ExpectVec3(product->position(), {4, 1, 0});
}

TEST_F(TweenTest, PathPassesEveryWaypointInTurn) {
    const std::vector<glm::vec3> corners = {{2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    engine::Transform* follower = MakeObject();
    std::vector<int> reached;
    // The path begins at the object's own position, so it is 2 + 2 + 2 = 6 units long. After 0.75
    // s the follower has gone 3 units, halfway along the second leg. The origin is no waypoint and
    // gives no callback.
    Tween::Path(follower, corners, 1.5f).SetEase(Ease::Linear).OnWaypointChange([&](int i) { reached.push_back(i); });
    Frames(4); // at 4 units a second
    ExpectVec3(follower->position(), {2, 0, 0});
    EXPECT_EQ(reached, (std::vector<int>{0}));
    Frames(2);
    ExpectVec3(follower->position(), {2, 0, 1});
    Frames(6);
    ExpectVec3(follower->position(), {0, 0, 2});
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));

    // A curved path from the first waypoint itself: that one is reached at once.
    engine::Transform* curved = MakeObject();
    curved->SetPosition(corners[0]);
    std::vector<glm::vec3> seenAt;
    Tween::Path(curved, corners, 1.0f, PathType::CatmullRom, 20).SetEase(Ease::Linear).OnWaypointChange([&](int) {
        seenAt.push_back(curved->position());
    });
    // The straight distance through the corners is 4 units in 1 s, so a step of 0.01 s moves about
    // 0.04 and the 0.05 tolerance below can hold; a 1/8 s frame could pass a corner by far more.
    for (int i = 0; i < 100; ++i) {
        world.Step(0.01f);
    }
    // A wrong count stops the test here, so the loop cannot index past the three corners.
    ASSERT_EQ(seenAt.size(), 3u);
    for (size_t i = 0; i < seenAt.size(); ++i) {
        EXPECT_LT(glm::length(seenAt[i] - corners[i]), 0.05f) << i;
    }
}

TEST_F(TweenTest, GenericValuesThroughGetterAndSetter) {
    engine::GameObject* label = world.CreateGameObject("label");
    float alpha = 1.0f;
    glm::vec4 colour(1, 1, 1, 1);
    glm::vec2 anchored(0, 0);
    glm::quat turn(1, 0, 0, 0);
    Tween::To(label, [&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tween::To<glm::vec4>(label, [&] { return colour; }, [&](glm::vec4 v) { colour = v; }, glm::vec4(1, 0, 0, 0.5f), 0.5f)
        .SetEase(Ease::Linear);
    Tween::To<glm::vec2>([&] { return anchored; }, [&](glm::vec2 v) { anchored = v; }, glm::vec2(10, -4), 0.5f)
        .SetEase(Ease::Linear)
        .SetRelative();
    Tween::To<glm::quat>([&] { return turn; }, [&](glm::quat q) { turn = q; }, engine::Transform::Euler({0, 90, 0}), 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(colour.y, 0.5f);
    EXPECT_FLOAT_EQ(colour.w, 0.75f);
    Frames(2);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_EQ(anchored, glm::vec2(10, -4));
    ExpectVec3(turn * glm::vec3(0, 0, 1), {1, 0, 0});
    EXPECT_FALSE(Tween::IsTweening(label));
}

TEST_F(TweenTest, CustomCurveShapesTheProgress) {
    engine::Transform* t = MakeObject();
    // Rises to the end in the first half, then holds.
    AnimationCurve curve({{0, 0}, {0.5f, 1}, {1, 1}}, engine::CurveInterpolation::Linear);
    Tween::MoveX(t, 8.0f, 1.0f).SetEase(curve);
    // A quarter of the time reads 0.5 on the curve, so x is already 4 of 8.
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 4.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 8.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 8.0f);
}

TEST(AnimationCurveTest, LinearAndCubicKeys) {
    AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    // Outside its keys the curve holds the nearest end value; between them, time 2 is halfway from
    // 10 to 20.
    EXPECT_FLOAT_EQ(line.Evaluate(0), 10);
    EXPECT_FLOAT_EQ(line.Evaluate(2), 15);
    EXPECT_FLOAT_EQ(line.Evaluate(5), 20);
    // Linear keys with matching tangents read the same in cubic mode.
    line.interpolation = engine::CurveInterpolation::Cubic;
    EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 17.5f);

    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // Flat tangents at both ends give 3t^2 - 2t^3, here 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f);

    AnimationCurve keyed;
    EXPECT_FLOAT_EQ(keyed.Evaluate(3), 0);
    keyed.interpolation = engine::CurveInterpolation::Linear;
    // AddKey returns the index where the key lands in time order, so the key at time 0 goes in
    // front of the one at time 2. After the replacement the value at time 1 is 2, which is why
    // time 0.5 reads 1 and not 1.5.
    EXPECT_EQ(keyed.AddKey(2, 4), 0);
    EXPECT_EQ(keyed.AddKey(0, 0), 0);
    EXPECT_EQ(keyed.AddKey(1, 3), 1);
    EXPECT_EQ(keyed.AddKey(1, 2), 1); // same time: replaced
    ASSERT_EQ(keyed.keys.size(), 3u);
    EXPECT_FLOAT_EQ(keyed.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(keyed.Evaluate(1.5f), 3);
}

TEST(EaseTest, EveryEaseRunsFromZeroToOneAndMirrors) {
    // Walks the enum by number, so its values have to run from 0 without gaps; an ease added after
    // InOutBounce would go unchecked.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        EXPECT_NEAR(engine::EvaluateEase(ease, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(engine::EvaluateEase(ease, 1.0f), 1.0f, 1e-3f);
    }
    // Each family: out is in turned around, in-out passes the middle at one half.
    for (int first = static_cast<int>(Ease::InSine); first <= static_cast<int>(Ease::InBounce); first += 3) {
        const auto in = static_cast<Ease>(first);
        const auto out = static_cast<Ease>(first + 1);
        const auto inOut = static_cast<Ease>(first + 2);
        SCOPED_TRACE(first);
        for (float t : {0.1f, 0.3f, 0.7f}) {
            EXPECT_NEAR(engine::EvaluateEase(out, t), 1.0f - engine::EvaluateEase(in, 1.0f - t), 1e-4f);
        }
        EXPECT_NEAR(engine::EvaluateEase(inOut, 0.5f), 0.5f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(engine::EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(engine::EvaluateEase(Ease::OutCubic, 0.5f), 0.875f);
    // The back and elastic eases leave the range 0 to 1 on purpose, so callers must not take
    // progress as bounded; the third argument of 3 makes the overshoot larger than the default.
    EXPECT_LT(engine::EvaluateEase(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(engine::EvaluateEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_GT(engine::EvaluateEase(Ease::OutBack, 0.7f, 3.0f), engine::EvaluateEase(Ease::OutBack, 0.7f));
    EXPECT_GT(engine::EvaluateEase(Ease::OutElastic, 0.1f), 1.0f);
}

} // namespace

namespace {

TEST_F(TweenTest, RelativeAndSingleAxisMoves) {
    engine::Transform* wall = MakeObject();
    wall->SetPosition({1, 2, 3});
    Tween::Move(wall, {0, -3.5f, 0}, 0.5f).SetRelative();
    engine::Transform* pivot = MakeObject();
    pivot->SetLocalPosition({1, 1, 1});
    // Halfway, z has gone from 1 to 0.5 and x from 1 to 3, while y keeps its 1. Each tween has to
    // write its own axis alone, or one would undo the other.
    Tween::LocalMoveZ(pivot, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tween::LocalMoveX(pivot, 5.0f, 0.5f).SetEase(Ease::Linear); // another axis, another tween
    Frames(2);
    ExpectVec3(pivot->localPosition(), {3, 1, 0.5f});
    Frames(2);
    ExpectVec3(wall->position(), {1, -1.5f, 3});
    ExpectVec3(pivot->localPosition(), {5, 1, 0});
}

} // namespace
