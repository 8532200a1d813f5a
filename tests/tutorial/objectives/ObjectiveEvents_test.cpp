/*
 * Puts seven kinds of tutorial step through the same two tests, one about completion and one about
 * destruction. Kinds() describes each kind as a set of closures, and the tests call them in a
 * fixed order: make builds the step, listeners gives a baseline, StartLesson makes the step
 * current, and fire triggers the event. Subscriptions are judged by handler counts against that
 * baseline, so handlers owned by the rest of the store don't disturb the result. The kinds of one
 * test run one after another in the same store.
 */
#include "tests/tutorial/objectives/ObjectiveFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/ProductLicenseData.h"
#include "core/FurnitureManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "people/clients/TalkableClient.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/objectives/NewFurnitureObjective.h"
#include "tutorial/objectives/NewLicenseObjective.h"
#include "tutorial/objectives/NewSectionObjective.h"
#include "tutorial/objectives/PressButtonObjective.h"
#include "tutorial/objectives/PressTabObjective.h"
#include "tutorial/objectives/TalkWithNpcObjective.h"

namespace shopfloor::testing {
namespace {

using namespace shopfloor::tutorial;

// The kinds that complete on one event of the store share a shape: nothing before the step is
// current, handed in at the event, and every subscription gone after the hand-in, and also when the
// current step's object is destroyed.
class ObjectiveEventsTest : public ObjectiveTest {
protected:
    // make has to run before fire or listeners: several kinds keep the watched object in a slot
    // that stays null until make fills it.
    struct Kind {
        std::string name;
        // Makes the step and what it watches.
        std::function<PlayerObjective*()> make;
        // The store does what the step waits for.
        std::function<void()> fire;
        // Handlers on the watched events (the step's own among them while it listens).
        std::function<size_t()> listeners;
    };

