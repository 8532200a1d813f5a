/*
 * Tests the end of a designer visit, from the exit sequence that photographs the room, through the
 * photo and before/after screens, to the settlement that pays the player or takes the costs. The
 * first four tests enter a house and start the manager's exit coroutine, then step simulated time
 * and check what is shown, locked or released at each stage. The settlement tests skip the visit:
 * they give the client a made-up order and result and start its negotiation directly. A test class
 * shares the screens, the client and the manager between them, and the screens must be registered
 * on the UI before a leaving or settlement starts. The payment formulas are also checked alone, as
 * static functions.
 */
#include "tests/designer/DesignerVisitFixture.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FurnitureManager.h"
#include "core/GameTimeManager.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/BaseUIScreen.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "designer/AutomaticallyPaintWallsOrChangeFloorsScreen.h"
#include "designer/ChangeFloorsDesignerTool.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobInteractablePart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomTrigger.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DestroyWallsDesignerTool.h"
#include "designer/ExitDesignerJobDoor.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/HandDesignerTool.h"
#include "designer/PaintEntryUI.h"
#include "designer/PaintRollerDesignerTool.h"
#include "designer/RoomSetting.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Instantiate.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Selectable.h"
#include "services/RewardedType.h"
#include "store/boxes/CardboxGeneral.h"
#include "store/furniture/Furniture.h"

#include <cmath>

#include "core/LocalizationManager.h"
#include "designer/AfterDoneOrderFailScreen.h"
#include "designer/AfterDoneOrderNegotiationsScreen.h"
#include "designer/AfterPhotoScreen.h"
#include "designer/CaptureFromCamera.h"
#include "designer/DesignerClient.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DoPhotoScreen.h"
#include "designer/WhiteBlinkScreen.h"
#include "engine/content/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "people/clients/NegotiationsClient.h"

namespace shopfloor::testing {
namespace {

// The leaving's screens from their content templates, the main canvas, and the designer client
// of the order (its conversation part only: the payment is booked when the cash is taken, and a
// client without a body books it at once).
class DesignerJobLeaveTest : public DesignerVisitTest {
public:
    void SetUp() override {
        DesignerVisitTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the lines below would go on with pointers that were never set.
        if (HasFatalFailure()) {
            return;
        }
        engine::GameObject* canvas = engine::ui::CreateCanvas("MainCanvas");
        ui->MainCanvas = canvas->GetComponent<engine::ui::Canvas>();
        ui->MainCanvasRaycaster = canvas->GetComponent<engine::ui::GraphicRaycaster>();
        photo = Screen<DoPhotoScreen>("ui/DoPhotoScreen.json");
        ui->DoPhotoScreen = photo;
        afterPhoto = Screen<AfterPhotoScreen>("ui/AfterPhotoScreen.json");
        ui->AfterPhotoScreen = afterPhoto;
        blink = Screen<WhiteBlinkScreen>("ui/WhiteBlinkScreen.json");
        ui->WhiteBlinkScreen = blink;
        fail = Screen<AfterDoneOrderFailScreen>("ui/AfterDoneOrderFailScreen.json");
        ui->AfterDoneOrderFailScreen = fail;
        deal = Screen<AfterDoneOrderNegotiationsScreen>("ui/AfterDoneOrderNegotiationsScreen.json");
        ui->AfterDoneOrderNegotiationsScreen = deal;

        engine::GameObject* clientObject = world->CreateGameObject("DesignerClient");
        // The object stays inactive while its components are added and linked, so the client
        // already has its negotiationsClient when the object becomes active.
        clientObject->SetActive(false);
        client = clientObject->AddComponent<DesignerClient>();
        talks = clientObject->AddComponent<NegotiationsClient>();
        client->negotiationsClient = talks;
        clientObject->SetActive(true);
        // This is the same order the test holds, so pictures stored on it during the leaving can
        // be read through either of them.
        client->DesigningOrder = order;
        manager->designerClient = client;
        afterPoint = world->CreateGameObject("AfterDesignerOrderPoint")->transform();
        afterPoint->SetPosition({3.0f, 0.0f, -8.0f});
        env->afterDesignerOrderClientPoint = afterPoint;
        Frames(2);
    }

