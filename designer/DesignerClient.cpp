/*
 * Leads a client through a design job's talks, from the offer to the settlement. Init ties the
 * start of a talk to StartNegotiations, which makes the order and opens the dialog; accepting
 * passes control to the manager's sequences. StartAfterDesigningStageDialog prices the design and
 * asks again, and StartAfterDoneOrderNegotiations pays out or charges the costs. talk_ holds the
 * question now open, so each is answered once; settled_ and paymentBooked_ guard the money in the
 * same way. Callbacks hold a handle to the client, so one that arrives after its end does nothing.
 */
#include "designer/DesignerClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/ui/MainUIManager.h"
#include "designer/AcceptOrderDialog.h"
#include "designer/AfterDoneOrderFailScreen.h"
#include "designer/AfterDoneOrderNegotiationsScreen.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderResult.h"
#include "designer/RoomSetting.h"
#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/localization/TextFormat.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "people/clients/ClientManager.h"
#include "people/clients/NegotiationsClient.h"
#include "people/clients/StoreClient.h"
#include "people/walking/ClientModel.h"
#include "people/walking/WalkingClient.h"
#include "store/furniture/WorkingChairFurniture.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<DesignerClient>("DesignerClient")
                              .Field("storeClient", &DesignerClient::storeClient)
                              .Field("negotiationsClient", &DesignerClient::negotiationsClient)
                              .Field("whileDesigningCamera", &DesignerClient::whileDesigningCamera)
                              .Field("renderers", &DesignerClient::renderers)
                              .Field("notVisibleLayer", &DesignerClient::notVisibleLayer)
                              .Field("sprite", &DesignerClient::sprite)
                              .Method("StartNegotiations", &DesignerClient::StartNegotiations)
                              .Method("AcceptNegotiations", &DesignerClient::AcceptNegotiations)
                              .Method("RejectNegotiations", &DesignerClient::RejectNegotiations)
                              .Method("StartAfterDesigningStageDialog", &DesignerClient::StartAfterDesigningStageDialog)
                              .Method("SetActiveWhileDesigningCamera", &DesignerClient::SetActiveWhileDesigningCamera)
                              .Method("MakeClientPhoto", &DesignerClient::MakeClientPhoto)
                              .Method("StartAfterDoneOrderNegotiations", &DesignerClient::StartAfterDoneOrderNegotiations);

// Null when there is no GameManager; the callers test for it, so talks can be closed without a
// user interface.
MainUIManager* Ui() {
    GameManager* game = GameManager::Instance();
    return game ? game->MainUIManager() : nullptr;
}

AcceptOrderDialog* OrderDialog() {
    MainUIManager* ui = Ui();
    return ui ? ui->AcceptOrderDialog.Get() : nullptr;
}

// Whole numbers without decimals, others with at most two; languages that write a decimal comma
// get one on screen.
std::string Number(float value, bool forScreen) {
    char buffer[64];
    const float rounded = std::round(value);
    // A value within 0.005 of a whole number loses its decimals: 12.004 gives "12", while 12.5
    // gives "12.50".
    if (std::fabs(value - rounded) < 0.005f) {
        std::snprintf(buffer, sizeof(buffer), "%.0f", static_cast<double>(rounded));
    } else {
        std::snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(value));
    }
    std::string text = buffer;
    // A small negative value such as -0.003 rounds to minus zero, which printf writes with its
    // sign.
    if (text == "-0") {
        text = "0";
    }
    if (forScreen) {
        // Just the first two letters of the locale code count, so "de-AT" is treated like "de".
        // Log texts pass forScreen as false and keep the point in every language.
        const engine::Locale* locale = engine::Localization::Current().SelectedLocale();
        const std::string code = locale ? locale->code.substr(0, 2) : std::string();
        if (code == "de" || code == "fr") {
            std::replace(text.begin(), text.end(), '.', ',');
        }
    }
    return text;
}

