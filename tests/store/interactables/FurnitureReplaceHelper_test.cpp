/*
 * Checks a small part that stands in for the furniture piece above it in the hierarchy. A long
 * press on the part grabs the piece, the question whether it can be used is passed to the piece,
 * and the default action is passed on when a flag asks for it. A part with no piece in its parents
 * must answer harmlessly and log that once. The last test goes the other way, from a decoration
 * down to its part.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "store/furniture/DecorationFurniture.h"
#include "store/interactables/FurnitureReplaceHelper.h"
#include "tests/store/furniture/FurnitureWorld.h"

namespace shopfloor::testing {
namespace {

class FurnitureReplaceHelperTest : public FurnitureWorldTest {
public:
    // A part of its own above the piece, on the interaction layer, that acts for the piece.
    FurnitureReplaceHelper* Helper(engine::Transform* parent, const std::string& name = "Handle") {
        // The part sits 1 above its parent with a 0.3 box, so around a piece on the floor it spans
        // heights 0.85 to 1.15. That is why the tests aim at 1.0 to focus it.
        engine::GameObject* go = world->CreateGameObject(name, parent);
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        go->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        auto* helper = go->AddComponent<FurnitureReplaceHelper>();
        helper->defaultAction = ActionType::USE;
        return helper;
    }

    // A missing action is turned into TAP_TO_EXIT, a value no test here expects, so a null shows
    // up as a failed comparison and not as a crash.
    static ActionType DefaultOf(Interactable* i, InteractionSystem* system) {
        const ActionData* action = i->GetDefaultAction(system);
        return action ? action->actionType : ActionType::TAP_TO_EXIT;
    }
};

TEST_F(FurnitureReplaceHelperTest, ALongPressOnThePartPicksThePieceUpAndAShortOneDoesNot) {
    Furniture* piece = nullptr;
    FurnitureReplaceHelper* helper = nullptr;
    BuildRoom([&] {
        piece = Piece("Counter", {0, 0, 3}, {0.6f, 0.6f, 0.6f}, Furniture::FloorMask);
        helper = Helper(piece->transform());
    });
    LookAt({0, 1.0f, 3});
    Frames(3);
    ASSERT_EQ(interaction->CurrentToInteract(), helper);

    Input().PointerDown(Centre());
    Frames(3);
    EXPECT_TRUE(HoldBarShown()) << "every tap measures the press";
    Input().PointerUp(Centre());
    Frames(2);
    EXPECT_FALSE(HoldBarShown());
    EXPECT_FALSE(piece->IsGrabbed()) << "a short press does nothing";

    // Aiming at 1.2 passes just over the part's box, which ends at 1.15. Looking away and back
    // gives the second press a fresh focus.
    LookAt({0, 1.2f, 3});
    Frames(2);
    LookAt({0, 1.0f, 3});
    Frames(2);
    ASSERT_EQ(interaction->CurrentToInteract(), helper);
    engine::LogCapture log;
    Input().PointerDown(Centre());
    // Held 0.2 seconds past the threshold, so that the press surely counts as long.
    Seconds(Interactable::longClickTime + 0.2f);
    EXPECT_EQ(log.Count("Checking grabbed ok"), 1);
    EXPECT_TRUE(piece->IsGrabbed()) << "the piece itself moves";
    EXPECT_EQ(interaction->GetGrabbedObject(), piece);
    Input().PointerUp(Centre());
    Frames(2);
}

TEST_F(FurnitureReplaceHelperTest, ThePartTakesThePiecesTestAndOptionallyItsActionAndWithoutAPieceIsInert) {
    Furniture* piece = nullptr;
    FurnitureReplaceHelper* helper = nullptr;
    FurnitureReplaceHelper* orphan = nullptr;
    BuildRoom([&] {
        piece = Piece("Counter", {0, 0, 3}, {0.6f, 0.6f, 0.6f}, Furniture::FloorMask);
        // Hung under the piece's first child and not under the piece itself, so the search has to
        // climb more than one level.
        helper = Helper(piece->transform()->GetChild(0));
        orphan = Helper(nullptr, "Orphan");
    });
    Frames(1);
    EXPECT_EQ(helper->Furniture(), piece) << "found through the parents";
    EXPECT_EQ(DefaultOf(helper, interaction), ActionType::USE);
    helper->useFurnitureGetDefaultAction = true;
    EXPECT_EQ(DefaultOf(helper, interaction), ActionType::MOVE);

    EXPECT_TRUE(helper->CanBeInteracted(interaction));
    // The two switches are turned off in turn: the piece's own decides the answer, while the
    // part's has no effect on it.
    piece->CanInteract = false;
    EXPECT_FALSE(helper->CanBeInteracted(interaction)) << "the piece's test, not the part's";
    piece->CanInteract = true;
    helper->CanInteract = false;
    EXPECT_TRUE(helper->CanBeInteracted(interaction));

    engine::LogCapture log;
    // Four different calls on the orphan follow, and the single log line expected at the end
    // covers them all.
    EXPECT_FALSE(orphan->CanBeInteracted(interaction));
    EXPECT_FALSE(orphan->ShouldDisplayLongClickInteractionHint());
    orphan->useFurnitureGetDefaultAction = true;
    EXPECT_EQ(DefaultOf(orphan, interaction), ActionType::USE);
    orphan->HandleLongClick();
    EXPECT_EQ(log.Count("FurnitureReplaceHelper 'Orphan': no furniture piece in its parents"), 1)
        << "looked for once";
}

TEST_F(FurnitureReplaceHelperTest, DisablingADecorationsOutlineAlsoDisablesItsPartsOutline) {
    DecorationFurniture* plant = nullptr;
    FurnitureReplaceHelper* helper = nullptr;
    BuildRoom([&] {
        plant = Piece<DecorationFurniture>("Plant", {0, 0, 3}, {0.6f, 0.6f, 0.6f}, Furniture::FloorMask);
        helper = Helper(plant->transform());
    });
    // Both flags must start true, or finding them false afterwards would prove nothing. The call
    // below is made on the decoration alone.
    ASSERT_TRUE(plant->needOutline && helper->needOutline);
    plant->DisableOutline();
    EXPECT_FALSE(plant->needOutline);
    EXPECT_FALSE(helper->needOutline);
}

} // namespace
} // namespace shopfloor::testing
