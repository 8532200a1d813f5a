#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "store/layout/Checkout.h"

namespace engine {
class Collider;
class NavMeshAgent;
} // namespace engine

namespace shopfloor {

class ClientModel;
class DesignerClient;
class HotelClient;
class HotelKeyObject;
class Info3dObject;
class NegotiationsClient;
class PaymentObject;
class ProductData;
class ShelvesList;
class ShopProduct;
class WalkingClient;
class WorkingChairFurniture;

// What the client's current walk is for.
enum class ClientDestionation { Shelf = 0, Queue = 1, Checkout = 2, Exit = 3, StoreDoor = 4, Chair = 5 };

// How a served client felt (the emoticon over its head).
enum class Quality { Bad = 0, Good = 1, Awesome = 2 };

// A customer: walks from shelf group to shelf group taking one product at each, queues at the
// best counter, lays its goods on the belt, hands over cash or a card and walks out to a leave
// point where it is destroyed. Job-chair, hotel and designer clients are store clients with a role
// on the same object. Only one pending step runs at a time: every change of road cancels it.
class StoreClient : public engine::Behaviour {
public:
    enum class CantGoCheckoutError { NONE = 0, NO_FIND_PATH = 1, NO_CHECKOUT_FREE_POSITION = 2, NO_CHECKOUT = 3 };

    static constexpr float ShelfReachDistance = 0.2f;
    static constexpr float CheckoutTurnSeconds = 0.5f;
    // A client first in line farther than this from the counter place walks on to it.
    static constexpr float CounterReachDistance = 0.3f;
    static constexpr float BubbleShrinkSeconds = 0.3f;
    static constexpr float FailureBubbleSeconds = 4.0f;
    static constexpr float PaymentObjectDestroySeconds = 0.5f;
    // A refused queue move is tried again this often until it is accepted or the road changes.
    static constexpr float QueueMoveRetrySeconds = 0.5f;
    // Leaving is retried every second with a new leave point; after this many refusals the client
    // is removed where it stands, so a blocked exit never keeps the day from ending (30 s).
    static constexpr int MaxLeaveTries = 30;

    // ---- Fields -----------------------------------------------------------------------------
    HotelClient* hotelClient = nullptr;   // the hotel role, once the hotel brings it
    engine::Handle<WorkingChairFurniture> TargetChair;
    engine::Handle<engine::Transform> BoughtProductParent;
    engine::Handle<engine::Transform> HandProductPos;
    engine::Handle<engine::Transform> MoneyPos;
    engine::Handle<engine::Transform> InfoPos;
    engine::Handle<engine::Transform> Pivot;
    engine::Handle<shopfloor::WalkingClient> walkingClient;
    engine::Handle<shopfloor::ClientModel> clientModel;
    // The designer role on the same object (found when the client wakes).
    engine::Handle<DesignerClient> designerClient;
    engine::Handle<shopfloor::NegotiationsClient> negotiationsClient;
    engine::Handle<ShelvesList> nextCupboard;
    engine::Handle<Checkout> checkout;
    int productsToBuy = 1;
    ClientDestionation currentDestination = ClientDestionation::Shelf;
    float rotateSpeed = 360.0f;
    std::vector<engine::Handle<ShopProduct>> boughtProducts;
    std::vector<ProductData*> pdatas;
    CheckoutType currentCheckoutType = CheckoutType::Cash;
    int doneWents = 0;
    int maxWents = 10;
    float nextTryTimeout = 2.0f;
    int maxTries = 10;
    int currentTriess = 0;
    float maxNextShelfWalk = 20.0f;
    engine::Handle<engine::GameObject> cardObj;
    std::vector<engine::Handle<Info3dObject>> infoObjects;
    int npcIndex = 0;
    engine::Handle<PaymentObject> paymentObject;
    bool StartedPayment = false;
    bool PaymentReady = false;
    engine::Handle<engine::Collider> collider;
    engine::Handle<engine::NavMeshAgent> navMeshAgent;
    bool forceRoomToRentToNull = false;
    std::function<void()> onMobilePaymentDone;
    engine::Handle<engine::Transform> leavePoint;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::WalkingClient* WalkingClient();
    shopfloor::ClientModel* ClientModel();
    shopfloor::NegotiationsClient* NegotiationsClient();
    DesignerClient* GetDesignerClient() const { return designerClient.Get(); }
    HotelClient* GetHotelClient() const { return hotelClient; }
    engine::Collider* Collider();
    engine::NavMeshAgent* NavMeshAgent();
    ClientDestionation CurrentDestination() const { return currentDestination; }
    const std::vector<engine::Handle<ShopProduct>>& BoughtProducts() const { return boughtProducts; }
    const std::vector<ProductData*>& ProductsData() const { return pdatas; }
    CheckoutType GetCurrentCheckoutType() const { return currentCheckoutType; }
    Checkout* GetCheckout() const { return checkout.Get(); }
    WorkingChairFurniture* GetTargetChair() const { return TargetChair.Get(); }
    void SetTargetChair(WorkingChairFurniture* chair);
    int NpcIndex() const { return npcIndexValue; }
    void SetNpcIndex(int i) { npcIndexValue = i; }
    bool IsLeaving() const { return leaving; }
    // The pending step of the client's road is running (for tests and the manager).
    bool HasPendingStep() const;

