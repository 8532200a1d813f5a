#include <gtest/gtest.h>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "store/interactables/Computer.h"
#include "store/interactables/TrashBin.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {
namespace {

// The shipped store's bin and computer, as the content generator writes them: a real product box
// thrown onto the bin is gone, and the computer is found by the aim.
TEST_F(StoreTest, TheShippedStoresBinTakesAThrownEmptyBoxAndTheComputerIsAimable) {
    engine::Template* storeTemplate = engine::Resources::LoadTemplate("store/Store");
    engine::Template* boxTemplate = engine::Resources::LoadTemplate("_Prefabs/Cardboxes/ProductCardbox");
    ASSERT_TRUE(storeTemplate && boxTemplate);
    Build([&] {
        floor->SetActive(false);
        engine::Instantiate(storeTemplate);
    });
    Frames(2);
    engine::GameObject* binGo = engine::GameObject::Find("TrashBin");
    engine::GameObject* computerGo = engine::GameObject::Find("Computer");
    ASSERT_TRUE(binGo && computerGo);
    auto* bin = binGo->GetComponent<TrashBin>();
    auto* computer = computerGo->GetComponent<Computer>();
    ASSERT_TRUE(bin && computer);
    EXPECT_EQ(binGo->layer(), InteractionSystem::InteractionLayer);
    EXPECT_TRUE(bin->trashPoint.Get());

    // The player stands before the computer and aims at its monitor.
    const glm::vec3 monitor = computerGo->transform()->TransformPoint({0.0f, 0.98f, 0.1f});
    player->transform()->SetPosition(monitor + glm::vec3(1.5f, -kEye + 0.3f, 0.0f));
    Frames(2);
    LookAt(monitor);
    Frames(3);
    EXPECT_EQ(interaction->CurrentToInteract(), computer);

    engine::GameObject* box = engine::Instantiate(boxTemplate, binGo->transform()->position() + glm::vec3(0, 1.5f, 0),
                                                  glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
    ASSERT_NE(box, nullptr);
    const engine::Handle<engine::GameObject> boxHandle(box);
    Seconds(1.5);
    EXPECT_FALSE(boxHandle) << "the empty box fell into the bin and was trashed";
}

} // namespace
} // namespace shopfloor::testing
