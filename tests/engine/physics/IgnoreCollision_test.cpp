/*
 * Checks that a pair of colliders told to ignore each other passes through without contact or
 * events, and that the pair collides again once the ignoring ends. The helpers build a player
 * capsule, walk it, launch a weightless box and record the events heard. The tests set up a world,
 * name a pair through Physics, advance time in 0.02 s steps and then compare positions, velocities
 * or heard lines with hand-worked values. The order matters: the clock of a timed pair runs with
 * simulated time, so the number of steps between a call and a check decides the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsFixtures.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"

using namespace engine;
using physics_test::Box;
using physics_test::DynamicBox;
using physics_test::StepFixed;

namespace {

// The player's capsule, 1.8 m tall, feet at the given point.
CharacterController* Player(World& world, const glm::vec3& feet = {0, 0, 0}) {
    GameObject* go = world.CreateGameObject("Player");
    go->transform()->SetPosition(feet);
    auto* cc = go->AddComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 1.8f;
    // Half the height, so the transform's position is the point under the feet and y = 0 means
    // standing on a floor whose top is at 0.
    cc->center = {0, 0.9f, 0};
    return cc;
}

void Walk(World& world, CharacterController& cc, const glm::vec3& velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
        world.Step(0.02f);
        // The downward part is a constant speed rather than an accumulating one: about 0.2 m per
        // frame, enough to keep the capsule pressed to the floor so that it reports itself
        // grounded.
        cc.Move((velocity + glm::vec3(0, -9.81f, 0)) * 0.02f);
    }
}

// A box thrown level from chest height, gravity off so only a contact can change its path.
Rigidbody* Throw(GameObject* box, const glm::vec3& from, const glm::vec3& velocity) {
    auto* rb = box->GetComponent<Rigidbody>();
    rb->useGravity = false;
    box->transform()->SetPosition(from);
    // A box thrown a second time may have been turned by its last contact. Unrotated and without
    // spin it leads with a flat face, so its centre stays half its width from whatever it meets.
    box->transform()->SetRotation(glm::quat(1, 0, 0, 0));
    rb->SetVelocity(velocity);
    rb->SetAngularVelocity({0, 0, 0});
    return rb;
}

Collider* ColliderOf(GameObject* go) { return go->GetComponent<Collider>(); }

// Turns the four contact callbacks into lines of the form "own name, verb, other name", such as
// "Box hit Floor". The log belongs to the test and has to be set before the first step that can
// raise an event.
struct Recorder : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Write(const char* what, Collider& other) {
        log->push_back(gameObject()->name + " " + what + " " + other.gameObject()->name);
    }
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    void OnCollisionEnter(const Collision& c) override { Write("hit", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Write("part", *c.collider); }
};

void Listen(GameObject* go, std::vector<std::string>& log) { go->AddComponent<Recorder>()->log = &log; }

// What was heard since the last call, in name order: the two sides of a pair hear in either order.
std::vector<std::string> Heard(std::vector<std::string>& log) {
    std::vector<std::string> lines;
    // Swapping with an empty vector also clears the log, so the next call covers later events
    // alone.
    lines.swap(log);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(IgnoreCollisionTest, AThrownBoxPassesThroughThePlayerForItsTimeThenBouncesOffAgain) {
    World world;
    CharacterController* player = Player(world);
    GameObject* box = DynamicBox(world, "Cardbox", {0, 0.9f, -0.5f}, {0.4f, 0.4f, 0.4f});
    // Out of the hands: it starts inside the capsule and flies on through it.
    Rigidbody* rb = Throw(box, {0, 0.9f, -0.1f}, {0, 0, 4});
    Physics::IgnoreCollisionFor(ColliderOf(box), player, 1.0f);
    StepFixed(world, 40);
    // Forty steps are 0.8 s, and at 4 m/s that is 3.2 m. Any contact on the way would shorten the
    // path or change the speed checked next.
    EXPECT_NEAR(box->transform()->position().z, -0.1f + 3.2f, 0.02f);
    EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-3f);
    EXPECT_EQ(player->transform()->position(), glm::vec3(0, 0, 0));

    // A second later the two meet as they did before.
    StepFixed(world, 10);
    // 40 + 10 steps of 0.02 s make up the full second, so the pair has just run out.
    EXPECT_FALSE(Physics::GetIgnoreCollision(ColliderOf(box), player));
    Throw(box, {0, 0.9f, -2.0f}, {0, 0, 4});
    StepFixed(world, 40);
    // The capsule's near side is at z = -0.3 and the box reaches 0.2 ahead of its centre, so they
    // touch at -0.5; the bound leaves 0.05 for overlap. Unhindered, the box would have reached
    // 1.2.
    EXPECT_LT(box->transform()->position().z, -0.45f);
    EXPECT_LT(rb->velocity().z, 0.5f);
}

TEST(IgnoreCollisionTest, AMovingControllerNeitherStopsAtNorPushesWhatItIgnores) {
    struct Case {
        const char* name;
        // Builds what stands in the way; returns the collider the player is told to ignore.
        std::function<Collider*(World&)> obstacle;
        bool ignore;
        float stopsAt; // the player's z after the walk
    };
    auto wall = [](World& world) { return ColliderOf(Box(world, "Wall", {0, 1, 2}, {4, 2, 0.2f})); };
    auto crate = [](World& world) { return ColliderOf(DynamicBox(world, "Crate", {0, 0.25f, 2}, {0.5f, 0.5f, 0.5f})); };
    // One kinematic body with a gate and, behind it, a back wall: only the gate is ignored.
    auto gate = [](World& world) {
        GameObject* stall = world.CreateGameObject("Stall");
        // The gate and the back wall are children of this one body. Ignoring the gate must
        // therefore work per collider: if it covered the body, the player would walk through the
        // back wall too.
        stall->AddComponent<Rigidbody>()->isKinematic = true;
        Collider* g = ColliderOf(Box(world, "Gate", {0, 1, 2}, {4, 2, 0.2f}, 0, false, stall->transform()));
        Box(world, "Back", {0, 1, 3.5f}, {4, 2, 0.2f}, 0, false, stall->transform());
        return g;
    };
    // A blocked walk ends one radius short of the near face: the wall at 2 is 0.2 thick, so 1.9 -
    // 0.3 = 1.6. A free walk covers 150 steps * 0.02 s * 1.5 m/s = 4.5 m. Past the ignored gate,
    // the back wall's face at 3.5 - 0.1 = 3.4 stops the player at 3.1.
    const Case cases[] = {
        {"wall", wall, false, 1.9f - 0.3f},
        {"ignored wall", wall, true, 4.5f},
        {"crate", crate, false, 1.75f - 0.3f},
        {"ignored crate", crate, true, 4.5f},
        {"gate of a body", gate, false, 1.9f - 0.3f},
        {"ignored gate of a body", gate, true, 3.4f - 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        physics_test::Floor(world);
        Collider* obstacle = c.obstacle(world);
        CharacterController* player = Player(world);
        // Lets the dynamic crate settle before its place is noted, or the settling could be taken
        // for a push.
        StepFixed(world, 5);
        const glm::vec3 obstacleAt = obstacle->transform()->position();
        if (c.ignore) {
            Physics::IgnoreCollision(player, obstacle);
        }
        Walk(world, *player, {0, 0, 1.5f}, 150);
        EXPECT_NEAR(player->transform()->position().z, c.stopsAt, 0.05f);
        EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.05f);
        EXPECT_TRUE(player->isGrounded());
        // Holds for the crate that is not ignored as well: walking into it stops the player and
        // leaves the crate where it was.
        EXPECT_LT(glm::distance(obstacle->transform()->position(), obstacleAt), 1e-3f);
    }
}

TEST(IgnoreCollisionTest, IgnoredPairsRaiseNoEventsAndATouchingPairHearsItsExit) {
    World world;
    std::vector<std::string> log;
    GameObject* floor = physics_test::Floor(world);
    Listen(floor, log);
    GameObject* box = DynamicBox(world, "Box", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    Listen(box, log);
    StepFixed(world, 30);
    EXPECT_EQ(Heard(log), (std::vector<std::string>{"Box hit Floor", "Floor hit Box"}));

    // Resting on the floor when the two are told to ignore each other: it drops through.
    Physics::IgnoreCollision(ColliderOf(box), ColliderOf(floor));
    StepFixed(world, 1);
    // The exit is heard on both sides one step after the call, although the box has hardly moved:
    // ending the contact is what raises it, not the distance.
    EXPECT_EQ(Heard(log), (std::vector<std::string>{"Box part Floor", "Floor part Box"}));
    StepFixed(world, 30);
    EXPECT_LT(box->transform()->position().y, -1.0f);

    // Switching the floor off and on keeps the pair; undoing it lets the box land again.
    ColliderOf(floor)->SetEnabled(false);
    ColliderOf(floor)->SetEnabled(true);
    EXPECT_TRUE(Physics::GetIgnoreCollision(ColliderOf(floor), ColliderOf(box)));
    box->transform()->SetPosition({0, 0.5f, 0});
    // Without this the speed gained in the last fall would carry over into the new one.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    StepFixed(world, 30);
    EXPECT_LT(box->transform()->position().y, -0.5f);
    EXPECT_TRUE(Heard(log).empty());
    Physics::IgnoreCollision(ColliderOf(box), ColliderOf(floor), false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(ColliderOf(box), ColliderOf(floor)));
    box->transform()->SetPosition({0, 0.5f, 0});
    box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    StepFixed(world, 30);
    // Half the box's 0.5 m edge above the floor's top at 0.
    EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.03f);
    EXPECT_EQ(Heard(log), (std::vector<std::string>{"Box hit Floor", "Floor hit Box"}));
}

TEST(IgnoreCollisionTest, TriggersAndSingleShapesOfABodyIgnoreOnlyTheirPair) {
    World world;
    std::vector<std::string> log;
    // A kinematic stand whose lid and base are one body; the box ignores the lid only.
    GameObject* stand = world.CreateGameObject("Stand");
    stand->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* lid = Box(world, "Lid", {0, 2, 0}, {2, 0.2f, 2}, 0, false, stand->transform());
    Box(world, "Base", {0, 0, 0}, {2, 0.2f, 2}, 0, false, stand->transform());
    GameObject* zone = Box(world, "Zone", {0, 3, 0}, {2, 1, 2}, 0, true);
    Listen(zone, log);
    GameObject* box = DynamicBox(world, "Box", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    Listen(box, log);
    Physics::IgnoreCollision(ColliderOf(box), ColliderOf(zone));
    Physics::IgnoreCollision(ColliderOf(box), ColliderOf(lid));

    StepFixed(world, 150);
    EXPECT_NEAR(box->transform()->position().y, 0.1f + 0.25f, 0.03f);
    // The box falls through the zone (2.5 to 3.5) and the lid (1.9 to 2.1) and lands on the base's
    // top at 0.1. One line in the log shows that neither ignored collider raised an event, and
    // that the hit names the child collider's object, not the stand that carries the body.
    EXPECT_EQ(log, std::vector<std::string>{"Box hit Base"});
}

TEST(IgnoreCollisionTest, TimedIgnoringCountsPhysicsStepsAndALaterCallRestartsIt) {
    World world;
    Collider* a = ColliderOf(Box(world, "A", {0, 0, 0}, {1, 1, 1}));
    Collider* b = ColliderOf(Box(world, "B", {5, 0, 0}, {1, 1, 1}));

    // One second is fifty steps of 0.02 s.
    Physics::IgnoreCollisionFor(a, b, 1.0f);
    StepFixed(world, 49);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    StepFixed(world, 1);
    EXPECT_FALSE(Physics::GetIgnoreCollision(b, a));

    Physics::IgnoreCollisionFor(a, b, 1.0f);
    StepFixed(world, 25);
    Physics::IgnoreCollisionFor(b, a, 1.0f);
    // By now 25 + 49 = 74 steps have passed since the first call, well beyond its fifty, so the
    // pair still holds only because the second call restarted the time. The swapped arguments show
    // that the pair has no order.
    StepFixed(world, 49);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    StepFixed(world, 1);
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));

    // Held until undone; a timed call replaces it, zero seconds undoes it at once.
    Physics::IgnoreCollision(a, b);
    StepFixed(world, 500);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    Physics::IgnoreCollisionFor(a, b, 0.1f);
    StepFixed(world, 5);
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
    Physics::IgnoreCollision(a, b);
    Physics::IgnoreCollisionFor(a, b, 0.0f);
    // Checked without a step in between: zero seconds takes effect in the call itself.
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));

    // Script-driven stepping counts the simulated time; frames without a step count nothing.
    Physics::SetAutoSimulation(false);
    Physics::IgnoreCollisionFor(a, b, 1.0f);
    // Two seconds' worth of frames, twice the time asked for, yet nothing is simulated and the
    // pair stays. The two calls of 0.5 s below then use up the second.
    StepFixed(world, 100);
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    ASSERT_TRUE(Physics::Simulate(0.5f));
    EXPECT_TRUE(Physics::GetIgnoreCollision(a, b));
    ASSERT_TRUE(Physics::Simulate(0.5f));
    EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
    // The setting is made on Physics, not on this world, so it is put back before the test ends.
    Physics::SetAutoSimulation(true);
}

TEST(IgnoreCollisionTest, DestroyingEitherSideMidFlightIsSafe) {
    World world;
    physics_test::Floor(world);
    CharacterController* player = Player(world);
    GameObject* box = DynamicBox(world, "Cardbox", {0, 0.9f, 0}, {0.4f, 0.4f, 0.4f});
    Throw(box, {0, 0.9f, -0.1f}, {0, 0, 4});
    Physics::IgnoreCollisionFor(ColliderOf(box), player, 1.0f);
    StepFixed(world, 3);
    Destroy(player->gameObject());
    // Runs past the fiftieth step, where the time of a pair that has lost one side would end. The
    // box flies on for 63 steps in all, to about z = 4.9.
    StepFixed(world, 60);
    EXPECT_GT(box->transform()->position().z, 3.0f);

    // A switched-off collider destroyed while ignoring takes its pair along too.
    CharacterController* second = Player(world, {0, 0, 10});
    // A handle can still be asked after the collider is destroyed, where a plain pointer would
    // dangle.
    Handle<Collider> boxCollider = ColliderOf(box);
    Physics::IgnoreCollision(boxCollider.Get(), second);
    boxCollider->SetEnabled(false);
    Destroy(box);
    StepFixed(world, 2);
    EXPECT_FALSE(boxCollider);
    GameObject* next = DynamicBox(world, "Next", {0, 0.9f, 8}, {0.4f, 0.4f, 0.4f});
    Throw(next, {0, 0.9f, 8}, {0, 0, 4});
    // A new collider must not inherit the ignoring of the destroyed one, so the box stops at the
    // second player: its centre at 10 - 0.3 - 0.2 = 9.5, instead of flying on to 11.2.
    EXPECT_FALSE(Physics::GetIgnoreCollision(ColliderOf(next), second));
    StepFixed(world, 40);
    EXPECT_LT(next->transform()->position().z, 10.0f - 0.45f);
}

TEST(IgnoreCollisionTest, CallsThatCannotPairTwoCollidersLogAndChangeNothing) {
    World world;
    Collider* a = ColliderOf(Box(world, "A", {0, 0, 0}, {1, 1, 1}));
    Collider* b = ColliderOf(Box(world, "B", {5, 0, 0}, {1, 1, 1}));
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* logged;
    };
    // Comparisons with NaN are false, so a plain test for negative time would let it through; it
    // needs a case of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no collider", [&] { Physics::IgnoreCollision(a, nullptr); }, "a collider is missing or destroyed"},
        {"itself", [&] { Physics::IgnoreCollisionFor(a, a, 1.0f); }, "never collides with itself ('A')"},
        {"negative time", [&] { Physics::IgnoreCollisionFor(a, b, -1.0f); }, "is not a time in seconds"},
        {"no time", [&] { Physics::IgnoreCollisionFor(a, b, nan); }, "is not a time in seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, made before the call: the two time cases expect the same text,
        // and a shared log would let the first message satisfy the second.
        LogCapture log;
        c.call();
        EXPECT_TRUE(log.Contains(c.logged)) << testing::PrintToString(log.Texts());
        EXPECT_FALSE(Physics::GetIgnoreCollision(a, b));
    }
}

} // namespace