    // ---- Shopping ---------------------------------------------------------------------------
    static int GetMaxWantedProductsCount();
    // The cap for a store level (stored from 0).
    static int MaxWantedProductsForLevel(int storeLevel);
    void GoTakeProductsOrGoCheckout();
    void GoTakeProductsOrGoCheckoutDelayed(float delay);
    bool GoToFirstCupboard(ShelvesList* board, int desiredProds);
    bool GoToCupboard(ShelvesList* board);
    void OnDestinationReached();
    void HandleShelfReached();
    void BuyProduct();
    void CheckShowToExpensive(ShelvesList* shelfGroup);
    void ShowToExpensiveInfo(const std::string& product);

    // ---- Job chairs -------------------------------------------------------------------------
    bool StartMoveToTargetChair();
    void SitOnChair(WorkingChairFurniture* chair);
    void GetUpFromChairAfterHairDone(WorkingChairFurniture* chair, bool autoLeaveShop);
    void StartDesigningNegotiations(std::function<void()> onAccept, std::function<void()> onReject);

    // ---- Roles and looks --------------------------------------------------------------------
    void SpawnEmoticonEffectEffect(Quality quality);
    void ShowScanGymBandHint();
    void HideTattooScanObject() {}
    void SetWantedRoomToNullOnBeginCheckout() { forceRoomToRentToNull = true; }

    // ---- Info bubbles -----------------------------------------------------------------------
    void ShowInfo(const std::string& lab, float hideDelay);
    void ShowInfo(float duration, const std::string& text);
    void ShowFailureInfo(const std::string& lab, float hideDelay);
    void ShowThanksForJobHelpInfo(float duration);
    void ShowOnRejectJobInfo();
    void HideAllInfosInstant();
    // The bubbles still under InfoPos.
    std::vector<Info3dObject*> Infos() const;

    // ---- Checkout road ----------------------------------------------------------------------
    bool TryGoToCheckout();
    void TryGoToCheckoutOrLeaveShop(float delay);
    bool GoToCheckout(Checkout* ch, CantGoCheckoutError& error);
    void HandleCannotGoToCheckout(CantGoCheckoutError error);
    void HandleCheckoutQueueReached();
    void StartCheckout();
    void BeginBeCheckouted();
    void PlaceProducts();
    bool MoveInQueue(engine::Transform* pos);
    void StartPayment();
    void OnCheckoutOccupyByWorkerChanged(bool occupied);
    void UpdatePaymentObjectInteractionState(bool canInteract);
    void HideCard();
    void DestroyPaymentObject();
    void PayByCash(bool isMobilePayment);
    void PayByCard(engine::Transform* card);
    void StartMobilePayment(bool canInteract, std::function<void()> onDone);
    CheckoutType GetCheckoutType();
    // The payment kind for a saved count of completed checkouts and a random fraction.
    static CheckoutType CheckoutTypeFor(int completedCheckouts, float fraction);
    void ShowPaymentHint();
    engine::GameObject* StartHotelKey(engine::Transform* keySpawnPoint, engine::Transform* keyPoint,
                                      std::function<void()> keyClicked, bool allowDelayedInteraction);
    void HideKey();

    // ---- Leaving ----------------------------------------------------------------------------
    void LeaveShop(engine::Transform* leave);
    void OnShopLeft();
    void ScheduledLeaveShop(float time);
    void LeaveShopDelayed(float delay);

    // Stops the pending step of the current road (a routine and the turn it waits on).
    void CancelPendingStep();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ScheduleNextAction(float time);
    engine::Routine ScheduledGrabProduct(engine::Handle<ShopProduct> product, float time);
    engine::Routine ScheduledPutBag(engine::Handle<ShopProduct> product, float time);
    engine::Routine TurnThen(glm::quat rotation, float seconds, void (StoreClient::*then)());
    engine::Routine DelayedThen(float delay, void (StoreClient::*then)());
    engine::Routine TryGoToCheckoutOrLeaveShopRoutine(float delay);
    engine::Routine ScheduledLeaveShopRoutine(float time, bool setExit);
    engine::Routine RetryMoveInQueue(engine::Handle<engine::Transform> pos);
    engine::Routine WaitWithStartPaymentForPlayerOnCheckout();
    void SetPendingStep(engine::Routine routine);
    void ManagerLeaveShop();
    void ShowBubble(const std::string& label, float hideDelay);
    void CreatePaymentObject(CheckoutType type, bool isMobilePayment);
    void ReturnCardAndDropPaymentObject();
    void FreeChair();
    void LeaveQueue();
    void PlayWalk();
    void PlayIdle();

    engine::RoutineHandle pendingStep;
    uint64_t stepCount = 0;
    int npcIndexValue = 0;
    int leaveTries = 0;
    bool leaving = false;
};

} // namespace shopfloor
