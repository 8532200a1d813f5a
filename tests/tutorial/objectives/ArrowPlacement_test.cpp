/*
 * Checks where the arrow of an interact objective is put, by calling the static placement
 * functions of InteractObjective directly, without starting a lesson. The fixture builds bare or
 * drawn objects in a small world. Each test passes them to GetArrowPos and compares the point with
 * one worked out by hand: the top centre of the object's box plus an offset, or the object's own
 * position plus the offset. Two tests also look at the boxes behind that point, getRenderBounds
 * for an object's own renderer and getBounds for an object together with its children.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "store/shelves/Shelf.h"
#include "tutorial/objectives/InteractObjective.h"

namespace shopfloor::testing {
namespace {

using tutorial::InteractObjective;

class ArrowPlacementTest : public ::testing::Test {
protected:
    engine::GameObject* Object(const std::string& name, glm::vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject* go = world->CreateGameObject(name, parent);
        // The position is in world space even under a parent: further down, Top is placed at x 2
        // below a holder that is itself at x 2, and its box is expected to end at 2.25, not at
        // 4.25.
        go->transform()->SetPosition(position);
        return go;
    }
    // A drawn part whose box is centred on its object with these half sizes.
    engine::GameObject* Drawn(const std::string& name, glm::vec3 position, glm::vec3 halfSize,
                              engine::Transform* parent = nullptr) {
        engine::GameObject* go = Object(name, position, parent);
        go->AddComponent<engine::MeshRenderer>()->localBounds = {glm::vec3(0.0f), halfSize};
        return go;
    }

    // Compares by distance, so the error over the three axes together has to stay within 1e-4. The
    // components are printed one by one because a failed distance alone would not tell which axis
    // is off.
    static void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
        EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
    }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(ArrowPlacementTest, TheArrowSitsOnTopOfTheBoxUnlessForcedOrTheBoxHasNoWidth) {
    const glm::vec3 diff{0.0f, 0.2f, 0.0f};
    engine::GameObject* drawn = Drawn("Drawn", {1.0f, 0.5f, 2.0f}, {0.4f, 0.5f, 0.3f});
    engine::GameObject* bare = Object("Bare", {-3.0f, 1.0f, 0.0f});
    // A flat sign: no width, some height.
    engine::GameObject* flat = Drawn("Flat", {0.0f, 2.0f, 5.0f}, {0.0f, 0.5f, 0.2f});

    struct Case {
        const char* name;
        engine::GameObject* target;
        bool force;
        glm::vec3 expected;
    };
    // With diff adding 0.2 to y, the drawn box (centre y 0.5, half height 0.5) gives 1.0 + 0.2 =
    // 1.2, and 0.7 when forced. The flat sign would give 2.7 from its top, but its zero width
    // sends the arrow to its position, 2.2.
    const std::vector<Case> cases = {
        {"top centre of the renderer box", drawn, false, glm::vec3(1.0f, 1.0f, 2.0f) + diff},
        {"forced to the position", drawn, true, glm::vec3(1.0f, 0.5f, 2.0f) + diff},
        {"no renderer and no children", bare, false, glm::vec3(-3.0f, 1.0f, 0.0f) + diff},
        {"a box without width", flat, false, glm::vec3(0.0f, 2.0f, 5.0f) + diff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(InteractObjective::GetArrowPos(c.target->transform(), c.force, diff), c.expected);
    }
}

TEST_F(ArrowPlacementTest, AShapelessParentTakesTheBoxAroundItsPartsAndItsOwnPosition) {
    engine::GameObject* group = Object("Group", {0.0f, 0.0f, 0.0f});
    Drawn("Left", {-1.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, group->transform());
    // A child without renderer counts through its own children.
    engine::GameObject* holder = Object("Holder", {2.0f, 0.0f, 0.0f}, group->transform());
    Drawn("Top", {2.0f, 2.0f, 0.0f}, {0.25f, 0.25f, 0.25f}, holder->transform());

    // The group has no renderer of its own, so the box has to come from the children.
    EXPECT_EQ(InteractObjective::getRenderBounds(group).size(), glm::vec3(0.0f));
    // Left spans x -1.5 to -0.5 and y 0 to 1, Top spans 1.75 to 2.25 on both. Their union runs
    // from (-1.5, 0, -0.5) to (2.25, 2.25, 0.5). The group's own position at the origin lies
    // within it and moves no edge, so moving the group changes these numbers.
    const engine::Bounds box = InteractObjective::getBounds(group);
    ExpectNear(box.min(), {-1.5f, 0.0f, -0.5f});
    ExpectNear(box.max(), {2.25f, 2.25f, 0.5f});
    // Top centre of that box.
    ExpectNear(InteractObjective::GetArrowPos(group->transform(), false, {0.0f, 0.2f, 0.0f}), {0.375f, 2.45f, 0.0f});
}

TEST_F(ArrowPlacementTest, AnObjectWithoutRendererHasAnEmptyBoxAtTheOriginAndNoTargetGivesTheOffset) {
    engine::GameObject* bare = Object("Bare", {4.0f, 4.0f, 4.0f});
    const engine::Bounds box = InteractObjective::getRenderBounds(bare);
    // The object stands at (4, 4, 4), so a zero centre shows that the empty box does not take over
    // the object's position.
    EXPECT_EQ(box.center, glm::vec3(0.0f));
    EXPECT_EQ(box.extents, glm::vec3(0.0f));

    engine::LogCapture log;
    // The cast picks the overload for interactables; a plain nullptr would fit the transform
    // overload as well.
    ExpectNear(InteractObjective::GetArrowPos(static_cast<Interactable*>(nullptr), false, {0.0f, 0.2f, 0.0f}),
               {0.0f, 0.2f, 0.0f});
    EXPECT_TRUE(log.Contains("no target"));
}

TEST_F(ArrowPlacementTest, TheInteractableFormUsesItsTransform) {
    engine::GameObject* go = Drawn("Shelf", {0.0f, 1.0f, 0.0f}, {0.5f, 0.05f, 0.2f});
    auto* shelf = go->AddComponent<Shelf>();
    // Centre y 1.0 plus half height 0.05 plus offset 0.2 gives 1.25. The forced call below leaves
    // out the half height.
    ExpectNear(InteractObjective::GetArrowPos(shelf, false, {0.0f, 0.2f, 0.0f}), {0.0f, 1.25f, 0.0f});
    ExpectNear(InteractObjective::GetArrowPos(shelf, true, {0.1f, 0.0f, 0.0f}), {0.1f, 1.0f, 0.0f});
}

} // namespace
} // namespace shopfloor::testing
