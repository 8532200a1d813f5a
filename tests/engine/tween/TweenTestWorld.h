/*
 * Gives the tween tests a world they step by hand, shorthands for making objects and playing
 * frames, and a vector comparison that checks each component on its own.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

// A world on a controlled clock; frames of 1/8 s keep the sums exact.
class TweenTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;

    // Built afresh for each test, as gtest makes a new fixture object per TEST_F.
    engine::World world;

    engine::Transform* MakeObject(const std::string& name = "thing") {
        return world.CreateGameObject(name)->transform();
    }
    void Frames(int n) { world.StepFrames(n, kFrame); }
    engine::TweenManager& Tweens() { return *engine::TweenManager::Current(); }
};

inline void ExpectVec3(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
