#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {
class Renderer;
struct Sprite;
} // namespace engine

namespace shopfloor {

class DesigningOrder;
class DesigningOrderResult;
class NegotiationsClient;
class StoreClient;

// The designer role of a store client: at a job chair it offers a random order in the order
// dialog, and after the designing stage it prices the player's choices and lets the player take
// the job or leave it. The payment after the job is the house visit's business.
class DesignerClient : public engine::Behaviour {
public:
    // A turn toward the waiting point's facing takes this many degrees per second (180 in 0.25 s).
    static constexpr float WaitingPointTurnDegreesPerSecond = 720.0f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<shopfloor::StoreClient> storeClient;
    engine::Handle<shopfloor::NegotiationsClient> negotiationsClient;
    // On while the designing stage takes its photo of the room.
    engine::Handle<engine::GameObject> whileDesigningCamera;
    std::vector<engine::Handle<engine::Renderer>> renderers;
    // The client's meshes go on this layer while whileDesigningCamera is on.
    int notVisibleLayer = 0;
    // The client's picture in the designing stage.
    const engine::Sprite* sprite = nullptr;

    // ---- State ------------------------------------------------------------------------------
    // The order this client offers (a new one at every offer) and, once the player has left the
    // house, its result.
    std::shared_ptr<shopfloor::DesigningOrder> DesigningOrder;
    std::shared_ptr<shopfloor::DesigningOrderResult> DesigningOrderResult;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::StoreClient* GetStoreClient() const { return storeClient.Get(); }
    const engine::Sprite* Photo() const { return sprite; }
    engine::Transform* WaitingPoint() const { return waitingPoint_.Get(); }

    // ---- Operations -------------------------------------------------------------------------
    // Seated by the client manager: the character index, and the negotiation part runs the offer
    // when a conversation starts.
    void Init(int npcIndex);
    // The offer.
    void StartNegotiations();
    void AcceptNegotiations();
    void RejectNegotiations();
    // The end of the designing stage: the client prices the choices.
    void StartAfterDesigningStageDialog();
    // The camera on or off; the meshes go on notVisibleLayer meanwhile and back to their own layer.
    void SetActiveWhileDesigningCamera(bool value);
    void MakeClientPhoto() {}
    // The job cannot go on (no order, a failed stage): the conversation ends as rejected, the
    // order dialog closes, the HUD and controls come back, and the chair sends the client out.
    // Safe to call twice.
    void LeaveAfterFailedJob();

    // ---- Settlement after the house visit ----------------------------------------------------
    // The client stands at the store's after-order point: the conversation opens and the proper
    // screen (failure or negotiation) is shown at once.
    void StartAfterDoneOrderNegotiations();
    // Books the job: profit 0 or less takes the costs and sends the client out; otherwise the
    // client holds out the cash and the game manager books profit - jobCosts when it is taken.
    static void AcceptAfterDoneOrderNegotiations(DesignerClient* designerClient, int profit, float jobCosts);

    // ---- Waiting-point road -----------------------------------------------------------------
    // False when the client has no walker or the walker refuses the move.
    bool StartMoveToWaitingPoint(engine::Transform* freeWaitingPoint);
    void OnMoveToWaitingPoint();
    void RotateTowardWaitPoint(engine::Transform* waitingPoint, std::function<void()> onComplete);
    void MoveToWaitingPointCompleted();
    // Seconds of the turn from one facing to another (degrees between the forward directions / 720).
    static float WaitingPointTurnSeconds(const glm::quat& from, const glm::quat& to);

    void OnDestroy() override;

private:
    // Chooses between the failure screen and the negotiation screen from the order's result.
    void StartProperDialog();
    void OnAfterDesigningStageNegotiationsStarted();
    void AfterDesignAccept();
    void AfterDesignReject();
    // Ends the conversation, hides the order dialog, gives back the HUD buttons and the controls.
    void CloseNegotiations(bool accepted);
    // The chair lets its client get up as served by the player and sends it out.
    void LeaveThroughChair();
    static AcceptOrRejectGenericDialog::Context DialogContext(DesignerClient* client, void (DesignerClient::*accept)(),
                                                             void (DesignerClient::*reject)());
    engine::Routine TurnRoutine(glm::quat target, float seconds, std::function<void()> onComplete);

    // Which of the client's two questions is open; an answer is taken once.
    enum class Talk { None, Offer, AfterDesign };

    engine::Handle<engine::Transform> waitingPoint_;
    engine::RoutineHandle turnRoutine_;
    Talk talk_ = Talk::None;
    // The meshes are on notVisibleLayer; their own layers, in the order of renderers.
    bool hiddenFromCameras_ = false;
    std::vector<int> savedLayers_;
    // The after-design rating is bad (the accept does the reject).
    bool afterDesignBad_ = false;
    // The failed-job line is written once.
    bool leftAfterFailedJob_ = false;
    // The job's settlement has been made (it is made once).
    bool settled_ = false;
    // The cash has been taken and the payment booked.
    bool paymentBooked_ = false;
};

} // namespace shopfloor
