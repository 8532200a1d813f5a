#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/catalogue/ActionData.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "hotel_salon/hotel/HotelRoomsRentManager.h"
#include "store/Interactable.h"

namespace engine {
class Collider;
class Template;
class Transform;
} // namespace engine
namespace engine::ui {
class Text;
}

namespace shopfloor {

namespace salon {
struct HaircuttingResult;
}

class ChangeLabels;
class HotelKeyObject;
class ShopProduct;
class StoreClient;
class WorkerNPC;

enum class CheckoutType { Cash = 0, Card = 1 };
enum class GiveChangeResult { OK = 0, NOT_ENOUGH = 1, TOO_MUCH = 2 };

// What the counter needs of the classes that come with the store's people (StoreClient,
// ClientManager, WorkerNPC) and the hotel (HotelKeyObject, hotel rooms). Each class fills its own
// entries from its .cpp; an empty entry does nothing (or answers "no").
struct CheckoutSeams {
    // StoreClient.MoveInQueue(place).
    std::function<void(StoreClient*, int)> moveInQueue;
    // StoreClient.StartPayment: the client creates its cash or card.
    std::function<void(StoreClient*)> startPayment;
    // The kind of payment the client carries.
    std::function<CheckoutType(StoreClient*)> paymentType;
    // StoreClient.OnCheckoutOccupyByWorkerChanged.
    std::function<void(StoreClient*, bool)> occupyByWorkerChanged;
    // The client's position (the change flies above it).
    std::function<std::optional<glm::vec3>(StoreClient*)> clientPosition;
    // A hotel guest's paid rent: room flag cleared, rent accepted, walk to the room, card hidden,
    // payment object destroyed. False when the client is no hotel guest.
    std::function<bool(StoreClient*)> completeHotelGuest;
    // ClientManager.LeaveShop and SpeedUpSpawnNextClient.
    std::function<void(StoreClient*)> leaveShop;
    std::function<void()> speedUpSpawnNextClient;
    // StoreClient.StartHotelKey: lays a key from spawn onto point, tapping it calls the action;
    // returns the key's object.
    std::function<engine::GameObject*(StoreClient*, engine::Transform*, engine::Transform*, std::function<void()>)>
        startHotelKey;
    // StoreClient.HideKey; HotelKeyObject's scannable flag.
    std::function<void(StoreClient*)> hideKey;
    std::function<void(engine::GameObject*, bool)> setKeyScannable;
    // The wanted room's dirt-changed event of a hotel guest: subscribe, unsubscribe.
    std::function<void(StoreClient*, std::function<void()>)> watchRoomDirt;
    std::function<void(StoreClient*)> unwatchRoomDirt;
    // StoreClient.HideTattooScanObject.
    std::function<void(StoreClient*)> hideTattooScanObject;
};

// The counter where sales end: its queue (the client at index i stands at place i of
// queuePositions, index 0 being the client served), the belt, scanning into an amount due with the
// decoration bonus, the cash and card payments, and the booking of the sale. The player steps
// behind it by using it and out with the LEAVE action; a hired cashier can run it instead.
class Checkout : public Interactable {
public:
    static constexpr float ReadySeconds = 0.5f;
    static constexpr float ResetViewSeconds = 1.0f;
    static constexpr float ChangeMoveSeconds = 0.3f;
    static constexpr float ChangeDestroySeconds = 0.4f;
    static constexpr float ChangeScatterRadius = 0.1f;
    static constexpr float ChangeStackStep = 0.001f;
    static constexpr float MaxChange = 100.0f;
    static constexpr float CardTolerance = 0.001f;
    static constexpr float MinDollarsAfterLoss = 10.0f;
    static constexpr float BadgeScale = 0.1f;
    static constexpr float BadgeHoldSeconds = 0.7f;
    static constexpr int DenominationCount = 7;
    static constexpr float Denominations[DenominationCount] = {0.0f, 0.5f, 1.0f, 5.0f, 10.0f, 50.0f, 100.0f};

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> PlayerPosition;
    engine::Handle<engine::Transform> WorkerPosition;
    engine::Handle<engine::Transform> PlayerLeftPosition;
    // The queue places in order; their number is the queue capacity.
    std::vector<engine::Handle<engine::Transform>> queuePositions;
    std::vector<engine::Handle<engine::Transform>> productPositions;
    engine::Handle<engine::GameObject> CheckoutBag;
    const ActionData* CheckoutAction = nullptr;
    const ActionData* LeaveAction = nullptr;
    engine::Handle<engine::ui::Text> toPayAmount;
    engine::Handle<engine::Transform> changeSpawnPoint;
    engine::Handle<engine::Transform> changePoint;
    engine::Handle<engine::Transform> keyPoint;
    engine::Handle<engine::Transform> keySpawnPoint;
    engine::Handle<ChangeLabels> CashPaymentView;
    engine::Handle<engine::Transform> PaymentCorrect;
    engine::Handle<engine::GameObject> CardPaymentView;
    engine::Handle<engine::ui::Text> TerminalValue;
    engine::Handle<engine::Transform> CardPos;
    engine::Handle<engine::Collider> Collider;
    engine::Handle<engine::GameObject> rentRoomGroup;
    engine::Handle<engine::ui::Text> rentRoomHeader;
    engine::Handle<engine::ui::Text> rentRoomDurationHeader;
    engine::Handle<engine::ui::Text> rentRoomDurationValue;
    engine::Handle<engine::ui::Text> rentRoomPriceHeader;
    engine::Handle<engine::ui::Text> rentRoomPriceValue;
    engine::Handle<engine::ui::Text> rentRoomDirtyText;
    engine::Handle<engine::GameObject> tattooSummaryGroup;
    engine::Handle<engine::GameObject> hairSummaryGroup;
    engine::Handle<engine::ui::Text> hairSummaryHeader;
    engine::Handle<engine::ui::Text> hairSummaryScoreText;
    engine::Handle<engine::ui::Text> hairSummaryPenaltyText;

