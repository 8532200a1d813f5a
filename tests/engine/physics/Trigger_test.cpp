/*
 * Checks the trigger and collision callbacks: who is told, in what order, how often, and what
 * happens when a callback changes the world it is called from. A test places boxes, attaches a
 * Recorder to the objects of interest, moves or drops something and advances the world by fixed
 * steps. The recorders append text lines to one shared log, which is then compared whole or
 * filtered by listener. Positions and sizes are chosen so that the step at which an overlap begins
 * or ends can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixtures.h"

using namespace engine;
using physics_test::Box;
using physics_test::StepFixed;

namespace {

// Writes every physics callback it hears into a shared log, "<listener> <event> <other>".
struct Recorder : Behaviour {
    // Must be set before the first callback, because Write uses it without a null check. Listen
    // does this right after adding the component.
    std::vector<std::string>* log = nullptr;
    // Optional hook, run after the enter line is written, so the line is in the log even when the
    // hook destroys one of the two objects.
    std::function<void(Collider&)> onEnter;
    // Copies of the collisions heard, so contacts and velocities can be examined after the step
    // that raised them.
    std::vector<Collision> collisions;

    void Write(const char* what, Collider& other) { log->push_back(gameObject()->name + " " + what + " " + other.gameObject()->name); }
    void OnTriggerEnter(Collider& other) override {
        Write("enter", other);
        if (onEnter) {
            onEnter(other);
        }
    }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Write("hit", *c.collider);
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { Write("part", *c.collider); }
};

// Adds the recorder and connects it to the log in one go. The log is held by pointer, so it has to
// stay in place while steps are run.
Recorder* Listen(GameObject* go, std::vector<std::string>& log) {
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    return r;
}

// The body is kinematic, so the crate stays exactly where a test puts it instead of falling, yet
// it still takes part in trigger overlaps.
GameObject* KinematicCrate(World& world, const glm::vec3& at) {
    GameObject* crate = world.CreateGameObject("Crate");
    crate->transform()->SetPosition(at);
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    crate->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    return crate;
}

// Keeps the lines of one listener in their order. The added space stops a name from matching a
// longer one that begins with it. Filtering lets a test check both sides of a pair without fixing
// which of them is told first within a step.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& listener) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        if (line.rfind(listener + " ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

TEST(TriggerTest, EnterStayAndExitFollowABodyMovingThroughAVolume) {
    World world;
    std::vector<std::string> log;
    GameObject* zone = Box(world, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Listen(zone, log);
    GameObject* crate = KinematicCrate(world, {-3, 0, 0});
    Listen(crate, log);

    // The zone reaches from -1 to 1 and the crate is 0.25 to either side, so they overlap while
    // |x| is below 1.25. That gives nothing at -1.5, enter at -0.9, stay at 0 and 0.9, exit at 1.5
    // and nothing at 3.
    for (float x : {-1.5f, -0.9f, 0.0f, 0.9f, 1.5f, 3.0f}) {
        crate->transform()->SetPosition({x, 0, 0});
        StepFixed(world, 1);
    }
    EXPECT_EQ(Only(log, "Zone"), (std::vector<std::string>{"Zone enter Crate", "Zone stay Crate", "Zone stay Crate",
                                                          "Zone exit Crate"}));
    EXPECT_EQ(Only(log, "Crate"), (std::vector<std::string>{"Crate enter Zone", "Crate stay Zone", "Crate stay Zone",
                                                           "Crate exit Zone"}));
}

TEST(TriggerTest, TriggersOfABodyReportToTheBodyAndStayEveryStep) {
    World world;
    std::vector<std::string> log;
    Box(world, "Shelf", {0, 0, 0}, {1, 1, 1});
    // A piece being placed: a kinematic body whose child colliders are triggers.
    GameObject* piece = world.CreateGameObject("Piece");
    piece->transform()->SetPosition({0, 0, 3});
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    // The position is in world space, so the leg sits at the piece's own origin and moves along
    // with it.
    Box(world, "Leg", {0, 0, 3}, {0.4f, 0.4f, 0.4f}, 0, true, piece->transform());
    // The recorder sits on the object with the Rigidbody, which has no collider itself; events of
    // the child's trigger have to be passed up to it.
    Listen(piece, log);

    StepFixed(world, 2);
    EXPECT_TRUE(log.empty());
    // The leg now covers x from 0.4 to 0.8 and the shelf ends at 0.5, so they overlap by 0.1. Four
    // steps at rest give one enter and three stays.
    piece->transform()->SetPosition({0.6f, 0, 0});
    StepFixed(world, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"Piece enter Shelf", "Piece stay Shelf", "Piece stay Shelf",
                                             "Piece stay Shelf"}));
    log.clear();
    // Switching the trigger off ends the overlap at once.
    piece->transform()->GetChild(0)->gameObject()->GetComponent<BoxCollider>()->SetEnabled(false);
    // No step is run between the switch and this check, so the exit must come from within
    // SetEnabled. The two steps after it must not raise a second one.
    EXPECT_EQ(log, std::vector<std::string>{"Piece exit Shelf"});
    StepFixed(world, 2);
    EXPECT_EQ(log.size(), 1u);
}

TEST(TriggerTest, DestroyingTheOtherObjectInsideTheCallbackRaisesExitOnce) {
    World world;
    std::vector<std::string> log;
    GameObject* zone = Box(world, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Recorder* zoneRecorder = Listen(zone, log);
    zoneRecorder->onEnter = [&](Collider& other) { world.Destroy(other.gameObject()); };
    GameObject* crate = KinematicCrate(world, {0, 0, 0});
    Listen(crate, log);
    // The handle can still be asked after the crate is gone and then tests false, whereas the raw
    // pointer would dangle.
    Handle<GameObject> handle(crate);

    StepFixed(world, 3);
    EXPECT_FALSE(handle);
    // The crate, being destroyed, hears nothing more after its enter; the zone hears the exit.
    EXPECT_EQ(Only(log, "Zone"), (std::vector<std::string>{"Zone enter Crate", "Zone exit Crate"}));
    // The zone's callback runs first and destroys the crate, so the crate's recorder is not even
    // told of the enter.
    EXPECT_EQ(Only(log, "Crate").size(), 0u);
}

TEST(TriggerTest, SwitchingOffOrDestroyingTheVolumeInsideTheCallbackIsSafe) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject*)> act;
    };
    const Case cases[] = {
        {"disable collider", [](World&, GameObject* zone) { zone->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"deactivate object", [](World&, GameObject* zone) { zone->SetActive(false); }},
        {"destroy object", [](World& w, GameObject* zone) { w.Destroy(zone); }},
    };
    for (const Case& c : cases) {
        World world;
        std::vector<std::string> log;
        GameObject* zone = Box(world, "Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        Recorder* zoneRecorder = Listen(zone, log);
        // The zone pointer is captured by value and the rest by reference; the steps that run the
        // hook happen within the same pass of the loop, while those references are still valid.
        zoneRecorder->onEnter = [&, zone](Collider&) { c.act(world, zone); };
        GameObject* crate = KinematicCrate(world, {0, 0, 0});
        Listen(crate, log);
        StepFixed(world, 3);
        // The crate hears of the zone either not at all (the zone went first and ended the pair
        // before the crate's turn) or as an enter and one exit; never an exit alone, nothing after.
        const auto crateLog = Only(log, "Crate");
        EXPECT_TRUE(crateLog.empty() || crateLog == (std::vector<std::string>{"Crate enter Zone", "Crate exit Zone"}))
            << c.name << ": " << ::testing::PrintToString(crateLog);
        const auto heard = Only(log, "Zone");
        ASSERT_FALSE(heard.empty()) << c.name;
        // The enter that ran the hook is logged before the hook acts, so it must come first. At
        // most one exit may follow, and a stay after the enter would fail the crate's check above.
        EXPECT_EQ(heard.front(), "Zone enter Crate") << c.name;
        EXPECT_LE(heard.size(), 2u) << c.name;
    }
}

TEST(TriggerTest, CollisionEnterCarriesContactsAndTheImpactVelocityThenExit) {
    World world;
    std::vector<std::string> log;
    GameObject* floor = physics_test::Floor(world);
    Recorder* floorRecorder = Listen(floor, log);
    GameObject* box = physics_test::DynamicBox(world, "Box", {0, 1.0f, 0}, {0.5f, 0.5f, 0.5f});
    Recorder* boxRecorder = Listen(box, log);

    StepFixed(world, 50);
    // The box rests on the floor for the remaining steps, and a lasting contact must not raise a
    // second enter.
    ASSERT_EQ(boxRecorder->collisions.size(), 1u);
    const Collision& hit = boxRecorder->collisions[0];
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    // The floor has no Rigidbody, so the box is given null here and code handling a collision has
    // to expect that. The floor, in turn, is given the box's body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_GE(hit.contactCount(), 1);
    for (const ContactPoint& cp : hit.contacts) {
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f); // from the floor towards the box
        EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
    }
    // It fell 0.75 m: about 3.8 m/s downwards when it met the floor.
    EXPECT_NEAR(hit.relativeVelocity.y, -3.8f, 0.4f);
    ASSERT_EQ(floorRecorder->collisions.size(), 1u);
    // Normals point towards the listener, so the same contact reads +1 for the box and -1 for the
    // floor.
    EXPECT_NEAR(floorRecorder->collisions[0].contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(floorRecorder->collisions[0].rigidbody, box->GetComponent<Rigidbody>());

    log.clear();
    // Moving the box to y = 5 breaks the contact without any bounce. The next step has to notice
    // this and tell both sides.
    box->transform()->SetPosition({0, 5, 0});
    StepFixed(world, 1);
    EXPECT_EQ(Only(log, "Box"), std::vector<std::string>{"Box part Floor"});
    EXPECT_EQ(Only(log, "Floor"), std::vector<std::string>{"Floor part Box"});
}

TEST(TriggerTest, TheLayerMatrixDecidesWhatMeetsWhat) {
    World world;
    std::vector<std::string> log;
    physics_test::Floor(world);
    GameObject* zone = Box(world, "Zone", {5, 0.5f, 0}, {1, 1, 1}, 4, true);
    Listen(zone, log);
    Physics::IgnoreLayerCollision(8, 0);
    Physics::IgnoreLayerCollision(8, 4);
    // The pair was set as (8, 0) and is read as (0, 8): the order of the layers does not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 4));

    GameObject* ghost = physics_test::DynamicBox(world, "Ghost", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    ghost->SetLayer(8);
    GameObject* solid = physics_test::DynamicBox(world, "Solid", {2, 1, 0}, {0.5f, 0.5f, 0.5f});
    StepFixed(world, 40);
    // The ghost has dropped through the floor, while the solid box rests with its centre at half
    // its height, 0.5 / 2 = 0.25.
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.25f, 0.03f);

    // The ghost is put at the centre of the zone with gravity off and its falling speed cleared;
    // otherwise it would leave the zone before the rule is changed.
    ghost->transform()->SetPosition({5, 0.5f, 0});
    ghost->GetComponent<Rigidbody>()->useGravity = false;
    ghost->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    StepFixed(world, 2);
    EXPECT_TRUE(log.empty());
    // Passing false lets the layers meet again. The ghost already overlaps the zone and does not
    // move, so the enter has to come from the changed rule alone.
    Physics::IgnoreLayerCollision(8, 4, false);
    StepFixed(world, 1);
    EXPECT_EQ(log, std::vector<std::string>{"Zone enter Ghost"});
}

} // namespace