// Fills {0} with the localized label of key and {1} with the value in its screen form. The format
// therefore has to carry any sign or currency sprite itself.
std::string Line(const std::string& format, const std::string& key, float value) {
    return engine::FormatText(format, engine::FormatArgs::Positional({LocalizationManager::GetLocalizedString(key), Number(value, true)}));
}

const char* RatingName(DesigningChoicesRating rating) {
    switch (rating) {
    case DesigningChoicesRating::AllGood:
        return "AllGood";
    case DesigningChoicesRating::AlmostGood:
        return "AlmostGood";
    case DesigningChoicesRating::Bad:
        return "Bad";
    }
    // Reached just by a value outside the enumerators, which is logged as the worst rating.
    return "Bad";
}

const char* RatingTextKey(DesigningChoicesRating rating) {
    switch (rating) {
    case DesigningChoicesRating::AllGood:
        return "UI_AFTER_DESIGN_ALL_GOOD";
    case DesigningChoicesRating::Bad:
        return "UI_AFTER_DESIGN_BAD";
    // Leaves the switch for the shared return below, which also serves a value outside the
    // enumerators.
    case DesigningChoicesRating::AlmostGood:
        break;
    }
    return "UI_AFTER_DESIGN_ALMOST_GOOD";
}

} // namespace

// The order dialog's two answers, sent to the client while it lives.
AcceptOrRejectGenericDialog::Context DesignerClient::DialogContext(DesignerClient* client, void (DesignerClient::*accept)(),
                                                                   void (DesignerClient::*reject)()) {
    // The answers can come long after this call, so they capture a handle instead of the pointer
    // and look the client up when pressed.
    const engine::Handle<DesignerClient> self(client);
    AcceptOrRejectGenericDialog::Context context;
    context.OnAccept = [self, accept] {
        if (DesignerClient* designer = self.Get()) {
            (designer->*accept)();
        }
    };
    context.OnReject = [self, reject] {
        if (DesignerClient* designer = self.Get()) {
            (designer->*reject)();
        }
    };
    return context;
}

// ---- Seating ------------------------------------------------------------------------------------

void DesignerClient::Init(int npcIndex) {
    if (!storeClient) {
        storeClient.Reset(GetComponent<shopfloor::StoreClient>());
    }
    if (!negotiationsClient) {
        negotiationsClient.Reset(GetComponent<shopfloor::NegotiationsClient>());
    }
    shopfloor::StoreClient* client = storeClient.Get();
    if (client) {
        client->SetNpcIndex(npcIndex);
        // Link back from the store client; OnDestroy clears it again.
        client->designerClient = this;
    }
    shopfloor::NegotiationsClient* talks = negotiationsClient.Get();
    if (!talks) {
        engine::Log::Error("DesignerClient " + gameObject()->name + ": no NegotiationsClient; it cannot offer an order");
        return;
    }
    const engine::Handle<DesignerClient> self(this);
    // This starter belongs to the offer. The after-design dialog and the settlement each register
    // their own before they start a talk.
    talks->Init(client, [self] {
        if (DesignerClient* designer = self.Get()) {
            designer->StartNegotiations();
        }
    });
}

// ---- The offer ----------------------------------------------------------------------------------

