/*
 * Follows an object into the player's hands and out again, checking its layers, parent, collider,
 * physics and the events raised on the way. Build creates the objects, Frames and Seconds let the
 * game run, and PerformAction or a direct call on the interaction system fills or empties the
 * hands. Tests with a table of cases call TearDown and SetUp for each row, so that no row inherits
 * the world or the full hands of the one before. The fixture's helpers let those tables mix
 * furniture and boxes, which enter and leave the hands by different calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <glm/geometric.hpp>

#include "StoreFixture.h"
#include "engine/core/LayerMask.h"

namespace shopfloor::testing {
namespace {

class GrabCarryThrowTest : public StoreTest {
public:
    // The layer that a carried piece and its model are moved to while they are in the hands.
    static int Tool() { return engine::LayerMask::NameToLayer("Tool"); }
    // The model is the first child, and its layer is checked apart from the root's: after a carry
    // the root goes to InteractionLayer and the model back to 0. Gives null for an object without
    // children.
    engine::GameObject* Model(GrabbedObject* obj) {
        return obj->transform()->childCount() > 0 ? obj->transform()->GetChild(0)->gameObject() : nullptr;
    }
    // Marks ProbeFurniture as furniture; placing puts it down where it is, as placed furniture.
    void FurnitureHooks() {
        InteractionSystem::Hooks().isFurniture = [](const Interactable* i) {
            return dynamic_cast<const ProbeFurniture*>(i) != nullptr;
        };
        // Plays the game's part in a placement, so it has to undo the carry itself: parent,
        // collider, grabbed and CanInteract. The static_cast relies on isFurniture accepting
        // nothing but ProbeFurniture. The piece lands at a fixed spot, the same one where
        // CarriedPiece creates it.
        InteractionSystem::Hooks().setOnPlace = [](GrabbedObject* obj) {
            static_cast<ProbeFurniture*>(obj)->placed++;
            obj->transform()->SetParent(nullptr, true);
            obj->transform()->SetPositionAndRotation({0, 0.2f, 2}, glm::quat(1, 0, 0, 0));
            obj->HandleCollider(true);
            obj->grabbed = false;
            obj->CanInteract = true;
        };
    }
    // What the hands-emptying cases carry: a chair (furniture) or a box, in front of the player.
    GrabbedObject* CarriedPiece(bool furniture) {
        if (furniture) {
            return Carryable<ProbeFurniture>("Chair", {0, 0.2f, 2});
        }
        return Carryable("Box", {0, 0.2f, 2});
    }
    // The roads that empty the hands.
    enum class Way {
        Throw,
        PlaceFurniture,
        LeaveGrabbed,
        ResetGrabbed,
        ClearGrabbed,
        FurnitureBoxOpened,
        Destroyed,
        ComponentDestroyed,
        DestroyedThenReset,
    };
    // Empties the hands by one of the roads that take no frame (not the destroying ones).
    void EmptyHandsBy(Way way, GrabbedObject* obj, ProbeBox* box) {
        // The callers get box from a dynamic_cast, so it is null for furniture and
        // FurnitureBoxOpened can only be run with a real box. PlaceFurniture in turn needs
        // FurnitureHooks to have been called.
        switch (way) {
        case Way::Throw: interaction->PerformAction(ActionType::THROW); break;
        case Way::PlaceFurniture: interaction->PerformAction(ActionType::PLACE); break;
        case Way::LeaveGrabbed: interaction->LeaveGrabbed(obj); break;
        case Way::ResetGrabbed: interaction->ResetGrabbed(); break;
        case Way::ClearGrabbed: interaction->ClearGrabbed(); break;
        case Way::FurnitureBoxOpened:
            // The box gives way to what it held, as a furniture box does when opened.
            box->onOpen = [this, box] {
                // This runs inside PerformAction, while OPEN is still being handled. The hands are
                // emptied first; then the box is released with a zero vector, so it drops instead
                // of flying off, and is detached from the hand.
                interaction->ResetGrabbed();
                box->ThrowAway(glm::vec3(0.0f));
                box->transform()->SetParent(nullptr, true);
            };
            interaction->PerformAction(ActionType::OPEN);
            break;
        default: ADD_FAILURE() << "a destroying road takes frames: the test runs it"; break;
        }
    }
    void TakeIntoHands(GrabbedObject* obj, bool furniture) {
        if (furniture) {
            // Furniture starting to move takes itself into the hands without the default handling.
            interaction->GrabObject(obj, false, false);
            // With the default handling skipped, the collider has to be switched off separately.
            // For a box, Grab(true) takes care of that.
            obj->HandleCollider(false);
        } else {
            obj->Grab(true);
        }
    }
};

TEST_F(GrabCarryThrowTest, ATappedBoxIsCarriedThrownWithRealPhysicsLandsAndCanBeAimedAgain) {
    ProbeBox* box = nullptr;
    Build([&] { box = Carryable("Box", {0, 0.2f, 2}); });
    std::vector<GrabbedObject*> grabbed;
    std::vector<GrabbedObject*> thrown;
    interaction->OnObjectGrabbed.Add([&](GrabbedObject* g) { grabbed.push_back(g); });
    interaction->OnGrabbedThrowed.Add([&](GrabbedObject* g) { thrown.push_back(g); });
    LookAt(box->transform()->position());
    // A tap acts on what the aim has found, so the aim gets a few frames to settle on the box
    // first.
    Frames(3);
    ASSERT_EQ(interaction->CurrentToInteract(), box);
    EXPECT_EQ(HintText(), Localized(ActionType::PICK_UP));

    Tap();
    ASSERT_EQ(interaction->GetGrabbedObject(), box);
    EXPECT_EQ(grabbed, std::vector<GrabbedObject*>{box});
    EXPECT_TRUE(box->IsGrabbed());
    EXPECT_FALSE(box->CanInteract);
    EXPECT_FALSE(box->GetComponent<engine::BoxCollider>()->enabled());
    auto* body = box->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(box->transform()->parent(), hand);
    EXPECT_EQ(ShownActions(), std::vector<ActionType>{ActionType::THROW});
    EXPECT_EQ(box->gameObject()->layer(), Tool());
    EXPECT_EQ(Model(box)->layer(), Tool());
    EXPECT_EQ(controller->center.z, 0.0f);

    // The move into the hands takes grabTime.
    Seconds(0.4);
    EXPECT_LT(glm::length(box->transform()->localPosition()), 1e-3f);
    // Carried, the box is not found by the aim.
    LookAt({0, 0.2f, 2});
    Frames(2);
    EXPECT_EQ(interaction->CurrentToInteract(), nullptr);

    // The throw follows the view, so the player looks level again first. The aim above pointed
    // down at the floor and would have sent the box elsewhere.
    LookAt({0, kEye, 5});
    Frames(1);
    interaction->PerformAction(ActionType::THROW);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_EQ(thrown, std::vector<GrabbedObject*>{box});
    EXPECT_EQ(box->transform()->parent(), nullptr);
    // Root and model end on different layers: the root on the one that keeps it aimable, the model
    // back on the 0 it had before the grab.
    EXPECT_EQ(box->gameObject()->layer(), InteractionSystem::InteractionLayer);
    EXPECT_EQ(Model(box)->layer(), 0);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
    EXPECT_TRUE(box->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(ActionButtonsShown());
    EXPECT_FALSE(box->IsGrabbed());
    EXPECT_TRUE(box->CanInteract);

    // The box and the player pass through each other for a second.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(controller, box->GetComponent<engine::BoxCollider>()));
    // The two waits check 0.9 and then 1.1 seconds after the throw, bracketing the one second from
    // both sides. Without the pause the box could collide with the player it is thrown from.
    Seconds(0.9);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(controller, box->GetComponent<engine::BoxCollider>()));
    Seconds(0.2);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(controller, box->GetComponent<engine::BoxCollider>()));
    EXPECT_TRUE(controller->enabled());

    Seconds(2.0);
    const glm::vec3 landed = box->transform()->position();
    // The box comes to rest at the height of 0.2 it started from, and a z above 2.5 shows that it
    // flew past the 2 where it was picked up.
    EXPECT_NEAR(landed.y, 0.2f, 0.05f);
    EXPECT_GT(landed.z, 2.5f);
    LookAt(landed);
    Frames(2);
    EXPECT_EQ(interaction->CurrentToInteract(), box);
    EXPECT_TRUE(box->ReadyForInteraction);
}

// The speed comes from a fixed 0.02 and not from the current step. A mass of 1 gives 4 and a mass
// of 2 gives 2 at either step; a calculation with the 0.01 step would halve the first to 2.
TEST_F(GrabCarryThrowTest, AThrowGivesTheSameVelocityWhateverTheFixedStepAndAlwaysFalls) {
    struct Case {
        const char* name;
        float fixedStep;
        float mass;
        bool kinematicElsewhere; // made kinematic by someone else, never taken through Grab
        bool withBody;
    };
    const Case cases[] = {
        {"0.02 s step", 0.02f, 1.0f, false, true},
        {"0.01 s step", 0.01f, 1.0f, false, true},
        {"heavier box", 0.02f, 2.0f, false, true},
        {"kinematic elsewhere", 0.01f, 1.0f, true, true},
        {"no body", 0.02f, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already run once before the test body, so even the first row takes that world
        // down before building its own.
        TearDown();
        SetUp();
        engine::Time::fixedDeltaTime = c.fixedStep;
        ProbeBox* box = nullptr;
        Build([&] { box = Carryable("Box", {0, 0.2f, -2}, c.mass); });
        if (!c.withBody) {
            // A destroyed component goes at the end of the frame, so the frame below has to pass
            // before the grab. Otherwise the box would enter the hands with its body still
            // attached.
            engine::Destroy(box->GetComponent<engine::Rigidbody>());
        }
        Frames(1);
        if (c.kinematicElsewhere) {
            auto* body = box->GetComponent<engine::Rigidbody>();
            // The body is already kinematic when it reaches the hands and Grab is never called, so
            // the throw cannot count on Grab's preparation. It has to make the body dynamic and
            // turn gravity on whatever state it finds.
            body->isKinematic = true;
            body->useGravity = false;
            interaction->GrabObject(box, true, true);
        } else {
            box->Grab(true);
        }
        Frames(2);
        interaction->PerformAction(ActionType::THROW);
        Frames(1);
        // Fetched after the throw because in the row without a body the throw adds one. The
        // expected speed uses the mass of this body, since an added one knows nothing of the row's
        // mass.
        auto* body = box->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->useGravity);
        // Looking straight ahead the throw direction is (0, 1, 1): forward 200 * 0.02 / mass.
        EXPECT_NEAR(body->velocity().z, 4.0f / body->mass, 0.01f);
        // The upward part also starts at 4 / mass, but gravity has already worked on it for a
        // frame. Being lower shows that the box is really falling and not just flagged to.
        EXPECT_LT(body->velocity().y, 4.0f / body->mass);
        Seconds(2.0);
        EXPECT_NEAR(box->transform()->position().y, 0.2f, 0.05f);
    }
    // The step is a static value shared by the whole process, so it is put back after the last
    // row.
    engine::Time::fixedDeltaTime = 0.02f;
}

TEST_F(GrabCarryThrowTest, WithTheLayerChangeOffAThrowLeavesThePartsAndPutsTheRootOnTheInteractionLayer) {
    ProbeBox* box = nullptr;
    Build([&] {
        box = Carryable("Box", {0, 0.2f, -2});
        // The root starts on 0 so that the final check means something: with the layer change off,
        // it is the throw that moves it to InteractionLayer.
        box->gameObject()->SetLayer(0);
        interaction->changeGrabbedObjectLayer = false;
    });
    Frames(1);
    box->Grab(true);
    EXPECT_EQ(box->gameObject()->layer(), 0);
    EXPECT_EQ(Model(box)->layer(), 0);
    // Here -1 stands for no remembered layer, so the throw has nothing to restore and sets the
    // root's layer outright.
    EXPECT_EQ(interaction->lastGrabbedObjectLayer, -1);
    interaction->PerformAction(ActionType::THROW);
    EXPECT_EQ(box->gameObject()->layer(), InteractionSystem::InteractionLayer);
    EXPECT_EQ(Model(box)->layer(), 0);
}

TEST_F(GrabCarryThrowTest, EveryWayOfEmptyingTheHandsGivesTheCarriedLayersBackSoThePieceStaysAimable) {
    struct Case {
        const char* name;
        Way way;
        bool furniture;
    };
    const Case cases[] = {
        {"THROW", Way::Throw, false},
        {"PLACE of moved furniture", Way::PlaceFurniture, true},
        {"ResetGrabbed", Way::ResetGrabbed, true},
        {"ClearGrabbed", Way::ClearGrabbed, false},
        {"LeaveGrabbed", Way::LeaveGrabbed, false},
        {"a furniture box opened in the hands", Way::FurnitureBoxOpened, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GrabbedObject* obj = nullptr;
        ProbeBox* box = nullptr;
        Build([&] {
            FurnitureHooks();
            obj = CarriedPiece(c.furniture);
            box = dynamic_cast<ProbeBox*>(obj);
        });
        Frames(1);
        TakeIntoHands(obj, c.furniture);
        // Without these two checks, the ones after the release would also pass for a piece whose
        // layers had never changed.
        ASSERT_EQ(obj->gameObject()->layer(), Tool());
        ASSERT_EQ(Model(obj)->layer(), Tool());
        EmptyHandsBy(c.way, obj, box);
        EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
        EXPECT_EQ(obj->gameObject()->layer(), InteractionSystem::InteractionLayer);
        EXPECT_EQ(Model(obj)->layer(), 0);
        // The record of changed layers has to be empty again, or a later release could apply old
        // layers to objects that are no longer carried.
        EXPECT_TRUE(interaction->grabbedObjectChangedLayer.empty());
        EXPECT_EQ(interaction->lastGrabbedObjectLayer, -1);
        // Of the rows above only ClearGrabbed meets this condition. The furniture row of
        // ResetGrabbed goes on, because it is put down by hand just below.
        if (!c.furniture && c.way != Way::Throw && c.way != Way::LeaveGrabbed && c.way != Way::FurnitureBoxOpened) {
            continue; // still sitting in the hands' place with its collider off
        }
        if (c.furniture && c.way == Way::ResetGrabbed) {
            // The piece is put down the way a sold box's furniture would be.
            InteractionSystem::Hooks().setOnPlace(obj);
        }
        // Two seconds let a released box fall and come to rest, so the aim goes to where the piece
        // ended up and not to where it was let go.
        Seconds(2.0);
        LookAt(obj->transform()->position());
        Frames(2);
        EXPECT_EQ(interaction->CurrentToInteract(), obj);
    }
}

TEST_F(GrabCarryThrowTest, TheHandsEmptiedEventComesOnceForEveryRoadThatEmptiesThem) {
    struct Case {
        const char* name;
        Way way;
        bool furniture;
    };
    const Case cases[] = {
        {"THROW", Way::Throw, false},
        {"PLACE of moved furniture", Way::PlaceFurniture, true},
        {"LeaveGrabbed", Way::LeaveGrabbed, false},
        {"ResetGrabbed", Way::ResetGrabbed, false},
        {"ClearGrabbed", Way::ClearGrabbed, false},
        {"a furniture box opened in the hands", Way::FurnitureBoxOpened, false},
        {"the carried object destroyed", Way::Destroyed, false},
        {"the carried furniture destroyed", Way::Destroyed, true},
        {"only the carried component destroyed", Way::ComponentDestroyed, false},
        {"destroyed and reset in one go, as a sold box", Way::DestroyedThenReset, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GrabbedObject* obj = nullptr;
        ProbeBox* box = nullptr;
        ProbeBox* spare = nullptr;
        Build([&] {
            FurnitureHooks();
            obj = CarriedPiece(c.furniture);
            box = dynamic_cast<ProbeBox*>(obj);
            spare = Carryable("Spare", {2, 0.2f, 2});
        });
        int emptied = 0;
        bool emptyWhenRaised = true;
        // Removed at the end of the case: the world's teardown may empty the hands again.
        const auto token = interaction->OnHandsEmptied.Add([&] {
            ++emptied;
            // The check runs inside the event, because a handler may want to fill the hands again
            // and must find them free. Combining it with the earlier result keeps a failure from
            // being overwritten by a later event.
            emptyWhenRaised = emptyWhenRaised && interaction->GetGrabbedObject() == nullptr;
        });
        Frames(1);
        TakeIntoHands(obj, c.furniture);
        Frames(1);
        ASSERT_EQ(emptied, 0) << "taking an object in empties nothing";
        // Once destroyed, obj must not be touched again, so the later steps that would use it are
        // skipped.
        bool gone = false;
        switch (c.way) {
        case Way::Destroyed:
            engine::Destroy(obj->gameObject());
            gone = true;
            // Destruction lands at the end of the frame.
            EXPECT_EQ(emptied, 0);
            Frames(1);
            break;
        case Way::ComponentDestroyed:
            // Destroys the component but leaves its game object standing, so the hands have to
            // notice the loss of the component alone.
            engine::Destroy(obj);
            gone = true;
            Frames(1);
            break;
        case Way::DestroyedThenReset:
            engine::Destroy(obj->gameObject());
            // The reset raises the event at once. When the destruction lands at the end of the
            // frame the hands are already empty, and no second event may follow.
            interaction->ResetGrabbed();
            gone = true;
            Frames(1);
            break;
        default: EmptyHandsBy(c.way, obj, box); break;
        }
        EXPECT_EQ(emptied, 1);
        EXPECT_TRUE(emptyWhenRaised) << "subscribers find the hands empty";
        EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
        EXPECT_TRUE(interaction->grabbedObjectChangedLayer.empty());

        // Empty hands emptied again raise nothing more.
        interaction->ResetGrabbed();
        interaction->ClearGrabbed();
        if (!gone) {
            interaction->LeaveGrabbed(obj);
            interaction->PerformAction(ActionType::THROW);
        }
        // The extra frames would catch an event that arrives late, such as one raised by a delayed
        // destruction.
        Frames(2);
        EXPECT_EQ(emptied, 1);

        // The next carry counts again.
        spare->Grab(true);
        interaction->PerformAction(ActionType::THROW);
        // One event belongs to the first carry and one to the spare's. The repeated calls on empty
        // hands neither added to the count nor blocked the next event.
        EXPECT_EQ(emptied, 2);
        interaction->OnHandsEmptied.Remove(token);
    }
}

TEST_F(GrabCarryThrowTest, WhatKeepsTheHandsFullRaisesNoHandsEmptiedEvent) {
    struct Case {
        const char* name;
        bool furniture;
        // The table is filled before any row has built its world, so the actions capture nothing
        // and receive the fixture and both objects when they run.
        std::function<void(GrabCarryThrowTest&, GrabbedObject* held, ProbeBox* other)> act;
    };
    const Case cases[] = {
        {"the carried box opened and closed", false,
         [](GrabCarryThrowTest& t, GrabbedObject*, ProbeBox*) {
             t.interaction->PerformAction(ActionType::OPEN);
             t.interaction->PerformAction(ActionType::CLOSE);
         }},
        {"an action the carried object handles itself", true,
         [](GrabCarryThrowTest& t, GrabbedObject*, ProbeBox*) { t.interaction->PerformAction(ActionType::ROTATE_LEFT); }},
        {"a refused furniture PLACE", true,
         [](GrabCarryThrowTest& t, GrabbedObject*, ProbeBox*) {
             // The answer false means a room that does not list the piece, which makes PLACE
             // refuse. An empty optional would mean no room at all, and the piece would be placed.
             InteractionSystem::Hooks().hotelRoomContains = [](engine::Collider*, GrabbedObject*) {
                 return std::optional<bool>(false);
             };
             t.interaction->PerformAction(ActionType::PLACE);
         }},
        {"another object let go of", false,
         [](GrabCarryThrowTest& t, GrabbedObject*, ProbeBox* other) { t.interaction->LeaveGrabbed(other); }},
        {"another object destroyed", false,
         [](GrabCarryThrowTest&, GrabbedObject*, ProbeBox* other) { engine::Destroy(other->gameObject()); }},
        {"another object grabbed over the carried one", false,
         [](GrabCarryThrowTest& t, GrabbedObject*, ProbeBox* other) { t.interaction->GrabObject(other, true, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GrabbedObject* obj = nullptr;
        ProbeBox* other = nullptr;
        Build([&] {
            FurnitureHooks();
            obj = CarriedPiece(c.furniture);
            other = Carryable("Other", {2, 0.2f, 2});
            // A hotel room around the piece, for the refused placing.
            Solid("RoomVolume", {0, 1.5f, 2}, {4, 3, 4}, 22)->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        });
        int emptied = 0;
        const auto token = interaction->OnHandsEmptied.Add([&] { ++emptied; });
        Frames(1);
        TakeIntoHands(obj, c.furniture);
        c.act(*this, obj, other);
        // An object destroyed by the row is removed at the end of a frame, so the checks wait
        // until that has happened.
        Frames(2);
        // Asks only that the hands are full, not which object they hold, because the last row
        // grabs another one over the first.
        EXPECT_NE(interaction->GetGrabbedObject(), nullptr);
        EXPECT_EQ(emptied, 0);
        interaction->OnHandsEmptied.Remove(token);
    }
}

TEST_F(GrabCarryThrowTest, PlacingFurnitureIsRefusedOnlyInAHotelRoomThatDoesNotListThePiece) {
    struct Case {
        const char* name;
        bool inRoom;
        bool roomLists;
        bool placed;
    };
    const Case cases[] = {
        {"away from any room", false, false, true},
        {"in a room that lists it", true, true, true},
        {"in a room that does not list it", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ProbeFurniture* piece = nullptr;
        engine::GameObject* room = nullptr;
        Build([&] {
            FurnitureHooks();
            piece = Carryable<ProbeFurniture>("Shelf", {0, 0.2f, 2});
            // The row away from any room gets a room too, but at x 20, clear of the piece at 0.
            // The hook can then be the same for all rows.
            room = Solid("RoomVolume", {c.inRoom ? 0.0f : 20.0f, 1.5f, 2}, {4, 3, 4}, 22);
            room->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
        });
        // There are three answers: empty for a collider that is not the room, true for a room that
        // lists the piece and false for one that does not. Only false blocks the placement, so a
        // collider of something else must give the empty answer or it would block as well.
        InteractionSystem::Hooks().hotelRoomContains = [&](engine::Collider* collider, GrabbedObject*) -> std::optional<bool> {
            if (collider->gameObject() != room) {
                return std::nullopt;
            }
            return c.roomLists;
        };
        Frames(1);
        interaction->GrabObject(piece, false, false);
        piece->HandleCollider(false);
        // Taken before PLACE so that a refusal can be compared with it: the same actions stay on
        // offer and the piece stays on the carrying layer, as if nothing had been pressed.
        const std::vector<ActionType> offered = ShownActions();
        engine::LogCapture log;
        interaction->PerformAction(ActionType::PLACE);
        EXPECT_EQ(piece->placed, c.placed ? 1 : 0);
        EXPECT_EQ(interaction->GetGrabbedObject() == nullptr, c.placed);
        EXPECT_EQ(log.Contains("todo"), !c.placed);
        if (!c.placed) {
            EXPECT_EQ(ShownActions(), offered);
            EXPECT_EQ(piece->gameObject()->layer(), Tool());
        }
    }
}

TEST_F(GrabCarryThrowTest, TheGrabPointEndsAtTheHandAnchorAndBoundsAreKeptRelativeToThePivot) {
    ProbeBox* box = nullptr;
    GrabbedObject* bare = nullptr;
    Build([&] {
        box = Carryable("Box", {2, 0.2f, 2});
        // The point lies 0.1 above and 0.2 behind the pivot. To bring it onto the hand the object
        // has to move by the opposite, which is the (0, -0.1, 0.2) expected from GetGrabShift.
        auto* point = world->CreateGameObject("GrabPoint", box->transform())->transform();
        point->SetLocalPosition({0, 0.1f, -0.2f});
        box->GrabedPosition = point;
        // This object gets no collider and no model, so there is nothing to measure. Its bounds
        // have to be zero and must not pick up its position of (5, 1, 5).
        engine::GameObject* empty = world->CreateGameObject("Empty");
        empty->transform()->SetPosition({5, 1, 5});
        bare = empty->AddComponent<ProbeBox>();
    });
    // Measured where it stands: the root's box and the model's raised one, relative to the pivot.
    EXPECT_NEAR(box->boundsInfo.center.y, 0.0f, 1e-4f);
    EXPECT_NEAR(box->boundsInfo.extents.x, 0.2f, 1e-4f);
    // Taking the measurements must leave the box where it stood.
    EXPECT_EQ(box->transform()->position(), glm::vec3(2, 0.2f, 2));
    EXPECT_EQ(bare->boundsInfo.center, glm::vec3(0.0f));
    EXPECT_EQ(bare->boundsInfo.extents, glm::vec3(0.0f));

    EXPECT_EQ(box->GetGrabShift(), glm::vec3(0, -0.1f, 0.2f));
    Frames(1);
    box->Grab(true);
    // The point is what has to meet the hand, not the pivot, which ends up off the anchor by the
    // shift.
    EXPECT_LT(glm::distance(box->GrabedPosition->position(), hand->position()), 1e-4f);
}

} // namespace
} // namespace shopfloor::testing
