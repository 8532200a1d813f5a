/*
 * Runs the objectives that wait for the player to use an object or to talk with a character. Steps
 * get their targets from a list, from a search by class or from a character reference; activation
 * puts up the arrow and starts listening, and the awaited use or the end of the dialog hands the
 * step in. Tests check that this happens once and leaves no arrow or listener behind. The last
 * ones cover a step without a character and the restoring of a talk finished in an earlier run,
 * which goes through the inactive callback instead of activation.
 */
#include "tests/tutorial/objectives/ObjectiveFixture.h"

#include <string>
#include <vector>

#include "people/clients/ClientManager.h"
#include "people/clients/StoreClient.h"
#include "people/clients/TalkableClient.h"
#include "people/clients/WaitingClient.h"
#include "tutorial/objectives/InteractableOfType.h"
#include "tutorial/objectives/InteractObjective.h"
#include "tutorial/objectives/TalkWithNpcObjective.h"

namespace shopfloor::testing {
namespace {

using namespace shopfloor::tutorial;

class InteractObjectivesTest : public ObjectiveTest {
protected:
    void SetUp() override {
        ObjectiveTest::SetUp();
        BuildObjectiveStore([&] {
            // Made within the store build; the restore test needs it to see which clients are
            // still shopping and whether spawning is blocked.
            clients = world->CreateGameObject("ClientManager")->AddComponent<ClientManager>();
        });
    }

    // A character as it waits for its step: solid, drawn and closed to interaction.
    TalkableClient* Character(const std::string& name) {
        engine::GameObject* go = Solid(name, {0, 0.9f, 3}, {0.5f, 1.8f, 0.5f}, InteractionSystem::InteractionLayer);
        // Half of the solid's size, since these are half sizes: 1.8 high becomes 0.9, and the
        // drawn box fills the solid one.
        go->AddComponent<engine::MeshRenderer>()->localBounds = {glm::vec3(0.0f), glm::vec3(0.25f, 0.9f, 0.25f)};
        auto* client = go->AddComponent<TalkableClient>();
        client->oneTimeDialog = true;
        // Closed at first, so that the talk test can show that activation is what opens the
        // character.
        client->SetCanInteract(false);
        return client;
    }

    ClientManager* clients = nullptr;
};

TEST_F(InteractObjectivesTest, AnyListedObjectCompletesAndTheArrowPointsAtTheFirst) {
    ProbeInteractable* first = Target("First", {-1, kEye, 2});
    ProbeInteractable* second = Target("Second", {1, kEye, 2});
    auto* step = Step<InteractObjective>("UseEither");
    step->InteractObjects = {first, second};
    StartLesson({step});

    // Both objects are watched, but only the first gets an arrow.
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{first->transform()});
    // Above the top of the first one's box.
    EXPECT_NEAR(lesson->tutorialArrows[0]->transform()->position().y, kEye + 0.25f + 0.2f, 1e-4f);