    template <class T>
    T* Screen(const char* path) {
        engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate(path));
        // Fatal assertions need a function returning void, so a missing template or component is
        // recorded here as a plain failure and null is returned to the caller.
        EXPECT_NE(go, nullptr) << path;
        T* screen = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(screen, nullptr) << path;
        return screen;
    }

    static engine::ui::Button* ButtonOf(engine::Component* screen, const char* name) {
        // Null is passed along at each step, so a missing screen, child or button all come out as
        // a null result that the test can assert on.
        engine::Transform* t = screen ? screen->transform()->Find(name) : nullptr;
        return t ? t->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
    }

    // Enters the house as the accepted after-design dialog does and leaves it to the photo button.
    void LeaveToPhoto() {
        Enter();
        manager->StartCoroutine(manager->ExitDesigningHouseSequence());
        // Both conditions are needed: the photo screen opens while the black fade still covers it,
        // so waiting for the screen alone would return too early. The assertion leaves only this
        // helper, so callers must check HasFatalFailure afterwards.
        ASSERT_TRUE(world->StepUntil([&] { return Shown(photo) && blackFade->IsHidden(); }, 200, kFrame));
    }

    // A settlement on its own: the client's order pays `reward`, cost `costs`, and its result has
    // walls and floors of 100 pieces each with `done` of the 200 finished.
    void Settle(float reward, float costs, int done) {
        // A new order for each settlement keeps costs from an earlier call out of this one, since
        // AddCost is called on an order that has none from this helper.
        auto made = MakeOrder(0);
        made->Reward = reward;
        // With zero costs no entry is added at all, which also covers an order that never had a
        // cost.
        if (costs > 0.0f) {
            made->AddCost(DesignerTaskTypes::PaintWalls, costs);
        }
        auto result = std::make_shared<DesigningOrderResult>();
        result->TotalWalls = 100;
        result->TotalFloors = 100;
        // Walls fill up first and floors take the rest: 18 gives 18 walls and 0 floors, 150 gives
        // 100 and 50, 200 gives 100 and 100. A value above 200 would make more floors done than
        // there are.
        result->DoneWalls = std::min(done, 100);
        result->DoneFloors = done - result->DoneWalls;
        // Order and result must both be on the client before the negotiation starts, because the
        // settlement is worked out from the two together. The client now points at this order and
        // no longer at the one from SetUp.
        client->DesigningOrder = made;
        client->DesigningOrderResult = result;
        client->StartAfterDoneOrderNegotiations();
        Frames(1);
    }

    // Expected texts go through the screen's own formatter, so they follow its format; the format
    // itself is pinned with literal strings in the formula test.
    static std::string Money(float value) { return AfterDoneOrderNegotiationsScreen::FormatMoney(value); }

    DoPhotoScreen* photo = nullptr;
    AfterPhotoScreen* afterPhoto = nullptr;
    WhiteBlinkScreen* blink = nullptr;
    AfterDoneOrderFailScreen* fail = nullptr;
    AfterDoneOrderNegotiationsScreen* deal = nullptr;
    DesignerClient* client = nullptr;
    NegotiationsClient* talks = nullptr;
    engine::Transform* afterPoint = nullptr;
};

TEST_F(DesignerJobLeaveTest, TheLeavingLocksEndsTheVisitPhotographsTheRoomAndShowsOnlyThePhotoButton) {
    Enter();
    // The count is taken inside the visit, so the 15 handlers it adds are subtracted to get the
    // number that must remain once the leaving has started.
    baseSubscriptions = VisitSubscriptions() - 15;
    int exits = 0;
    int beforePicture = 0;
    // Starts as true so that the later check fails if the handler never runs; only a call made
    // while the result is still null turns it false.
    bool resultAtBeforePicture = true;
    manager->ExitDesignerOrder.Add([&] { ++exits; });
    manager->ExitDesignerOrderBeforePicture.Add([&] {
        ++beforePicture;
        resultAtBeforePicture = manager->lastDesigningOrderResult != nullptr;
    });
    // Gives the leaving a changed value to undo; the default is expected back below.
    Interactable::longClickTime = 4.0f;
    manager->StartCoroutine(manager->ExitDesigningHouseSequence());

    // No time is stepped between starting the coroutine and these checks, so the lock, the exit
    // event, the reset and the unsubscribing must all happen before its first wait.
    EXPECT_TRUE(interaction->IsInputLocked());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Interactable::longClickTime, Interactable::defaultLongClickTime);
    EXPECT_FALSE(Shown(controls)) << "controls locked";
    EXPECT_TRUE(blackFade->IsShowing() || blackFade->IsVisible());
    EXPECT_EQ(VisitSubscriptions(), baseSubscriptions) << "the visit's handlers end at once";
    EXPECT_EQ(beforePicture, 0) << "the photo waits half a second";

