/*
 * Checks that an objective can tell from its authored fields whether it could wait for ever, and
 * that a lesson does not stop at such a step. The first test builds steps with missing, destroyed
 * or sound references, calls CheckAuthored on each and compares the messages it puts in the list.
 * The second starts a real lesson with a broken step in front of a sound one and follows it
 * through the log and the count of steps handed in. References are prepared before the check,
 * because a destroyed object has to be gone by the time its step is asked.
 */
#include "tests/tutorial/objectives/ObjectiveFixture.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "people/clients/TalkableClient.h"
#include "tutorial/objectives/ActioneDoneObjective.h"
#include "tutorial/objectives/CheckoutObjective.h"
#include "tutorial/objectives/HasObjectsOfType.h"
#include "tutorial/objectives/InteractableOfType.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/objectives/NewFurnitureObjective.h"
#include "tutorial/objectives/NewLicenseObjective.h"
#include "tutorial/objectives/NewSectionObjective.h"
#include "tutorial/objectives/PressButtonObjective.h"
#include "tutorial/objectives/PressNamedButtonsObjective.h"
#include "tutorial/objectives/PressTabObjective.h"
#include "tutorial/objectives/TalkWithNpcObjective.h"

namespace shopfloor::testing {
namespace {

using namespace shopfloor::tutorial;

class AuthoredProblemsTest : public ObjectiveTest {
protected:
    void SetUp() override {
        ObjectiveTest::SetUp();
        // The canvas comes after the store and is the parent of the buttons and tabs these tests
        // create.
        BuildObjectiveStore();
        canvas = engine::ui::CreateCanvas("Screen")->transform();
    }

    // A reference that was set in the scene and whose object is gone by the time the list loads.
    template <class T>
    engine::Handle<T> Gone(T* component) {
        // The handle is taken while the component still exists, then the object is destroyed and
        // one frame runs so that the destruction is carried out. The handle returned was set once
        // but finds nothing now, which is a different start from a null entry although both must
        // be reported alike.
        engine::Handle<T> handle(component);
        engine::Destroy(component->gameObject());
        Frames(1);
        return handle;
    }

