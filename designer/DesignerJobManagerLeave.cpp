// The leaving of a job house: the after-photo, the result, the photo moment, and the way back to
// the store where the client settles the payment.
#include <exception>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/PlayerManager.h"
#include "core/behaviours/facing/FollowingArrow.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "designer/AfterPhotoScreen.h"
#include "designer/CaptureFromCamera.h"
#include "designer/DesignerClient.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesigningJobScreen.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderCurrentTaskView.h"
#include "designer/DesigningOrderResult.h"
#include "designer/DesigningOrderStatusScreen.h"
#include "designer/DoPhotoScreen.h"
#include "designer/WhiteBlinkScreen.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "people/clients/StoreClient.h"
#include "people/orders/NextDeliveryScreen.h"
#include "store/InteractionSystem.h"
#include "store/Interactable.h"
#include "store/PlayerObject.h"
#include "store/furniture/Furniture.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {

// Seconds for every timed pause of the leaving: after the fade starts, before the photo screen
// comes up, before the fade is lifted, and before the house is cleared away.
constexpr double kLeaveStepDelay = 0.5;

// Answers null while there is no game manager, so callers check the result before they use it.
MainUIManager* LeaveUI() {
    GameManager* game = GameManager::Instance();
    return game ? game->MainUIManager() : nullptr;
}

// Takes a pointer to one of the handle fields of MainUIManager and resolves it; the screen type
// follows from the field. Null comes back both when the UI is missing and when the handle is
// empty, so one check at the call covers both.
template <class Screen>
Screen* LeaveScreen(engine::Handle<Screen> MainUIManager::*field) {
    MainUIManager* ui = LeaveUI();
    return ui ? (ui->*field).Get() : nullptr;
}

// Accepts null, so the result of LeaveScreen can be passed straight in.
void HideScreenIfVisible(BaseUIScreen* screen) {
    if (screen && screen->IsVisible()) {
        screen->Hide();
    }
}

void SetFade(bool show) {
    engine::ui::AnimatedView* fade = LeaveScreen(&MainUIManager::BlackFade);
    if (!fade) {
        return;
    }
    // Showing is unconditional, but hiding is skipped when the fade is hidden or already on its
    // way out, so a repeated call does not start the hide again.
    if (show) {
        fade->Show();
    } else if (!fade->IsHidden() && !fade->IsHiding()) {
        fade->Hide();
    }
}

void SetMainCanvas(bool on) {
    MainUIManager* ui = LeaveUI();
    if (!ui) {
        return;
    }
    // The canvas draws and the raycaster receives the clicks, so both are switched together. Each
    // is checked for itself: if one is missing, the other still follows.
    if (engine::ui::Canvas* canvas = ui->MainCanvas.Get()) {
        canvas->SetEnabled(on);
    }
    if (engine::ui::GraphicRaycaster* raycaster = ui->MainCanvasRaycaster.Get()) {
        raycaster->SetEnabled(on);
    }
}

void LockInteraction(bool value) {
    if (InteractionSystem* interaction = InteractionSystem::Instance()) {
        interaction->LockInput(value);
    }
}

void LockPlayer(bool value) {
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->SetLockControls(value);
    }
}

void GiveHandTool() {
    if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
        player->ShowDefaultDesignerTool();
    }
}

// A photo that could not be taken is shown as a plain picture, so the leaving goes on.
std::shared_ptr<engine::Texture2D> PictureOrPlaceholder(const std::shared_ptr<engine::Texture2D>& picture, const char* which) {
    if (picture) {
        return picture;
    }
    engine::Log::Error(std::string("DesignerJobManager: no ") + which + " picture; a placeholder is shown");
    return CaptureFromCamera::Placeholder();
}

} // namespace