    // Just past the half-second wait, so the picture and the result are present while the steps
    // after the next wait have not happened yet.
    Seconds(0.55);
    EXPECT_EQ(beforePicture, 1);
    EXPECT_FALSE(resultAtBeforePicture) << "the wall hides before the result is taken";
    ASSERT_NE(order->AfterPicture, nullptr);
    EXPECT_GT(order->AfterPicture->width(), 0);
    ASSERT_NE(manager->lastDesigningOrderResult, nullptr);
    // The client gets the very result object the manager keeps, not an equal copy; its settlement
    // reads it from there.
    EXPECT_EQ(client->DesigningOrderResult, manager->lastDesigningOrderResult);
    EXPECT_EQ(player->GetCurrentDesignerTool(), hand);
    EXPECT_TRUE(Gone(jobScreen));
    EXPECT_TRUE(Gone(taskView));
    EXPECT_TRUE(Room()->GetCamera(DesignerJobRoom::CameraType::Walls)->activeSelf());
    // The photo screen must still be closed and the main canvas still on here; both change within
    // the next half second, so this pair fixes the order of the two stages.
    EXPECT_FALSE(Shown(photo));
    EXPECT_TRUE(ui->MainCanvas->enabled());

    Seconds(0.5);
    EXPECT_FALSE(ui->MainCanvas->enabled());
    EXPECT_FALSE(ui->MainCanvasRaycaster->enabled());
    EXPECT_TRUE(Shown(photo));
    EXPECT_FALSE(blackFade->IsHiding() || blackFade->IsHidden()) << "the fade stays until the last wait";
    // About 1.65 seconds after the start the fade gives way, by which time the photo screen is
    // already open and the main canvas off, so the player does not see the change.
    Seconds(0.6);
    EXPECT_TRUE(blackFade->IsHidden() || blackFade->IsHiding());
    EXPECT_TRUE(manager->whileDesigningHouse) << "the house stays until the photos are seen";
    EXPECT_TRUE(interaction->IsInputLocked());
}

