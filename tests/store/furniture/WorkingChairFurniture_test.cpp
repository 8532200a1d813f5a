/*
 * Takes a chair through its serving cycle in a built store: a client is announced, seated, served
 * by a worker or by the player, and stood up again. The chairs are made in the callback given to
 * BuildStore, and the tests act on them after it returns. The class-wide sit and get-up events are
 * gathered in the fixture's vectors once CountEvents has been called. The later tests treat the
 * chair as furniture: a long press picks it up, and removing its saved record renumbers the one
 * behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerJobManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "people/clients/StoreClient.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "tests/store/layout/LayoutFixture.h"

namespace shopfloor::testing {
namespace {

// The fixture owns the one FurnitureData that its chairs point to, so two chairs in a test are of
// the same type. Saved records must then be told apart by position or index.
class ChairTest : public LayoutTest {
public:
    void SetUp() override {
        LayoutTest::SetUp();
        // The id 6 set here comes back as FurnitureTypeId in the record that the last test reads.
        item.productId = 6;
        item.furnitureName = "CHAIR";
    }
    void TearDown() override {
        // Pending file writes are waited for first, so that none is still under way while the base
        // fixture is taken down.
        engine::Files::WaitForWrites();
        LayoutTest::TearDown();
    }

    // The layout world, up to the end of its world build: the player acts on a built world.
    void BuildStore(const std::function<void()>& before) {
        // The pointers a test captures are filled in by this callback, so they are still null
        // until it has run.
        BuildLayout(before);
        ASSERT_TRUE(world->StepUntil([&] { return gm->DataLoaded; }, 2000, kFrame)) << "the world build ends";
    }

    // Builds a chair by hand: a root on the interaction layer with the component, and beneath it a
    // model carrying the collider and the outline renderer, a warning icon, and the sit and worker
    // points. The parts are children of the root, so they follow it when it moves.
    WorkingChairFurniture* Chair(const std::string& name, glm::vec3 position) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetPosition(position);
        engine::GameObject* model = world->CreateGameObject(name + "Model", go->transform());
        model->SetLayer(InteractionSystem::InteractionLayer);
        model->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1.0f, 0.5f});
        auto* renderer = model->AddComponent<engine::MeshRenderer>();
        auto* chair = go->AddComponent<WorkingChairFurniture>();
        // A pointer to the fixture's own member: changing item in a test changes it for each chair
        // made here.
        chair->furnitureData = &item;
        chair->requireInsideShop = false;
        chair->defaultAction = ActionType::MOVE;
        chair->ToOutline = renderer;
        engine::GameObject* icon = world->CreateGameObject(name + "Warning", go->transform());
        // The icon starts switched off, so finding it on after a client sits proves that the chair
        // did it.
        icon->SetActive(false);
        chair->warningIcon = icon;
        chair->sitPoint = world->CreateGameObject(name + "Sit", go->transform())->transform();
        chair->workerPoint = world->CreateGameObject(name + "Worker", go->transform())->transform();
        return chair;
    }

    // A bare store client (no walker or model): the chair seats it and stands it up.
    StoreClient* Client(int i) {
        // Grows the list up to index i and then returns the stored client, so the same index gives
        // the same client throughout a test. Client(1) on an empty list makes two clients, Client0
        // and Client1.
        while (static_cast<int>(clients.size()) <= i) {
            clients.push_back(world->CreateGameObject("Client" + std::to_string(clients.size()))->AddComponent<StoreClient>());
        }
        return clients[static_cast<size_t>(i)];
    }

    // The events belong to the class and not to one chair, so the pointer passed along tells which
    // chair raised them. Call this once per test, because a second call would record each event
    // twice.
    void CountEvents() {
        WorkingChairFurniture::OnClientSit.Add([this](WorkingChairFurniture* c) { sat.push_back(c); });
        WorkingChairFurniture::OnClientGetUp.Add([this](WorkingChairFurniture* c) { gotUp.push_back(c); });
    }

    FurnitureData item;
    std::vector<StoreClient*> clients;
    std::vector<WorkingChairFurniture*> sat;
    std::vector<WorkingChairFurniture*> gotUp;
};

TEST_F(ChairTest, AClientComesSitsIsServedByAWorkerAndLeavesWithTheMakersReward) {
    WorkingChairFurniture* chair = nullptr;
    DesignerJobManager* designer = nullptr;
    BuildStore([&] {
        chair = Chair("Chair", {0, 0, 3});
        designer = world->CreateGameObject("Designer")->AddComponent<DesignerJobManager>();
    });
    // Both ends of the range are 30, which takes the chance out of the reward, and 30 is already a
    // multiple of 10, so the rounding leaves it alone. The balance must then rise by exactly 30.
    designer->randomAutoWorkerDoingClientsRewardRange = {30, 30};
    designer->roundBaseRewardTo = 10;
    CountEvents();
    EXPECT_TRUE(chair->IsAvailable());
    EXPECT_TRUE(chair->CanBeInteracted(interaction));

    // Announcing a client reserves the chair: it stops being available before anyone sits, and
    // from here CanSit depends on who asks.
    chair->AddIncomingClient(Client(0));
    EXPECT_FALSE(chair->IsAvailable());
    EXPECT_TRUE(chair->HasIncomingPlayer());
    EXPECT_FALSE(chair->CanSit(Client(1))) << "only the client coming";
    EXPECT_TRUE(chair->CanSit(Client(0)));
    EXPECT_FALSE(chair->CanBeInteracted(interaction)) << "a client is coming";

    engine::LogCapture log;
    chair->SitClient(Client(0));
    EXPECT_TRUE(log.Contains("SitClient "));
    EXPECT_FALSE(chair->HasIncomingPlayer());
    EXPECT_TRUE(chair->HasSittingClient());
    EXPECT_TRUE(chair->WaitForServe());
    EXPECT_TRUE(chair->warningIcon->activeSelf());
    EXPECT_EQ(sat, std::vector<WorkingChairFurniture*>{chair});
    EXPECT_FALSE(chair->CanSit(Client(0))) << "the chair is taken";

    // The worker's start ends the waiting, so the icon goes off while the client is still in the
    // chair.
    chair->StartWorkingByWorker();
    EXPECT_TRUE(chair->IsWorkerDoing());
    EXPECT_FALSE(chair->IsPlayerDoing());
    EXPECT_FALSE(chair->WaitForServe());
    EXPECT_FALSE(chair->warningIcon->activeSelf());
    EXPECT_FALSE(chair->CanBeInteracted(interaction)) << "a worker is serving";

    const float before = saver->GetDollars();
    // Ending the work also stands the client up: the chair is free and the get-up event has been
    // raised once, without the test calling GetUpClient.
    chair->OnEndWorkingByWorker();
    EXPECT_FLOAT_EQ(saver->GetDollars() - before, 30.0f);
    EXPECT_FALSE(chair->IsWorkerDoing());
    EXPECT_TRUE(chair->IsAvailable());
    EXPECT_EQ(gotUp, std::vector<WorkingChairFurniture*>{chair});
    EXPECT_TRUE(chair->CanBeInteracted(interaction));
}

TEST_F(ChairTest, ThePlayerTalksToASeatedClientAndGettingUpFreesTheChairOnce) {
    WorkingChairFurniture* chair = nullptr;
    BuildStore([&] { chair = Chair("Chair", {0, 0, 3}); });
    CountEvents();
    chair->GetUpClient(true, true);
    EXPECT_TRUE(gotUp.empty()) << "an empty chair raises nothing";
    EXPECT_TRUE(chair->IsAvailable());

    const ActionData* idle = chair->GetDefaultAction(interaction);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->actionType, ActionType::MOVE);
    chair->AddIncomingClient(Client(0));
    chair->SitClient(Client(0));
    // With a client seated, the default action changes from the MOVE given in Chair() to TALK.
    const ActionData* talk = chair->GetDefaultAction(interaction);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->actionType, ActionType::TALK);
    EXPECT_FALSE(chair->SupportsLongClick()) << "a seated client keeps the chair where it is";

    engine::LogCapture log;
    // The same call has two outcomes. With a seated client it starts the player's serving and no
    // press is measured; on a free chair, as in the next test, it begins the long press check.
    chair->OnInteractionAction(interaction);
    EXPECT_TRUE(log.Contains("HasSittingPlayer: True"));
    EXPECT_TRUE(chair->IsPlayerDoing());
    EXPECT_FALSE(chair->warningIcon->activeSelf());
    EXPECT_FALSE(chair->checkingLongClick);
    EXPECT_FALSE(chair->CanBeInteracted(interaction)) << "the player is serving";

    chair->GetUpClient(true, false);
    // The second call finds the chair already empty, so the event list must still hold a single
    // entry.
    chair->GetUpClient(true, false);
    EXPECT_EQ(gotUp, std::vector<WorkingChairFurniture*>{chair});
    EXPECT_FALSE(chair->IsPlayerDoing());
    EXPECT_FALSE(chair->WaitForServe());
    EXPECT_TRUE(chair->IsAvailable());
}

TEST_F(ChairTest, AFreeChairIsMovedByALongPress) {
    WorkingChairFurniture* chair = nullptr;
    BuildStore([&] { chair = Chair("Chair", {0, 0, 3}); });
    EXPECT_TRUE(chair->SupportsLongClick());
    chair->OnInteractionAction(interaction);
    EXPECT_TRUE(chair->checkingLongClick);
    // The running check is cancelled and its result is called directly, so the test need not hold
    // a press for the full time. A frame then passes before the grab is looked at.
    chair->CancelLongClickCheck();
    chair->HandleLongClick();
    Frames(1);
    EXPECT_TRUE(chair->IsGrabbed());
    EXPECT_EQ(interaction->GetGrabbedObject(), chair);
}

TEST_F(ChairTest, APackedChairsRecordLeavesTheOtherFurnitureAndTheLaterOneMovesDown) {
    WorkingChairFurniture* first = nullptr;
    WorkingChairFurniture* second = nullptr;
    BuildStore([&] {
        first = Chair("First", {0, 0, 3});
        second = Chair("Second", {2, 0, 3});
    });
    // Saving in this order gives the first chair index 0 and the second index 1. Removing record 0
    // sets the first chair's id to -1 and moves the second from 1 to 0, in the chair and in the
    // saved list alike.
    first->SaveData(false);
    second->SaveData(false);
    ASSERT_EQ(second->furnitureId, 1);
    first->RemoveSavedRecord(true);
    EXPECT_EQ(first->furnitureId, -1);
    EXPECT_EQ(second->furnitureId, 0);
    const std::vector<FurnitureDatabox> records = saver->OtherFurnitureToLoad();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].FurnitureIndex, 0);
    EXPECT_EQ(records[0].FurnitureTypeId, 6);
    // The position shows whose record is left, since both chairs have type 6: x = 2 is the second
    // chair.
    EXPECT_EQ(records[0].FurniturePosition, glm::vec3(2, 0, 3));
}

} // namespace
} // namespace shopfloor::testing