    // The furniture manager and the unit are created in the callback, so they exist before the
    // fixture lets its 1.5 s of start-up pass.
    void SetUp() override {
        ObjectiveTest::SetUp();
        BuildObjectiveStore([&] {
            furnitureManager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
            unit = Unit("Unit", {3, 0, 0}, {GroupSpec{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
        });
        Frames(1);
    }

    // The centre sits at height 0.9, half of the 1.8 size, so the body's underside is at floor
    // level. The renderer's second bounds vector is likewise half the solid's size on each axis.
    TalkableClient* Character(const std::string& name) {
        engine::GameObject* go = Solid(name, {0, 0.9f, 3}, {0.5f, 1.8f, 0.5f}, InteractionSystem::InteractionLayer);
        go->AddComponent<engine::MeshRenderer>()->localBounds = {glm::vec3(0.0f), glm::vec3(0.25f, 0.9f, 0.25f)};
        auto* client = go->AddComponent<TalkableClient>();
        client->oneTimeDialog = true;
        client->SetCanInteract(false);
        return client;
    }

    // Without a parent the button gets a canvas of its own, named after it: "OrderButton" goes
    // under "CanvasOrderButton".
    engine::ui::Button* MakeButton(const std::string& name, engine::Transform* parent = nullptr) {
        if (!parent) {
            parent = engine::ui::CreateCanvas("Canvas" + name)->transform();
        }
        return engine::ui::CreateUIObject(name, parent)->AddComponent<engine::ui::Button>();
    }

    // Only builds closures; no step or target exists until a kind's make is called. The closures
    // hold this, so the list must not outlive the fixture.
    std::vector<Kind> Kinds() {
        std::vector<Kind> kinds;
        {
            // The pointer lives in a shared slot because make, fire and listeners are separate
            // closures that outlast this block. Each copies the shared_ptr, so what make stores is
            // what the other two read.
            auto target = std::make_shared<ProbeInteractable*>();
            kinds.push_back({"InteractObjective",
                             [this, target] {
                                 *target = Target("Box", {0, kEye, 2});
                                 auto* step = Step<InteractObjective>("Interact");
                                 step->InteractObjects.emplace_back(*target);
                                 return step;
                             },
                             [this, target] { (*target)->Interaction(interaction); },
                             [target] { return (*target)->OnInteractionDone.Count(); }});
        }
        kinds.push_back({"NewSectionObjective", [this] { return Step<NewSectionObjective>("Section"); },
                         [this] { store->OnNewSectionBought.Raise(); },
                         [this] { return store->OnNewSectionBought.Count(); }});
        {
            auto licence = std::make_shared<ProductLicenseData*>();
            // The completion test fires this twice on one licence, first before the step is
            // current and again after. The hand-in therefore relies on UnlockLicense raising its
            // event for a licence that is already unlocked.
            kinds.push_back({"NewLicenseObjective",
                             [this, licence] {
                                 *licence = &Own<ProductLicenseData>();
                                 (*licence)->productId = 900;
                                 return Step<NewLicenseObjective>("Licence");
                             },
                             [this, licence] { products->UnlockLicense(**licence); },
                             [this] { return products->OnNewLicenseBought.Count(); }});
        }
        {
            auto button = std::make_shared<engine::ui::Button*>();
            kinds.push_back({"PressButtonObjective",
                             [this, button] {
                                 *button = MakeButton("OrderButton");
                                 auto* step = Step<PressButtonObjective>("Press");
                                 // The list of watched buttons is filled before the lesson starts,
                                 // so the step finds its button there when it becomes current.
                                 step->ButtonsToCheck.emplace_back(*button);
                                 return step;
                             },
                             [button] { (*button)->Press(); }, [button] { return (*button)->onClick.Count(); }});
        }
        {
            auto tab = std::make_shared<engine::ui::Toggle*>();
            // Firing turns the tab off and then on. The first fire leaves it on, so without the
            // off step the second fire would set a value the tab already has.
            kinds.push_back({"PressTabObjective",
                             [this, tab] {
                                 *tab = engine::ui::CreateUIObject("Tab", engine::ui::CreateCanvas("Tabs")->transform())
                                            ->AddComponent<engine::ui::Toggle>();
                                 auto* step = Step<PressTabObjective>("Tab");
                                 step->TabsToCheck.emplace_back(*tab);
                                 return step;
                             },
                             [tab] {
                                 (*tab)->SetIsOn(false);
                                 (*tab)->SetIsOn(true);
                             },
                             [tab] { return (*tab)->onValueChanged.Count(); }});
        }
        {
            auto client = std::make_shared<TalkableClient*>();
            // The count adds up two events of the client, so a handler left behind on either one
            // lifts the sum above the baseline.
            kinds.push_back({"TalkWithNpcObjective",
                             [this, client] {
                                 *client = Character("Character");
                                 auto* step = Step<TalkWithNpcObjective>("Talk");
                                 step->talkableClient = *client;
                                 step->HideArrowOnInteraction = true;
                                 return step;
                             },
                             [client] {
                                 (*client)->StartDialog();
                                 (*client)->EndDialog();
                             },
                             [client] { return (*client)->DialogFinished.Count() + (*client)->OnInteractionDone.Count(); }});
        }
        // The new-piece flag is set again before every EndDragging, so the second fire doesn't
        // depend on what the first one left in it.
        kinds.push_back({"NewFurnitureObjective",
                         [this] {
                             auto* step = Step<NewFurnitureObjective>("Furniture");
                             step->AlloweFurnitures = {StorageType::Shelf};
                             return step;
                         },
                         [this] {
                             furnitureManager->hasNewFurniture = true;
                             furnitureManager->EndDragging(unit);
                         },
                         [this] { return furnitureManager->OnNewFurniturePlaced.Count(); }});
        return kinds;
    }

    // Both are null until the callback in SetUp has run; the NewFurnitureObjective closures read
    // them later, through this.
    FurnitureManager* furnitureManager = nullptr;
    Cupboard* unit = nullptr;
};

// Proves both sides of the current state: the same event is ignored before the lesson starts and
// completes the step after it.
TEST_F(ObjectiveEventsTest, EachKindIsHandedInAtItsEventAndStopsListening) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        PlayerObjective* step = kind.make();
        // Taken after make, since the watched object doesn't exist earlier, and before
        // StartLesson, so the step's own subscription isn't part of it.
        const size_t before = kind.listeners();
        // Not current yet: the event does nothing.
        kind.fire();
        EXPECT_FALSE(step->IsCompleted());

        // StartLesson writes the saved index back to 0. The previous kind left it at 1, so without
        // that reset the next check would fail from the second kind on.
        StartLesson({step});
        Frames(2);
        EXPECT_EQ(HandedIn(), 0);
        EXPECT_GT(kind.listeners(), before);

        // No frame passes between the event and the checks, so the hand-in, the unsubscribing and
        // the removal of arrows must all happen inside the event call itself.
        kind.fire();
        EXPECT_EQ(HandedIn(), 1);
        EXPECT_TRUE(step->IsCompleted());
        EXPECT_EQ(kind.listeners(), before);
        EXPECT_TRUE(lesson->tutorialArrows.empty());
    }
}

// Covers the way out that has no hand-in: the step's object goes away while it is still listening.
TEST_F(ObjectiveEventsTest, ACurrentStepDestroyedLeavesNothingSubscribed) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        PlayerObjective* step = kind.make();
        const size_t before = kind.listeners();
        StartLesson({step});
        Frames(1);
        // An assertion that ends the test, because if the step had never subscribed, the later
        // return to the baseline would prove nothing.
        ASSERT_GT(kind.listeners(), before);

        // The frame after Destroy gives the removal time to take effect before the handlers are
        // counted.
        engine::Destroy(step->gameObject());
        Frames(1);
        EXPECT_EQ(kind.listeners(), before);
        // The event still comes; nothing is left to hear it.
        kind.fire();
        EXPECT_EQ(HandedIn(), 0);
    }
}

} // namespace
} // namespace shopfloor::testing
