/*
 * Records lifecycle callbacks as "id:callback" strings and compares their exact order after
 * creation, activation, destruction and stepping. Recorder components write through a global
 * journal pointer that the fixture aims at its own log. Tests clear the log after their setup, so
 * the expected list holds just the calls of interest. Time moves only through the frame lengths
 * passed to World, which keeps the counts repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;

class Recorder : public Behaviour {
public:
    std::string id;
    void Note(const char* what) {
        if (journal) {
            journal->push_back(id + ":" + what);
        }
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &log; }
    // Runs before the fixture's members are destroyed, so recorders that are torn down with the
    // world find a null journal and note nothing.
    void TearDown() override { journal = nullptr; }
    // The id is assigned after AddComponent returns. Outside a creation batch Awake and OnEnable
    // have already run by then and are logged with an empty id; inside a batch they wait for its
    // end and carry the right one.
    Recorder* Make(const std::string& id, Transform* parent = nullptr) {
        GameObject* go = world.CreateGameObject(id, parent);
        auto* r = go->AddComponent<Recorder>();
        r->id = id;
        return r;
    }
    std::vector<std::string> log;
    World world;
};

TEST_F(LifecycleTest, BatchAwakensEveryObjectBeforeAnyEnableOrStart) {
    world.BeginCreationBatch();
    Recorder* a = Make("a");
    Make("b", a->transform());
    world.EndCreationBatch();
    world.Step(0.02f);
    const std::vector<std::string> expected{"a:Awake",  "b:Awake",  "a:OnEnable", "b:OnEnable", "a:Start",
                                            "b:Start",  "a:Update", "b:Update",   "a:LateUpdate", "b:LateUpdate"};
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, InactiveObjectAwakensOnFirstActivationAndPairsEnableWithDisable) {
    world.BeginCreationBatch();
    Recorder* a = Make("a");
    // Deactivated while the batch is still open, so ending the batch finds an inactive object and
    // calls nothing on it.
    a->gameObject()->SetActive(false);
    world.EndCreationBatch();
    EXPECT_TRUE(log.empty());
    a->gameObject()->SetActive(true);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    // Awake appears once although the object is activated twice; OnEnable follows each activation.
    const std::vector<std::string> expected{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnEnable"};
    EXPECT_EQ(log, expected);
}

TEST_F(LifecycleTest, ParentDeactivationDisablesChildrenAndDisabledBehaviourSkipsUpdate) {
    Recorder* a = Make("a");
    Recorder* b = Make("b", a->transform());
    world.Step(0.02f);
    log.clear();
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(b->gameObject()->activeInHierarchy());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    const std::vector<std::string> expected{"a:OnDisable", "b:OnDisable"};
    EXPECT_EQ(log, expected);
    a->gameObject()->SetActive(true);
    b->SetEnabled(false);
    // Reactivating the parent and disabling b log entries of their own, which are dropped so that
    // only the step is compared.
    log.clear();
    world.Step(0.02f);
    const std::vector<std::string> after{"a:Update", "a:LateUpdate"};
    EXPECT_EQ(log, after);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameButLeavesQueriesAtOnce) {
    Recorder* a = Make("a");
    Make("child", a->transform());
    world.Step(0.02f);
    Handle<Recorder> handle(a);
    Handle<GameObject> child(a->transform()->GetChild(0)->gameObject());
    log.clear();
    Destroy(a->gameObject());
    EXPECT_TRUE(handle); // still there until the frame ends
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    world.Step(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(child);
    EXPECT_TRUE(handle == nullptr);
    // Both objects are disabled before either is destroyed, with the parent ahead of the child in
    // each phase.
    const std::vector<std::string> expected{"a:OnDisable", "child:OnDisable", "a:OnDestroy", "child:OnDestroy"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
    Recorder* a = Make("a");
    Handle<Recorder> handle(a);
    Destroy(a->gameObject(), 0.5f);
    // 20 frames of 0.02 s make 0.4 s, short of the 0.5 s delay; the 6 frames below bring it to
    // 0.52 s.
    world.StepFrames(20, 0.02f);
    EXPECT_TRUE(handle);
    world.StepFrames(6, 0.02f);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeStartsNextFrame) {
    Recorder* a = Make("a");
    world.Step(0.02f);
    log.clear();
    auto* extra = a->gameObject()->AddComponent<Recorder>();
    extra->id = "x";
    world.Step(0.02f);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], ":Awake"); // id is set after AddComponent returns
    EXPECT_EQ(log[1], ":OnEnable");
    EXPECT_EQ(log[2], "x:Start");
    // Destroys the component and not its object, so one of the two recorders remains after the
    // step.
    Destroy(extra);
    world.Step(0.02f);
    EXPECT_EQ(a->GetComponents<Recorder>().size(), 1u);
}

TEST_F(LifecycleTest, FixedUpdateRunsAtFixedStep) {
    struct Fixed : Behaviour {
        int count = 0;
        void FixedUpdate() override { ++count; }
    };
    auto* f = world.CreateGameObject("f")->AddComponent<Fixed>();
    // One frame holds 2.5 fixed steps, so the remainder must carry over from frame to frame to
    // reach 25; dropping it would give 20.
    world.StepFrames(10, 0.05f); // 0.5 s at 0.02 s
    EXPECT_EQ(f->count, 25);
    // With a scale of zero frames still pass but no scaled time does, so the count must stand
    // still.
    Time::timeScale = 0.0f;
    world.StepFrames(10, 0.05f);
    EXPECT_EQ(f->count, 25);
}

} // namespace
