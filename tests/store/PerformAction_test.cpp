/*
 * Checks what the interaction system does with a chosen action and with a completed long press,
 * depending on what the player carries or has in focus. PerformAction reports the type through
 * OnActionDone and then acts on the carried object, the current shelf or the current checkout;
 * with no fitting object it does nothing more. HandleLongClicked chooses between a house part's
 * own handler, moving, a chair click and picking up. Tests install functions in the shared Hooks
 * to answer type questions and count calls, so a hook has to be set before the action that relies
 * on it.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "designer/ILongClickHandler.h"

namespace shopfloor::testing {
namespace {

// A designer-house part: a completed long press is its own business.
class HousePart : public ProbeInteractable, public ILongClickHandler {
public:
    int completed = 0;
    // Does not touch the interaction counter, so a test can tell a completed long press from an
    // ordinary interaction.
    void LongClickCompleted() override { ++completed; }
};

class PerformActionTest : public StoreTest {
public:
    // Attaches listeners to the current interaction system, so it has to be called again after
    // each SetUp and only once per system, or events would count twice. The counters are reset
    // here because the same test object lives through all rows of a table.
    void CountEvents() {
        done.clear();
        opened = closed = packed = 0;
        interaction->OnActionDone.Add([this](ActionType t) { done.push_back(t); });
        interaction->OnGrabbedOpen.Add([this] { ++opened; });
        interaction->OnGrabbedClose.Add([this] { ++closed; });
        interaction->OnGrabbedPack.Add([this] { ++packed; });
    }
    std::vector<ActionType> done;
    int opened = 0;
    int closed = 0;
    int packed = 0;
};

TEST_F(PerformActionTest, WithEmptyHandsOnlyLeaveActsYetEveryActionIsReportedFirst) {
    Build();
    CountEvents();
    const ActionType types[] = {ActionType::LEAVE, ActionType::THROW, ActionType::PLACE, ActionType::OPEN,
                                ActionType::SELL, ActionType::PACK};
    engine::LogCapture log;
    for (ActionType t : types) {
        interaction->PerformAction(t);
    }
    // The reports arrive in call order, one for each type, although nothing is being carried.
    EXPECT_EQ(done, std::vector<ActionType>(std::begin(types), std::end(types)));
    EXPECT_TRUE(log.Contains("InteractionSystem PerformAction LEAVE"));
    EXPECT_TRUE(log.Contains("InteractionSystem PerformAction PACK"));
    // OPEN and PACK were among the calls, but the open and pack events need a carried object.
    EXPECT_EQ(opened + closed + packed, 0);
    EXPECT_TRUE(interaction->aimShowing);
}

TEST_F(PerformActionTest, CarriedObjectCases) {
    struct Case {
        const char* name;
        ActionType type;
        // Also chooses what is carried: true builds a ProbeBox, false a ProbeFurniture that does
        // not open.
        bool openable;
        // Expected:
        int opens;
        int closes;
        // Action types that the carried object received through its own handler, as opposed to
        // being opened or closed directly.
        std::vector<ActionType> forwarded;
        int openEvents;
        int closeEvents;
        int packEvents;
    };
    // OPEN and CLOSE work on the box directly and raise their event without forwarding. PACK does
    // both, forwarding the type and raising an event, while ROTATE_LEFT and LEAVE are only
    // forwarded. The last three rows get no further than the report, as their extra condition is
    // not met.
    const Case cases[] = {
        {"OPEN a box", ActionType::OPEN, true, 1, 0, {}, 1, 0, 0},
        {"CLOSE a box", ActionType::CLOSE, true, 0, 1, {}, 0, 1, 0},
        {"OPEN what does not open", ActionType::OPEN, false, 0, 0, {}, 0, 0, 0},
        {"PACK", ActionType::PACK, true, 0, 0, {ActionType::PACK}, 0, 0, 1},
        {"ROTATE_LEFT", ActionType::ROTATE_LEFT, false, 0, 0, {ActionType::ROTATE_LEFT}, 0, 0, 0},
        {"LEAVE while carrying", ActionType::LEAVE, true, 0, 0, {ActionType::LEAVE}, 0, 0, 0},
        {"HIDE_TO_ALBUM", ActionType::HIDE_TO_ALBUM, true, 0, 0, {}, 0, 0, 0},
        {"SELL what is no furniture box", ActionType::SELL, true, 0, 0, {}, 0, 0, 0},
        {"PLACE with no shelf focused", ActionType::PLACE, true, 0, 0, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ProbeBox* box = nullptr;
        ProbeFurniture* piece = nullptr;
        Build([&] {
            if (c.openable) {
                box = Carryable("Box", {0, 0.2f, -2});
            } else {
                piece = Carryable<ProbeFurniture>("Piece", {0, 0.2f, -2});
            }
        });
        CountEvents();
        // The two branches have different pointer types, so one is cast to the shared base to give
        // the expression a single type.
        GrabbedObject* carried = box ? static_cast<GrabbedObject*>(box) : piece;
        carried->Grab(true);
        interaction->PerformAction(c.type);
        EXPECT_EQ(done, std::vector<ActionType>{c.type});
        // None of these actions makes the player let go of what is carried.
        EXPECT_EQ(interaction->GetGrabbedObject(), carried);
        if (box) {
            EXPECT_EQ(box->opens, c.opens);
            EXPECT_EQ(box->closes, c.closes);
            EXPECT_EQ(box->performed, c.forwarded);
        } else {
            EXPECT_EQ(piece->performed, c.forwarded);
        }
        EXPECT_EQ(opened, c.openEvents);
        EXPECT_EQ(closed, c.closeEvents);
        EXPECT_EQ(packed, c.packEvents);
        // Performing an action leaves the offered buttons as they were after the grab.
        EXPECT_EQ(ShownActions(), std::vector<ActionType>{ActionType::THROW});
    }
}

TEST_F(PerformActionTest, LeaveStepsTheCheckoutAwayAndShowsTheAimAgain) {
    ProbeInteractable* checkout = nullptr;
    ProbeInteractable* other = nullptr;
    Build([&] {
        checkout = Target("Checkout", {0, kEye, 3});
        other = Target("OtherCheckout", {3, kEye, 3});
    });
    std::vector<Interactable*> left;
    InteractionSystem::Hooks().checkoutLeave = [&](Interactable* c) { left.push_back(c); };
    // Lets the aim put up a hint first, so that its absence after SetCurrentCheckout means
    // something.
    Frames(2);
    ASSERT_TRUE(HintShown());
    interaction->SetCurrentCheckout(checkout);
    EXPECT_FALSE(interaction->aimShowing);
    EXPECT_FALSE(aimMarker->gameObject()->activeSelf());
    EXPECT_FALSE(HintShown());
    // Scanning is tied to the one current checkout: another checkout is refused, and so is null.
    EXPECT_TRUE(interaction->CanScanProduct(checkout));
    EXPECT_FALSE(interaction->CanScanProduct(other));
    EXPECT_FALSE(interaction->CanScanProduct(nullptr));
    const ActionList offered{interaction->GetAction(ActionType::LEAVE)};
    // Puts a LEAVE button on screen, so the check after PerformAction can show that leaving takes
    // the buttons away.
    ui->ShowAvailableActions(&offered);

    interaction->PerformAction(ActionType::LEAVE);
    EXPECT_EQ(left, std::vector<Interactable*>{checkout});
    // The current checkout is cleared on leaving, which is also why scanning at it is refused from
    // here on.
    EXPECT_EQ(interaction->currentCheckout.Get(), nullptr);
    EXPECT_FALSE(interaction->CanScanProduct(checkout));
    EXPECT_TRUE(interaction->aimShowing);
    EXPECT_TRUE(aimMarker->gameObject()->activeSelf());
    EXPECT_FALSE(ActionButtonsShown());

    // A second LEAVE finds no checkout and does nothing.
    interaction->PerformAction(ActionType::LEAVE);
    // The list still has its single entry from the first LEAVE, so the hook was not called again.
    EXPECT_EQ(left.size(), 1u);
}

TEST_F(PerformActionTest, AnActionTypeWithoutDataGivesNoneWithOneLogLineAndOffersNothing) {
    ProbeBox* box = nullptr;
    Build([&] {
        box = Carryable("Box", {0, 0.2f, -2});
        std::erase_if(interaction->objectActions, [](const ActionData* a) { return a->actionType == ActionType::THROW; });
    });
    engine::LogCapture log;
    EXPECT_EQ(interaction->GetAction(ActionType::THROW), nullptr);
    // Counted before the grab, because working out the box's actions may look up THROW again and
    // log another line.
    EXPECT_EQ(log.Count("no action data for THROW"), 1);
    EXPECT_NE(interaction->GetAction(ActionType::OPEN), nullptr);
    box->Grab(true);
    // A type without data is left out of the list, not added as a null entry that the buttons
    // would have to handle.
    EXPECT_TRUE(box->GetAvailableActions(interaction).empty());
    EXPECT_TRUE(ShownActions().empty());
    // The button area itself is still showing, only with nothing in it.
    EXPECT_TRUE(ActionButtonsShown());
}

TEST_F(PerformActionTest, ALongPressGoesToTheHousePartOrPicksUpFurnitureOnlyWithEmptyHands) {
    enum class Kind { HousePart, NotFurniture, Furniture, Decoration, WorkingChair };
    struct Case {
        const char* name;
        Kind kind;
        bool handsFull;
        // Expected:
        int houseCompleted;
        bool pickedUp;
        int moved;
        int chairClicks;
        const char* logLine;
    };
    // Empty hands are needed for picking up, moving and the chair click; with a box in hand those
    // rows expect no effect. The house part goes to its own handler. Only the plain furniture rows
    // name a log line, which tells whether the hands were free or what was in them.
    const Case cases[] = {
        {"designer-house part", Kind::HousePart, false, 1, false, 0, 0, nullptr},
        {"not furniture", Kind::NotFurniture, false, 0, false, 0, 0, nullptr},
        {"furniture, empty hands", Kind::Furniture, false, 0, true, 0, 0, "Checking grabbed ok"},
        {"furniture, hands full", Kind::Furniture, true, 0, false, 0, 0, "Checking grabbed: Box"},
        {"decoration, empty hands", Kind::Decoration, false, 0, false, 1, 0, nullptr},
        {"decoration, hands full", Kind::Decoration, true, 0, false, 0, 0, nullptr},
        {"service chair, empty hands", Kind::WorkingChair, false, 0, false, 0, 1, nullptr},
        {"service chair, hands full", Kind::WorkingChair, true, 0, false, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Interactable* pressed = nullptr;
        HousePart* part = nullptr;
        ProbeFurniture* piece = nullptr;
        ProbeBox* box = nullptr;
        Build([&] {
            if (c.kind == Kind::HousePart) {
                engine::GameObject* go = Solid("Wall", {0, kEye, 3}, {1, 1, 0.2f}, InteractionSystem::InteractionLayer);
                // Keeps the same object under two types: the base pointer for the call and the
                // HousePart pointer for its counter.
                pressed = part = go->AddComponent<HousePart>();
            } else if (c.kind == Kind::NotFurniture) {
                pressed = Target("Sign", {0, kEye, 3});
            } else {
                // Decoration and service chair use the same furniture probe; only the hooks below
                // make them different.
                pressed = piece = Carryable<ProbeFurniture>("Piece", {0, kEye, 3});
                // A kinematic body is not moved by gravity, so the piece stays at eye height while
                // frames run.
                piece->GetComponent<engine::Rigidbody>()->isKinematic = true;
            }
            if (c.handsFull) {
                box = Carryable("Box", {0, 0.2f, -2});
            }
        });
        int moved = 0;
        int chairClicks = 0;
        auto& hooks = InteractionSystem::Hooks();
        // Also true for the decoration and the chair, since both are ProbeFurniture. Their rows
        // expect no pickup, so the more specific answers have to win over this one.
        hooks.isFurniture = [](const Interactable* i) { return dynamic_cast<const ProbeFurniture*>(i) != nullptr; };
        hooks.isDecoration = [&](const Interactable* i) { return c.kind == Kind::Decoration && i == pressed; };
        hooks.isWorkingChair = [&](const Interactable* i) { return c.kind == Kind::WorkingChair && i == pressed; };
        hooks.startMoving = [&](Interactable*) { ++moved; };
        hooks.workingChairLongClick = [&](Interactable*) { ++chairClicks; };
        Frames(2);
        if (box) {
            box->Grab(true);
        }
        engine::LogCapture log;
        // Called directly with the pressed object, so no pointer press or long-press timing is
        // involved.
        interaction->HandleLongClicked(pressed);
        if (part) {
            EXPECT_EQ(part->completed, c.houseCompleted);
            EXPECT_EQ(part->interactions, 0);
        }
        if (piece) {
            // Both sides of the grab must agree: the piece knows that it is held, and the system
            // names it as the held object.
            EXPECT_EQ(piece->IsGrabbed(), c.pickedUp);
            EXPECT_EQ(interaction->GetGrabbedObject() == piece, c.pickedUp);
        }
        if (c.kind == Kind::NotFurniture) {
            // The cast is valid because this kind was built by Target, which returns a
            // ProbeInteractable.
            EXPECT_EQ(static_cast<ProbeInteractable*>(pressed)->interactions, 0);
        }
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(chairClicks, c.chairClicks);
        if (c.logLine) {
            EXPECT_TRUE(log.Contains(c.logLine));
        }
        if (c.pickedUp) {
            // Picking the piece up also drops any focus, so the thing in hand does not remain the
            // current target.
            EXPECT_EQ(interaction->CurrentToInteract(), nullptr);
        }
    }
}

// A shelf takes the focus with full hands, as shelves do for the box being carried to them.
class ShelfProbe : public ProbeInteractable {
public:
    // Does not look at the system passed in, so full hands are no reason to refuse. It still
    // refuses while a press on it is being measured.
    bool CanBeInteracted(InteractionSystem*) override { return CanInteract && !checkingLongClick; }
};

TEST_F(PerformActionTest, AFocusedShelfBecomesTheCurrentShelfAndPlaceFillsItOrShowsTheBoxReason) {
    struct Case {
        const char* name;
        // No value means that the box can be placed; a text is the reason for refusing, which the
        // player should see as the hint.
        std::optional<std::string> refusal;
        // Expected:
        bool placed;
        std::string hint;
    };
    const Case cases[] = {
        {"the box can place", std::nullopt, true, "2 left"},
        {"the box refuses", std::string("Shelf is full"), false, "Shelf is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ShelfProbe* shelf = nullptr;
        ProbeBox* box = nullptr;
        Build([&] {
            engine::GameObject* go = Solid("Shelf", {0, kEye, 3}, {1, 1, 0.5f}, InteractionSystem::InteractionLayer);
            shelf = go->AddComponent<ShelfProbe>();
            shelf->defaultAction = ActionType::PUT_ON;
            box = Carryable("Box", {0, 0.2f, -2});
            box->info = "2 left";
            box->refusal = c.refusal;
        });
        // The shelf class lands later; the test stands in for its type test.
        InteractionSystem::Hooks().asShelf = [&](Interactable* i) -> Shelf* {
            // Only the probe is reported as a shelf; anything else that is asked about, such as
            // the carried box, gets null.
            return i == shelf ? reinterpret_cast<Shelf*>(shelf) : nullptr;
        };
        // Order matters here: the camera looks away while the box is picked up, then turns to the
        // shelf, so the shelf takes its focus with the hands already full.
        LookAt({0, kEye, -3});
        Frames(1);
        box->Grab(true);
        LookAt({0, kEye, 3});
        Frames(2);
        ASSERT_EQ(interaction->CurrentToInteract(), shelf);
        // Becoming the focus is enough to make it the current shelf; no tap was needed.
        EXPECT_EQ(interaction->CurrentShelf.Get(), shelf);
        EXPECT_EQ(interaction->GetCurrentShelf(), reinterpret_cast<Shelf*>(shelf));
        // PUT_ON names no hint of its own: the carried box's info and buttons show.
        EXPECT_EQ(HintText(), "2 left");
        EXPECT_EQ(ShownActions(), std::vector<ActionType>{ActionType::THROW});

        interaction->PerformAction(ActionType::PLACE);
        // In the first row the box records one placement. In the second it records none, and the
        // refusal replaces "2 left" as the hint.
        EXPECT_EQ(box->placedOn.size(), c.placed ? 1u : 0u);
        EXPECT_EQ(HintText(), c.hint);
        // Placing takes goods from the box but does not take the box out of the player's hands.
        EXPECT_EQ(interaction->GetGrabbedObject(), box);

        // Looking away forgets the shelf; placing then does nothing.
        LookAt({0, kEye, -3});
        Frames(1);
        EXPECT_EQ(interaction->GetCurrentShelf(), nullptr);
        interaction->PerformAction(ActionType::PLACE);
        // The same count as before, 1 or 0, so the second PLACE added nothing once the shelf was
        // forgotten, even for the box that was able to place.
        EXPECT_EQ(box->placedOn.size(), c.placed ? 1u : 0u);
    }
}

} // namespace
} // namespace shopfloor::testing
