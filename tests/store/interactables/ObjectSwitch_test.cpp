/*
 * Drops balls through trigger volumes and checks that each volume puts its target object into the
 * configured state. All four pairings of wanted and starting state run side by side in one world.
 * A first ball tests the entry from the starting state, and a second one tests it after the target
 * has been flipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "store/interactables/ObjectSwitch.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {
namespace {

class ObjectSwitchTest : public StoreTest {
public:
    // The rigidbody makes the ball fall, so placing it above a volume is enough to cause an entry.
    engine::GameObject* Ball(const std::string& name, glm::vec3 at) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
        return go;
    }
};

// Every entry sets the object's state, whatever it was, and whatever entered (no filter).
TEST_F(ObjectSwitchTest, EveryEntrySetsTheObjectToTheSwitchsStateAlsoWhenItIsAlreadySo) {
    struct Case {
        bool turnObject;
        bool startsActive;
    };
    // The second and fourth cases already have the wanted state, which tells setting it apart from
    // toggling it: a toggle would turn {true, true} off.
    const std::vector<Case> cases = {{true, false}, {true, true}, {false, true}, {false, false}};
    std::vector<engine::GameObject*> targets;
    std::vector<float> xs;
    Build([&] {
        for (size_t i = 0; i < cases.size(); ++i) {
            // Gives x = -3, -1, 1 and 3. The volumes are 1 wide, so a gap of 1 remains between
            // neighbours and a ball of radius 0.1 enters just its own.
            const float x = -3.0f + 2.0f * static_cast<float>(i);
            xs.push_back(x);
            engine::GameObject* volume = world->CreateGameObject("Switch" + std::to_string(i));
            volume->transform()->SetPosition({x, 1.0f, 5.0f});
            auto* box = volume->AddComponent<engine::BoxCollider>();
            box->SetSize({1, 0.5f, 1});
            // As a trigger the volume reports the ball and lets it fall on through.
            box->SetIsTrigger(true);
            auto* sw = volume->AddComponent<ObjectSwitch>();
            engine::GameObject* target = world->CreateGameObject("Light" + std::to_string(i));
            target->SetActive(cases[i].startsActive);
            sw->ObjectToSwitch = target;
            sw->TurnObject = cases[i].turnObject;
            targets.push_back(target);
        }
    });
    Frames(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Checked before any ball exists, so a switch that acted at start-up would be caught here.
        EXPECT_EQ(targets[i]->activeSelf(), cases[i].startsActive) << "nothing entered yet, case " << i;
        Ball("First" + std::to_string(i), {xs[i], 2.0f, 5.0f});
    }
    Seconds(1.0);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(targets[i]->activeSelf(), cases[i].turnObject) << "first entry, case " << i;
        // Something else changes it meanwhile; the next entry sets it again.
        targets[i]->SetActive(!cases[i].turnObject);
        // A new ball is dropped from 2.0, above the volume's top at 1.25, so that it has to enter
        // from outside.
        Ball("Second" + std::to_string(i), {xs[i], 2.0f, 5.0f});
    }
    Seconds(1.0);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(targets[i]->activeSelf(), cases[i].turnObject) << "second entry, case " << i;
    }
}

} // namespace
} // namespace shopfloor::testing