TEST_F(DesignerJobLeaveTest, ThePhotoButtonFlashesAndTheAfterPhotoScreenAnimatesOnItsClock) {
    LeaveToPhoto();
    ASSERT_FALSE(HasFatalFailure());
    engine::ui::Button* shoot = ButtonOf(photo, "DoPhotoButton");
    ASSERT_NE(shoot, nullptr);
    // Clears what the leaving has played so far, so the count below covers only the two presses.
    engine::AudioDevice::Current().ClearHistory();
    shoot->Press();
    // The second press comes with no frame in between, so the guard against a second photo must
    // take effect within the first press.
    shoot->Press();
    int photoClips = 0;
    for (const engine::AudioPlayRecord& r : engine::AudioDevice::Current().History()) {
        photoClips += r.clip == std::string(ClipTypeName(ClipType::DESIGNING)) + "4";
    }
    EXPECT_EQ(photoClips, 1) << "one photo per leaving";
    EXPECT_TRUE(Gone(photo));
    ASSERT_TRUE(Shown(afterPhoto));
    ASSERT_NE(afterPhoto->context.AfterPicture, nullptr);
    EXPECT_EQ(afterPhoto->context.AfterPicture->width, order->AfterPicture->width());
    EXPECT_EQ(afterPhoto->pictureBeforeImage->sprite, afterPhoto->context.BeforePicture.get());
    EXPECT_EQ(afterPhoto->pictureAfterImage->sprite, afterPhoto->context.AfterPicture.get());
    ASSERT_NE(order->BeforePicture, nullptr) << "a missing before-photo becomes a placeholder";

    engine::ui::CanvasGroup* flash = blink->canvasGroup.Get();
    ASSERT_NE(flash, nullptr);
    float brightest = 0.0f;
    // The flash peaks and fades again, so its alpha is sampled on each of ten frames and the
    // highest value kept; a single reading could miss the peak.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        brightest = std::max(brightest, flash->alpha);
    }
    EXPECT_GT(brightest, 0.9f);
    Seconds(0.6);
    EXPECT_NEAR(flash->alpha, 0.0f, 1e-3f);

    // Background 0-0.3, group 0.3-0.6, pause, after photo 1.6-1.9, pause, buttons 2.9-3.2 (from the tap).
    EXPECT_NEAR(afterPhoto->background->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->pictureGroup->alpha, 1.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->pictureGroup->transform()->localScale().x, 1.0f, 1e-3f);
    // Here the time since the tap is 0.6 seconds plus the ten sampled frames: the background and
    // group fades are over, but the after photo has not begun to appear.
    EXPECT_NEAR(afterPhoto->pictureAfterImage->color.a, 0.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->beforeText->alpha, 1.0f, 1e-3f);
    // Brings the clock to 1.9 seconds plus the ten frames, the end of the after photo's fade and
    // still a second short of the buttons' start at 2.9.
    Seconds(1.3);
    EXPECT_NEAR(afterPhoto->pictureAfterImage->color.a, 1.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->beforeText->alpha, 0.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->afterText->alpha, 1.0f, 1e-3f);
    engine::ui::Button* done = ButtonOf(afterPhoto, "AfterPhotoDoneButton");
    ASSERT_NE(done, nullptr);
    done->Press();
    // The screen must stay open, because the button has not faded in yet and a press this early
    // must not end the photos.
    EXPECT_TRUE(Shown(afterPhoto)) << "the done button waits for its fade";
    // 0.6 + 1.3 + 1.3 makes 3.2 seconds plus the ten frames, so the button fade has just ended.
    Seconds(1.3);
    EXPECT_NEAR(afterPhoto->doneButton->alpha, 1.0f, 1e-3f);
    EXPECT_TRUE(afterPhoto->doneButton->interactable);
    EXPECT_TRUE(afterPhoto->prevButton->interactable);

    // The switch: back to the before photo, the switch locked while it fades.
    afterPhoto->ChangePicture();
    EXPECT_FALSE(afterPhoto->currentAfterPicture);
    EXPECT_FALSE(afterPhoto->prevButton->interactable);
    Seconds(0.35);
    EXPECT_NEAR(afterPhoto->pictureBeforeImage->color.a, 1.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->pictureAfterImage->color.a, 0.0f, 1e-3f);
    EXPECT_NEAR(afterPhoto->beforeText->alpha, 1.0f, 1e-3f);
    EXPECT_TRUE(afterPhoto->prevButton->interactable);
    afterPhoto->ChangePicture();
    // Calling the method directly goes past the locked button, so the second switch lands while
    // the first is still fading. Both must count: the flag goes from before to after and back, and
    // the fade has to end on the before photo.
    afterPhoto->ChangePicture();
    Seconds(0.35);
    EXPECT_FALSE(afterPhoto->currentAfterPicture) << "two switches come back to the before photo";
    EXPECT_NEAR(afterPhoto->pictureBeforeImage->color.a, 1.0f, 1e-3f);
}