void DesignerClient::StartNegotiations() {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    DesigningOrder = manager ? manager->CreateRandomDesigningOrder() : nullptr;
    // Set before the checks below, so that LeaveAfterFailedJob sees a talk in progress and hides
    // the dialog too.
    talk_ = Talk::Offer;
    afterDesignBad_ = false;
    leftAfterFailedJob_ = false;
    AcceptOrderDialog* dialog = OrderDialog();
    // A missing manager also means a missing order, so past this check the manager can be used
    // without another test.
    if (!DesigningOrder || !dialog) {
        engine::Log::Error(std::string("DesignerClient: ") + (!manager ? "no DesignerJobManager" : !DesigningOrder ? "no order can be made" : "no order dialog") +
                           "; the client leaves");
        LeaveAfterFailedJob();
        return;
    }
    const shopfloor::RoomSetting* room = DesigningOrder->RoomSetting;
    // -1 stands in the log for an order without a house.
    const int houseId = DesigningOrder->HouseData ? DesigningOrder->HouseData->ID() : -1;
    engine::Log::Info("DesignerClient: offer of house " + std::to_string(houseId) + ", room " +
                      (room ? DesignerJobRoomTypeName(room->RoomType) + " " + std::to_string(room->RoomId) : std::string("none")));

    dialog->SetContext(DialogContext(this, &DesignerClient::AcceptNegotiations, &DesignerClient::RejectNegotiations));
    // Nothing is priced before the stage: both read 0 and stay hidden.
    dialog->SetTexts(manager->GetRandomClientOrderDescription(), Line("{0}: {1} <sprite=0>", "UI_ESTIMATED_COST", DesigningOrder->GetEstimatedTotalCost()),
                     Line("{0}: {1} <sprite=0>", "UI_REWARD", DesigningOrder->Reward));
    dialog->SetCostAndRewardTextsActive(false);
    dialog->Show();
    if (MainUIManager* ui = Ui()) {
        // The top buttons stay off while the question is open; CloseNegotiations or
        // LeaveAfterFailedJob turns them on again.
        ui->SetTopButtonsInteractable(false);
    }
    manager->OnStartNegotiationsWithDesignerClient(this);
}

void DesignerClient::AcceptNegotiations() {
    // One answer per offer: a second press of a button still on screen does nothing.
    if (talk_ != Talk::Offer) {
        return;
    }
    engine::Log::Info("DesignerClient: offer accepted");
    // Puts talk_ back to None, which is what makes a second press fail the test above.
    CloseNegotiations(true);
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Error("DesignerClient: no DesignerJobManager; the client leaves");
        // The talk is already closed here, so this call leaves the dialog alone and goes on to
        // send the client out.
        LeaveAfterFailedJob();
        return;
    }
    manager->SetOrderClient(this);
    manager->OnAcceptDesignerClientDialog(this);
    // Runs as the manager's coroutine, not as one of this client's.
    manager->StartCoroutine(manager->MovePlayerToDesigningOrderDesigningStageSequence(DesigningOrder));
}

void DesignerClient::RejectNegotiations() {
    if (talk_ != Talk::Offer) {
        return;
    }
    engine::Log::Info("DesignerClient: offer rejected");
    CloseNegotiations(false);
    // The manager keeps no trace of an offer the player turned down.
    DesigningOrder = nullptr;
    LeaveThroughChair();
}

// ---- After the designing stage ------------------------------------------------------------------

void DesignerClient::StartAfterDesigningStageDialog() {
    shopfloor::NegotiationsClient* talks = negotiationsClient.Get();
    if (!talks) {
        engine::Log::Error("DesignerClient " + gameObject()->name + ": no NegotiationsClient for the after-design dialog; the client leaves");
        // No dialog was opened by this talk, but marking it lets LeaveAfterFailedJob hide an order
        // dialog that is still up.
        talk_ = Talk::AfterDesign;
        LeaveAfterFailedJob();
        return;
    }
    const engine::Handle<DesignerClient> self(this);
    // Registered before StartNegotiations, so the talk leads to the after-design dialog and not to
    // a fresh offer.
    talks->SetOnStartNegotiations([self] {
        if (DesignerClient* designer = self.Get()) {
            designer->OnAfterDesigningStageNegotiationsStarted();
        }
    });
    talks->StartNegotiations({}, {});
}

