/*
 * Plays the breaking of a house's destructible wall with simulated aiming, holds and taps, and
 * checks its cracks, rubble, events and removal. Set-up repeats what a visit does: show the wall
 * in the order's colour, take the hammer, make the wall workable and aim at it, so a press at the
 * screen centre lands on it. A hold cracks the wall by hammer hits and breaks it when completed;
 * the rubble can then be tapped away, and the wall is put away after a delay. Some events are
 * static and shared between tests, so listeners are counted and cleared.
 */
#include "tests/designer/HouseInteractionFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerDestructibleWallPart.h"
#include "designer/DesignerJobRoomWall.h"
#include "engine/core/Log.h"

namespace shopfloor::testing {
namespace {

// House0's living room: the breakable wall stands across x = 0, z from -1.5 to 0.5.
const glm::vec3 kFeet{-1.2f, 0.0f, -1.0f};
// Straight ahead of kFeet: the same z of -1.0, 1.2 away along x, and inside the wall's span from
// -1.5 to 0.5.
const glm::vec3 kWallPoint{0.0f, 1.3f, -1.0f};
const glm::vec3 kRubbleFeet{-1.2f, 0.0f, 0.3f};

// Any tool that is not the hammer.
class OtherTool : public DesignerTool {
public:
    // Reports itself able to work, so a refusal while it is held comes from its being the wrong
    // tool and not from a tool that is unready.
    bool CanWork() override { return true; }
    void StartUse() override {}
    void StopUse() override {}
    void OnUsingMaterialChanged() override {}
};

class DesignerDestructibleWallTest : public HouseInteractionTest {
public:
    // The base set-up must come first, because the room, player and hammer used here come from it.
    void SetUp() override {
        HouseInteractionTest::SetUp();
        wall = room->destructibleWall.Get();
        ASSERT_NE(wall, nullptr);
        // Cracks() reads entries 0 and 1 without a bounds check, so fewer than two must stop the
        // test here.
        ASSERT_GE(wall->cracks.size(), 2u);
        destroyedEvents = 0;
        cleanUpEvents = 0;
        // The two events are static and these handlers capture the fixture. Left in place, they
        // would call into a destroyed fixture from a later test, so TearDown clears them.
        DesignerDestructibleWall::OnWallDestroyEvent.Add([this] { ++destroyedEvents; });
        DesignerDestructibleWall::OnWallCleanUpEvent.Add([this] { ++cleanUpEvents; });
        // The visit: the wall shown in the order's colour, the hammer taken, the wall made workable.
        room->ActiveDestructibleWall(paint);
        player->ShowDesignerTool(hammer);
        room->SetDestructibleWallInteractable(true);
        Aim(kFeet, kWallPoint);
    }

    void TearDown() override {
        DesignerDestructibleWall::OnWallDestroyEvent.Clear();
        DesignerDestructibleWall::OnWallCleanUpEvent.Clear();
        HouseInteractionTest::TearDown();
    }

    bool Crack(size_t i) const { return wall->cracks[i]->activeSelf(); }
    // Which of the two cracks show.
    std::vector<bool> Cracks() const {
        return {wall->cracks[0]->activeSelf(), wall->cracks[1]->activeSelf()};
    }

    // Holds on the wall until the predicate holds (true) or `seconds` pass (false).
    bool HoldUntil(const std::function<bool()>& done, double seconds) {
        // The limit is turned into frames. The cast drops a fraction and the added frame makes up
        // for it, so the wait is not cut short: 75.3 frames become 76. It only steps the world;
        // the caller must already have the pointer down.
        return world->StepUntil(done, static_cast<int>(seconds / kFrame) + 1, kFrame);
    }

    // Needs the aim and the hammer from SetUp. The hold ends as soon as the wall reports itself
    // destroyed, then the pointer is released and one frame run so the release is taken in before
    // the checks.
    void Break() {
        Input().PointerDown(Centre());
        ASSERT_TRUE(HoldUntil([&] { return wall->IsDestroyed(); }, 6.0));
        Input().PointerUp(Centre());
        Frames(1);
    }