TEST_F(DesignerJobLeaveTest, DoneTakesThePlayerBackAndTheClientToTheAfterOrderPoint) {
    LeaveToPhoto();
    ASSERT_FALSE(HasFatalFailure());
    photo->OnDoPictureClick();
    // Waits past 3.2 seconds, when the buttons have faded in; an earlier press on the done button
    // would be ignored.
    Seconds(3.5);
    // Weak pointers let the test watch the pictures without keeping them alive itself.
    std::weak_ptr<engine::Texture2D> before = order->BeforePicture;
    std::weak_ptr<engine::Texture2D> after = order->AfterPicture;
    int completed = 0;
    // Starts as true so that only a completed event raised with the clock running can make the
    // later check pass.
    bool clockAtCompleted = true;
    manager->ExitDesignerOrderCompleted.Add([&] {
        ++completed;
        clockAtCompleted = clock->pause;
    });
    DesignerJobRoom* room = Room();
    engine::GameObject* wallsCamera = room->GetCamera(DesignerJobRoom::CameraType::Walls);
    ButtonOf(afterPhoto, "AfterPhotoDoneButton")->Press();
    // A second confirmation right after the press; the completed event must still be raised only
    // once.
    afterPhoto->OnOkClick();
    ASSERT_TRUE(world->StepUntil([&] { return completed > 0; }, 200, kFrame));
    // The wait above stops at the first completed event, so these extra frames give a wrong second
    // one time to show up and let the store settle.
    Frames(15);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(clockAtCompleted);
    EXPECT_FALSE(manager->whileDesigningHouse);
    EXPECT_FALSE(manager->currentDesigningHouse);
    EXPECT_FALSE(manager->currentDesigningTargetRoom);
    EXPECT_EQ(manager->GetCurrentDesigningOrder(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<DesignerJobHouse>(true).empty());
    (void)wallsCamera;
    EXPECT_TRUE(ui->MainCanvas->enabled());
    EXPECT_TRUE(ui->MainCanvasRaycaster->enabled());
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_FALSE(clock->pause);
    EXPECT_NEAR(glm::distance(player->transform()->position(), spawn->position()), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(client->transform()->position(), afterPoint->position()), 0.0f, 1e-3f);
    EXPECT_EQ(manager->designerClient.Get(), client);
    EXPECT_NE(manager->lastDesigningOrderResult, nullptr);
    // The screen let go of its sprites; the pictures stay with the client's order.
    EXPECT_TRUE(Gone(afterPhoto));
    EXPECT_EQ(afterPhoto->pictureBeforeImage->sprite, nullptr);
    EXPECT_EQ(afterPhoto->context.AfterPicture, nullptr);
    EXPECT_FALSE(before.expired());
    EXPECT_FALSE(after.expired());
    // Either screen is accepted, since this test does not fix how much of the house was done;
    // which one opens is covered by the settlement tests.
    EXPECT_TRUE(Shown(fail) || Shown(deal)) << "the settlement opens at once";
    EXPECT_TRUE(talks->IsBusy);

    // The job is gone with its client: so are its photos.
    order.reset();
    engine::Destroy(client->gameObject());
    manager->lastDesigningOrderResult.reset();
    Frames(2);
    EXPECT_TRUE(before.expired());
    EXPECT_TRUE(after.expired());
}

TEST_F(DesignerJobLeaveTest, ALeavingWithNoHouseEndsTheJobAndGivesTheStoreBack) {
    Enter();
    manager->StartCoroutine(manager->ExitDesigningHouseSequence());
    // The house goes under the leaving (the visit dropped meanwhile).
    engine::Destroy(manager->currentDesigningHouse->gameObject());
    // The house went during the first wait, so the coroutine wakes without one. It must then skip
    // the photo and still undo the input lock, the pause and the fade, or the player would be
    // stuck in a dark, locked store.
    Seconds(1.5);
    EXPECT_FALSE(manager->whileDesigningHouse);
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_TRUE(ui->MainCanvas->enabled());
    EXPECT_FALSE(Shown(photo));
    EXPECT_TRUE(blackFade->IsHidden() || blackFade->IsHiding());
    EXPECT_TRUE(Shown(controls));
    EXPECT_FALSE(clock->pause);
}

TEST_F(DesignerJobLeaveTest, TheSettlementChoosesItsScreenAndTextFromTheResult) {
    struct Case {
        const char* name;
        float reward;
        float costs;
        int done; // of 200
        const char* key; // the failure keys, or the negotiation's text
    };
    // The completion test comes first and the cost test second. 18 of 200 is 9 percent, which
    // fails although 900 was earned against 100. 20 of 200 is 10 percent and earns 100: less than
    // 150 fails, equal to 100 passes. 235 against 232 looks covered, but the payment rounds down
    // to 230 and fails. 150 of 200 is exactly 75 percent and gets the medium text, while 148 is 74
    // and does not.
    const Case cases[] = {
        {"percent 9 fails though it earned more than it cost", 10000.0f, 100.0f, 18, "UI_FAILURE"},
        {"percent 10 earning below the costs", 1000.0f, 150.0f, 20, "UI_FAILURE_COST"},
        {"earned exactly the costs", 1000.0f, 100.0f, 20, "UI_ORDER_NOT_COMPLETED_FULL_NPC_DIALOG"},
        {"a payment rounded below the costs fails", 235.0f, 232.0f, 200, "UI_FAILURE_COST"},
        {"percent 100", 500.0f, 0.0f, 200, "UI_ORDER_ALL_COMPLETED_NPC_DIALOG"},
        {"percent 75", 1000.0f, 0.0f, 150, "UI_ORDER_NOT_COMPLETED_FULL_MEDIUM_NPC_DIALOG"},
        {"percent 74", 1000.0f, 0.0f, 148, "UI_ORDER_NOT_COMPLETED_FULL_NPC_DIALOG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both screens are closed first, so one left open by the previous case cannot satisfy this
        // case's checks.
        fail->HideInstant();
        deal->HideInstant();
        Settle(c.reward, c.costs, c.done);
        // The amount before rounding to tens, which is what the cost failure text shows: in the
        // 235 case the text says 235, though the comparison was made with 230.
        const float earned = static_cast<float>(c.done) / 200.0f * c.reward;
        const std::string key = c.key;
        if (key == "UI_FAILURE") {
            ASSERT_TRUE(Shown(fail));
            // Out of 200 pieces, half the count is the percentage, so 18 gives 9. The earned
            // amount is shown as 0 here, whatever the finished part would have brought.
            EXPECT_EQ(fail->contentText->text,
                      LocalizationManager::GetLocalizedStringParams("UI_FAILURE", {std::to_string(c.done / 2), Money(c.reward), "0", Money(c.costs)}));
        } else if (key == "UI_FAILURE_COST") {
            ASSERT_TRUE(Shown(fail));
            EXPECT_EQ(fail->contentText->text,
                      LocalizationManager::GetLocalizedStringParams("UI_FAILURE_COST", {Money(earned) + " <sprite=0>", Money(c.costs) + " <sprite=0>"}));
        } else {
            ASSERT_TRUE(Shown(deal));
            EXPECT_FALSE(Shown(fail));
            // The profit is read from the screen itself, so this checks which text was chosen; the
            // amounts are checked in the negotiation test.
            EXPECT_EQ(deal->contentText->text, LocalizationManager::GetLocalizedStringParams(c.key, {std::to_string(deal->profit) + " <sprite=0>"}));
        }
        // Passes as well when there are no top buttons; if there are, the first must be locked
        // while a settlement is open.
        EXPECT_FALSE(ui->topButtons.empty() ? false : ui->topButtons.front()->interactable);
        // Leave the client free for the next case.
        client->DesigningOrderResult.reset();
        talks->EndNegotiations(false);
    }
}

TEST_F(DesignerJobLeaveTest, TheNegotiationRoundsThePaymentAndItsSliderRestsOnPaidSteps) {
    Settle(234.5f, 12.5f, 200);
    ASSERT_TRUE(Shown(deal));
    engine::ui::Slider* slider = deal->slider.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(deal->profit, 230) << "234.5 rounds to the even 234, truncated to tens";
    EXPECT_EQ(deal->minProfit, 230);
    EXPECT_EQ(deal->maxProfit, 270) << "(int)(1.2 * 230) = 276, truncated";
    EXPECT_EQ(slider->minValue, 230.0f);
    EXPECT_EQ(slider->maxValue, 270.0f);
    EXPECT_EQ(slider->value, 230.0f);
    EXPECT_EQ(deal->premiumValue, 0);
    EXPECT_EQ(deal->costsValueLabel->text, "12.5 <sprite=0>");
    EXPECT_EQ(deal->minText->text, "230 <sprite=0>");
    EXPECT_EQ(deal->maxText->text, "270 <sprite=0>");
    // The payment less the costs: 230 - 12.5 = 217.5. Only the payment is rounded to tens, not the
    // costs.
    EXPECT_EQ(deal->clearProfitValueText->text, "217.5 <sprite=0>");

    deal->OnMinusClick();
    EXPECT_EQ(slider->value, 230.0f) << "minus at the minimum";
    deal->OnPlusClick();
    EXPECT_EQ(slider->value, 240.0f);
    // One step up is 10 of the range 270 - 230 = 40, so a quarter of the full price of 10, which
    // is 2.5 and is cut to 2.
    EXPECT_EQ(deal->premiumValue, 2) << "a quarter of the range of 10";
    slider->SetValue(253.0f);
    EXPECT_EQ(slider->value, 250.0f) << "the slider snaps to the payment steps";
    EXPECT_EQ(deal->premiumValue, 5);
    EXPECT_EQ(deal->profitText->text, LocalizationManager::GetLocalizedString("UI_REWARD") + ": 250 <sprite=0>");
    // From 250 two steps already reach 270, so the other three presses check that the maximum
    // holds.
    for (int i = 0; i < 5; ++i) {
        deal->OnPlusClick();
    }
    EXPECT_EQ(slider->value, 270.0f) << "plus at the maximum";
    EXPECT_EQ(deal->premiumValue, 10);
    EXPECT_EQ(deal->premiumValueText->text, "10<sprite=1>");

    // Rendered again for another client, the slider listens once.
    Settle(10.0f, 0.0f, 200);
    EXPECT_EQ(deal->minProfit, 10);
    EXPECT_EQ(deal->maxProfit, 10) << "(int)(1.2 * 10) = 12 truncates to 10";
    deal->OnPlusClick();
    EXPECT_EQ(slider->value, 10.0f);
    EXPECT_EQ(deal->premiumValue, 0) << "an empty range costs nothing";
    // The same screen has now been filled twice; a handler added on each filling without removing
    // the old one would make this 2.
    EXPECT_EQ(slider->onValueChanged.Count(), 1u);

    // A raise too small to cost premium is not paid, and the texts say so.
    Settle(1000.0f, 100.0f, 200);
    deal->OnPlusClick();
    EXPECT_EQ(slider->value, 1010.0f);
    // The range is 1000 to 1200, so a raise of 10 costs 10 / 200 * 10 = 0.5, cut to 0. The slider
    // stays at 1010, but the payment and the clear profit are still counted from 1000.
    EXPECT_EQ(deal->premiumValue, 0);
    EXPECT_EQ(deal->profitText->text, LocalizationManager::GetLocalizedString("UI_REWARD") + ": 1000 <sprite=0>");
    EXPECT_EQ(deal->clearProfitValueText->text, "900 <sprite=0>");
}

TEST_F(DesignerJobLeaveTest, TheFormulasOfThePaymentHoldAtTheirEdges) {
    // Rounds to a whole number first, with halves going to the even one, and then cuts down to a
    // multiple of the step: 234.5 becomes 234, then 230.
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::RoundToStep(234.5, 10), 230);
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::RoundToStep(235.5, 10), 230) << "236 truncates";
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::RoundToStep(8.5, 10), 0) << "8.5 rounds to the even 8";
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::RoundToStep(std::nan(""), 10), 0);
    // With equal limits the share of the range is 0/0, which is NaN in floating point and must not
    // reach the integer result.
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::PremiumFor(10.0f, 10.0f, 10.0f, 10), 0) << "0/0 is 0";
    // 19 / 200 * 10 = 0.95 shows that the price is cut and not rounded; the first premium is due
    // at 1020, where the share gives exactly 1.
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::PremiumFor(1019.0f, 1000.0f, 1200.0f, 10), 0);
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::FormatMoney(-0.001), "0") << "no sign on a value shown as zero";
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::FormatMoney(-2.5), "-2.5");
    EXPECT_EQ(AfterDoneOrderNegotiationsScreen::FormatMoney(12.0), "12");
}