void DesignerClient::OnAfterDesigningStageNegotiationsStarted() {
    talk_ = Talk::AfterDesign;
    leftAfterFailedJob_ = false;
    AcceptOrderDialog* dialog = OrderDialog();
    // The local shared pointer keeps the order alive through this method, whatever happens to the
    // member meanwhile.
    std::shared_ptr<shopfloor::DesigningOrder> order = DesigningOrder;
    if (!order || !dialog) {
        engine::Log::Error(std::string("DesignerClient: ") + (!order ? "no order" : "no order dialog") + " for the after-design dialog; the client leaves");
        LeaveAfterFailedJob();
        return;
    }
    // Costs, reward and penalty are worked out before anything is shown, because the texts below
    // read the results from the order.
    order->CalculateEstimatedCosts();
    order->CalculateReward();
    const DesigningChoicesRating rating = order->CalculatePenalty();
    // Kept for the answer: a bad design hides the reject button and both amounts, and
    // AfterDesignAccept then counts as a refusal.
    afterDesignBad_ = rating == DesigningChoicesRating::Bad;

    const float estimate = order->GetEstimatedTotalCost();
    std::string reward;
    // A penalty adds a second, smaller line: with a reward of 500 and a penalty of 50 the text
    // shows 500 and, below it, the penalty label with -50. The reward is printed as the order
    // holds it, with nothing deducted here.
    if (order->Penalty > 0.0f) {
        reward = Line("{0}: {1}<sprite=0>\n", "UI_REWARD", order->Reward) + Line("<size=70%>({0}: -{1}<sprite=0>)</size>", "UI_PENALTY", order->Penalty);
    } else {
        reward = Line("{0}: {1}<sprite=0>", "UI_REWARD", order->Reward);
    }
    AcceptOrRejectGenericDialog::Context context = DialogContext(this, &DesignerClient::AfterDesignAccept, &DesignerClient::AfterDesignReject);
    context.HideRejectButton = afterDesignBad_;
    dialog->SetContext(context);
    dialog->SetTexts(LocalizationManager::GetLocalizedString(RatingTextKey(rating)), Line("{0}: {1}<sprite=0>", "UI_ESTIMATED_COST", estimate), reward);
    dialog->SetCostAndRewardTextsActive(!afterDesignBad_);
    dialog->Show();
    if (MainUIManager* ui = Ui()) {
        ui->SetTopButtonsInteractable(false);
    }
    engine::Log::Info(std::string("DesignerClient: after-design dialog, rating ") + RatingName(rating) + ", estimate " + Number(estimate, false) +
                      ", reward " + Number(order->Reward, false) + ", penalty " + Number(order->Penalty, false));
}

void DesignerClient::AfterDesignAccept() {
    if (talk_ != Talk::AfterDesign) {
        return;
    }
    // A bad design leaves the accept button as the sole answer, so it has to end the job. talk_ is
    // still AfterDesign at this point, which lets the reject method pass its own check.
    if (afterDesignBad_) {
        AfterDesignReject();
        return;
    }
    engine::Log::Info("DesignerClient: after-design accepted");
    CloseNegotiations(true);
    DesignerJobManager* manager = DesignerJobManager::Instance();
    if (!manager) {
        engine::Log::Error("DesignerClient: no DesignerJobManager; the client leaves");
        LeaveAfterFailedJob();
        return;
    }
    // The manager is given the client and told of the acceptance before its sequence to the house
    // begins.
    manager->SetOrderClient(this);
    manager->OnAcceptDesigningOrder();
    manager->StartCoroutine(manager->MovePlayerToDesigningOrderSequence(DesigningOrder));
}

void DesignerClient::AfterDesignReject() {
    if (talk_ != Talk::AfterDesign) {
        return;
    }
    CloseNegotiations(false);
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        // The manager lets go of this client before the client is sent out, as the order will not
        // be carried on.
        manager->SetOrderClient(nullptr);
    }
    LeaveThroughChair();
    // Refusing sets the clock running again; the accept path does not touch the pause here.
    if (GameTimeManager* clock = GameTimeManager::Instance()) {
        clock->SetPause(false);
    }
}

// ---- Shared steps -------------------------------------------------------------------------------

void DesignerClient::CloseNegotiations(bool accepted) {
    // Cleared first, so an answer that comes in while the talk is being closed finds no open
    // question.
    talk_ = Talk::None;
    if (shopfloor::NegotiationsClient* talks = negotiationsClient.Get()) {
        talks->EndNegotiations(accepted);
        // Only an accepted job keeps the client busy.
        if (!accepted) {
            talks->IsBusy = false;
        }
    }
    if (AcceptOrderDialog* dialog = OrderDialog()) {
        dialog->Hide();
    }
    if (MainUIManager* ui = Ui()) {
        ui->SetTopButtonsInteractable(true);
    }
    // Gives the player the controls back whichever way the talk ended.
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->SetLockControls(false);
    }
}

