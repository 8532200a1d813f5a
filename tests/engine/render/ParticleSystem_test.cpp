/*
 * Checks how many particles an effect holds over time, when it counts as playing, and where its
 * particles are born. The tests step a World by fixed amounts, so the expected counts follow from
 * rate, duration and lifetime. Effects are built inactive, set up and then woken, after which Play
 * and Stop drive them and their children.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// The effect emits ten particles a second that live one second: one birth per 0.1 s step,
// levelling off at ten. Passing a parent makes it a child effect that the parent's Play and Stop
// also reach.
ParticleSystem* MakeEffect(World& world, const char* name, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->SetActive(false); // configured before it wakes, as authored content is
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 10.0f;
    go->SetActive(true);
    return ps;
}

TEST(ParticleSystemTest, EmitsAtItsRateLivesItsLifetimeAndStops) {
    World world;
    ParticleSystem* spray = MakeEffect(world, "Spray");
    world.Step(0.1f);
    EXPECT_FALSE(spray->isPlaying());
    EXPECT_EQ(spray->particleCount(), 0);

    spray->Play();
    EXPECT_TRUE(spray->isPlaying());
    world.StepFrames(5, 0.1f);
    EXPECT_EQ(spray->particleCount(), 5);
    world.StepFrames(15, 0.1f);
    EXPECT_EQ(spray->particleCount(), 10); // as many are born as die

    // A plain Stop ends the emission and lets living particles run out. It stops counting as
    // playing at once but stays alive: some are left after 0.5 s, none after 1.1 s.
    spray->Stop();
    EXPECT_FALSE(spray->isPlaying());
    EXPECT_FALSE(spray->isEmitting());
    EXPECT_TRUE(spray->IsAlive());
    world.StepFrames(5, 0.1f);
    EXPECT_GT(spray->particleCount(), 0);
    world.StepFrames(6, 0.1f);
    EXPECT_EQ(spray->particleCount(), 0);
    EXPECT_TRUE(spray->isStopped());

    spray->Play();
    world.StepFrames(3, 0.1f);
    // Clearing removes the particles within the call, with no step needed.
    spray->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(spray->particleCount(), 0);
}

TEST(ParticleSystemTest, OneShotEndsAfterItsDurationAndChildrenPlayAlong) {
    World world;
    ParticleSystem* clean = MakeEffect(world, "CleanFurnitureEffect");
    clean->main.loop = false;
    clean->main.duration = 0.5f;
    ParticleSystem* sparkles = MakeEffect(world, "Sparkles", clean->transform());
    clean->Play();
    EXPECT_TRUE(sparkles->isPlaying());
    world.StepFrames(10, 0.1f);
    // Half a second at ten a second gives five births. The last comes at about 0.5 s and is gone
    // by about 1.5 s, so 1.0 s still shows five and 1.6 s none.
    EXPECT_EQ(clean->particleCount(), 5);
    EXPECT_TRUE(clean->isPlaying()); // still has particles
    world.StepFrames(6, 0.1f);
    EXPECT_FALSE(clean->isPlaying());
    EXPECT_TRUE(sparkles->isPlaying()); // loops
    // Stop must reach the child even though the parent has already finished by itself.
    clean->Stop();
    EXPECT_FALSE(sparkles->isPlaying());

    // Play on awake starts it when enabled.
    auto* ambient = world.CreateGameObject("Dust")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ambient->isPlaying());
}

TEST(ParticleSystemTest, ParticlesAreBornInsideTheMeshRendererOfTheShape) {
    World world;
    GameObject* chair = world.CreateGameObject("Chair");
    chair->transform()->SetPosition({4, 0.5f, -2});
    chair->transform()->SetLocalScale({2, 1, 1});
    auto* renderer = chair->AddComponent<MeshRenderer>();
    ParticleSystem* effect = MakeEffect(world, "Clean");
    effect->emission.rateOverTime = 200.0f;
    effect->shape.shapeType = ParticleSystem::ShapeModule::Shape::MeshRenderer;
    effect->shape.meshRenderer = renderer;
    effect->Play();
    world.Step(0.1f);
    // 200 a second for 0.1 s. The assert also keeps the loop below from passing on an empty list.
    ASSERT_EQ(effect->particleCount(), 20);
    const Bounds b = renderer->bounds();
    // The scale of 2, 1, 1 gives half sizes of 1, 0.5 and 0.5. The effect itself is not moved to
    // the chair, so its births have to follow the renderer.
    EXPECT_EQ(b.extents, glm::vec3(1, 0.5f, 0.5f));
    for (const auto& p : effect->particles()) {
        EXPECT_TRUE(b.Contains(p.position));
    }
}

} // namespace