TEST_F(DesignerJobLeaveTest, AcceptingPaysTheShownAmountOnceAndBooksTheJob) {
    saver->IncreaseDollars(100.0f);
    // The later checks compare against these starting values, so they do not depend on what the
    // save holds at the start.
    const float dollars = saver->GetDollars();
    const int designs = saver->GetDoneDesignsCount();
    const int experience = saver->GetExperience();
    SetPremium(3);
    int accepted = 0;
    int claimed = 0;
    manager->DesigningOrderRewardAccepted.Add([&] { ++accepted; });
    manager->DesigningOrderRewardClaimed.Add([&] { ++claimed; });

    Settle(234.5f, 12.5f, 200);
    // The maximum costs the full 10 premium, more than the 3 held, so accepting must be refused
    // with nothing taken and the screen left open for a lower offer.
    deal->slider->SetValue(270.0f);
    engine::AudioDevice::Current().ClearHistory();
    deal->OnAccept();
    EXPECT_EQ(UiClips(), std::vector<std::string>{UiClip(UIClipType::WRONG)}) << "10 premium asked, 3 held";
    EXPECT_TRUE(Shown(deal));
    EXPECT_EQ(saver->GetPremium(), 3);

    deal->slider->SetValue(240.0f);
    ASSERT_EQ(deal->premiumValue, 2);
    deal->OnAccept();
    // The second call comes before any frame has passed; premium, dollars, both events and the
    // design count must each change only once.
    deal->OnAccept();
    Frames(2);
    EXPECT_EQ(saver->GetPremium(), 1);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(claimed, 1);
    // Costs are taken together with the payment: 240 - 12.5 adds 227.5 dollars, and the 2 premium
    // for the raise leaves 1 of 3.
    EXPECT_NEAR(saver->GetDollars(), dollars + (240.0f - 12.5f), 0.01f);
    EXPECT_EQ(saver->GetDoneDesignsCount(), designs + 1);
    EXPECT_EQ(saver->GetExperience(), experience + 3);
    EXPECT_TRUE(Gone(deal));
    EXPECT_FALSE(talks->IsBusy);
    EXPECT_TRUE(ui->topButtons.empty() || ui->topButtons.front()->interactable);
}