    // Skips parts that are destroyed or switched off. The list is built anew on each call, so it
    // shows what is left after the latest tap.
    std::vector<DesignerDestructibleWallPart*> ActiveParts() const {
        std::vector<DesignerDestructibleWallPart*> list;
        for (const auto& handle : wall->parts) {
            if (handle && handle->gameObject()->activeSelf()) {
                list.push_back(handle.Get());
            }
        }
        return list;
    }

    DesignerDestructibleWall* wall = nullptr;
    int destroyedEvents = 0;
    int cleanUpEvents = 0;
};

TEST_F(DesignerDestructibleWallTest, TheHousesAuthorAWallWithRubbleAndTwoCracks) {
    // Every room a first order can be in (a living room or a bedroom) has a wall to break.
    const struct {
        // walls is the number of rooms in that house that should have a breakable wall.
        const char* path;
        int walls;
    } houses[] = {{"designer/houses/House0.json", 2}, {"designer/houses/House1.json", 1}};
    for (const auto& [path, expectedWalls] : houses) {
        SCOPED_TRACE(path);
        engine::GameObject* root = engine::Instantiate(engine::Resources::LoadTemplate(path));
        ASSERT_NE(root, nullptr);
        Frames(1);
        int walls = 0;
        for (DesignerJobRoom* r : root->GetComponentsInChildren<DesignerJobRoom>(true)) {
            DesignerDestructibleWall* w = r->destructibleWall.Get();
            if (!w) {
                // A room without a wall is allowed; the total compared after the loop catches one
                // that lost its wall.
                continue;
            }
            ++walls;
            ASSERT_TRUE(w->fullContainer && w->partsContainer && w->fullContainerRenderer);
            EXPECT_GE(w->parts.size(), 6u);
            EXPECT_LE(w->parts.size(), 10u);
            // The parts list is the rubble: every direct child of the container, each with its renderer.
            EXPECT_EQ(static_cast<size_t>(w->partsContainer->transform()->childCount()), w->parts.size());
            for (const auto& part : w->parts) {
                ASSERT_TRUE(part);
                EXPECT_EQ(part->transform()->parent(), w->partsContainer->transform());
                EXPECT_TRUE(part->Renderer);
            }
            EXPECT_GE(w->cracks.size(), 2u);
        }
        EXPECT_EQ(walls, expectedWalls);
        engine::Destroy(root);
        Frames(1);
    }
}

// Raises the hammer's static hit event directly, so the mapping from level to crack is tested
// without timing a swing.
TEST_F(DesignerDestructibleWallTest, CracksShowByHitLevel) {
    struct Case {
        int level;
        std::vector<bool> cracks;
    };
    // Level n shows crack n alone: 1 the first, 2 the second, and 0, 3 or 7 neither of them. Going
    // back from 3 to 1 and jumping from 0 to 2 shows that the level itself decides, not the number
    // of hits heard so far.
    const Case cases[] = {{1, {true, false}}, {2, {false, true}}, {3, {false, false}},
                          {1, {true, false}}, {0, {false, false}}, {2, {false, true}}, {7, {false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DestroyWallsDesignerTool::OnHit.Raise(c.level);
        EXPECT_EQ(Cracks(), c.cracks);
    }
}

TEST_F(DesignerDestructibleWallTest, EachHitOfAHoldCracksTheWallAndReleasingHidesTheCracks) {
    EXPECT_EQ(Cracks(), (std::vector<bool>{false, false}));
    Input().PointerDown(Centre());
    // The waits bound when each hit must land, but the order of the cracks is what counts: the
    // second replaces the first and does not add to it.
    ASSERT_TRUE(HoldUntil([&] { return Crack(0); }, 1.0));
    EXPECT_TRUE(hammer->InUse());
    ASSERT_TRUE(HoldUntil([&] { return Crack(1); }, 1.5));
    EXPECT_FALSE(Crack(0));
    // The third hit hides both while the hold goes on.
    ASSERT_TRUE(HoldUntil([&] { return !Crack(1); }, 1.5));
    EXPECT_EQ(Cracks(), (std::vector<bool>{false, false}));
    // The third hit alone does not break the wall. That takes the completed hold, which is still
    // being timed here, so letting go now leaves the wall standing.
    EXPECT_FALSE(wall->IsDestroyed());
    EXPECT_TRUE(wall->checkingLongClick);
    Input().PointerUp(Centre());
    Frames(1);
    EXPECT_FALSE(hammer->InUse());
    EXPECT_FALSE(wall->IsDestroyed());

    // One hit, released: hidden again, and the next hold starts at the first crack.
    Input().PointerDown(Centre());
    ASSERT_TRUE(HoldUntil([&] { return Crack(0); }, 1.0));
    Input().PointerUp(Centre());
    Frames(1);
    EXPECT_EQ(Cracks(), (std::vector<bool>{false, false}));
    Input().PointerDown(Centre());
    // Waits for either crack and then checks which one it is, so a hold that resumed at the second
    // crack would be caught.
    ASSERT_TRUE(HoldUntil([&] { return Cracks() != std::vector<bool>{false, false}; }, 1.0));
    EXPECT_EQ(Cracks(), (std::vector<bool>{true, false}));
    Input().PointerUp(Centre());
    Frames(1);
    EXPECT_EQ(destroyedEvents, 0);
}

TEST_F(DesignerDestructibleWallTest, ACompletedHoldBreaksTheWallOnceAndPutsItAwayThreeSecondsLater) {
    int broke = 0;
    wall->OnInteractionEvent.Add([&] { ++broke; });
    // Empties the record of played clips, so the count below covers only the break.
    TakePlayed();
    Break();
    EXPECT_EQ(destroyedEvents, 1);
    EXPECT_EQ(broke, 1);
    const std::vector<std::string> played = TakePlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), Clip(ClipType::DESIGNING, static_cast<int>(DesigningEffect::WALL_DESTROY))), 1);
    EXPECT_FALSE(wall->fullContainer->activeSelf());
    EXPECT_TRUE(wall->partsContainer->activeSelf());
    EXPECT_EQ(Cracks(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(hammer->InUse());
    // Without a tool change the rubble cannot be aimed at.
    for (const auto& part : wall->parts) {
        EXPECT_EQ(part->gameObject()->layer(), DesignerDestructibleWall::DefaultLayer);
    }
    // A broken wall hears the hammer no more and cannot be broken again.
    EXPECT_EQ(DestroyWallsDesignerTool::OnHit.Count(), 0u);
    // Called directly, past the hold and tool checks, so the wall itself has to ignore a second
    // break; the event count stays at one.
    wall->DestroyWall();
    EXPECT_EQ(destroyedEvents, 1);

    // Checked on both sides of the 3 s delay: still there at about 2.7 s, gone at about 3.1 s.
    Seconds(DesignerDestructibleWall::DeactivateDelay - 0.3);
    EXPECT_TRUE(wall->gameObject()->activeSelf());
    Seconds(0.4);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_TRUE(room->IsWallDestroyed());
    // Rubble that is put away by the delay does not count as cleaned up; that event belongs to the
    // player clearing every piece.
    EXPECT_EQ(cleanUpEvents, 0);
}

TEST_F(DesignerDestructibleWallTest, AToolChangeAfterTheBreakMakesTheRubbleTappableAndClearingItRaisesCleanUpOnce) {
    Break();
    // What the visit does when the player changes tools: the wall's interactability is set again.
    room->SetDestructibleWallInteractable(false);
    for (const auto& part : wall->parts) {
        EXPECT_EQ(part->gameObject()->layer(), DesignerDestructibleWall::InteractableLayer);
    }
    // From beside the old couch every piece is in sight.
    Aim(kRubbleFeet, wall->parts[0]->transform()->position());
    const size_t total = wall->parts.size();
    int taps = 0;
    // The cap of 30 is well above the ten parts a wall may have, so it only keeps a tap that
    // removes nothing from looping forever.
    while (!ActiveParts().empty() && taps < 30) {
        const size_t before = ActiveParts().size();
        LookAt(ActiveParts().front()->transform()->position());
        Frames(1);
        Tap();
        ++taps;
        EXPECT_EQ(ActiveParts().size(), before - 1) << "tap " << taps;
        // The clean-up event must come with the last piece, neither earlier nor once for each
        // piece.
        EXPECT_EQ(cleanUpEvents, ActiveParts().empty() ? 1 : 0);
    }
    EXPECT_EQ(static_cast<size_t>(taps), total);
    EXPECT_EQ(cleanUpEvents, 1);
    // Clearing the rubble does not remove the wall object; the delayed put-away still does that.
    EXPECT_TRUE(wall->gameObject()->activeSelf());
    Seconds(DesignerDestructibleWall::DeactivateDelay);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_EQ(cleanUpEvents, 1);
}

TEST_F(DesignerDestructibleWallTest, TheAfterPictureTakesTheBrokenWallAwayAndTheWallLeavesTheManager) {
    Break();
    // Breaking is what makes the wall listen for the picture. When the event is raised the wall
    // goes at once, without waiting for the delay, and stops listening.
    EXPECT_EQ(manager->ExitDesignerOrderBeforePicture.Count(), 1u);
    manager->ExitDesignerOrderBeforePicture.Raise();
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_EQ(manager->ExitDesignerOrderBeforePicture.Count(), 0u);
    // Running past the delay shows that a put-away still pending for a wall already gone does no
    // harm.
    Seconds(DesignerDestructibleWall::DeactivateDelay + 0.1);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
}

// The house goes (the visit ends) before the 3 s: nothing is left listening and the delayed
// put-away touches nothing.
TEST_F(DesignerDestructibleWallTest, AWallDestroyedWithItsHouseBeforeItsDelayLeavesNothingBehind) {
    Break();
    // Copied because the wall and its list go with the house; the copied handles can still be
    // asked whether their parts exist.
    const std::vector<engine::Handle<DesignerDestructibleWallPart>> parts = wall->parts;
    engine::Destroy(house->gameObject());
    Frames(1);
    EXPECT_EQ(manager->ExitDesignerOrderBeforePicture.Count(), 0u);
    Seconds(DesignerDestructibleWall::DeactivateDelay + 0.5);
    manager->ExitDesignerOrderBeforePicture.Raise();
    for (const auto& part : parts) {
        EXPECT_FALSE(part);
    }
}

TEST_F(DesignerDestructibleWallTest, AnIntactWallGoneWithItsHouseStopsHearingTheHammer) {
    EXPECT_EQ(DestroyWallsDesignerTool::OnHit.Count(), 1u);
    engine::Destroy(house->gameObject());
    Frames(1);
    EXPECT_EQ(DestroyWallsDesignerTool::OnHit.Count(), 0u);
    // With no listener left this does nothing; one left behind would be called on a destroyed
    // wall.
    DestroyWallsDesignerTool::OnHit.Raise(1);
}

TEST_F(DesignerDestructibleWallTest, ShowingTheWallAgainListensOnceAndCancelsAnEarlierPutAway) {
    // SetUp has already shown the wall once. Showing it again must not add second listeners, or
    // each hit and each tap would be handled twice.
    room->ActiveDestructibleWall(paint);
    EXPECT_EQ(DestroyWallsDesignerTool::OnHit.Count(), 1u);
    for (const auto& part : wall->parts) {
        EXPECT_EQ(part->OnInteractionEvent.Count(), 1u);
    }
    Break();
    // The wall is shown again 1 s into the 3 s delay. The later wait brings the total to about 4
    // s, past the old deadline, so a put-away that was not cancelled would have hidden the
    // restored wall.
    Seconds(1.0);
    room->ActiveDestructibleWall(paint);
    EXPECT_FALSE(wall->IsDestroyed());
    EXPECT_TRUE(wall->fullContainer->activeSelf());
    EXPECT_FALSE(wall->partsContainer->activeSelf());
    EXPECT_EQ(manager->ExitDesignerOrderBeforePicture.Count(), 0u);
    Seconds(DesignerDestructibleWall::DeactivateDelay);
    EXPECT_TRUE(wall->gameObject()->activeSelf());
}

TEST_F(DesignerDestructibleWallTest, TheWallAndItsRubbleTakeTheOrdersColourInTheirOwnMaterials) {
    auto shown = [](engine::Renderer* r) { return r->materials().at(0)->color(); };
    EXPECT_EQ(shown(wall->fullContainerRenderer.Get()), paint->Color);
    for (const auto& part : wall->parts) {
        EXPECT_EQ(shown(part->Renderer.Get()), paint->Color);
    }
    // The shared wall material other walls use is untouched.
    engine::Renderer* other = room->walls.at(0)->GetComponent<engine::Renderer>();
    ASSERT_NE(other, nullptr);
    // Compares the material objects and not their colours: while they are separate, painting this
    // wall cannot repaint the others.
    EXPECT_NE(other->sharedMaterials().at(0).get(), wall->fullContainerRenderer->sharedMaterials().at(0).get());
}

TEST_F(DesignerDestructibleWallTest, HoldingWithoutTheHammerIsRefusedBecauseOfTheTool) {
    int refusedForTool = 0;
    wall->OnCantNotInteractBecauseOfTool.Add([&] { ++refusedForTool; });
    auto* other = world->CreateGameObject("Roller", camera->transform())->AddComponent<OtherTool>();
    player->designerTools.emplace_back(other);
    // Replaces the hammer taken in SetUp; the aim stays on the wall, so only the tool differs from
    // a hold that would work.
    player->ShowDesignerTool(other);
    engine::LogCapture log;
    Input().PointerDown(Centre());
    Seconds(5.0);
    Input().PointerUp(Centre());
    Frames(1);
    EXPECT_FALSE(wall->IsDestroyed());
    // The refusal may be raised more than once during one hold, so only its presence is checked.
    EXPECT_GE(refusedForTool, 1);
    // canBeInteracted is True while the other two are False, which pins the refusal on the tool
    // and not on a wall that was switched off.
    const std::string expected = wall->name() +
                                 " can not interact, canBeInteracted: True, isReadyForInteraction: False, toolCanWork: False";
    EXPECT_GE(log.Count(expected), 1);
}

TEST_F(DesignerDestructibleWallTest, TheRoomForwardsToItsWallAndARoomWithoutOneIgnoresIt) {
    room->SetDestructibleWallHighlight(true);
    EXPECT_TRUE(wall->dirtyHighlight);
    room->SetDestructibleWallInteractable(false);
    EXPECT_EQ(wall->gameObject()->layer(), DesignerDestructibleWall::DefaultLayer);
    EXPECT_EQ(wall->fullContainer->layer(), DesignerDestructibleWall::DefaultLayer);
    EXPECT_FALSE(room->IsWallDestroyed());
    room->InactiveDestructibleWall();
    EXPECT_FALSE(wall->gameObject()->activeSelf());

    DesignerJobRoom* kitchen = house->GetRoom(2, DesignerJobRoomType::Kitchen);
    ASSERT_NE(kitchen, nullptr);
    EXPECT_FALSE(kitchen->HasWallToDestruct());
    EXPECT_FALSE(kitchen->IsWallDestroyed());
    // These calls have no result to check: the test passes if each one returns quietly for a room
    // that has no wall.
    kitchen->ActiveDestructibleWall(paint);
    kitchen->SetDestructibleWallInteractable(true);
    kitchen->SetDestructibleWallHighlight(true);
    kitchen->InactiveDestructibleWall();
}

} // namespace
} // namespace shopfloor::testing
