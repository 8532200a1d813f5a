#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "store/interactables/OpenServicesInteractable.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {
namespace {

// The services board of the shipped store: aimed at and tapped, it asks for the management
// screen's services page (the fixture has no computer screen, so the facade says so).
TEST_F(StoreTest, TheShippedStoresServicesBoardIsAimableAndATapOpensTheServicesPage) {
    engine::Template* storeTemplate = engine::Resources::LoadTemplate("store/Store");
    ASSERT_TRUE(storeTemplate);
    Build([&] {
        floor->SetActive(false);
        engine::Instantiate(storeTemplate);
    });
    Frames(2);
    engine::GameObject* boardGo = engine::GameObject::Find("OpenServicesInteractable");
    ASSERT_TRUE(boardGo);
    auto* board = boardGo->GetComponent<OpenServicesInteractable>();
    ASSERT_TRUE(board);
    EXPECT_EQ(boardGo->layer(), InteractionSystem::InteractionLayer);

    const glm::vec3 face = boardGo->transform()->position();
    player->transform()->SetPosition(face + glm::vec3(1.5f, -kEye + 0.1f, 0.0f));
    Frames(2);
    LookAt(face);
    Frames(3);
    ASSERT_EQ(interaction->CurrentToInteract(), board);
    engine::LogCapture log;
    Tap();
    EXPECT_EQ(log.Count("MainUIManager.ShowManagementScreen: no ShopScreen"), 1);
}

} // namespace
} // namespace shopfloor::testing
