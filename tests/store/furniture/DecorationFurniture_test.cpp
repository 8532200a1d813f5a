/*
 * Checks how a decoration gets dirty, is cleaned, moved, packed and saved. Pieces are created in
 * the callback passed to BuildStore, which then steps the world until its data is loaded; the
 * tests act on them only after that. A probe component takes the place of the dirt look and
 * records its calls, while the room's side is watched through the DirtyStatusChanged event. Saved
 * positions are read back from the saver.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Files.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "hotel_salon/hotel/HotelRoomsManager.h"
#include "store/furniture/DecorationFurniture.h"
#include "store/furniture/IDirtyState.h"
#include "tests/store/furniture/TestContentFolder.h"
#include "tests/store/layout/LayoutFixture.h"

namespace shopfloor::testing {
namespace {

// A dirt look that records what it was told, and can be made to fail.
class ProbeDirt : public engine::Behaviour, public IDirtyState {
public:
    std::vector<std::pair<bool, bool>> calls; // (dirty, anim)
    // Set by a test once the store is built, so that the failure hits the call under test.
    bool fail = false;
    void MakeDirty(bool anim) override { Record(true, anim); }
    void UnDirty(bool anim) override { Record(false, anim); }

private:
    // The call is recorded before the throw, so a failing look still shows that it was reached.
    void Record(bool dirty, bool anim) {
        calls.emplace_back(dirty, anim);
        if (fail) {
            throw std::runtime_error("the look broke");
        }
    }
};

// The layout world (saver, store, environment, furniture manager) with decorations built in code:
// a root with the piece, a child with its collider and mesh renderer.
class DecorationTest : public LayoutTest {
public:
    // The base set-up comes first because the content folder is made under its root. The one
    // furniture record filled here is shared by every piece a test creates, so they all have
    // product id 5.
    void SetUp() override {
        LayoutTest::SetUp();
        contentRoot = MakeTestContentFolder(folders.Root());
        item.productId = 5;
        item.furnitureName = "PLANT";
    }
    // Pending file writes must end before the base takes its world and folders down; a late write
    // could otherwise land in a folder being removed.
    void TearDown() override {
        engine::Files::WaitForWrites();
        LayoutTest::TearDown();
    }

    // The layout world, up to the end of its world build: the player acts on a built world.
    void BuildStore(const std::function<void()>& before) {
        // The callback places the pieces before the world build is stepped, so they are present
        // while it runs. The wait is bounded at 2000, so a build that never ends fails the test
        // and does not hang it.
        BuildLayout(before);
        ASSERT_TRUE(world->StepUntil([&] { return gm->DataLoaded; }, 2000, kFrame)) << "the world build ends";
    }

    // The root carries the decoration and the optional dirt look; the collider and renderer sit on
    // a child, and both objects are on the interaction layer. Positions are world positions, and
    // the child stays at the root's origin.
    DecorationFurniture* Decoration(const std::string& name, glm::vec3 position, bool withDirt = true) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetPosition(position);
        engine::GameObject* model = world->CreateGameObject(name + "Model", go->transform());
        model->SetLayer(InteractionSystem::InteractionLayer);
        model->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        auto* renderer = model->AddComponent<engine::MeshRenderer>();
        renderer->localBounds = {glm::vec3(0.0f), glm::vec3(0.2f)};
        auto* piece = go->AddComponent<DecorationFurniture>();
        piece->furnitureData = &item;
        // The tests put pieces at arbitrary spots, so the demand to be inside the shop is switched
        // off.
        piece->requireInsideShop = false;
        piece->ToOutline = renderer;
        piece->mainRenderer = renderer;
        if (withDirt) {
            piece->SetDirtyState(go->AddComponent<ProbeDirt>());
        }
        return piece;
    }

    // Null for a piece built without a dirt look, which callers use to skip the checks on its
    // calls.
    static ProbeDirt* Dirt(DecorationFurniture* piece) { return dynamic_cast<ProbeDirt*>(piece->DirtyState()); }

    // With no default action this falls back to PICK_UP. The tests expect MOVE or FIX_DIRTY, so a
    // missing action fails the comparison and is not dereferenced.
    static ActionType DefaultOf(DecorationFurniture* piece) {
        const ActionData* action = piece->GetDefaultAction(nullptr);
        return action ? action->actionType : ActionType::PICK_UP;
    }

    FurnitureData item;
    std::filesystem::path contentRoot;
};

// The third case cleans a piece that is already clean: the look is still called and the event
// still raised. A piece without a look ignores the dirty request but raises the event too.
TEST_F(DecorationTest, SetDirtyDrivesTheLookAndAlwaysTellsTheRoom) {
    const struct {
        bool withDirt;
        bool value;
        bool anim;
        bool dirty;
    } cases[] = {
        {true, true, true, true},
        {true, true, false, true},
        {true, false, true, false},
        {false, true, true, false}, // no dirt look: stays clean
        {false, false, false, false},
    };
    DecorationFurniture* pieces[std::size(cases)] = {};
    BuildStore([&] {
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Pieces stand one unit apart along x, wider than their 0.4 colliders, so they do not
            // overlap.
            pieces[i] = Decoration("Plant" + std::to_string(i), {static_cast<float>(i), 0, 3}, cases[i].withDirt);
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        DecorationFurniture* piece = pieces[i];
        EXPECT_EQ(piece->CanBeDirty(), cases[i].withDirt);
        std::vector<DecorationFurniture*> told;
        // The listener is added before the change, and the list must then hold this piece exactly
        // once; both a missed and a doubled event fail.
        piece->DirtyStatusChanged.Add([&](DecorationFurniture* p) { told.push_back(p); });
        piece->SetDirty(cases[i].value, cases[i].anim);
        EXPECT_EQ(piece->IsDirty(), cases[i].dirty);
        EXPECT_EQ(told, std::vector<DecorationFurniture*>{piece});
        if (ProbeDirt* dirt = Dirt(piece)) {
            ASSERT_EQ(dirt->calls.size(), 1u);
            EXPECT_EQ(dirt->calls[0], std::make_pair(cases[i].value, cases[i].anim));
        }
    }
}

TEST_F(DecorationTest, ABrokenDirtLookIsLoggedAndTheRoomStillHears) {
    DecorationFurniture* piece = nullptr;
    BuildStore([&] { piece = Decoration("Plant", {0, 0, 3}); });
    Dirt(piece)->fail = true;
    int told = 0;
    piece->DirtyStatusChanged.Add([&](DecorationFurniture*) { ++told; });
    engine::LogCapture log;
    piece->SetDirty(true, false);
    // The exception must not leave SetDirty. Its text ends up in the log after the product id,
    // which tells a maintainer which furniture has the broken look.
    EXPECT_TRUE(log.Contains("for FurnitureData.ProductId: 5:\nthe look broke"));
    EXPECT_EQ(told, 1);
}

TEST_F(DecorationTest, ADirtyDecorationIsCleanedByATapAndNeverMovedByAPress) {
    DecorationFurniture* piece = nullptr;
    BuildStore([&] { piece = Decoration("Plant", {0, 0, 3}); });
    EXPECT_EQ(DefaultOf(piece), ActionType::MOVE);
    EXPECT_TRUE(piece->SupportsLongClick());

    piece->SetDirty(true, false);
    // Dirt replaces the default action and blocks the long press at once, without a frame in
    // between.
    EXPECT_EQ(DefaultOf(piece), ActionType::FIX_DIRTY);
    EXPECT_FALSE(piece->SupportsLongClick());
    piece->OnInteractionAction(interaction);
    EXPECT_FALSE(piece->checkingLongClick) << "a tap on a dirty piece cleans it, no press is measured";
    EXPECT_FALSE(piece->IsDirty());
    EXPECT_EQ(DefaultOf(piece), ActionType::MOVE);

    piece->OnInteractionAction(interaction);
    EXPECT_TRUE(piece->checkingLongClick) << "a clean piece measures the press that moves it";
    // Ends the measured press, so it cannot turn into a move during the frames stepped below.
    piece->CancelLongClickCheck();

    auto* held = Carryable("Box", {0, 1, 1});
    Frames(1);
    // The piece is clean again here, so the box in hand is the remaining reason for refusing the
    // long press.
    held->Grab(true);
    EXPECT_FALSE(piece->SupportsLongClick()) << "nothing may be carried";
}

TEST_F(DecorationTest, ALongPressMovesTheDecorationAndPackComesFirstWhileCarried) {
    DecorationFurniture* piece = nullptr;
    BuildStore([&] { piece = Decoration("Plant", {0, 0, 3}); });
    // The long press is triggered directly, without timing a held button; the frame after it lets
    // the grab take effect.
    piece->HandleLongClick();
    Frames(1);
    ASSERT_TRUE(piece->IsGrabbed());
    EXPECT_EQ(interaction->GetGrabbedObject(), piece);
    EXPECT_EQ(furnitureManager->SpawnedFurniture.Get(), piece);
    // The order of the list matters here: PACK must come first for a carried decoration, not
    // merely be present.
    const ActionList actions = piece->GetAvailableActions(interaction);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front()->actionType, ActionType::PACK);
}

TEST_F(DecorationTest, TheCleanEffectComesAfterTheDelayOnlyForAPieceStillThere) {
    DecorationFurniture* kept = nullptr;
    DecorationFurniture* packed = nullptr;
    hotel::HotelRoomsManager* hotel = nullptr;
    engine::Template* effect = WriteTestTemplate(contentRoot, "CleanEffect", R"({ "template": {
        "name": "CleanEffect", "scale": [2, 2, 2], "components": [ { "type": "ParticleSystem" } ] } })");
    ASSERT_NE(effect, nullptr);
    BuildStore([&] {
        kept = Decoration("Kept", {1, 0, 3});
        packed = Decoration("Packed", {-1, 0, 3});
        hotel = world->CreateGameObject("Hotel")->AddComponent<hotel::HotelRoomsManager>();
    });
    hotel->CleanFurnitureEffect = effect;
    // Destruction is deferred, so effects already marked for it are left out, while inactive ones
    // are counted.
    auto effects = [] {
        std::vector<engine::ParticleSystem*> live;
        for (auto* p : engine::FindObjectsOfType<engine::ParticleSystem>(true)) {
            if (!p->gameObject()->IsDestroying()) {
                live.push_back(p);
            }
        }
        return live;
    };
    kept->SetDirty(true, false);
    packed->SetDirty(true, false);
    kept->OnInteractionAction(interaction);
    packed->OnInteractionAction(interaction);
    // Both pieces were cleaned at the same moment. At 0.3 seconds nothing has appeared; one is
    // then destroyed, and by 0.5 seconds only the other has its effect, so the delay ends between
    // the two.
    Seconds(0.3);
    EXPECT_TRUE(effects().empty());
    engine::Destroy(packed->gameObject());
    Seconds(0.2);
    const std::vector<engine::ParticleSystem*> made = effects();
    ASSERT_EQ(made.size(), 1u) << "none for the piece gone within the delay";
    EXPECT_NEAR(glm::distance(made[0]->transform()->position(), kept->transform()->position()), 0.0f, 1e-4f);
    // The effect ends at 1.2 times the template's scale: 2 becomes 2.4.
    EXPECT_NEAR(made[0]->transform()->localScale().x, 2.4f, 1e-4f);
    EXPECT_EQ(made[0]->shape.shapeType, engine::ParticleSystem::ShapeModule::Shape::MeshRenderer);
    // The particles take their shape from the cleaned piece's own renderer, so the effect depends
    // on that renderer being set.
    EXPECT_EQ(made[0]->shape.meshRenderer.Get(), kept->mainRenderer.Get());
}

// Packing a decoration takes its record out of the list; the later ones move down with their
// pieces, and the next save of those pieces writes their own records.
TEST_F(DecorationTest, APackedDecorationsRecordLeavesAndTheLaterOnesMoveDown) {
    DecorationFurniture* pieces[3] = {};
    BuildStore([&] {
        for (int i = 0; i < 3; ++i) {
            pieces[i] = Decoration("Plant" + std::to_string(i), {static_cast<float>(i), 0, 3});
        }
    });
    // Saving in order hands out the record numbers 0, 1 and 2, which the checks below count on.
    for (DecorationFurniture* piece : pieces) {
        piece->SaveData(false);
    }
    ASSERT_EQ(pieces[2]->furnitureId, 2);
    // Removing record 1 leaves that piece with -1, meaning no record, and shifts the piece at 2
    // down to 1. Had it kept 2, its next save would point past the two records left.
    pieces[1]->RemoveSavedRecord(true);
    EXPECT_EQ(pieces[1]->furnitureId, -1);
    EXPECT_EQ(pieces[2]->furnitureId, 1);
    // Moving the shifted piece before saving shows which record the save writes: record 1 takes
    // (7, 0, 7) and record 0 keeps its place.
    pieces[2]->transform()->SetPosition({7, 0, 7});
    pieces[2]->SaveData(true);
    const std::vector<DecorationDatabox> records = saver->DecorationsToLoad();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].FurniturePosition, glm::vec3(0, 0, 3));
    EXPECT_EQ(records[1].FurnitureIndex, 1);
    EXPECT_EQ(records[1].FurniturePosition, glm::vec3(7, 0, 7));

    // Losing persistence does not delete the record; it stops later saves, so the old position
    // stays although the piece has moved to (9, 0, 9).
    pieces[0]->SetPersistent(false);
    pieces[0]->transform()->SetPosition({9, 0, 9});
    pieces[0]->SaveData(true);
    EXPECT_EQ(saver->DecorationsToLoad()[0].FurniturePosition, glm::vec3(0, 0, 3)) << "a piece not persistent is not saved";
}

} // namespace
} // namespace shopfloor::testing