TEST_F(DesignerJobLeaveTest, AFailedJobPaysNothingTakesTheCostsNeverBelowZeroAndIsNoSuccess) {
    struct Case {
        float dollars;
        float costs;
        float left;
    };
    // 100 - 40 leaves 60, while 30 - 40 would be -10 and must stop at 0.
    for (const Case c : {Case{100.0f, 40.0f, 60.0f}, Case{30.0f, 40.0f, 0.0f}}) {
        SCOPED_TRACE(c.dollars);
        // Empties the balance first, so each case starts from exactly its own amount and not from
        // what the previous one left.
        saver->DecreaseDollars(saver->GetDollars());
        saver->IncreaseDollars(c.dollars);
        const int designs = saver->GetDoneDesignsCount();
        int claimed = 0;
        const auto token = manager->DesigningOrderRewardClaimed.Add([&] { ++claimed; });
        fail->HideInstant();
        // 2 of 200 pieces is 1 percent, far below the 10 percent needed, so the job fails whatever
        // the costs are.
        Settle(1000.0f, c.costs, 2);
        ASSERT_TRUE(Shown(fail));
        ButtonOf(fail, "AfterDoneOrderFailAcceptButton")->Press();
        // Accepts again right after the button press; in the first case, taking the costs twice
        // would leave 20 instead of 60.
        fail->OnAccept();
        Frames(2);
        EXPECT_NEAR(saver->GetDollars(), c.left, 0.01f);
        EXPECT_EQ(saver->GetDoneDesignsCount(), designs);
        EXPECT_EQ(claimed, 0);
        EXPECT_TRUE(Gone(fail));
        // The handler refers to a counter that lives only for this pass of the loop, so it must be
        // removed before the next pass raises events.
        manager->DesigningOrderRewardClaimed.Remove(token);
    }
}

} // namespace
} // namespace shopfloor::testing