void DesignerClient::LeaveThroughChair() {
    shopfloor::StoreClient* client = storeClient.Get();
    if (!client) {
        engine::Log::Error("DesignerClient " + gameObject()->name + ": no StoreClient to send out");
        return;
    }
    WorkingChairFurniture* chair = client->GetTargetChair();
    // The chair is asked who sits in it, because the target chair may be empty or taken by someone
    // else, and that person must not be made to stand up.
    if (chair && chair->SittingClient() == client) {
        chair->GetUpClient(true, true);
    } else if (ClientManager* clients = ClientManager::Instance()) {
        // Not (or no longer) seated: sent out straight away.
        clients->LeaveShop(client);
    }
}

void DesignerClient::LeaveAfterFailedJob() {
    // Read before talk_ is cleared below, since it decides whether the dialog is hidden.
    const bool talking = talk_ != Talk::None;
    // The flag keeps the log to one line per talk; the clean-up after it runs on each call.
    if (!leftAfterFailedJob_) {
        leftAfterFailedJob_ = true;
        engine::Log::Info("DesignerClient " + gameObject()->name + ": the job cannot go on; the client leaves");
    }
    talk_ = Talk::None;
    if (shopfloor::NegotiationsClient* talks = negotiationsClient.Get()) {
        talks->EndNegotiations(false);
        talks->IsBusy = false;
    }
    // The failure can come while the client is hidden for the designing stage, so the camera goes
    // off and the meshes get their layers back.
    SetActiveWhileDesigningCamera(false);
    // The order dialog is shared through the main interface. A client with no open question leaves
    // it alone, as it may be showing another client's offer.
    if (talking) {
        if (AcceptOrderDialog* dialog = OrderDialog()) {
            dialog->Hide();
        }
    }
    if (MainUIManager* ui = Ui()) {
        ui->SetTopButtonsInteractable(true);
    }
    if (PlayerManager* players = PlayerManager::Instance()) {
        players->SetLockControls(false);
    }
    // Releases this client's hold on the order; a method that still needs it has to keep its own
    // shared pointer.
    DesigningOrder = nullptr;
    LeaveThroughChair();
}

void DesignerClient::SetActiveWhileDesigningCamera(bool value) {
    // The camera object is set on each call, whereas the layers below change just when the state
    // does.
    if (engine::GameObject* camera = whileDesigningCamera.Get()) {
        camera->SetActive(value);
    }
    // Switching off gives each mesh back the layer it had (characters sit on their own layer, and
    // layer 0 would change what the store's cameras and taps see of them).
    if (value == hiddenFromCameras_) {
        // Without this stop, a second switch-on would save notVisibleLayer as the meshes' own
        // layer, and switching off could not bring the real one back.
        return;
    }
    hiddenFromCameras_ = value;
    if (value) {
        savedLayers_.clear();
    }
    for (size_t i = 0; i < renderers.size(); ++i) {
        engine::Renderer* r = renderers[i].Get();
        if (value) {
            // An empty slot saves a 0 as well, so that index i means the same renderer in both
            // lists. Layers 8 and 9 with a gap between them are saved as 8, 0, 9.
            savedLayers_.push_back(r ? r->gameObject()->layer() : 0);
            if (r) {
                r->gameObject()->SetLayer(notVisibleLayer);
            }
        } else if (r) {
            // A renderer added to the list after the switch-on has no saved layer and gets 0.
            r->gameObject()->SetLayer(i < savedLayers_.size() ? savedLayers_[i] : 0);
        }
    }
}

// ---- Waiting-point road -------------------------------------------------------------------------

