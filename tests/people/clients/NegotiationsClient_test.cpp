/*
 * Checks the course of a conversation with a designer client: who may start it, what it locks and
 * shows, and how it ends in one of two outcomes. BuildClient makes the client and hands it a
 * callback that counts starts, and Start opens a conversation with callbacks that count
 * acceptances and rejections. The tests read those counters together with the player's lock, the
 * talk camera and the sign. BuildClient has to come before Start, which uses the client it
 * creates.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "people/clients/NegotiationsClient.h"
#include "tests/store/StoreFixture.h"

namespace shopfloor::testing {

namespace {

// A designer client standing away from the player, with its talk camera off.
class NegotiationsClientTest : public StoreTest {
public:
    void BuildClient(glm::vec3 at = {3, 0, 4}) {
        Build([&] {
            engine::GameObject* go = world->CreateGameObject("DesignerClient");
            go->transform()->SetPosition(at);
            talkCamera = world->CreateGameObject("TalkCamera", go->transform());
            talkCamera->SetActive(false);
            negotiations = go->AddComponent<NegotiationsClient>();
            negotiations->negotiationsCamera = talkCamera;
        });
        Frames(1);
        negotiations->Init(nullptr, [this] { ++started; });
    }

    void Start() {
        negotiations->StartNegotiations([this] { ++accepted; }, [this] { ++rejected; });
    }

    NegotiationsClient* negotiations = nullptr;
    engine::GameObject* talkCamera = nullptr;
    int started = 0;
    int accepted = 0;
    int rejected = 0;
};

TEST_F(NegotiationsClientTest, EndRunsOneOutcomeOnceAndUnlocksThePlayer) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "rejected");
        // Each pass gets a world of its own. The client and camera pointers still refer to the old
        // world until BuildClient sets them again, and the counters belong to the fixture, so they
        // are reset by hand.
        world = std::make_unique<engine::World>();
        started = accepted = rejected = 0;
        BuildClient();
        Start();
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(negotiations->IsBusy);
        EXPECT_TRUE(talkCamera->activeSelf());
        EXPECT_TRUE(player->IsInputLocked());

        negotiations->EndNegotiations(accept);
        EXPECT_EQ(accepted, accept ? 1 : 0);
        EXPECT_EQ(rejected, accept ? 0 : 1);
        EXPECT_FALSE(talkCamera->activeSelf());
        EXPECT_FALSE(player->IsInputLocked());

        // Both outcomes are tried after the end, so a callback left over from either side would
        // raise the sum above 1.
        negotiations->EndNegotiations(true);
        negotiations->EndNegotiations(false);
        EXPECT_EQ(accepted + rejected, 1);
    }
}

TEST_F(NegotiationsClientTest, OutcomeThatLocksThePlayerAgainKeepsItLocked) {
    BuildClient();
    // The outcome itself takes the lock, so the conversation's own unlock has to happen before the
    // callback runs; unlocking afterwards would undo the new lock.
    negotiations->StartNegotiations([this] { players->SetLockControls(true); }, {});
    negotiations->EndNegotiations(true);
    EXPECT_TRUE(player->IsInputLocked());
}

TEST_F(NegotiationsClientTest, EndWithoutAConversationLeavesTheLockAlone) {
    BuildClient();
    players->SetLockControls(true);
    // No conversation was started, so the lock set above belongs to someone else and must survive
    // this call.
    negotiations->EndNegotiations(false);
    EXPECT_TRUE(player->IsInputLocked());
}

TEST_F(NegotiationsClientTest, NotInteractableUntilAllowedAndTapDoesNothing) {
    BuildClient();
    EXPECT_FALSE(negotiations->CanInteract);
    negotiations->SetAllowNegotiations(true, false);
    EXPECT_TRUE(negotiations->CanInteract);
    // Even with negotiations allowed, the tap neither calls the start callback nor makes the
    // client busy; in these tests a conversation opens through StartNegotiations.
    negotiations->OnInteractionAction(interaction);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(negotiations->IsBusy);
}

TEST_F(NegotiationsClientTest, SignIsMadeAnewOnEveryChange) {
    BuildClient();
    // Without a template: interactable, and no sign.
    negotiations->SetAllowNegotiations(true, true);
    EXPECT_TRUE(negotiations->CanInteract);
    EXPECT_FALSE(negotiations->sign);

    negotiations->SetOverrideSignPrefab(engine::Resources::Load<engine::Template>("_Prefabs/Info"));
    negotiations->SetAllowNegotiations(true, true);
    engine::Handle<engine::GameObject> first = negotiations->sign;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform()->parent(), negotiations->transform());
    EXPECT_EQ(first->transform()->localPosition(), glm::vec3(0.0f));

    negotiations->SetAllowNegotiations(true, true);
    engine::Handle<engine::GameObject> second = negotiations->sign;
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    // The replaced sign is expected to be gone only after a further frame, which is why the handle
    // is checked here and not right after the change.
    Frames(1);
    EXPECT_FALSE(first);

    // A conversation hides it behind a new, inactive sign.
    Start();
    ASSERT_TRUE(negotiations->sign);
    EXPECT_NE(negotiations->sign.Get(), second.Get());
    EXPECT_FALSE(negotiations->sign->activeSelf());
    EXPECT_FALSE(negotiations->CanInteract);
}

TEST_F(NegotiationsClientTest, TurnsToThePlayerOnlyAboutTheVerticalAxis) {
    // The client stands well above the player.
    BuildClient({3, 2.5f, 4});
    // Read before Start, because the conversation turns the client and the old rotation must be
    // kept in rotationBeforeNegotiations.
    const glm::quat before = negotiations->transform()->rotation();
    Start();
    const glm::vec3 forward = negotiations->transform()->forward();
    // No frame runs after Start, so the turn is complete when the call returns. Facing the
    // player's actual position from this height would tilt the client and give forward a vertical
    // part.
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    glm::vec3 toPlayer = player->transform()->position() - negotiations->transform()->position();
    toPlayer.y = 0;
    // The height difference is removed before normalizing, so only the heading counts; a dot
    // product above 0.999 means within about 2.6 degrees.
    EXPECT_GT(glm::dot(glm::normalize(toPlayer), forward), 0.999f);
    EXPECT_EQ(negotiations->rotationBeforeNegotiations, before);
}

} // namespace
} // namespace shopfloor::testing
