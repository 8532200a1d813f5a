/*
 * Exercises four components that show a tool or machine at work: a spray, a swinging wrench, an
 * effect group and a projectile holder. The tests call them directly, with no taps or focus, and
 * let frames pass where an animation or a destruction needs time. Much of the checking is about
 * leftovers: emission after a tool is put away, a second swing, entries whose objects are gone,
 * and an earlier projectile still in its slot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/render/ParticleSystem.h"
#include "store/interactables/GymMachineEffect.h"
#include "store/interactables/ProjectileController.h"
#include "store/interactables/SprayTool.h"
#include "store/interactables/WrenchTool.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {
namespace {

class PlayerToolsTest : public StoreTest {
public:
    engine::ParticleSystem* Particles(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world->CreateGameObject(name, parent);
        auto* particles = go->AddComponent<engine::ParticleSystem>();
        // With playing on awake switched off, any emission a test sees was started by the
        // component under test.
        particles->main.playOnAwake = false;
        return particles;
    }
    // The pivot's turn about z, in degrees.
    static float Swing(const engine::Transform* pivot) { return pivot->localEulerAngles().z; }
};

TEST_F(PlayerToolsTest, TheSprayPlaysWhileUsedAndIsAtRestWheneverItComesOn) {
    SprayTool* spray = nullptr;
    engine::ParticleSystem* mist = nullptr;
    Build([&] {
        engine::GameObject* go = world->CreateGameObject("Spray");
        spray = go->AddComponent<SprayTool>();
        mist = Particles("Mist", go->transform());
        spray->particleSystem = mist;
    });
    Frames(1);
    spray->StartUseAnimation();
    Seconds(0.5);
    EXPECT_TRUE(mist->isEmitting());
    EXPECT_GT(mist->particleCount(), 0);
    spray->StopUseAnimation();
    EXPECT_FALSE(mist->isEmitting());

    // Put away while spraying, taken out again: it does not spray by itself.
    spray->StartUseAnimation();
    // Switched off without StopUseAnimation on purpose: coming back on must leave the spray at
    // rest even though its last use was never ended.
    spray->SetToolActive(false);
    EXPECT_FALSE(spray->gameObject()->activeSelf());
    spray->SetToolActive(true);
    Frames(1);
    EXPECT_FALSE(mist->isEmitting());
}

TEST_F(PlayerToolsTest, TheWrenchSwingsThereAndBackUntilStoppedThenRestsAtZero) {
    WrenchTool* wrench = nullptr;
    engine::Transform* pivot = nullptr;
    Build([&] {
        engine::GameObject* go = world->CreateGameObject("Wrench");
        wrench = go->AddComponent<WrenchTool>();
        pivot = world->CreateGameObject("Pivot", go->transform())->transform();
        wrench->pivot = pivot;
        wrench->rotateVector = {0.0f, 0.0f, 60.0f};
        wrench->duration = 0.4f;
    });
    Frames(1);
    // The pivot is moved off its origin so that the zero position expected after stopping has to
    // come from the wrench.
    pivot->SetLocalPosition({0.1f, 0.2f, 0.0f});
    wrench->StartUseAnimation();
    // A second start does not stack a second swing.
    wrench->StartUseAnimation();
    // Sampled each frame: up to the far end, back to rest, and up again.
    float firstPeak = 0.0f;
    // Starts above the 60 degrees the swing can reach, so the value has to be brought down by real
    // samples. The two peaks start at 0 for the opposite reason.
    float trough = 90.0f;
    float secondPeak = 0.0f;
    for (int frame = 0; frame < 65; ++frame) {
        Frames(1);
        const float angle = Swing(pivot);
        // Half a degree of slack is left above the 60 of rotateVector.
        EXPECT_LE(angle, 60.5f) << "never past the far end";
        if (frame < 25) {
            firstPeak = std::max(firstPeak, angle);
        } else if (frame < 45) {
            trough = std::min(trough, angle);
        } else {
            secondPeak = std::max(secondPeak, angle);
        }
    }
    EXPECT_GT(firstPeak, 59.0f) << "the far end";
    EXPECT_LT(trough, 1.0f) << "and back";
    EXPECT_GT(secondPeak, 59.0f) << "for ever";
    wrench->StopUseAnimation();
    EXPECT_EQ(pivot->localPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(Swing(pivot), 0.0f, 1e-3f);
    // Looks again after 0.3 seconds, since a swing still running would have turned the pivot away
    // from zero by then.
    Seconds(0.3);
    EXPECT_NEAR(Swing(pivot), 0.0f, 1e-3f) << "the swing ended";
}

TEST_F(PlayerToolsTest, AGymEffectSwitchesItsObjectsAndParticlesTogetherSkippingGoneOnes) {
    GymMachineEffect* effect = nullptr;
    engine::GameObject* stain = nullptr;
    engine::GameObject* gone = nullptr;
    engine::ParticleSystem* flies = nullptr;
    engine::ParticleSystem* goneParticles = nullptr;
    Build([&] {
        effect = world->CreateGameObject("DirtEffect")->AddComponent<GymMachineEffect>();
        stain = world->CreateGameObject("Stain");
        stain->SetActive(false);
        gone = world->CreateGameObject("Gone");
        flies = Particles("Flies");
        goneParticles = Particles("GoneParticles");
        effect->gameObjects = {engine::Handle<engine::GameObject>(stain), engine::Handle<engine::GameObject>(gone)};
        effect->particleSystems = {engine::Handle<engine::ParticleSystem>(flies),
                                   engine::Handle<engine::ParticleSystem>(goneParticles)};
    });
    // The effect's lists keep their two entries each, but the second handle in each now refers to
    // a destroyed object. Switching must pass over it and still reach the live one.
    engine::Destroy(gone);
    engine::Destroy(goneParticles->gameObject());
    Frames(1);
    effect->SetEffectActive(true);
    // The stain was made inactive, so this state comes from the effect.
    EXPECT_TRUE(stain->activeSelf());
    EXPECT_TRUE(flies->isPlaying());
    effect->SetEffectActive(false);
    EXPECT_FALSE(stain->activeSelf());
    EXPECT_FALSE(flies->isEmitting());
}

TEST_F(PlayerToolsTest, TheProjectileIsSpawnedInItsSlotShownAndHiddenAndOneAtATime) {
    ProjectileController* holder = nullptr;
    engine::Transform* slot = nullptr;
    Build([&] {
        engine::GameObject* go = world->CreateGameObject("Bow");
        holder = go->AddComponent<ProjectileController>();
        slot = world->CreateGameObject("Slot", go->transform())->transform();
        holder->projectileSlot = slot;
        holder->projectilePrefab = engine::Resources::Load<engine::Template>("_Prefabs/Info");
    });
    // Stops here if the template did not load, as the spawn checks below would say nothing about
    // the holder.
    ASSERT_NE(holder->projectilePrefab, nullptr);
    Frames(1);
    holder->DisplayProjectile(true); // nothing spawned yet: nothing to show
    holder->SpawnProjectile();
    engine::GameObject* first = holder->projectile.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), slot);
    // Hiding only deactivates the copy: the same object is shown again two lines on, with no new
    // spawn.
    holder->DisplayProjectile(false);
    EXPECT_FALSE(first->activeSelf());
    holder->DisplayProjectile(true);
    EXPECT_TRUE(first->activeSelf());

    // A handle can be asked whether its object still exists, which the plain pointer first cannot
    // once the object is destroyed.
    const engine::Handle<engine::GameObject> firstHandle(first);
    holder->SpawnProjectile();
    // The frame lets the removal of the earlier copy finish before the handle and the slot's child
    // count are checked.
    Frames(1);
    EXPECT_FALSE(firstHandle) << "the earlier copy does not linger in the slot";
    ASSERT_NE(holder->projectile.Get(), nullptr);
    EXPECT_EQ(slot->childCount(), 1);

    engine::LogCapture log;
    // Without a template the spawn must report the problem and leave the second copy in place, not
    // clear the slot first.
    holder->projectilePrefab = nullptr;
    holder->SpawnProjectile();
    EXPECT_EQ(log.Count("ProjectileController 'Bow': no projectile template or slot"), 1);
    EXPECT_NE(holder->projectile.Get(), nullptr) << "a failed spawn keeps the copy there";
}

} // namespace
} // namespace shopfloor::testing