    // ---- State ------------------------------------------------------------------------------
    std::vector<StoreClient*> clientsQueue;
    // Products on the belt not yet scanned; empty (never missing) before the first client.
    std::vector<engine::Handle<ShopProduct>> CheckoutedProducts;
    int currentProductPos = 0;
    float currentPayment = 0.0f;
    std::vector<engine::Handle<ShopProduct>> toBePaid;
    int toBePaidCount = 0;
    float currentChange = 0.0f;
    std::vector<engine::Handle<engine::GameObject>> changeModels;
    glm::vec3 currentChangePoint{0.0f};
    StoreClient* CurrentClient = nullptr;
    float requiredChange = 0.0f;
    bool resetingView = false;
    bool playerInCheckout = false;
    WorkerNPC* WorkerNpc = nullptr;
    // The room key's object lying on the counter.
    engine::Handle<engine::GameObject> keyOnCheckout;
    bool _isOccupiedByWorker = false;
    // A payment has started (cash given out, terminal open) and is not completed yet.
    bool paymentInProgress = false;
    // Handlers the hotel key and tattoo flows put on SomeoneStartSitHere; their branches take only
    // their own off.
    engine::Event<>::Token keySitToken = 0;
    engine::Event<>::Token tattooSitToken = 0;

    // ---- Events -----------------------------------------------------------------------------
    // The player stepped behind the counter or a cashier took it.
    engine::Event<> SomeoneStartSitHere;

    static CheckoutSeams& Seams();
    // The queue-move seam alone (StoreClient fills it).
    static std::function<void(StoreClient*, int)>& MoveInQueueHook();