bool DesignerClient::StartMoveToWaitingPoint(engine::Transform* freeWaitingPoint) {
    shopfloor::StoreClient* client = storeClient.Get();
    shopfloor::WalkingClient* walker = client ? client->WalkingClient() : nullptr;
    // False means the client did not set off, either for want of a walker or a point or because
    // the walk was refused below.
    if (!walker || !freeWaitingPoint) {
        return false;
    }
    const engine::Handle<DesignerClient> self(this);
    if (!walker->TryMove(freeWaitingPoint->position(), [self] {
            if (DesignerClient* designer = self.Get()) {
                designer->OnMoveToWaitingPoint();
            }
        })) {
        return false;
    }
    // Stored once the walk is accepted, for the turn that follows on arrival.
    waitingPoint_ = freeWaitingPoint;
    return true;
}

void DesignerClient::OnMoveToWaitingPoint() {
    shopfloor::StoreClient* client = storeClient.Get();
    if (shopfloor::ClientModel* model = client ? client->ClientModel() : nullptr) {
        model->PlayIdle();
    }
    const engine::Handle<DesignerClient> self(this);
    // The client stands idle while it turns, and the talk is allowed when the turn is done.
    RotateTowardWaitPoint(waitingPoint_.Get(), [self] {
        if (DesignerClient* designer = self.Get()) {
            designer->MoveToWaitingPointCompleted();
        }
    });
}

// Turning time from the angle between the two forward (+Z) directions, at a fixed speed.
// Directions at right angles have a dot product of 0, hence 90 degrees, which would take half a
// second at 180 degrees per second. A difference in roll about the forward axis does not count.
float DesignerClient::WaitingPointTurnSeconds(const glm::quat& from, const glm::quat& to) {
    const glm::vec3 a = glm::normalize(from * glm::vec3(0, 0, 1));
    const glm::vec3 b = glm::normalize(to * glm::vec3(0, 0, 1));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    return degrees / WaitingPointTurnDegreesPerSecond;
}

void DesignerClient::RotateTowardWaitPoint(engine::Transform* waitingPoint, std::function<void()> onComplete) {
    // With no point to face, the follow-up still runs, since otherwise the client would never be
    // opened for a talk.
    if (!waitingPoint) {
        if (onComplete) {
            onComplete();
        }
        return;
    }
    // A turn still running is ended first, so that two of them do not pull at the same transform.
    StopCoroutine(turnRoutine_);
    const glm::quat target = waitingPoint->rotation();
    // The target rotation is copied, so the turn no longer depends on the waiting point.
    turnRoutine_ = StartCoroutine(TurnRoutine(target, WaitingPointTurnSeconds(transform()->rotation(), target), std::move(onComplete)));
}

// The parameters are taken by value because they must outlive the wait: the coroutine resumes
// after its caller has returned.
engine::Routine DesignerClient::TurnRoutine(glm::quat target, float seconds, std::function<void()> onComplete) {
    // A client that already faces the right way skips the tween and completes without waiting.
    if (seconds > 0.0f) {
        engine::Tween turn = engine::Tween::RotateQuaternion(transform(), target, seconds);
        co_await turn.AsyncWaitForCompletion();
    }
    // Sets the exact rotation, which also covers the skipped tween and a difference in roll alone.
    transform()->SetRotation(target);
    if (onComplete) {
        onComplete();
    }
}

void DesignerClient::MoveToWaitingPointCompleted() {
    if (shopfloor::NegotiationsClient* talks = negotiationsClient.Get()) {
        talks->SetAllowNegotiations(true, true);
    }
}

void DesignerClient::OnDestroy() {
    if (ClientManager* clients = ClientManager::Instance()) {
        // Handles that have gone empty are swept out together with this client's own.
        auto& waiting = clients->waitingDesignerClients;
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [this](const engine::Handle<DesignerClient>& c) { return c.Get() == nullptr || c.Get() == this; }),
                      waiting.end());
    }
    // The link is cleared just when it still names this client, so one that has been set to
    // another client stays.
    if (shopfloor::StoreClient* client = storeClient.Get(); client && client->designerClient.Get() == this) {
        client->designerClient = nullptr;
    }
}

// ---- Settlement after the house visit -----------------------------------------------------------

