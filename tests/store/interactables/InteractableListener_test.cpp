/*
 * Taps an interactable that forwards the tap to subscribers, and checks its two events apart.
 * After the action event loses its listener, a second tap still completes the interaction, so
 * heard stays at 1 while done reaches 2.
 */
#include <gtest/gtest.h>

#include "store/interactables/InteractableListener.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {
namespace {

TEST_F(StoreTest, TheListenerRaisesItsEventOnATapOnlyWhileSomeoneListens) {
    InteractableListener* plate = nullptr;
    Build([&] {
        engine::GameObject* go = Solid("CleaningPlate", {0, kEye, 3}, {0.5f, 0.5f, 0.1f}, InteractionSystem::InteractionLayer);
        plate = go->AddComponent<InteractableListener>();
    });
    int heard = 0;
    int done = 0;
    plate->OnInteractionDone.Add([&] { ++done; });
    // The token is kept because it is what Remove needs later to take this listener off.
    const auto token = plate->OnInteractionActionEvent.Add([&] { ++heard; });
    // The door shows the plate with USE while its room is cleaned.
    plate->SetDefaultAction(ActionType::USE);
    LookAt({0, kEye, 3});
    Frames(2);
    ASSERT_TRUE(plate->ReadyForInteraction);
    EXPECT_EQ(HintText(), Localized(ActionType::USE));
    Tap();
    EXPECT_EQ(heard, 1);

    plate->OnInteractionActionEvent.Remove(token);
    // Looks away and back so that the plate is focused afresh and ready for the second tap.
    LookAt({0, kEye + 2, 3});
    Frames(2);
    LookAt({0, kEye, 3});
    Frames(2);
    ASSERT_TRUE(plate->ReadyForInteraction);
    Tap();
    EXPECT_EQ(heard, 1) << "unsubscribed";
    EXPECT_EQ(done, 2) << "the interaction itself still fires";
}

} // namespace
} // namespace shopfloor::testing