    // ---- Properties -------------------------------------------------------------------------
    bool PlayerInCheckout() const { return playerInCheckout; }
    bool IsOccupiedByWorker() const { return _isOccupiedByWorker; }
    void SetIsOccupiedByWorker(bool value);
    bool WaitForScanHotelKey() const { return static_cast<bool>(keyOnCheckout); }
    engine::Transform* Bag() const;

    // ---- Overrides ---------------------------------------------------------------------------
    void ShowOutlineImpl(bool flag) override;
    void OnInteractionAction(InteractionSystem* source) override;
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    ActionList GetAvailableActions(InteractionSystem* source) override;
    virtual void Leave();

    // ---- Queue ------------------------------------------------------------------------------
    // The place at the current queue length; none when every place is taken.
    engine::Transform* GetNextQueuePosition();
    void AddToQueue(StoreClient* client);
    // The client is first in the queue.
    bool CheckCanCheckout(StoreClient* client);
    engine::Transform* GetCheckoutPosition();
    engine::Transform* GetQueuePosition();
    int GetQueueLength();
    bool ClientExist(StoreClient* client);
    // Every place but one is taken: no new client is sent here.
    bool HasMaxQueue();
    bool IsQueueFull();
    // The clients behind it move up a place.
    void RemoveFromQueue(StoreClient* client);

    // ---- Serving -----------------------------------------------------------------------------
    void StartCheckout(StoreClient* client);
    void AddProductToCheckout(ShopProduct* product);
    void StartPayment(CheckoutType type);
    void OnProductScanned(ShopProduct* product);

    // ---- Payment -----------------------------------------------------------------------------
    // The cash the client hands over for `amount`, with a random denomination.
    static float GetCashRecieved(float amount);
    // The same with the denomination index (0..6) and the random fraction for the extra pieces.
    static float GetCashRecieved(float amount, int denominationIndex, float extraFraction);
    // The scanned price of a product with the store's decoration multiplier, to the even cent.
    static float ScannedPrice(float price, float multiplier);
    bool CanGiveMoreChange();
    void AddMoreChange(const engine::Template* moneyPrefab, float value);
    void ResetChange();
    GiveChangeResult ConfirmChange();
    void UpdateTerminalVal(const std::string& text);
    bool TryPayWithCard(float value);
    void AutoProceedWithPayment();
    void TryForceScanKey();

    // ---- Hotel, hair and tattoo entries ------------------------------------------------------
    void OnHotelClient(StoreClient* hotelClient);
    void OnKeyClicked();
    void OnHotelClientWithoutAvailableHotelRoom();
    void ShowRoomRentDisplayInfo(const hotel::HotelRoomsRentManager::RentRequestData& rentRequest, float perHour,
                                 float dirtPenaltyMultiplier);
    void HideRoomRentDisplayInfo();
    void ShowHairDisplayInfo(const salon::HaircuttingResult& result);
    void HideHairSummaryDisplayInfo();
    void HideTattooSummaryDisplayInfo();
    void OnTattooScanObjectClicked();
    void UpdateOnClientWantToRentRoom() {}

    // Display texts of an amount: cash "$0.00", card in yellow.
    static std::string CashText(float amount);
    static std::string CardText(float amount);

private:
    engine::Routine ReadyProduct(engine::Handle<ShopProduct> product);
    engine::Routine ResetViewRoutine(float seconds);
    void HandlePaymentCorrect(float rawIncome, float income, int productsCount);
    // The client goes out of the queue; the bag and cash view hide, the badge shows, the view resets.
    void CloseTheSale(StoreClient* client);
    void ResetView(float seconds);
    void ShowBadge();
    void BeginClientPayment();
    void ShowAmountInPaymentStyle();
    void HideActionsUnlessWorker();
    void SetBagShown(bool shown);
    void SetCashViewShown(bool shown);
    void SetText(engine::ui::Text* text, const std::string& value);
    void ShowHint(int hint, bool left);
    void Play(int playerEffect);
    void SendChangeTo(const glm::vec3& target);
    ActionList actions_;
};

} // namespace shopfloor
