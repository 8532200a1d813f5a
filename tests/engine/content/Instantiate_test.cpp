/*
 * Checks what Instantiate produces from a template and from a live object. The main rule is about
 * references: those that point inside the copied tree must lead to the copy's own objects, while
 * those that point outside keep their target. The fixture selects the good content folder before
 * each test and owns the world in which the objects live.
 */
#include <gtest/gtest.h>

#include "ContentTestTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace contenttest;

namespace {

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetContentRoot(Fixtures() / "good"); }
    // A new fixture object is made for each test, so each starts with an empty world.
    World world;
};

// The object must have a child called "Lid", as the result of Find is used unchecked.
GameObject* LidOf(GameObject* crate) { return crate->transform()->Find("Lid")->gameObject(); }

TEST_F(InstantiateTest, TwoCopiesOfATemplateAreIndependentAndReferToThemselves) {
    Template* crate = Resources::Load<Template>("templates/Crate");
    ASSERT_NE(crate, nullptr);
    // The path works with and without its extension, and both give the same loaded template, not a
    // second one.
    EXPECT_EQ(Resources::Load<Template>("templates/Crate.json"), crate);

    GameObject* shelf = world.CreateGameObject("Shelf");
    shelf->transform()->SetPosition({10, 0, 0});
    // The position is in world space although a parent is given. Taken as local to the shelf at x
    // = 10, it would put the crate at x = 11 and fail the distance check below.
    GameObject* a = Instantiate(crate, {1, 2, 3}, Transform::Euler({0, 90, 0}), shelf->transform());
    GameObject* b = Instantiate(crate);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);

    EXPECT_EQ(a->transform()->parent(), shelf->transform());
    EXPECT_NEAR(glm::distance(a->transform()->position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(b->transform()->parent(), nullptr);
    // With no placement given, the copy keeps the scale authored in the template.
    EXPECT_EQ(b->transform()->localScale(), glm::vec3(2, 2, 2));

    for (GameObject* copy : {a, b}) {
        auto* door = copy->GetComponent<TestDoor>();
        ASSERT_NE(door, nullptr);
        GameObject* lid = LidOf(copy);
        EXPECT_EQ(door->target.Get(), lid);
        EXPECT_EQ(door->hinge.Get(), lid->transform());
        EXPECT_EQ(door->counter.Get(), lid->GetComponent<TestCounter>());
        ASSERT_EQ(door->waypoints.size(), 2u);
        EXPECT_EQ(door->waypoints[0].Get(), lid);
        // The second waypoint is the crate itself, so a reference to the root has to be relinked
        // as well as those to children.
        EXPECT_EQ(door->waypoints[1].Get(), copy);
        EXPECT_EQ(door->hinges[0].pivot.Get(), lid);
        EXPECT_TRUE(door->HasAwoken());
    }

    // The callback of one copy reaches its own lid only; fields are the copy's own.
    a->GetComponent<TestDoor>()->Open();
    // Open itself only raises opened; the count of 2 comes from the calls authored in onOpened.
    EXPECT_EQ(LidOf(a)->GetComponent<TestCounter>()->count, 2);
    EXPECT_EQ(LidOf(b)->GetComponent<TestCounter>()->count, 0);
    a->GetComponent<TestDoor>()->label = "changed";
    EXPECT_EQ(b->GetComponent<TestDoor>()->label, "crate");

    Destroy(a);
    // The step lets the destruction of a finish before b is used again.
    world.Step(0.02f);
    EXPECT_EQ(b->GetComponent<TestDoor>()->target.Get(), LidOf(b));
    b->GetComponent<TestDoor>()->Open();
    EXPECT_EQ(LidOf(b)->GetComponent<TestCounter>()->count, 2);
}

TEST_F(InstantiateTest, CopyingALiveObjectRelinksInsideReferencesAndKeepsOutsideOnes) {
    ASSERT_TRUE(SceneManager::LoadScene("Store"));
    GameObject* original = GameObject::Find("Crate A");
    auto* originalDoor = original->GetComponent<TestDoor>();
    auto* outside = GameObject::Find("Store/Front Door")->GetComponent<TestDoor>();
    // State changed at run time is what gets copied.
    originalDoor->label = "relabelled";
    // The front door is not part of the crate, so the copy must keep this very reference, unlike
    // target, hinge and the waypoints.
    originalDoor->partner = outside;
    originalDoor->speed = 7.0f;
    // An inactive child must be copied too and stay inactive.
    LidOf(original)->SetActive(false);
    // A component of an unregistered type is left out with a warning.
    struct Unregistered : Behaviour {};
    original->AddComponent<Unregistered>();

    LogCapture log;
    GameObject* copy = Instantiate(original, {0, 0, 9}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains("unregistered type"));
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);

    auto* door = copy->GetComponent<TestDoor>();
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door, originalDoor);
    GameObject* lid = copy->transform()->Find("Lid")->gameObject();
    EXPECT_NE(lid, LidOf(original));
    EXPECT_FALSE(lid->activeSelf());
    // The copy keeps the original's name, so from here on it is reached through the pointer and
    // not by a search for the name.
    EXPECT_EQ(copy->name, "Crate A");
    EXPECT_EQ(copy->layer(), original->layer());
    EXPECT_EQ(copy->transform()->position(), glm::vec3(0, 0, 9));
    EXPECT_EQ(door->label, "relabelled");
    EXPECT_FLOAT_EQ(door->speed, 7.0f);
    EXPECT_EQ(door->partner.Get(), outside);
    EXPECT_EQ(door->target.Get(), lid);
    EXPECT_EQ(door->hinge.Get(), lid->transform());
    EXPECT_EQ(door->waypoints[1].Get(), copy);
    EXPECT_EQ(door->hinges[0].pivot.Get(), lid);
    EXPECT_EQ(door->spawn, originalDoor->spawn);

    door->Open();
    // The callback targets were relinked as well: opening the copy moves its own lid's counter and
    // leaves the original's at 0.
    EXPECT_EQ(lid->GetComponent<TestCounter>()->count, 2);
    EXPECT_EQ(LidOf(original)->GetComponent<TestCounter>()->count, 0);
}

TEST_F(InstantiateTest, NullOrBrokenOriginalsLogAndReturnNull) {
    LogCapture log;
    // The casts choose the overload; a bare nullptr would fit both the template and the object
    // form.
    EXPECT_EQ(Instantiate(static_cast<const Template*>(nullptr)), nullptr);
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(Resources::Load<Template>("templates/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("Instantiate: no template"));
    EXPECT_TRUE(log.Contains("templates/Nothing: no such content file"));
    // A failed call must not leave a half-made object behind.
    EXPECT_EQ(world.ObjectCount(), 0u);
}

} // namespace
