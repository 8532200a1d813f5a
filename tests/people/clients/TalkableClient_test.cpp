/*
 * Plays a tutorial character that the player can talk to, in a small store world, and checks what
 * a dialog switches on and off: the right to interact, the dialog camera and the sign. The fixture
 * builds the character and counts its begin and finish events. Each test then starts a dialog, by
 * a tap or by a direct call, ends it where needed and reads the state back. The world has to be
 * built before the fixture's pointers are used, and building again replaces them.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "core/behaviours/labels/IconClient.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "people/clients/TalkableClient.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {
namespace {

// A tutorial character standing in front of the player: a box on the interaction layer with the
// talk component, a dialog camera (off) and a sign made from a real template.
class TalkableClientTest : public StoreTest {
public:
    // The default position puts the box at eye height, 3 units along z, where the player's tap
    // reaches it. The callbacks count into the fixture, so the counts run on across a rebuild
    // unless they are reset.
    void BuildWith(bool showIcon, bool oneTimeDialog, glm::vec3 at = {0, kEye, 3}) {
        Build([&] {
            engine::GameObject* go = Solid("Talker", at, {0.5f, 0.5f, 0.5f}, InteractionSystem::InteractionLayer);
            auto* renderer = go->AddComponent<engine::MeshRenderer>();
            renderer->localBounds = {glm::vec3(0.0f), glm::vec3(0.25f)};
            engine::GameObject* iconGo = world->CreateGameObject("Icon", go->transform());
            icon = iconGo->AddComponent<IconClient>();
            icon->signPrefab = engine::Resources::Load<engine::Template>("_Prefabs/Info");
            dialogCamera = world->CreateGameObject("DialogCamera", go->transform());
            dialogCamera->SetActive(false);
            talker = go->AddComponent<TalkableClient>();
            talker->defaultAction = ActionType::TALK;
            talker->ToOutline = renderer;
            talker->iconClient = icon;
            talker->dialogCamera = dialogCamera;
            talker->showIcon = showIcon;
            talker->oneTimeDialog = oneTimeDialog;
            talker->DialogBegin.Add([this] { ++begun; });
            talker->DialogFinished.Add([this] { ++finished; });
        });
        Frames(3);
    }

    // A sign that was never created counts as not shown, so a test about hiding must first see it
    // shown.
    bool SignShown() const { return icon->sign && icon->sign->activeSelf(); }

    TalkableClient* talker = nullptr;
    IconClient* icon = nullptr;
    engine::GameObject* dialogCamera = nullptr;
    int begun = 0;
    int finished = 0;
};

TEST_F(TalkableClientTest, TwoTapsOpenOneDialogUntilItEnds) {
    BuildWith(true, false);
    ASSERT_EQ(interaction->CurrentToInteract(), talker);
    engine::LogCapture log;
    Tap();
    Frames(2);
    // This tap comes while the dialog runs and CanInteract is false, so it must add neither a log
    // line nor a begin.
    Tap();
    EXPECT_EQ(log.Count("talkable client interaction"), 1);
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(talker->isDialogActive);
    EXPECT_FALSE(talker->CanInteract);
    EXPECT_TRUE(dialogCamera->activeSelf());

    talker->EndDialog();
    EXPECT_FALSE(talker->isDialogActive);
    EXPECT_TRUE(talker->CanInteract);
    EXPECT_FALSE(dialogCamera->activeSelf());
    EXPECT_EQ(finished, 1);

    // Talkable again once the dialog is over.
    Frames(3);
    Tap();
    EXPECT_EQ(begun, 2);
}

// What the end of a dialog leaves: talkable again, and the sign, for each authored setting and
// extra condition (the last subscriber's answer counts).
TEST_F(TalkableClientTest, EndOfDialogFollowsTheAuthoredSettings) {
    struct Case {
        const char* name;
        bool showIcon;
        bool oneTimeDialog;
        std::vector<bool> conditions;
        bool talkableAfter;
        bool signAfter;
    };
    const Case cases[] = {
        {"plain", true, false, {}, true, true},
        {"one-time dialog", true, true, {}, false, true},
        {"no icon", false, false, {}, true, false},
        {"no icon, condition true", false, false, {true}, true, false},
        {"condition false", true, false, {false}, true, false},
        {"last answer true", true, false, {false, true}, true, true},
        {"last answer false", true, false, {true, false}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<engine::World>();
        // The counters belong to the fixture, not to the world, so a fresh world does not reset
        // them.
        begun = finished = 0;
        BuildWith(c.showIcon, c.oneTimeDialog);
        // Each handler added here writes the same flag, so with the answers true and then false it
        // ends false and the sign stays hidden.
        for (bool answer : c.conditions) {
            talker->ShowIconAdditionalCondition.Add([answer](bool& show) { show = answer; });
        }
        talker->StartDialog();
        EXPECT_FALSE(SignShown());
        talker->EndDialog();
        EXPECT_EQ(talker->CanInteract, c.talkableAfter);
        EXPECT_EQ(SignShown(), c.signAfter);
        EXPECT_EQ(finished, 1);
        // Working the sign out again with no dialog in between must give the same answer.
        talker->UpdateSignState();
        EXPECT_EQ(SignShown(), c.signAfter);
    }
}

TEST_F(TalkableClientTest, DialogHidesTheShownSign) {
    BuildWith(true, false);
    talker->UpdateSignState();
    ASSERT_TRUE(SignShown());
    talker->StartDialog();
    EXPECT_FALSE(SignShown());
}

TEST_F(TalkableClientTest, TurnsToThePlayerOnlyAboutTheVerticalAxis) {
    BuildWith(false, false, {4, 2.5f, 3});
    // The player's eye is well above the character.
    talker->StartDialog();
    const glm::vec3 forward = talker->transform()->forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    const glm::vec3 self = talker->transform()->position();
    glm::vec3 toPlayer = player->transform()->position() - self;
    // Only the horizontal direction is compared. A dot product above 0.999 lets the facing be off
    // by about 2.6 degrees.
    toPlayer.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(toPlayer), forward), 0.999f);
}

} // namespace
} // namespace shopfloor::testing