    engine::LogCapture log;
    // This test goes the player's way, by aim and tap, where others call Interaction directly. The
    // two frames let the aim settle on the object before the tap.
    LookAt(second->transform()->position());
    Frames(2);
    Tap();
    EXPECT_EQ(second->interactions, 1);
    EXPECT_TRUE(log.Contains("Current tutorial step interaction!"));
    EXPECT_EQ(HandedIn(), 1);
    EXPECT_TRUE(lesson->tutorialArrows.empty());
    // The first object was not used, but the step listened to it as well and has to let go of it
    // too.
    EXPECT_EQ(first->OnInteractionDone.Count(), 0u);
    EXPECT_EQ(second->OnInteractionDone.Count(), 0u);
}

TEST_F(InteractObjectivesTest, ArrowsAreLeftOutWhenNotWanted) {
    ProbeInteractable* target = Target("Box", {0, kEye, 2});
    auto* step = Step<InteractObjective>("UseBox");
    step->InteractObjects = {target};
    step->ShowArrow = false;
    StartLesson({step});
    EXPECT_TRUE(lesson->tutorialArrows.empty());
    target->Interaction(interaction);
    EXPECT_EQ(HandedIn(), 1);
}

TEST_F(InteractObjectivesTest, TheInteractablesOfTheNamedClassUnderTheParentAreWatched) {
    engine::Transform* parent = spawner->transform();
    Cardbox* first = DeliveredBox<Cardbox>("FirstBox", {5, 0.3f, 4});
    Cardbox* second = DeliveredBox<Cardbox>("SecondBox", {6, 0.3f, 4});
    Cardbox* hidden = DeliveredBox<Cardbox>("HiddenBox", {7, 0.3f, 4});
    hidden->gameObject()->SetActive(false);
    // Another class under the same parent.
    DeliveredBox<CardboxFurniture>("FurnitureBox", {4, 0.3f, 4});
    Frames(1);

    auto* step = Step<InteractableOfType>("PickABox");
    // InteractObjects is left empty here; the step fills it when it becomes active, from the
    // objects under Parent.
    step->Parent = parent;
    step->TypeName = "Cardbox";
    engine::LogCapture log;
    StartLesson({step});

    EXPECT_TRUE(log.Contains("TypeName: Cardbox"));
    EXPECT_TRUE(log.Contains("objectType: Cardbox"));
    // Plain pointers for the comparison. The hidden box and the furniture box must be missing, and
    // the order decides which box gets the arrow.
    std::vector<Interactable*> watched;
    for (const auto& interactable : step->InteractObjects) {
        watched.push_back(interactable.Get());
    }
    EXPECT_EQ(watched, (std::vector<Interactable*>{first, second}));
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{first->transform()});

    // The second box is used although the arrow is on the first: whichever watched object is used
    // completes the step.
    second->Interaction(interaction);
    EXPECT_EQ(HandedIn(), 1);
}

// Nothing to use must not hold the lesson: the step is handed in, one frame after its activation
// (outside it), whether the parent holds nothing of the class or the class does not exist.
TEST_F(InteractObjectivesTest, NothingFoundIsHandedInOneFrameLater) {
    struct Case {
        const char* typeName;
        const char* loggedType;
    };
    // The two ways to find nothing: a real class with no object under the parent, and a name that
    // has no class, for which the logged type stays blank.
    for (const Case& c : {Case{"Cardbox", "objectType: Cardbox"}, Case{"NoSuchBox", "objectType: "}}) {
        SCOPED_TRACE(c.typeName);
        auto* step = Step<InteractableOfType>(std::string("Find") + c.typeName);
        step->Parent = spawner->transform();
        step->TypeName = c.typeName;
        // Made current as the sequencer makes it, with the class name as it is by then.
        lesson->PlayerObjectives = {step};
        lesson->currentObjective = 0;
        saver->data.Set("PlayerData", "Player", "TutorialStep", int32_t{0});
        engine::LogCapture log;
        step->SetActive();

        EXPECT_TRUE(log.Contains(c.loggedType));
        // Completed and handed in are separate: the step counts as completed at once, while the
        // lesson moves on a frame later.
        EXPECT_TRUE(step->IsCompleted());
        EXPECT_EQ(HandedIn(), 0);
        Frames(1);
        EXPECT_EQ(HandedIn(), 1);
        // Exactly one notice, so the delayed hand-in does not come on top of another one.
        EXPECT_EQ(log.Count("Notified tutorial changed"), 1);
    }
}

TEST_F(InteractObjectivesTest, TalkingRaisesEachCallbackOnceAndEndsWithTheDialog) {
    TalkableClient* character = Character("Character");
    auto* step = Step<TalkWithNpcObjective>("Talk");
    step->talkableClient = character;
    step->HideArrowOnInteraction = true;
    // Both counters are attached before the start, so that a callback raised during activation is
    // not missed.
    TutorialCallbackCounter* activated = CountCalls(step->OnStepActivate);
    TutorialCallbackCounter* completed = CountCalls(step->OnStepBecameCompleted);
    StartLesson({step});

    EXPECT_EQ(activated->hits, 1);
    // The character was created closed, so the step has opened it.
    EXPECT_TRUE(character->CanInteract);
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{character->transform()});

    // The tap starts the talk: the arrow goes, the step stays until the dialog ends.
    character->Interaction(interaction);
    EXPECT_TRUE(character->isDialogActive);
    EXPECT_TRUE(lesson->tutorialArrows.empty());
    EXPECT_EQ(HandedIn(), 0);

    engine::LogCapture log;
    // Ends the talk directly; the step completes on this, not on the interaction that began it.
    character->EndDialog();
    EXPECT_TRUE(log.Contains("Current tutorial step interaction!"));
    EXPECT_EQ(HandedIn(), 1);
    EXPECT_EQ(completed->hits, 1);
    EXPECT_EQ(activated->hits, 1);
    // The step used two events, the interaction to hide the arrow and the end of the dialog to
    // complete. Neither may keep a listener.
    EXPECT_EQ(character->DialogFinished.Count(), 0u);
    EXPECT_EQ(character->OnInteractionDone.Count(), 0u);
}