void DesignerClient::StartAfterDoneOrderNegotiations() {
    // Both guards are lifted for the new settlement; left set from an earlier one, they would
    // block its payment.
    settled_ = false;
    paymentBooked_ = false;
    shopfloor::NegotiationsClient* talks = negotiationsClient.Get();
    if (!talks) {
        // Without the conversation the settlement is made at once, so the job still ends.
        engine::Log::Error("DesignerClient " + gameObject()->name + ": no NegotiationsClient for the settlement");
        StartProperDialog();
        return;
    }
    const engine::Handle<DesignerClient> self(this);
    // Replaces the starter with the one for the settlement, so that this talk does not make a new
    // order.
    talks->Init(storeClient.Get(), [self] {
        if (DesignerClient* designer = self.Get()) {
            designer->StartProperDialog();
        }
    });
    talks->StartNegotiations({}, {});
}

void DesignerClient::StartProperDialog() {
    MainUIManager* ui = Ui();
    const std::shared_ptr<shopfloor::DesigningOrder> order = DesigningOrder;
    const std::shared_ptr<shopfloor::DesigningOrderResult> result = DesigningOrderResult;
    AfterDoneOrderFailScreen* failScreen = ui ? ui->AfterDoneOrderFailScreen.Get() : nullptr;
    AfterDoneOrderNegotiationsScreen* dealScreen = ui ? ui->AfterDoneOrderNegotiationsScreen.Get() : nullptr;
    // If a piece is missing, the job is settled with a profit of 0 instead of being left open. The
    // costs are still charged when there is an order to read them from.
    if (!order || !result || !failScreen || !dealScreen) {
        engine::Log::Error(std::string("DesignerClient: ") +
                           (!order ? "no order" : !result ? "no order result" : "no settlement screens") +
                           " for the settlement; the job pays nothing");
        AcceptAfterDoneOrderNegotiations(this, 0, order ? order->GetTotalCost() : 0.0f);
        return;
    }
    const int percent = result->GetCorrectnessPercentage();
    const float ratio = result->GetTotalCorrectnessRatio();
    const float reward = order->Reward;
    const float jobCosts = order->GetTotalCost();
    // The reward is scaled by how much was done right: a ratio of 0.6 and a reward of 500 earn
    // 300, which fails against costs of 350.
    const float earned = ratio * reward;
    const auto money = [](double v) { return AfterDoneOrderNegotiationsScreen::FormatMoney(v); };
    engine::Log::Info("StartProperDialog\n" + std::string("donePercent: ") + std::to_string(percent) + "\n" + "jobPayment: " + money(reward) +
                      "\n" + "reward: " + money(earned) + "jobCosts: " + money(jobCosts));

    // What the negotiation would pay at least: a job whose payment stays below its costs has
    // failed, even when the unrounded amount covers them.
    const int payment = AfterDoneOrderNegotiationsScreen::RoundToStep(static_cast<double>(earned), dealScreen->profitRoundValue);
    std::string message;
    bool failed = true;
    // Below 10 percent the job fails whatever it cost, and the message gives the payment as 0.
    if (percent < 10) {
        message = LocalizationManager::GetLocalizedStringParams("UI_FAILURE", {std::to_string(percent), money(reward), "0", money(jobCosts)});
    } else if (earned < jobCosts || static_cast<float>(payment) < jobCosts) {
        // The message shows the unrounded amount, although the rounded payment alone can be what
        // failed the job.
        message = LocalizationManager::GetLocalizedStringParams("UI_FAILURE_COST", {money(earned) + " <sprite=0>", money(jobCosts) + " <sprite=0>"});
    } else {
        failed = false;
    }
    if (failed) {
        AfterDoneOrderFailScreen::Context context;
        context.Client = this;
        context.Message = message;
        failScreen->SetContext(context);
        failScreen->Show();
    } else {
        AfterDoneOrderNegotiationsScreen::Context context;
        context.Client = this;
        dealScreen->SetContext(context);
        dealScreen->Show();
    }
    // ui cannot be null here, as both screens were reached through it. The buttons come back on in
    // closeTalks, when the settlement is made.
    ui->SetTopButtonsInteractable(false);
}

