/*
 * Plays a furniture box inside a simulated store and checks what it reports, which actions it
 * offers and how it hands its piece over when opened. The store is built first, then Init gives
 * the box its piece and count, then a grab puts it in the player's hands, and only then is it
 * opened. Opening works on a delay, so the tests step the world by frames or seconds to stand just
 * before or just after it. Pieces that come out reach the tests through a static FurnitureManager
 * event, which the fixture collects into a list.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/FurnitureManager.h"
#include "designer/DesignerJobManager.h"
#include "engine/core/Log.h"
#include "store/furniture/Furniture.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

class FurnitureBoxTest : public BoxTest {
public:
    // The event is static and outlives the test, while its listener captures this fixture. It is
    // cleared first so that nothing can call into a fixture that is gone.
    void TearDown() override {
        FurnitureManager::OnFurnitureSpawnedForPlace.Clear();
        BoxTest::TearDown();
    }

    // Leaves the box without a piece: the test calls Init with the count and persistence it needs.
    // A call also adds one more listener, so a test that counts spawned pieces should build the
    // store once.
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

    // Keeps the order in which the box offers its actions, so a comparison with a whole list
    // checks position as well as presence.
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

TEST_F(FurnitureBoxTest, AFurnitureBoxKeepsItsPersistenceAndTellsWhatItHoldsInLocalizedHints) {
    struct Case {
        int number;
        bool persistent;
        const char* closedInfo;
        const char* english;
    };
    // Both persistence values are paired with both counts, so a box that derived persistence from
    // its count would fail two of the four cases.
    for (const Case c : {Case{1, false, CardboxFurniture::InfoOpenToPlace, "Open the box to place a new piece of furniture"},
                         Case{1, true, CardboxFurniture::InfoOpenToPlace, "Open the box to place a new piece of furniture"},
                         Case{0, false, CardboxFurniture::InfoThrowToTrash, "Throw the box in the trash"},
                         Case{0, true, CardboxFurniture::InfoThrowToTrash, "Throw the box in the trash"}}) {
        SCOPED_TRACE(::testing::Message() << c.number << c.persistent);
        NewWorld();
        BuildFurnitureBoxStore();
        box->Init(piece, c.number, c.persistent);
        EXPECT_EQ(box->Persistent(), c.persistent) << "the argument is honoured";
        EXPECT_EQ(box->GetProductType(), ProductType::Furniture);
        EXPECT_EQ(box->GetProductData(), piece);
        EXPECT_EQ(box->CurrentFurnitureData(), piece);
        EXPECT_EQ(box->GetProductsNumber(), c.number);
        EXPECT_EQ(box->HasProducts(), c.number > 0);
        EXPECT_EQ(box->GetInfo(interaction), L(c.closedInfo));
        // The check above compares two lookups and would also pass if both gave the same fallback
        // for a missing key. The literal text rules that out.
        EXPECT_EQ(box->GetInfo(interaction), std::string(c.english)) << "the key is in the string table";
    }
}

TEST_F(FurnitureBoxTest, BoxesTheGameSpawnsForFurnitureAreSavedAndKnowTheirTemplate) {
    BuildFurnitureBoxStore();
    engine::Template* made = engine::Resources::Load<engine::Template>(kFurnitureBoxTemplate);
    ASSERT_TRUE(made);
    // SpawnSingleCardbox is given the piece alone, so the box template has to be set on the piece
    // beforehand.
    piece->cardboxPrefab = made;
    // Restoring a save, packing a piece and a delivery all spawn through these two.
    CardboxGeneral* spawned3 = environment->SpawnCardbox(made, piece, 1);
    CardboxGeneral* single = environment->SpawnSingleCardbox(piece);
    CardboxGeneral* unsaved = environment->SpawnCardbox(made, piece, 1, nullptr, nullptr, false);
    for (CardboxGeneral* b : {spawned3, single, unsaved}) {
        ASSERT_TRUE(dynamic_cast<CardboxFurniture*>(b));
        EXPECT_TRUE(b->IsMadeFrom(made));
        EXPECT_FALSE(b->IsMadeFrom(engine::Resources::Load<engine::Template>(kBoxTemplate)));
    }
    EXPECT_TRUE(spawned3->Persistent());
    EXPECT_TRUE(single->Persistent());
    EXPECT_FALSE(unsaved->Persistent());
    const std::vector<CardboxGeneral*> saved = environment->GetAllCardboxes();
    // Counts the box itself instead of the list's size, so other boxes in the store do not matter.
    // The expected 1 below also rules out a double entry.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), unsaved), 0);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), spawned3), 1);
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
    // No frame is stepped after this, so the flag must take effect the next time the actions are
    // asked for.
    designer->whileDesigningHouse = true;
    EXPECT_EQ(Types(), (std::vector<ActionType>{ActionType::OPEN, ActionType::THROW}));
}

TEST_F(FurnitureBoxTest, OpeningHandsThePieceOverAfterATenthAndSinksTheShrunkenBox) {
    BuildFurnitureBoxStore();
    box->Init(piece, 1, true);
    box->Grab(true);
    Frames(20);
    // Taken while the box is held, since the sinking is measured from the height in the hands: a
    // box at 1.2 m should end near 0.2 m.
    const glm::vec3 before = box->transform()->position();
    interaction->PerformAction(ActionType::OPEN);
    EXPECT_TRUE(box->IsOpened());
    EXPECT_TRUE(box->Animation->IsPlaying("Open"));
    // These frames must stay short of 0.1 s in total, and the 0.06 s further down must carry the
    // clock past it. A different frame length would need both adjusted.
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
    // The box shrinks to nothing but is not destroyed, so this has to hold before its transform is
    // read.
    ASSERT_TRUE(engine::IsLive(box));
    EXPECT_NEAR(box->transform()->position().y, before.y - 1.0f, 0.05f);
    EXPECT_NEAR(box->transform()->localScale().x, 0.0f, 1e-4f);
    EXPECT_TRUE(box->hasFurniture) << "opening does not empty the box";
    EXPECT_TRUE(box->Persistent());
}

// Letting go of the box and unpacking the piece are separate results of opening: the first depends
// on what the hands hold when the delay ends, the second does not.
TEST_F(FurnitureBoxTest, TheHandOffLeavesTheHandsAloneWhenTheyHoldSomethingElseByThen) {
    GrabbedObject* other = nullptr;
    BuildBoxStore([&] {
        manager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
        box = Box<CardboxFurniture>(0, {0, 0.6f, 1.5f}, "FurnitureCardbox", kFurnitureBoxTemplate);
        other = Carryable("Crate", {1, 0.3f, 1.5f});
    });
    piece = &Own<FurnitureData>();
    piece->productId = 3;
    piece->productPrefabName = "Furniture/SmallShelf";
    FurnitureManager::OnFurnitureSpawnedForPlace.Add([this](Furniture* f) { spawned.push_back(f); });
    box->Init(piece, 1, true);
    box->Grab(true);
    Frames(20);
    box->Open();
    Frames(2);
    // Within the tenth the player lets go of the box and takes the crate.
    interaction->LeaveGrabbed(box);
    other->Grab(true);
    Frames(1);
    ASSERT_EQ(interaction->GetGrabbedObject(), other);
    // Together with the frames since opening, this passes the 0.1 s mark while the crate is held.
    Seconds(0.15);
    EXPECT_EQ(interaction->GetGrabbedObject(), other) << "the crate stays in the hands";
    EXPECT_TRUE(other->IsGrabbed());
    EXPECT_EQ(spawned.size(), 1u) << "the piece is still unpacked for placement";
}

TEST_F(FurnitureBoxTest, AnEmptyFurnitureBoxOpensWithoutSpawningAnything) {
    BuildFurnitureBoxStore();
    box->Init(piece, 0, false);
    box->Grab(true);
    Frames(20);
    box->Open();
    // Five times the opening delay, so a late hand-off would have shown up by now.
    Seconds(0.5);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(interaction->GetGrabbedObject(), box);
    EXPECT_EQ(box->GetInfo(interaction), L(CardboxFurniture::InfoThrowToTrash));
    interaction->LeaveGrabbed(box);
    Frames(1);
    EXPECT_TRUE(box->CanBeTrashed());
}

TEST_F(FurnitureBoxTest, ScheduledLeaveLetsGoOfTheBoxLater) {
    BuildFurnitureBoxStore();
    box->Init(piece, 1, true);
    box->Grab(true);
    Frames(2);
    // Checked on both sides of the delay: at about 0.2 s the box is still held, and at about 0.35
    // s it has been released.
    box->ScheduledLeave(0.3f);
    Seconds(0.2);
    EXPECT_EQ(interaction->GetGrabbedObject(), box);
    Seconds(0.15);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_FALSE(box->IsGrabbed());
}

} // namespace
} // namespace shopfloor::testing