// First half of the leaving. It runs up to the photo screen and then ends; from there clicks drive
// the rest through DoPictureStep, ContinueStep and ContinueExitOrder. Problems are noted in
// `failure` and dealt with in one place after the try block.
engine::Routine DesignerJobManager::ExitDesigningHouseSequence() {
    // The number of this visit, taken before the first wait. The checks with VisitAlive compare
    // against it, because the visit can end while the routine sleeps.
    const int serial = visitSerial_;
    std::string failure;
    try {
        // Both flags are still true after an earlier leaving, finished or aborted. Without this
        // reset DoPictureStep would return at once and the photo button would do nothing.
        leavingPhotoTaken_ = false;
        leavingContinued_ = false;
        LockInteraction(true);
        // Records that the lock was taken here, so AbortLeaving releases it only in that case.
        leavingInputLocked_ = true;
        if (FollowingArrow* arrow = FollowingArrow::Instance()) {
            arrow->SetFollowingObject(nullptr);
            arrow->following = {};
        }
        ExitDesignerOrder.Raise();
        // The long-click time is shared by all interactables, so whatever the visit set must not
        // follow the player back to the store.
        Interactable::longClickTime = Interactable::defaultLongClickTime;
        LockPlayer(true);
        SetFade(true);
        RemoveWhileDesigningJobInHouseRequiredEvents();
        if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
            house->CloseAllDoors();
        }

        co_await engine::WaitForSeconds(kLeaveStepDelay);
        if (!VisitAlive(serial)) {
            failure = "the visit ended while leaving";
        } else if (!currentDesigningOrder || !currentDesigningHouse || !currentDesigningTargetRoom) {
            // Names the first thing missing, in the order: order, house, room. With an order but
            // neither house nor room the reason reads "no house to leave".
            failure = !currentDesigningOrder ? "no order to leave" : !currentDesigningHouse ? "no house to leave" : "no target room to photograph";
        } else {
            GiveHandTool();
            // A broken internal wall hides itself now, out of the photo.
            ExitDesignerOrderBeforePicture.Raise();
            DesignerJobRoom* room = currentDesigningTargetRoom.Get();
            DesigningOrder& order = *currentDesigningOrder;
            // A missing picture does not stop the leaving. It stays null here, and DoPictureStep
            // puts a placeholder in its place.
            order.AfterPicture = room ? room->GetRoomPicture() : nullptr;
            if (!order.AfterPicture) {
                engine::Log::Error("DesignerJobManager: the target room gave no after-photo");
            }
            if (AcceptOrRejectGenericDialog* dialog = LeaveScreen(&MainUIManager::AcceptOrRejectDialog); dialog && dialog->IsVisible()) {
                dialog->HideInstant();
            }
            GiveHandTool();
            HideScreenIfVisible(LeaveScreen(&MainUIManager::DesigningJobScreen));
            HideScreenIfVisible(LeaveScreen(&MainUIManager::DesigningOrderStatusScreen));
            HideScreenIfVisible(LeaveScreen(&MainUIManager::DesigningOrderCurrentTaskView));

            std::shared_ptr<DesigningOrderResult> result = GetCurrentDesigningOrderResult();
            // Kept on the manager so that DoPictureStep can write the final pictures into it and
            // ContinueExitOrder can log it after the photo.
            lastDesigningOrderResult = result;
            if (DesignerClient* client = designerClient.Get()) {
                client->DesigningOrderResult = result;
            }
            if (room) {
                room->SetCameraActive(DesignerJobRoom::CameraType::Walls, true);
                // Remembers which room has its walls camera on. ContinueExitOrder or AbortLeaving
                // switches it off through this handle, which is empty if the room has gone by
                // then.
                leavingWallsCameraRoom_ = room;
            }

            co_await engine::WaitForSeconds(kLeaveStepDelay);
            if (!VisitAlive(serial)) {
                failure = "the visit ended while leaving";
            } else {
                SetMainCanvas(false);
                leavingCanvasOff_ = true;
                if (DoPhotoScreen* photo = LeaveScreen(&MainUIManager::DoPhotoScreen)) {
                    photo->Show();
                    // The click handler holds a handle and not `this`: if the manager is destroyed
                    // while the screen still has the handler, the click finds null and does
                    // nothing.
                    const engine::Handle<DesignerJobManager> self(this);
                    DoPhotoScreen::Context context;
                    context.DoPictureClick = [self] {
                        if (DesignerJobManager* manager = self.Get()) {
                            manager->DoPictureStep();
                        }
                    };
                    photo->SetContext(context);
                } else {
                    // Without the photo button the player could never go on.
                    engine::Log::Error("DesignerJobManager: no photo screen; the photo is taken at once");
                    DoPictureStep();
                }
                co_await engine::WaitForSeconds(kLeaveStepDelay);
                SetFade(false);
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Noted reasons and caught exceptions both end here, outside the try block, so an exception
    // thrown by the abort itself is not caught and aborted a second time.
    if (!failure.empty()) {
        AbortLeaving(failure);
    }
}

// Takes the photo once per leaving, either from the photo button or directly from
// ExitDesigningHouseSequence when that button is missing. The picture itself was captured earlier;
// this step plays the effects, fills in missing pictures and shows the before and after side.
void DesignerJobManager::DoPictureStep() {
    if (leavingPhotoTaken_ || !currentDesigningOrder) {
        return;
    }
    // Set before anything else happens, so a second click finds it true and returns.
    leavingPhotoTaken_ = true;
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayDesigningSound(DesigningEffect::PHOTO);
    }
    if (WhiteBlinkScreen* blink = LeaveScreen(&MainUIManager::WhiteBlinkScreen)) {
        blink->DoBlink();
    }
    HideScreenIfVisible(LeaveScreen(&MainUIManager::DoPhotoScreen));

    DesigningOrder& order = *currentDesigningOrder;
    // MakeSprite dereferences both pictures further down, so a missing one has to be replaced
    // before that point.
    order.BeforePicture = PictureOrPlaceholder(order.BeforePicture, "before");
    order.AfterPicture = PictureOrPlaceholder(order.AfterPicture, "after");
    if (lastDesigningOrderResult) {
        lastDesigningOrderResult->BeforePicture = order.BeforePicture;
        lastDesigningOrderResult->AfterPicture = order.AfterPicture;
    }

    AfterPhotoScreen* afterPhoto = LeaveScreen(&MainUIManager::AfterPhotoScreen);
    if (!afterPhoto) {
        engine::Log::Error("DesignerJobManager: no after-photo screen; the job goes on without it");
        // Without that screen no OK click can arrive, so the next step is called directly.
        ContinueStep();
        return;
    }
    const engine::Handle<DesignerJobManager> self(this);
    AfterPhotoScreen::Context context;
    context.DoOkClick = [self] {
        if (DesignerJobManager* manager = self.Get()) {
            manager->ContinueStep();
        }
    };
    context.BeforePicture = AfterPhotoScreen::MakeSprite(*order.BeforePicture);
    context.AfterPicture = AfterPhotoScreen::MakeSprite(*order.AfterPicture);
    afterPhoto->SetContext(context);
    afterPhoto->Show();
}

// Goes on only after the photo and only once. A double click on OK starts one ContinueExitOrder,
// and a late click after AbortLeaving finds leavingContinued_ true and stops here.
void DesignerJobManager::ContinueStep() {
    if (leavingContinued_ || !leavingPhotoTaken_) {
        return;
    }
    leavingContinued_ = true;
    HideScreenIfVisible(LeaveScreen(&MainUIManager::AfterPhotoScreen));
    StartCoroutine(ContinueExitOrder());
}

// Second half of the leaving, behind the fade: view and canvas back, house cleared, player and
// client placed in the store, payment talk started, clock and input released. An error on the way
// goes to AbortLeaving, which undoes only what is still marked as taken.
engine::Routine DesignerJobManager::ContinueExitOrder() {
    const int serial = visitSerial_;
    std::string failure;
    try {
        SetFade(true);
        co_await engine::WaitForSeconds(kLeaveStepDelay);
        if (!VisitAlive(serial)) {
            failure = "the visit ended while leaving";
        } else {
            if (DesignerJobRoom* room = leavingWallsCameraRoom_.Get()) {
                room->SetCameraActive(DesignerJobRoom::CameraType::Walls, false);
            }
            leavingWallsCameraRoom_ = {};
            SetMainCanvas(true);
            leavingCanvasOff_ = false;
            engine::Log::Info("End designing order\n" + (lastDesigningOrderResult ? lastDesigningOrderResult->ToString() : std::string()));

            for (const auto& handle : placedFurniture) {
                // Pieces that have already been destroyed give null here and are passed over.
                if (Furniture* piece = handle.Get()) {
                    engine::Destroy(piece->gameObject());
                }
            }
            placedFurniture.clear();
            if (DesignerJobHouse* house = currentDesigningHouse.Get()) {
                engine::Destroy(house->gameObject());
            }
            whileDesigningHouse = false;
            AllTasksCompletedInfoShown = false;
            currentDesigningHouse = {};
            currentDesigningTargetRoom = {};
            // Drops only the manager's own reference to the order; lastDesigningOrderResult stays
            // set.
            currentDesigningOrder.reset();
            furnitureToRemove.clear();
            furnitureToPlace.clear();
            // Nothing of the visit is left to give back or refund.
            visitPremiumSpent_ = 0;

            PlayerManager* players = PlayerManager::Instance();
            engine::Transform* spawn = players ? players->GetPlayerSpawnPos() : nullptr;
            PlayerObject* player = PlayerManager::ScenePlayerObject();
            if (player && spawn) {
                player->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
            } else {
                engine::Log::Error("DesignerJobManager: no player spawn point to bring the player back to the store");
            }
            visitMovedPlayer_ = false;

            DesignerClient* client = designerClient.Get();
            StoreClient* storeClient = client ? client->GetStoreClient() : nullptr;
            // The client is taken out of the chair before being moved, so the new position below
            // is the last one set here.
            if (WorkingChairFurniture* chair = storeClient ? storeClient->GetTargetChair() : nullptr) {
                chair->GetUpClient(true, false);
            }
            Environment* environment = Environment::Instance();
            engine::Transform* point = environment ? environment->GetAfterDesignerOrderClientPoint() : nullptr;
            // A missing point only costs the move: the negotiations start from wherever the client
            // stands, so the job can still be paid.
            if (client) {
                if (point) {
                    client->transform()->SetPositionAndRotation(point->position(), point->rotation());
                } else {
                    engine::Log::Error("DesignerJobManager: no after-order point for the designer client");
                }
                client->StartAfterDoneOrderNegotiations();
            } else {
                engine::Log::Error("DesignerJobManager: the designer client is gone; nobody pays for the job");
            }

            if (NextDeliveryScreen* delivery = LeaveScreen(&MainUIManager::DeliveryScreen)) {
                delivery->ShowIfHaveOrder();
            }
            if (GameTimeManager* clock = GameTimeManager::Instance()) {
                clock->SetPause(false);
            }
            // Both flags are cleared along with the pause. If they stayed true, a later
            // AbortDesignerJob would resume a clock that it had not stopped.
            designingStagePausedClock_ = false;
            visitPausedClock_ = false;
            LockInteraction(false);
            leavingInputLocked_ = false;
            SetFade(false);
            // Raised after the house, order and locks are gone, so listeners meet the store in its
            // normal state.
            ExitDesignerOrderCompleted.Raise();
            RefreshShopUI();
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        AbortLeaving(failure);
    }
}

// Undoes what the leaving itself took, guided by its flags, and leaves the rest, such as the fade
// and the player's controls, to AbortDesignerJob. If the visit ends during the first wait, for
// example, input is unlocked but the canvas is not touched, since it was never switched off.
void DesignerJobManager::AbortLeaving(const std::string& reason) {
    if (leavingInputLocked_) {
        LockInteraction(false);
        leavingInputLocked_ = false;
    }
    if (leavingCanvasOff_) {
        SetMainCanvas(true);
        leavingCanvasOff_ = false;
    }
    if (DesignerJobRoom* room = leavingWallsCameraRoom_.Get()) {
        room->SetCameraActive(DesignerJobRoom::CameraType::Walls, false);
    }
    leavingWallsCameraRoom_ = {};
    HideScreenIfVisible(LeaveScreen(&MainUIManager::DoPhotoScreen));
    HideScreenIfVisible(LeaveScreen(&MainUIManager::AfterPhotoScreen));
    // Set to true although nothing was photographed: with both flags up, late clicks on either
    // screen return at their guards.
    leavingPhotoTaken_ = true;
    leavingContinued_ = true;
    AbortDesignerJob("leaving the house: " + reason);
}

} // namespace shopfloor
