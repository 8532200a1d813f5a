/*
 * Drives a designer client through its whole visit and checks what the client, the order dialog,
 * the job manager, the clock and the player are left holding at each ending. The fixture's steps
 * must run in order: BuildJobStore makes the chair, manager and dialog, SeatClient fills the
 * client pointers from that chair, and UseChair opens the offer that creates the order. Tests then
 * answer through the dialog buttons or call the client's role directly, and read the outcome from
 * public state, raised events and captured log lines. The last two tests cover the turn at a
 * waiting point and the handing out of those points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/AcceptOrderDialog.h"
#include "designer/DesignerClient.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/RoomSetting.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/DesigningOrder.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "people/clients/NegotiationsClient.h"
#include "tests/people/clients/ClientManagerFixture.h"

namespace shopfloor::testing {
namespace {

// The job store: a job chair, the client manager whose spawner makes designer client characters
// (store client, walker, talk part, designer role with its designing camera and meshes), the
// designer job manager with the shipped licences, substitute groups and houses, the shipped order
// dialog on the HUD and one top button. Clients come only when a test sends one to the chair.
class DesignerClientTest : public ClientManagerTest {
public:
    // gtest constructs the fixture before it calls SetUp, so both values are in place before any
    // set-up code or test body runs.
    DesignerClientTest() {
        testTexts = true;
        templates = 0;
    }

    // References that begin with # name the id of an object or component inside this same
    // template. Both cameras start inactive, so Talking() reads false until a dialog opens. The
    // two meshes sit on layer 10 and notVisibleLayer is 23; the camera test relies on exactly
    // these numbers, and the offer test on the sprite path.
    engine::Template* DesignerClientTemplate() {
        return WriteTemplate("DesignerNpc", R"({ "template": { "name": "DesignerNpc", "id": "root", "layer": 10, "components": [
            { "type": "NavMeshAgent" }, { "type": "WalkingClient" },
            { "type": "StoreClient", "BoughtProductParent": "#bag", "HandProductPos": "#hand",
              "MoneyPos": "#money", "InfoPos": "#info", "Pivot": "#pivot" },
            { "type": "NegotiationsClient", "negotiationsCamera": "#talk" },
            { "type": "DesignerClient", "storeClient": "#root", "negotiationsClient": "#root",
              "whileDesigningCamera": "#designing", "renderers": ["#torso", "#head"], "notVisibleLayer": 23,
              "sprite": "_Sprites/Characters/Client1.png" } ],
          "children": [
            { "name": "Model", "id": "pivot", "components": [ { "type": "Animation" },
                { "type": "ClientModel", "head": "#headPoint", "ShoppingBag": "#shoppingBag" } ],
              "children": [ { "name": "HeadPoint", "id": "headPoint", "position": [0, 1.65, 0] },
                            { "name": "ShoppingBag", "id": "shoppingBag", "position": [0.25, 0.8, 0] },
                            { "name": "Torso", "layer": 10, "components": [ { "type": "MeshRenderer", "id": "torso" } ] },
                            { "name": "Head", "layer": 10, "components": [ { "type": "MeshRenderer", "id": "head" } ] } ] },
            { "name": "Hand", "id": "hand", "position": [0.3, 1.2, 0.3] },
            { "name": "Money", "id": "money", "position": [0.3, 1.2, 0.4] },
            { "name": "Bag", "id": "bag", "position": [0.3, 0.6, 0] },
            { "name": "InfoPos", "id": "info", "position": [0, 2.2, 0] },
            { "name": "TalkCamera", "id": "talk", "active": false },
            { "name": "WhileDesigningCamera", "id": "designing", "active": false },
            { "name": "Body", "components": [ { "type": "CapsuleCollider", "isTrigger": true,
                "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8 } ] } ] } })");
    }

    // The manager as the start scene authors it; without houses no order can be made.
    void FillDesignerManager(bool withHouses) {
        for (const char* path : {"designer/licenses/WallPaintsLicense0", "designer/licenses/WallPaintsLicense1",
                                 "designer/licenses/WallPaintsLicense2"}) {
            designer->wallPaintsLicenses.push_back(engine::Resources::Load<DesignerWallPaintsLicenseData>(path));
        }
        for (const char* path : {"designer/licenses/FloorTexturesLicense0", "designer/licenses/FloorTexturesLicense1"}) {
            designer->floorTexturesLicenses.push_back(engine::Resources::Load<DesignerFloorTextureLicenseData>(path));
        }
        // Only the last part of each path is listed; "Couches" is loaded as
        // designer/substitutes/Couches.
        for (const char* path : {"Couches", "Plants", "Carpets", "Pictures", "Chandeliers", "Fridges", "Shelves"}) {
            designer->furnitureSubstituteGroups.push_back(
                engine::Resources::Load<FurnitureSubstituteGroup>(std::string("designer/substitutes/") + path));
        }
        // With false the houses list stays empty while everything else is filled, which isolates
        // the failure to make an order from other missing data.
        if (withHouses) {
            designer->houses = {engine::Resources::Load<DesignerHouseData>("designer/houses/House0Data"),
                                engine::Resources::Load<DesignerHouseData>("designer/houses/House1Data")};
        }
        designer->allowedFirstOrderRoomTypes = {DesignerJobRoomType::Bedroom, DesignerJobRoomType::LivingRoom};
    }

    // The lambda does its work inside BuildClientStore, where the world, spawner and HUD are
    // available. An ASSERT in it returns from the lambda only, so the dialog is checked again
    // afterwards; an ASSERT in this function likewise ends the function and not the calling test.
    void BuildJobStore(bool withHouses = true) {
        BuildClientStore([&] {
            chair = Chair("Chair", 4.0f, 6.0f);
            // The list is replaced by a single template, so a client taken from it can only be a
            // designer client.
            spawner->ClientPrefabs = {DesignerClientTemplate()};
            designer = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
            FillDesignerManager(withHouses);
            engine::GameObject* dialogGo = engine::Instantiate(engine::Resources::LoadTemplate("ui/AcceptOrderDialog"), ui->transform());
            ASSERT_NE(dialogGo, nullptr);
            dialog = dialogGo->GetComponent<AcceptOrderDialog>();
            ui->AcceptOrderDialog = dialog;
            engine::GameObject* top = world->CreateGameObject("TopButton", ui->transform());
            topButton = top->AddComponent<engine::ui::Button>();
            // The list is replaced as well, so this one button shows whether the HUD buttons are
            // locked during a dialog and released after it.
            ui->topButtons = {topButton};
        });
        manager->allowStoreClientsSpawning = false;
        ASSERT_NE(dialog, nullptr);
        // Fails only when houses were asked for and none were listed; the store without houses
        // passes with an empty list.
        ASSERT_FALSE(designer->houses.empty() && withHouses);
    }

    // A designer client sent by the client manager, seated at the chair.
    void SeatClient() {
        // Asks for the client, then steps the world until it has walked in and sat down. The three
        // pointers are taken from the chair, so they belong to the client that really sits there
        // and are valid only while it exists.
        ASSERT_TRUE(manager->TryGenerateOfferingDesigningOrderClient());
        ASSERT_TRUE(StepUntil([&] { return chair->HasSittingClient(); }, 20.0f));
        client = chair->SittingClient();
        role = client->GetDesignerClient();
        ASSERT_NE(role, nullptr);
        talks = client->NegotiationsClient();
        ASSERT_NE(talks, nullptr);
    }

    // The player uses the chair with its seated client.
    void UseChair() { chair->OnInteractionAction(interaction); }

    std::string Text(const engine::Handle<engine::ui::Text>& text) const { return text ? text->text : "<none>"; }
    // activeInHierarchy also counts hidden parents, so a text inside a closed dialog is not shown.
    // The reject button and talk camera checks below use activeSelf and see only the object's own
    // switch.
    bool Shown(const engine::Handle<engine::ui::Text>& text) const { return text && text->gameObject()->activeInHierarchy(); }
    bool RejectShown() const { return dialog->rejectButton && dialog->rejectButton->gameObject()->activeSelf(); }
    bool Talking() const { return talks->negotiationsCamera && talks->negotiationsCamera->activeSelf(); }

    // Sent out and on its way (with no stocked shelf it leaves a second after getting up).
    bool Leaves() {
        // The client may be destroyed while the world steps. A handle turns false when its object
        // goes, whereas the raw pointer would dangle, so either being gone or being on the way out
        // counts as leaving.
        engine::Handle<StoreClient> watched(client);
        return StepUntil([&] { return !watched || watched->IsLeaving(); }, 3.0f);
    }

    WorkingChairFurniture* chair = nullptr;
    DesignerJobManager* designer = nullptr;
    AcceptOrderDialog* dialog = nullptr;
    engine::ui::Button* topButton = nullptr;
    // These three stay null until SeatClient has run; chair, designer, dialog and topButton above
    // are set by BuildJobStore.
    StoreClient* client = nullptr;
    DesignerClient* role = nullptr;
    NegotiationsClient* talks = nullptr;
};

TEST_F(DesignerClientTest, TheChairClientOffersAnOrderWithItsNumbersHidden) {
    BuildJobStore();
    SeatClient();
    EXPECT_EQ(role->GetStoreClient(), client);
    EXPECT_EQ(role->Photo(), engine::Resources::LoadSprite("_Sprites/Characters/Client1.png"));
    // The counter is attached and the log capture opened before the chair is used, because the
    // offer is made inside that call.
    int started = 0;
    designer->NegotiationsWithDesignerClientStarted.Add([&] { ++started; });
    engine::LogCapture log;
    UseChair();

    ASSERT_NE(role->DesigningOrder, nullptr);
    const DesigningOrder& order = *role->DesigningOrder;
    ASSERT_NE(order.RoomSetting, nullptr);
    // The expected line is built from the order itself, since the test does not fix which house or
    // room is offered.
    EXPECT_TRUE(log.Contains("DesignerClient: offer of house " + std::to_string(order.HouseData->ID()) + ", room " +
                             DesignerJobRoomTypeName(order.RoomSetting->RoomType) + " " + std::to_string(order.RoomSetting->RoomId)));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_TRUE(chair->IsPlayerDoing());
    EXPECT_TRUE(Talking());
    EXPECT_TRUE(player->IsInputLocked());
    EXPECT_FALSE(topButton->interactable);
    EXPECT_TRUE(RejectShown());
    // One of the shipped descriptions; the numbers are not worked out before the stage.
    const std::string description = Text(dialog->descriptionText);
    // rfind with position 0 can match only at the very start, so this refuses a raw ORDER_CLIENT
    // key shown in place of its translation, and an empty text too.
    EXPECT_TRUE(description.rfind("ORDER_CLIENT", 0) != 0 && !description.empty()) << description;
    // The zero texts are filled in but hidden, as the two Shown checks below confirm. The offer
    // has a space before the sprite tag; the after-design texts have none.
    EXPECT_EQ(Text(dialog->costText), "Estimated cost: 0 <sprite=0>");
    EXPECT_EQ(Text(dialog->rewardText), "Reward: 0 <sprite=0>");
    EXPECT_FALSE(Shown(dialog->costText));
    EXPECT_FALSE(Shown(dialog->rewardText));
}

TEST_F(DesignerClientTest, RejectingLeavesTheManagerAndTheClockAloneAndTheClientLeaves) {
    BuildJobStore();
    SeatClient();
    // Taken before the offer, so the later comparisons prove that neither opening nor rejecting it
    // touched the clock, whatever state the store started in.
    const bool pausedBefore = clock->pause;
    UseChair();
    engine::LogCapture log;
    dialog->rejectButton->onClick.Raise();

    EXPECT_TRUE(log.Contains("DesignerClient: offer rejected"));
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(player->IsInputLocked());
    EXPECT_TRUE(topButton->interactable);
    EXPECT_FALSE(chair->HasSittingClient());
    EXPECT_FALSE(chair->IsPlayerDoing());
    // A rejected client must not be held by the manager, since holding one is what marks a job as
    // taken.
    EXPECT_FALSE(designer->designerClient);
    EXPECT_EQ(designer->GetCurrentDesigningOrder(), nullptr);
    EXPECT_EQ(clock->pause, pausedBefore);
    EXPECT_TRUE(Leaves());
    // A second press of a stale button answers nothing.
    dialog->context.OnAccept();
    // The dialog has already been answered, so its old accept callback must not hand over a client
    // that is on its way out.
    EXPECT_FALSE(designer->designerClient);
    EXPECT_EQ(clock->pause, pausedBefore);
}

TEST_F(DesignerClientTest, AcceptingHandsTheClientToTheManagerAndStartsTheStage) {
    BuildJobStore();
    SeatClient();
    UseChair();
    int accepted = 0;
    // The check sits inside the handler to pin the order of steps: the manager stores the client
    // first and raises the event second. A check after the click would pass with either order.
    designer->DesignerClientDialogAccepted.Add([&] {
        ++accepted;
        // Raised once the manager holds the client.
        EXPECT_EQ(designer->designerClient.Get(), role);
    });
    engine::LogCapture log;
    dialog->acceptButton->onClick.Raise();

    EXPECT_TRUE(log.Contains("DesignerClient: offer accepted"));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(designer->designerClient.Get(), role);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(Talking());
    EXPECT_TRUE(topButton->interactable);
    // The stage's first step: the day clock stops while the player designs.
    EXPECT_TRUE(clock->pause);
    // The client stays seated for the stage.
    EXPECT_EQ(chair->SittingClient(), client);
    // The answer is taken once.
    dialog->context.OnReject();
    // A late reject must not unseat the client, because the stage that has begun still needs it in
    // the chair.
    EXPECT_EQ(chair->SittingClient(), client);
    EXPECT_EQ(accepted, 1);
}

// With no houses the offer cannot be built, so using the chair has to undo everything by itself:
// no dialog or talk camera left open, input and HUD free, the chair empty and the client on its
// way out.
TEST_F(DesignerClientTest, WithoutAnOrderTheClientLeavesAndNothingStaysLocked) {
    BuildJobStore(false);
    SeatClient();
    const bool pausedBefore = clock->pause;
    engine::LogCapture log;
    UseChair();

    int errors = 0;
    for (const engine::LogLine& line : log.Lines()) {
        // Counts only lines that are errors and also start with the DesignerClient prefix, so
        // messages from other systems do not change the total. Exactly one is expected: the
        // failure is reported, but not repeated.
        errors += line.level == engine::LogLevel::Error && line.text.rfind("DesignerClient:", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(log.Contains("DesignerClient: offer of house"));
    EXPECT_EQ(role->DesigningOrder, nullptr);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_FALSE(Talking());
    // A client left busy would still count as being in a talk although no dialog is open.
    EXPECT_FALSE(talks->IsBusy);
    EXPECT_FALSE(player->IsInputLocked());
    EXPECT_TRUE(topButton->interactable);
    EXPECT_FALSE(chair->HasSittingClient());
    EXPECT_FALSE(chair->IsPlayerDoing());
    EXPECT_FALSE(designer->designerClient);
    EXPECT_EQ(clock->pause, pausedBefore);
    EXPECT_TRUE(Leaves());
    // Twice is harmless.
    if (role) {
        role->LeaveAfterFailedJob();
    }
    EXPECT_FALSE(player->IsInputLocked());
}

// The after-design dialog prices the picks: all right, the floor wrong, or both wrong.
TEST_F(DesignerClientTest, AfterDesignDialogShowsThePriceOfThePicks) {
    // wallRight and floorRight choose the picks; rating is the word expected in the log and
    // descriptionKey the text expected in the dialog.
    struct Case {
        const char* name;
        bool wallRight;
        bool floorRight;
        const char* rating;
        const char* descriptionKey;
    };
    // One wrong pick still earns a reward less a penalty, with all numbers shown. Two wrong picks
    // rate as Bad, which hides the numbers and the reject button and leaves accept as the only
    // answer.
    const Case cases[] = {
        {"all right", true, true, "AllGood", "UI_AFTER_DESIGN_ALL_GOOD"},
        {"floor wrong", true, false, "AlmostGood", "UI_AFTER_DESIGN_ALMOST_GOOD"},
        {"both wrong", false, false, "Bad", "UI_AFTER_DESIGN_BAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in a fresh store. The pointers of the previous round are stale from here
        // until BuildJobStore and SeatClient fill them again.
        Restart();
        BuildJobStore();
        SeatClient();
        UseChair();
        // The shared pointer keeps the order alive for the checks below, even if the client lets
        // go of it.
        std::shared_ptr<DesigningOrder> order = role->DesigningOrder;
        ASSERT_NE(order, nullptr);
        // A wrong pick needs a second option to choose. With one option the helper below would
        // return the target, and a case meant to be wrong would be rated right.
        ASSERT_GE(order->WallColorDataOptions.size(), 2u);
        ASSERT_GE(order->FloorTextureDataOptions.size(), 2u);
        // Gives the first option that is not the target, or the target itself when there is no
        // other.
        auto other = [](const auto& options, auto* target) {
            for (auto* option : options) {
                if (option != target) {
                    return option;
                }
            }
            return target;
        };
        order->SelectedWallColorData = c.wallRight ? order->TargetWallColorData : other(order->WallColorDataOptions, order->TargetWallColorData);
        order->SelectedFloorTextureData =
            c.floorRight ? order->TargetFloorTextureData : other(order->FloorTextureDataOptions, order->TargetFloorTextureData);
        role->AcceptNegotiations();
        // Accepting starts the manager's stage. Stopping its coroutines keeps the stage from
        // running on by itself, so the test can set the picks, fix the clock as paused and open
        // the closing dialog directly.
        designer->StopAllCoroutines();
        clock->SetPause(true);

        engine::LogCapture log;
        role->StartAfterDesigningStageDialog();
        ASSERT_TRUE(dialog->IsVisible());
        EXPECT_TRUE(Talking());
        EXPECT_TRUE(player->IsInputLocked());
        EXPECT_FALSE(topButton->interactable);
        // Prices must be whole numbers, so a fraction fails here. The value is then printed as an
        // integer: 250.0 becomes "250", where std::to_string on the float would give "250.000000".
        auto whole = [](float v) {
            EXPECT_EQ(v, std::round(v));
            return std::to_string(static_cast<long>(std::lround(v)));
        };
        // Read after the picks are set and the dialog is open, so it is compared with the same
        // order state the dialog priced.
        const float estimate = order->GetEstimatedTotalCost();
        EXPECT_GT(estimate, 0.0f);
        EXPECT_TRUE(log.Contains(std::string("DesignerClient: after-design dialog, rating ") + c.rating + ", estimate " + whole(estimate) +
                                 ", reward " + whole(order->Reward) + ", penalty " + whole(order->Penalty)))
            << ::testing::PrintToString(log.Texts());
        EXPECT_EQ(Text(dialog->descriptionText), LocalizationManager::GetLocalizedString(c.descriptionKey));
        EXPECT_EQ(Text(dialog->costText), "Estimated cost: " + whole(estimate) + "<sprite=0>");
        // Without a penalty the reward is a single line. With one, a smaller second line follows:
        // a reward of 300 and a penalty of 50 read "Reward: 300<sprite=0>", a line break, then
        // "(Penalty: -50<sprite=0>)" inside the size tag. The Bad case fills this text too,
        // although it stays hidden.
        if (c.wallRight && c.floorRight) {
            EXPECT_EQ(order->Penalty, 0.0f);
            EXPECT_EQ(Text(dialog->rewardText), "Reward: " + whole(order->Reward) + "<sprite=0>");
        } else {
            ASSERT_GT(order->Penalty, 0.0f);
            EXPECT_EQ(Text(dialog->rewardText), "Reward: " + whole(order->Reward) + "<sprite=0>\n<size=70%>(Penalty: -" +
                                                    whole(order->Penalty) + "<sprite=0>)</size>");
        }
        const bool bad = std::string(c.rating) == "Bad";
        EXPECT_EQ(RejectShown(), !bad);
        EXPECT_EQ(Shown(dialog->costText), !bad);
        EXPECT_EQ(Shown(dialog->rewardText), !bad);
    }
}

// Both endings without a finished job must come to the same state: rejecting the priced result,
// and accepting a Bad one, where accept merely closes the talk.
TEST_F(DesignerClientTest, AfterDesignRejectAndBadAcceptSendTheClientAwayAndRunTheClock) {
    for (bool badAccept : {false, true}) {
        SCOPED_TRACE(badAccept ? "accept of a bad rating" : "reject");
        Restart();
        BuildJobStore();
        SeatClient();
        UseChair();
        std::shared_ptr<DesigningOrder> order = role->DesigningOrder;
        ASSERT_NE(order, nullptr);
        if (badAccept) {
            // The loop does not stop at the first match, so the last wrong option wins; which one
            // it is does not matter, as wall and floor both being wrong is enough for a Bad
            // rating.
            for (auto* option : order->WallColorDataOptions) {
                if (option != order->TargetWallColorData) {
                    order->SelectedWallColorData = option;
                }
            }
            for (auto* option : order->FloorTextureDataOptions) {
                if (option != order->TargetFloorTextureData) {
                    order->SelectedFloorTextureData = option;
                }
            }
        }
        role->AcceptNegotiations();
        designer->StopAllCoroutines();
        // Paused by hand, so that the later check that the clock runs proves that the ending
        // restarted it.
        clock->SetPause(true);
        int orderAccepted = 0;
        designer->DesigningOrderAccepted.Add([&] { ++orderAccepted; });
        role->StartAfterDesigningStageDialog();
        ASSERT_TRUE(dialog->IsVisible());
        if (badAccept) {
            // The reject button is hidden only for a Bad rating, so this confirms that the picks
            // above were rated as intended before accept is pressed.
            ASSERT_FALSE(RejectShown());
            dialog->acceptButton->onClick.Raise();
        } else {
            dialog->rejectButton->onClick.Raise();
        }
        // Pressing accept on a Bad result must not count as an accepted order.
        EXPECT_EQ(orderAccepted, 0);
        EXPECT_FALSE(designer->designerClient);
        EXPECT_FALSE(clock->pause);
        EXPECT_FALSE(dialog->IsVisible());
        EXPECT_FALSE(Talking());
        EXPECT_FALSE(player->IsInputLocked());
        EXPECT_TRUE(topButton->interactable);
        EXPECT_FALSE(chair->HasSittingClient());
        EXPECT_TRUE(Leaves());
    }
}

// The manager outlives the client it was given. Its reference must read empty once that client is
// destroyed, both as a condition and through Get(), so that later code does not reach a dead
// object.
TEST_F(DesignerClientTest, TheManagersClientReadsEmptyOnceTheClientIsGone) {
    BuildJobStore();
    SeatClient();
    UseChair();
    role->AcceptNegotiations();
    designer->StopAllCoroutines();
    ASSERT_EQ(designer->designerClient.Get(), role);
    engine::Destroy(client->gameObject());
    Frames(1);
    EXPECT_FALSE(designer->designerClient);
    EXPECT_EQ(designer->designerClient.Get(), nullptr);
}

TEST_F(DesignerClientTest, TheDesigningCameraHidesTheMeshesAndGivesTheirLayersBack) {
    BuildJobStore();
    SeatClient();
    // The torso and the head from the template; with an empty list the layer loops below would
    // pass without checking anything.
    ASSERT_EQ(role->renderers.size(), 2u);
    engine::GameObject* camera = role->whileDesigningCamera.Get();
    ASSERT_NE(camera, nullptr);
    // Switching on twice is deliberate. If the second call saved the current layers again, it
    // would store 23 as the original, and switching off would leave the meshes on 23 instead of
    // returning them to 10.
    role->SetActiveWhileDesigningCamera(true);
    role->SetActiveWhileDesigningCamera(true);
    EXPECT_TRUE(camera->activeSelf());
    for (const auto& r : role->renderers) {
        EXPECT_EQ(r->gameObject()->layer(), 23);
    }
    role->SetActiveWhileDesigningCamera(false);
    EXPECT_FALSE(camera->activeSelf());
    for (const auto& r : role->renderers) {
        EXPECT_EQ(r->gameObject()->layer(), 10);
    }
}

// The turn toward the waiting point's facing: degrees / 720 seconds, the shortest way round.
TEST_F(DesignerClientTest, TheWaitingPointTurnTakesItsAngleOver720DegreesPerSecond) {
    // Both angles are degrees about the vertical axis, and seconds is the expected length of the
    // turn.
    struct Case {
        float fromDegrees;
        float toDegrees;
        float seconds;
    };
    // A turn of 90 degrees takes 90 / 720 = 0.125 s. From 350 to 10 the short way is 20 degrees,
    // about 0.028 s, while the long way of 340 would take about 0.47 s. Equal facings take no
    // time.
    const Case cases[] = {{0, 90, 0.125f}, {0, 180, 0.25f}, {350, 10, 20.0f / 720.0f}, {45, 45, 0.0f}};
    const glm::vec3 up(0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromDegrees) + " to " + std::to_string(c.toDegrees));
        // The static function needs no store, so the arithmetic is checked before one is built.
        EXPECT_NEAR(DesignerClient::WaitingPointTurnSeconds(glm::angleAxis(glm::radians(c.fromDegrees), up),
                                                            glm::angleAxis(glm::radians(c.toDegrees), up)),
                    c.seconds, 1e-4f);
    }

    BuildJobStore();
    SeatClient();
    engine::Transform* point = Point("WaitingPoint", {0, 0, 0});
    // The target is set relative to the client's present facing, so the turn is 90 degrees however
    // the client happens to sit.
    point->SetRotation(role->transform()->rotation() * glm::angleAxis(glm::radians(90.0f), up));
    int done = 0;
    role->RotateTowardWaitPoint(point, [&] { ++done; });
    const float start = static_cast<float>(engine::Time::time);
    ASSERT_TRUE(StepUntil([&] { return done == 1; }, 1.0f));
    const float took = static_cast<float>(engine::Time::time) - start;
    // The end is noticed only on whole frames, so the measured time may miss 0.125 s by a frame or
    // two.
    EXPECT_NEAR(took, 0.125f, 2 * kFrame);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between them, so 0.9999 allows roughly 1.6 degrees.
    EXPECT_GT(glm::abs(glm::dot(role->transform()->rotation(), point->rotation())), 0.9999f);
}

// The waiting-point road: a designer client walks to a free point; taken points and a full road refuse.
TEST_F(DesignerClientTest, WaitingPointRoadTakesFreePointsUpToTheLimit) {
    BuildJobStore();
    engine::Transform* first = Point("WaitA", {-4, 0, 2});
    engine::Transform* second = Point("WaitB", {6, 0, 2});
    // Two points under a limit of three, so the points run out first and the refusal below cannot
    // come from the limit.
    manager->designerClientsWaitingPoints = {first, second};
    manager->maxDesignsClients = 3;
    ASSERT_TRUE(manager->TryGenerateNewDesignOfferingClient());
    ASSERT_TRUE(manager->TryGenerateNewDesignOfferingClient());
    ASSERT_EQ(manager->waitingDesignerClients.size(), 2u);
    // No frame has run since the two calls, so a point is taken when the client is sent and not
    // when it arrives; otherwise both could be given the same one.
    EXPECT_NE(manager->waitingDesignerClients[0]->WaitingPoint(), manager->waitingDesignerClients[1]->WaitingPoint());
    EXPECT_EQ(manager->FindRandomFreeJobPoint(), nullptr);
    // No point left: the new client is not kept.
    const size_t before = Clients().size();
    // Refused for want of a point. After a frame the number of clients must be as before, so
    // nobody is left in the store without a place to go.
    EXPECT_FALSE(manager->TryGenerateNewDesignOfferingClient());
    Frames(1);
    EXPECT_EQ(Clients().size(), before);

    // On arrival the client may be talked to again.
    DesignerClient* waiting = manager->waitingDesignerClients[0].Get();
    ASSERT_TRUE(StepUntil([&] { return waiting->negotiationsClient->CanInteract; }, 20.0f));
    // Arriving does not free the point; the client holds it until it leaves.
    EXPECT_EQ(manager->FindRandomFreeJobPoint(), nullptr);

    // Sent out, its point is free again.
    manager->LeaveShop(waiting->GetStoreClient());
    EXPECT_EQ(manager->waitingDesignerClients.size(), 1u);
    EXPECT_NE(manager->FindRandomFreeJobPoint(), nullptr);
    // One client still waits and one point is free, so with the limit at one this refusal can come
    // only from the limit.
    manager->maxDesignsClients = 1;
    EXPECT_FALSE(manager->TryGenerateNewDesignOfferingClient());
}

} // namespace
} // namespace shopfloor::testing