    engine::Transform* canvas = nullptr;
};

TEST_F(AuthoredProblemsTest, EachKindNamesTheFieldThatLeavesItNothingToWaitFor) {
    ProbeInteractable* box = Target("Box", {0, 1, 2});
    auto* button = engine::ui::CreateUIObject("Button", canvas)->AddComponent<engine::ui::Button>();
    auto* tab = engine::ui::CreateUIObject("Tab", canvas)->AddComponent<engine::ui::Toggle>();

    struct Case {
        std::string name;
        // A function, not a finished step, so that a step and the objects it loses are made when
        // its case has its turn. The lambdas capture the locals of the test by reference, so they
        // may not be kept beyond it.
        std::function<PlayerObjective*()> make;
        // The exact messages in their order; an empty list means the step is sound.
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {"interact, none listed", [&] { return Step<InteractObjective>("I"); }, {"InteractObjects is empty"}},
        {"interact, every entry gone",
         [&] {
             auto* s = Step<InteractObjective>("I");
             // Entry 0 was set and destroyed, entry 1 was null from the start. Both are reported,
             // each with its own index, because no entry is left that could end the step.
             s->InteractObjects = {Gone<Interactable>(Target("Lost", {0, 1, 4})), nullptr};
             return s;
         },
         {"InteractObjects[0] is missing", "InteractObjects[1] is missing"}},
        {"interact, one usable beside a gap",
         [&] {
             auto* s = Step<InteractObjective>("I");
             // The null entry is not reported here: any listed object can complete the step, so
             // the box alone is enough.
             s->InteractObjects = {nullptr, box};
             return s;
         },
         {}},
        {"of type, no parent and an unknown class",
         [&] {
             auto* s = Step<InteractableOfType>("T");
             // Parent is left unset too, so two messages are expected, the one for Parent first.
             // One problem must not hide the other.
             s->TypeName = "NoSuchBox";
             return s;
         },
         {"Parent is missing", "TypeName \"NoSuchBox\" names no component class"}},
        {"of type, sound",
         [&] {
             auto* s = Step<InteractableOfType>("T");
             // TypeName keeps its preset value, so this case also requires that preset to name a
             // component class.
             s->Parent = spawner->transform();
             return s;
         },
         {}},
        {"has objects, a data type is no component class",
         [&] {
             auto* s = Step<HasObjectsOfType>("H");
             s->Parent = spawner->transform();
             // The name belongs to a data asset type. A lookup that accepted it would let the step
             // search for a component that cannot exist.
             s->TypeName = "ProductData";
             return s;
         },
         {"TypeName \"ProductData\" names no component class"}},
        {"furniture, nothing allowed", [&] { return Step<NewFurnitureObjective>("F"); }, {"AlloweFurnitures is empty"}},
        {"buttons, none listed", [&] { return Step<PressButtonObjective>("B"); }, {"ButtonsToCheck is empty"}},
        {"buttons, the one listed gone",
         [&] {
             auto* s = Step<PressButtonObjective>("B");
             // The single entry is gone, so it is named by its index; the list itself is not
             // empty, and the message about an empty list must not appear.
             s->ButtonsToCheck = {Gone(engine::ui::CreateUIObject("Lost", canvas)->AddComponent<engine::ui::Button>())};
             return s;
         },
         {"ButtonsToCheck[0] is missing"}},
        {"named buttons, no parent", [&] { return Step<PressNamedButtonsObjective>("N"); }, {"parent is missing"}},
        {"tabs, none listed", [&] { return Step<PressTabObjective>("P"); }, {"TabsToCheck is empty"}},
        {"tabs, sound",
         [&] {
             auto* s = Step<PressTabObjective>("P");
             s->TabsToCheck = {tab};
             return s;
         },
         {}},
        {"talk, no character", [&] { return Step<TalkWithNpcObjective>("C"); }, {"talkableClient is missing"}},
        {"buttons, sound",
         [&] {
             auto* s = Step<PressButtonObjective>("B");
             s->ButtonsToCheck = {button};
             return s;
         },
         {}},
        // Nothing authored can leave these waiting for ever.
        {"action", [&] { return Step<ActioneDoneObjective>("A"); }, {}},
        {"checkout", [&] { return Step<CheckoutObjective>("K"); }, {}},
        {"licence", [&] { return Step<NewLicenseObjective>("L"); }, {}},
        {"section", [&] { return Step<NewSectionObjective>("S"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that messages of the case before cannot leak into the
        // comparison.
        std::vector<std::string> problems;
        c.make()->CheckAuthored(problems);
        EXPECT_EQ(problems, c.problems);
    }
}

// The sequencer reads the problems when the lesson starts: the step is named with its field and
// handed in instead of being waited for.
TEST_F(AuthoredProblemsTest, ALessonWithABrokenStepNamesItAndGoesOn) {
    auto* broken = Step<HasObjectsOfType>("WaitForCrate");
    // Parent is set so that the class name is the one thing wrong with this step.
    broken->Parent = spawner->transform();
    broken->TypeName = "Crate";
    ProbeInteractable* box = Target("Box", {0, 1, 2});
    auto* next = Step<InteractObjective>("UseBox");
    next->InteractObjects = {box};
    // The capture has to exist before StartLesson, since the problem is logged during the start.
    engine::LogCapture log;
    StartLesson({broken, next});

    EXPECT_TRUE(log.Contains("\"WaitForCrate\": TypeName \"Crate\" names no component class"));
    // Already 1 without a frame having run: the broken step is handed in within the start, not by
    // its own activation.
    EXPECT_EQ(HandedIn(), 1);
    // The next step takes over after a short pause. Its listener on the box shows that it is
    // active; using the box before that would not count.
    Seconds(0.3);
    EXPECT_EQ(box->OnInteractionDone.Count(), 1u);
    // The sound step still completes in the normal way, which brings the count from 1 to 2.
    box->Interaction(interaction);
    EXPECT_EQ(HandedIn(), 2);
}

} // namespace
} // namespace shopfloor::testing
