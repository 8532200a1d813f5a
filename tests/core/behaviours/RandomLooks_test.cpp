/*
 * Covers behaviours that draw a random material, colour, object or rotation. The results vary, so
 * the tests assert what must hold for whichever entry is drawn, or narrow the choice to a single
 * value. Lists and ranges are filled before the world step that follows, since the draw has
 * happened by the end of it. Empty lists are expected to log one warning and leave the scene
 * alone.
 */
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "tests/core/behaviours/BehaviourFixture.h"
#include "core/behaviours/looks/ApplyRandomMaterial.h"
#include "core/behaviours/looks/RandomActiveGameObject.h"
#include "core/behaviours/looks/RandomMaterialColor.h"
#include "core/behaviours/looks/RandomRotation.h"

namespace shopfloor::testing {
namespace {

using RandomLooksTest = BehaviourTest;

// An authored list left empty gets a warning naming the component and leaves the scene as it is.
TEST_F(RandomLooksTest, EmptyListsWarnAndChangeNothing) {
    // Shared by all the cases, so a change made by one picker would also show up in the checks of
    // the next.
    engine::Renderer* rend = MakeRenderer("Crate", {"Wood"});
    engine::GameObject* child = Make("Variant");
    struct Case {
        const char* warning;
        std::function<void(engine::GameObject*)> add;
    };
    const std::vector<Case> cases = {
        {"ApplyRandomMaterial on Picker: no materials to pick from",
         [&](engine::GameObject* go) { go->AddComponent<ApplyRandomMaterial>()->renderers = {rend}; }},
        {"RandomActiveGameObject on Picker: no objects to pick from",
         [](engine::GameObject* go) { go->AddComponent<RandomActiveGameObject>(); }},
        {"RandomMaterialColor on Picker: no colours to pick from",
         [&](engine::GameObject* go) { go->AddComponent<RandomMaterialColor>()->renderer = rend; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // A new capture for each case keeps the expected count at one.
        engine::LogCapture log;
        engine::GameObject* go = Make("Picker");
        c.add(go);
        world.Step(kStep);
        EXPECT_EQ(log.Count(c.warning), 1);
        EXPECT_EQ(Names(rend->sharedMaterials()), (std::vector<std::string>{"Wood"}));
        // The colour picker works through a property block, so an unchanged material list alone
        // would not show that it did nothing.
        EXPECT_FALSE(rend->HasPropertyBlock());
        EXPECT_TRUE(child->activeSelf());
        engine::Destroy(go);
        world.Step(kStep);
    }
}

TEST_F(RandomLooksTest, OneObjectOfTheListStaysActive) {
    // A list of one checks that the only entry is kept active; the longer lists check that the
    // others are switched off.
    for (int count : {1, 2, 5}) {
        SCOPED_TRACE(count);
        engine::GameObject* picker = Make("Picker");
        picker->SetActive(false);
        auto* random = picker->AddComponent<RandomActiveGameObject>();
        std::vector<engine::GameObject*> objects;
        for (int i = 0; i < count; ++i) {
            objects.push_back(Make("Look " + std::to_string(i)));
            random->objects.emplace_back(objects.back());
        }
        // Activated only after the list is complete, so the draw can't run on a partly filled one.
        picker->SetActive(true);
        world.Step(kStep);
        int active = 0;
        for (auto* o : objects) {
            active += o->activeSelf() ? 1 : 0;
        }
        EXPECT_EQ(active, 1);
    }
}

TEST_F(RandomLooksTest, EveryListedRendererGetsTheSameDrawnMaterial) {
    engine::Renderer* a = MakeRenderer("A", {"Old"});
    // The second slot shows how far the change reaches: only the first material is replaced and
    // "Trim" stays.
    engine::Renderer* b = MakeRenderer("B", {"Old", "Trim"});
    engine::GameObject* picker = Make("Picker");
    picker->SetActive(false);
    auto* random = picker->AddComponent<ApplyRandomMaterial>();
    random->renderers = {a, b};
    random->materialsOptions = {std::make_shared<engine::Material>("Red"), std::make_shared<engine::Material>("Blue")};
    picker->SetActive(true);
    world.Step(kStep);
    ASSERT_NE(a->sharedMaterial(), nullptr);
    // Neither option is called "Old", so any other name means that a draw was applied.
    EXPECT_NE(a->sharedMaterial()->name, "Old");
    // Compares pointers: one material is drawn for the whole list, not one for each renderer.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(Names(b->sharedMaterials())[1], "Trim");
}

TEST_F(RandomLooksTest, TheColourGoesThroughAPropertyBlockAndTheMaterialStays) {
    engine::Renderer* rend = MakeRenderer("Can", {"Paint"});
    const engine::Color green{0.0f, 1.0f, 0.0f, 1.0f};
    auto* random = Make("Picker")->AddComponent<RandomMaterialColor>();
    random->renderer = rend;
    // A single entry makes the draw certain, so the exact colour can be checked.
    random->colors = {green};
    world.Step(kStep);
    engine::MaterialPropertyBlock block;
    rend->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(RandomMaterialColor::Color), green);
    EXPECT_EQ(RandomMaterialColor::Color, engine::Shader::PropertyToID("_BaseColor"));
    EXPECT_EQ(rend->BaseColor(), green);
    // The shared material stays white, so other renderers using it keep their look; only this
    // renderer's block carries the green.
    EXPECT_EQ(rend->sharedMaterial()->color(), (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(RandomLooksTest, RandomAnglesStayInTheirRanges) {
    // Repeated because one draw could fall inside the range by chance.
    for (int i = 0; i < 20; ++i) {
        auto* random = Make("Rock")->AddComponent<RandomRotation>();
        // Equal ends fix the angle, here x at 0 and z at -5, which leaves y as the only free one.
        random->xRange = {0.0f, 0.0f};
        random->yRange = {10.0f, 80.0f};
        random->zRange = {-5.0f, -5.0f};
        world.Step(kStep);
        // Compared as rotations: Euler read-back may take another equal form.
        const glm::vec3 e = random->transform()->localEulerAngles();
        const glm::quat q = random->transform()->localRotation();
        // Moves angles above 180 below zero, so 350 reads as -10 and fails the lower bound as
        // itself.
        float y = e.y > 180.0f ? e.y - 360.0f : e.y;
        EXPECT_GE(y, 10.0f - 0.01f);
        EXPECT_LE(y, 80.0f + 0.01f);
        // Rebuilt from the y just read and the two fixed angles; a match confirms x and z without
        // reading them back separately.
        const glm::quat expected = engine::Transform::Euler({0.0f, y, -5.0f});
        EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-4f);
    }
}

} // namespace
} // namespace shopfloor::testing