void DesignerClient::AcceptAfterDoneOrderNegotiations(DesignerClient* designerClient, int profit, float jobCosts) {
    GameManager* game = GameManager::Instance();
    MainUIManager* ui = Ui();
    if (!designerClient) {
        engine::Log::Error("DesignerClient: no client to settle with");
        return;
    }
    if (designerClient->settled_) {
        // A second tap on a button still on screen books nothing more.
        return;
    }
    // Set before any other object is called, so a call that comes back in from one of them is
    // turned away above.
    designerClient->settled_ = true;
    shopfloor::NegotiationsClient* talks = designerClient->negotiationsClient.Get();
    shopfloor::StoreClient* client = designerClient->storeClient.Get();
    // Shared by both outcomes. It captures by reference, which is fine as it is called just inside
    // this function, unlike book below.
    const auto closeTalks = [&] {
        if (talks) {
            talks->EndNegotiations(true);
        }
        if (AfterDoneOrderNegotiationsScreen* screen = ui ? ui->AfterDoneOrderNegotiationsScreen.Get() : nullptr; screen && screen->IsVisible()) {
            screen->Hide();
        }
        if (ui) {
            ui->SetTopButtonsInteractable(true);
        }
        if (PlayerManager* players = PlayerManager::Instance()) {
            players->SetLockControls(false);
        }
    };
    const auto leave = [](shopfloor::StoreClient* leaving) {
        if (ClientManager* clients = ClientManager::Instance(); clients && leaving) {
            clients->LeaveShop(leaving);
        }
    };

    // A profit of 0 or less means a failed job: costs above 0 are taken from the player's money,
    // no cash is handed over and the client leaves at once.
    if (profit <= 0) {
        engine::Log::Info("DesignerClient: the job pays nothing; costs " + AfterDoneOrderNegotiationsScreen::FormatMoney(jobCosts));
        if (game && jobCosts > 0.0f) {
            game->DecreaseDollars(jobCosts);
        }
        closeTalks();
        leave(client);
        return;
    }

    closeTalks();
    if (talks) {
        // Comes after closeTalks because the client still has to hand over the cash; book clears
        // it once the payment is in.
        talks->IsBusy = true;
    }
    if (DesignerJobManager* manager = DesignerJobManager::Instance()) {
        manager->OnDesigningOrderRewardAccepted();
    }
    const engine::Handle<DesignerClient> self(designerClient);
    // Books the payment once and sends the client out. It can run after this function has
    // returned, so it keeps a handle and copies of the amounts.
    const auto book = [self, profit, jobCosts] {
        DesignerClient* designer = self.Get();
        if (!designer || designer->paymentBooked_) {
            return;
        }
        // Marked before the money is booked, so a repeated call adds nothing.
        designer->paymentBooked_ = true;
        if (GameManager* manager = GameManager::Instance()) {
            // Profit and costs are passed on separately, not netted here.
            manager->OnClaimDoneDesignOrderPayment(static_cast<float>(profit), jobCosts);
        }
        if (shopfloor::NegotiationsClient* negotiations = designer->negotiationsClient.Get()) {
            negotiations->IsBusy = false;
        }
        if (ClientManager* clients = ClientManager::Instance(); clients && designer->storeClient) {
            clients->LeaveShop(designer->storeClient.Get());
        }
    };
    if (!client) {
        engine::Log::Error("DesignerClient: no store client to hand over the cash; the payment is booked at once");
        // With no store client, book still pays out but skips the departure.
        book();
        return;
    }
    // book goes along as the callback of the payment. Should it have run already when the check
    // below calls it again, paymentBooked_ stops the second booking.
    client->StartMobilePayment(true, book);
    if (!client->paymentObject) {
        // No cash could be made (logged by the client): the player cannot take it, so the
        // payment is booked at once rather than leaving the client waiting for good.
        book();
    }
}

} // namespace shopfloor
