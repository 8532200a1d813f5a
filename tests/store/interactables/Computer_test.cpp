#include <gtest/gtest.h>

#include "store/interactables/Computer.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {
namespace {

TEST_F(ShelfTest, TappingTheComputerLocksTheInteractionAndOpensTheComputerScreen) {
    Computer* computer = nullptr;
    ProbeInteractable* other = nullptr;
    BuildShelfStore([&] {
        engine::GameObject* desk = Solid("Computer", {0, kEye, 3}, {1.2f, 0.75f, 0.6f}, InteractionSystem::InteractionLayer);
        computer = desk->AddComponent<Computer>();
        computer->defaultAction = ActionType::USE;
        other = Target("Other", {3, kEye, 3});
    });
    LookAt({0, kEye, 3});
    Frames(2);
    ASSERT_TRUE(computer->ReadyForInteraction);
    engine::LogCapture log;
    Tap();
    EXPECT_EQ(log.Count("Interaction Computer"), 1);
    EXPECT_TRUE(interaction->IsInputLocked()) << "the screen takes the player's attention";
    // The fixture authors no computer screen: the tap still reaches the facade, which says so.
    EXPECT_EQ(log.Count("MainUIManager.ShowComputerScreen: no ShopScreen"), 1);

    // While locked, nothing else takes the focus or a tap.
    LookAt({3, kEye, 3});
    Frames(2);
    Tap();
    EXPECT_EQ(other->interactions, 0);
    gm->ShowInGame();
    Frames(2);
    EXPECT_FALSE(interaction->IsInputLocked());
}

} // namespace
} // namespace shopfloor::testing
