/*
 * Checks how a house's inner door reacts to taps, to calls from code and to being hidden in the
 * middle of a swing. The fixture finds the door, aims the player at its leaf and empties the list
 * of played sounds. Each test then taps or calls the door, lets time pass with Seconds, and
 * compares the open flag, CanInteract, the pivot's angle and the sounds. The open flag changes at
 * once while the pivot needs animDuration to follow, so angles are checked after a wait or a
 * forced finish.
 */
#include "tests/designer/HouseInteractionFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "designer/Door.h"

namespace shopfloor::testing {
namespace {

// House0's inner door stands in the doorway from the living room to the bedroom at (2.5, 0, 1.4);
// the player faces it from the living room's entrance strip.
const glm::vec3 kFeet{1.2f, 0.0f, 1.4f};

class DoorTest : public HouseInteractionTest {
public:
    void SetUp() override {
        HouseInteractionTest::SetUp();
        ASSERT_EQ(house->doorsIn.size(), 1u);
        door = house->doorsIn[0].Get();
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(door->pivot);
        leaf = door->pivot->GetChild(0);
        ASSERT_NE(leaf, nullptr);
        AimAtDoor();
        // Throws away sounds played during setup, so that DoorSounds counts from zero.
        TakePlayed();
    }

    // Uses the leaf's present position, so it has to be called again after a swing has moved the
    // leaf.
    void AimAtDoor() { Aim(kFeet, leaf->position()); }

    // The pivot's turn about y, in [0, 360).
    float Yaw() const {
        const float y = std::fmod(door->pivot->localEulerAngles().y + 360.0f, 360.0f);
        return y > 359.9f ? 0.0f : y;
    }
    float OpenYaw() const { return door->openLocalEulerAngles.y; }
    float ClosedYaw() const { return door->closedLocalEulerAngles.y; }

    // Counts door clips since the last call and uses up the list, so a second toggle is again
    // expected to give 1 and not 2.
    int DoorSounds() {
        const std::vector<std::string> played = TakePlayed();
        return static_cast<int>(std::count(played.begin(), played.end(),
                                           Clip(ClipType::GAMEPLAY, static_cast<int>(GameplayEffect::DOOR))));
    }

    // Without a default action it returns PICK_UP, which matches neither OPEN nor CLOSE, so the
    // comparison fails instead of reading through null.
    ActionType ShownDefault() {
        const ActionData* action = door->GetDefaultAction(interaction);
        return action ? action->actionType : ActionType::PICK_UP;
    }

    Door* door = nullptr;
    engine::Transform* leaf = nullptr;
};

TEST_F(DoorTest, TappingTwiceQuicklyTogglesOnceAndTheDoorIsUsableAfterItsTurn) {
    EXPECT_FALSE(door->open);
    EXPECT_EQ(ShownDefault(), ActionType::OPEN);
    Tap();
    EXPECT_TRUE(door->open);
    EXPECT_FALSE(door->CanInteract);
    Tap();
    EXPECT_TRUE(door->open);
    EXPECT_EQ(DoorSounds(), 1);

    // The extra 0.05 s carries the wait past the last frame of the swing.
    Seconds(door->animDuration + 0.05);
    EXPECT_TRUE(door->CanInteract);
    EXPECT_NEAR(Yaw(), OpenYaw(), 0.5f);
    EXPECT_EQ(ShownDefault(), ActionType::CLOSE);

    // The swung leaf is aimed at where it now is.
    AimAtDoor();
    Tap();
    EXPECT_FALSE(door->open);
    EXPECT_EQ(DoorSounds(), 1);
    Seconds(door->animDuration + 0.05);
    EXPECT_TRUE(door->CanInteract);
    EXPECT_NEAR(Yaw(), ClosedYaw(), 0.5f);
    EXPECT_EQ(ShownDefault(), ActionType::OPEN);
}

TEST_F(DoorTest, ClosingIsSilentWhenAskedAndDoesNothingToAClosedDoor) {
    door->Close(true);
    EXPECT_FALSE(door->open);
    EXPECT_TRUE(door->CanInteract);
    EXPECT_FALSE(door->IsSwinging());
    EXPECT_EQ(DoorSounds(), 0);

    // Opens the door, since SwitchOpen toggles and the door is closed here. With false no sound is
    // expected.
    door->SwitchOpen(false);
    EXPECT_EQ(DoorSounds(), 0);
    Seconds(door->animDuration + 0.05);
    ASSERT_TRUE(door->open);
    // The player leaves: every inner door shuts without a sound.
    house->CloseAllDoors();
    EXPECT_FALSE(door->open);
    Seconds(door->animDuration + 0.05);
    EXPECT_NEAR(Yaw(), ClosedYaw(), 0.5f);
    EXPECT_EQ(DoorSounds(), 0);
    house->CloseAllDoors();
    EXPECT_FALSE(door->open);
}

// However a swing is cut short, the door comes back usable and where its state says.
TEST_F(DoorTest, ADoorCutMidSwingCanBeUsedAgain) {
    struct Case {
        const char* name;
        std::function<void()> cut;
        bool openAfter;
    };
    const Case cases[] = {
        {"put away and back", [&] {
             door->gameObject()->SetActive(false);
             door->gameObject()->SetActive(true);
         }, true},
        {"house doors closed", [&] { house->CloseAllDoors(); }, false},
        {"tapped again by code", [&] { door->SwitchOpen(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the house for each case, so no swing carries over. The case functions read the
        // door through the fixture, so they act on the new one.
        TearDown();
        SetUp();
        Tap();
        ASSERT_TRUE(door->open);
        // A third of the swing leaves the door between its two angles, with interaction still
        // blocked.
        Seconds(door->animDuration / 3);
        ASSERT_FALSE(door->CanInteract);
        c.cut();
        // Waits a whole swing again, because two of the cuts send the door back towards closed.
        Seconds(door->animDuration + 0.05);
        EXPECT_TRUE(door->CanInteract);
        EXPECT_EQ(door->open, c.openAfter);
        EXPECT_NEAR(Yaw(), c.openAfter ? OpenYaw() : ClosedYaw(), 0.5f);
        // And a tap works on it again.
        AimAtDoor();
        Tap();
        EXPECT_EQ(door->open, !c.openAfter);
    }
}

TEST_F(DoorTest, AHiddenDoorIsUsableAtOnce) {
    Tap();
    ASSERT_FALSE(door->CanInteract);
    door->gameObject()->SetActive(false);
    // No time passes between hiding and these checks, so hiding itself must finish the swing, at
    // the open angle the tap had asked for.
    EXPECT_TRUE(door->CanInteract);
    EXPECT_FALSE(door->IsSwinging());
    EXPECT_NEAR(Yaw(), OpenYaw(), 0.5f);
}

} // namespace
} // namespace shopfloor::testing
