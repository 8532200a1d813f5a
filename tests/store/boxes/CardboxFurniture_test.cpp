#include <gtest/gtest.h>

#include "core/FurnitureManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/core/Log.h"
#include "store/furniture/Furniture.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

class FurnitureBoxTest : public BoxTest {
public:
    void TearDown() override {
        FurnitureManager::OnFurnitureSpawnedForPlace.Clear();
        BoxTest::TearDown();
    }

    void BuildFurnitureBoxStore() {
        BuildBoxStore([&] {
            manager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
            box = Box<CardboxFurniture>(0, {0, 0.6f, 1.5f}, "FurnitureCardbox");
        });
        piece = &Own<FurnitureData>();
        piece->productId = 3;
        piece->furnitureName = "FURNITURE_SHELF";
        piece->productPrefabName = "Furniture/SmallShelf";
        FurnitureManager::OnFurnitureSpawnedForPlace.Add([this](Furniture* f) { spawned.push_back(f); });
    }

    std::vector<ActionType> Types() {
        std::vector<ActionType> list;
        for (const ActionData* a : box->GetAvailableActions(interaction)) {
            list.push_back(a->actionType);
        }
        return list;
    }

    FurnitureManager* manager = nullptr;
    CardboxFurniture* box = nullptr;
    FurnitureData* piece = nullptr;
    std::vector<Furniture*> spawned;
};

TEST_F(FurnitureBoxTest, AFurnitureBoxIsAlwaysPersistentAndTellsWhatItHolds) {
    struct Case {
        int number;
        bool persistent;
        const char* closedInfo;
    };
    for (const Case c : {Case{1, false, CardboxFurniture::InfoOpenToPlace}, Case{1, true, CardboxFurniture::InfoOpenToPlace},
                         Case{0, false, CardboxFurniture::InfoThrowToTrash}}) {
        SCOPED_TRACE(c.number);
        NewWorld();
        BuildFurnitureBoxStore();
        box->Init(piece, c.number, c.persistent);
        EXPECT_TRUE(box->Persistent());
        EXPECT_EQ(box->GetProductType(), ProductType::Furniture);
        EXPECT_EQ(box->GetProductData(), piece);
        EXPECT_EQ(box->CurrentFurnitureData(), piece);
        EXPECT_EQ(box->GetProductsNumber(), c.number);
        EXPECT_EQ(box->HasProducts(), c.number > 0);
        EXPECT_EQ(box->GetInfo(interaction), std::string(c.closedInfo));
        EXPECT_EQ(std::string(CardboxFurniture::InfoThrowToTrash), "Throw the box in the trash");
        EXPECT_EQ(std::string(CardboxFurniture::InfoOpenToPlace), "Open the box to place a new piece of furniture");
    }
}

TEST_F(FurnitureBoxTest, SellIsOfferedLastExceptWhileDesigningAHouse) {
    DesignerJobManager* designer = nullptr;
    BuildBoxStore([&] {
        box = Box<CardboxFurniture>(0);
        designer = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
    });
    box->Grab(true);
    Frames(2);
    EXPECT_EQ(Types(), (std::vector<ActionType>{ActionType::OPEN, ActionType::THROW, ActionType::SELL}));
    designer->whileDesigningHouse = true;
    EXPECT_EQ(Types(), (std::vector<ActionType>{ActionType::OPEN, ActionType::THROW}));
}

TEST_F(FurnitureBoxTest, OpeningHandsThePieceOverAfterATenthAndSinksTheShrunkenBox) {
    BuildFurnitureBoxStore();
    box->Init(piece, 1, false);
    box->Grab(true);
    Frames(20);
    const glm::vec3 before = box->transform()->position();
    interaction->PerformAction(ActionType::OPEN);
    EXPECT_TRUE(box->IsOpened());
    EXPECT_TRUE(box->Animation->IsPlaying("Open"));
    Frames(3);
    EXPECT_EQ(interaction->GetGrabbedObject(), box) << "still in the hands before 0.1 s";
    EXPECT_TRUE(spawned.empty());
    Seconds(0.06);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_EQ(box->transform()->parent(), spawner->transform());
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned.front()->furnitureData, piece);
    EXPECT_EQ(manager->currentCardbox.Get(), box->gameObject());
    Seconds(0.6);
    ASSERT_TRUE(engine::IsLive(box));
    EXPECT_NEAR(box->transform()->position().y, before.y - 1.0f, 0.05f);
    EXPECT_NEAR(box->transform()->localScale().x, 0.0f, 1e-4f);
    EXPECT_TRUE(box->hasFurniture) << "opening does not empty the box";
    EXPECT_TRUE(box->Persistent());
}

TEST_F(FurnitureBoxTest, AnEmptyFurnitureBoxOpensWithoutSpawningAnything) {
    BuildFurnitureBoxStore();
    box->Init(piece, 0, false);
    box->Grab(true);
    Frames(20);
    box->Open();
    Seconds(0.5);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(interaction->GetGrabbedObject(), box);
    EXPECT_EQ(box->GetInfo(interaction), std::string("Throw the box in the trash"));
    interaction->LeaveGrabbed(box);
    Frames(1);
    EXPECT_TRUE(box->CanBeTrashed());
}

TEST_F(FurnitureBoxTest, ScheduledLeaveLetsGoOfTheBoxLater) {
    BuildFurnitureBoxStore();
    box->Init(piece, 1, true);
    box->Grab(true);
    Frames(2);
    box->ScheduledLeave(0.3f);
    Seconds(0.2);
    EXPECT_EQ(interaction->GetGrabbedObject(), box);
    Seconds(0.15);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_FALSE(box->IsGrabbed());
}

} // namespace
} // namespace shopfloor::testing