TEST_F(InteractObjectivesTest, WithoutHideOnInteractionTheArrowStaysThroughTheTalk) {
    TalkableClient* character = Character("Character");
    auto* step = Step<TalkWithNpcObjective>("Talk");
    step->talkableClient = character;
    // HideArrowOnInteraction is left at its preset, which keeps the arrow up until the step is
    // handed in.
    StartLesson({step});
    character->Interaction(interaction);
    EXPECT_EQ(ArrowTargets(), std::vector<engine::Transform*>{character->transform()});
    character->EndDialog();
    EXPECT_TRUE(lesson->tutorialArrows.empty());
}

// A later run: the character of a talk done earlier is put away, and the clients it held back
// come again.
TEST_F(InteractObjectivesTest, ATalkDoneEarlierPutsTheCharacterAwayAndReleasesTheClients) {
    TalkableClient* character = Character("Character");
    auto* waiting = character->gameObject()->AddComponent<WaitingClient>();
    // Makes the character one that would hold the other clients back when the tutorial starts.
    waiting->startWaitOnInitialize = true;
    auto* shopper = character->gameObject()->AddComponent<StoreClient>();
    auto* other = world->CreateGameObject("OtherClient")->AddComponent<StoreClient>();
    Frames(1);
    // The shopper sits on the character's own object, so putting the character away has to take it
    // off this list while the other client stays.
    clients->shoppingClients = {shopper, other};

    auto* step = Step<TalkWithNpcObjective>("Talk");
    step->talkableClient = character;
    TutorialCallbackCounter* restored = CountCalls(step->OnInactiveStep);
    // With the saved step at 1, the talk at index 0 counts as done and is restored, and the second
    // entry is the current one.
    lesson->PlayerObjectives = {step, Step<TalkWithNpcObjective>("LaterTalk")};
    saver->data.Set("PlayerData", "Player", "TutorialStep", int32_t{1});
    engine::LogCapture log;
    // Called directly so that the lesson goes by the saved step 1 set above.
    lesson->ShowTutorial();

    EXPECT_EQ(restored->hits, 1);
    EXPECT_FALSE(character->gameObject()->activeSelf());
    EXPECT_TRUE(log.Contains("WaitingClient Disconnect"));
    std::vector<StoreClient*> shopping;
    for (const auto& client : clients->shoppingClients) {
        shopping.push_back(client.Get());
    }
    EXPECT_EQ(shopping, std::vector<StoreClient*>{other});
    // The tutorial's start no longer makes the character hold the clients back.
    Seconds(WaitingClient::ReleaseDelaySeconds + 0.5);
    // Read half a second after the release delay has passed, because the block is not expected to
    // end at once.
    EXPECT_FALSE(clients->BlockClientSpawning());
}

TEST_F(InteractObjectivesTest, NoCharacterIsHandedInOneFrameLaterAndRestoresQuietly) {
    auto* step = Step<TalkWithNpcObjective>("TalkToNobody");
    lesson->PlayerObjectives = {step};
    lesson->currentObjective = 0;
    saver->data.Set("PlayerData", "Player", "TutorialStep", int32_t{0});
    // Activated directly, as the lesson's start would already report the missing character and
    // hand the step in.
    step->SetActive();
    EXPECT_EQ(HandedIn(), 0);
    Frames(1);
    EXPECT_EQ(HandedIn(), 1);

    TutorialCallbackCounter* restored = CountCalls(step->OnInactiveStep);
    // Restoring has no character to put away, but the callback is still raised, so whatever the
    // scene hangs on it takes place.
    step->OnCompletedAndInactiveStep();
    EXPECT_EQ(restored->hits, 1);
}

} // namespace
} // namespace shopfloor::testing
