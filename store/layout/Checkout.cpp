/*
 * Runs a shop counter from the queue to the paid sale. StartCheckout takes a client,
 * AddProductToCheckout fills the belt, and the last scan, or a click on the room key or tattoo
 * object, begins the client's payment. StartPayment opens the card or cash view, TryPayWithCard or
 * ConfirmChange checks the amount, and HandlePaymentCorrect closes the sale. These steps share
 * CurrentClient, currentPayment and paymentInProgress, so StartCheckout must come first for a new
 * client.
 */
#include "store/layout/Checkout.h"

// Checkout::Seams() is how the counter reaches the store's people (StoreClient and ClientManager
// fill their entries) and the hotel. Still open:
// - StoreClient's completeHotelGuest: the hotel guest's rent and walk to its room.
// - HotelKeyObject: setKeyScannable; the key is kept as its object.
// - Hotel rooms: watchRoomDirt / unwatchRoomDirt (the wanted room's dirt-changed event).
// A hired cashier (WorkerBrainCashier) sets WorkerNpc and IsOccupiedByWorker and calls
// AutoProceedWithPayment and TryForceScanKey directly.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/save/DataSaver.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "hotel_salon/salon/HairdressingManager.h"
#include "hotel_salon/salon/HaircuttingResult.h"
#include "store/InteractionSystem.h"
#include "store/layout/ChangeLabels.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<Checkout>("Checkout")
                              .Base<Interactable>()
                              .Field("PlayerPosition", &Checkout::PlayerPosition)
                              .Field("WorkerPosition", &Checkout::WorkerPosition)
                              .Field("PlayerLeftPosition", &Checkout::PlayerLeftPosition)
                              .Field("queuePositions", &Checkout::queuePositions)
                              .Field("productPositions", &Checkout::productPositions)
                              .Field("CheckoutBag", &Checkout::CheckoutBag)
                              .Field("CheckoutAction", &Checkout::CheckoutAction)
                              .Field("LeaveAction", &Checkout::LeaveAction)
                              .Field("toPayAmount", &Checkout::toPayAmount)
                              .Field("changeSpawnPoint", &Checkout::changeSpawnPoint)
                              .Field("changePoint", &Checkout::changePoint)
                              .Field("keyPoint", &Checkout::keyPoint)
                              .Field("keySpawnPoint", &Checkout::keySpawnPoint)
                              .Field("CashPaymentView", &Checkout::CashPaymentView)
                              .Field("PaymentCorrect", &Checkout::PaymentCorrect)
                              .Field("CardPaymentView", &Checkout::CardPaymentView)
                              .Field("TerminalValue", &Checkout::TerminalValue)
                              .Field("CardPos", &Checkout::CardPos)
                              .Field("Collider", &Checkout::Collider)
                              .Field("rentRoomGroup", &Checkout::rentRoomGroup)
                              .Field("rentRoomHeader", &Checkout::rentRoomHeader)
                              .Field("rentRoomDurationHeader", &Checkout::rentRoomDurationHeader)
                              .Field("rentRoomDurationValue", &Checkout::rentRoomDurationValue)
                              .Field("rentRoomPriceHeader", &Checkout::rentRoomPriceHeader)
                              .Field("rentRoomPriceValue", &Checkout::rentRoomPriceValue)
                              .Field("rentRoomDirtyText", &Checkout::rentRoomDirtyText)
                              .Field("tattooSummaryGroup", &Checkout::tattooSummaryGroup)
                              .Field("hairSummaryGroup", &Checkout::hairSummaryGroup)
                              .Field("hairSummaryHeader", &Checkout::hairSummaryHeader)
                              .Field("hairSummaryScoreText", &Checkout::hairSummaryScoreText)
                              .Field("hairSummaryPenaltyText", &Checkout::hairSummaryPenaltyText)
                              .Method("OnKeyClicked", &Checkout::OnKeyClicked)
                              .Method("OnTattooScanObjectClicked", &Checkout::OnTattooScanObjectClicked);

// Runs once during static initialisation; the bool only gives the lambda a place to run. The hooks
// let InteractionSystem recognise and leave a counter through plain Interactable pointers, and
// dynamic_cast gives null for other kinds, so checkoutLeave ignores those.
const bool hooked = [] {
    InteractionSystem::Hooks().asCheckout = [](Interactable* i) -> Checkout* { return dynamic_cast<Checkout*>(i); };
    InteractionSystem::Hooks().checkoutLeave = [](Interactable* i) {
        if (auto* checkout = dynamic_cast<Checkout*>(i)) {
            checkout->Leave();
        }
    };
    return true;
}();

std::string Fixed2(double value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

MainUIManager* Ui() {
    GameManager* game = GameManager::Instance();
    return game ? game->MainUIManager() : nullptr;
}

// Rounds to whole numbers, ties to the even one (the default rounding mode).
double RoundHalfEven(double value) { return std::nearbyint(value); }
} // namespace

// One table shared by all counters. It is built on the first call, so code that fills entries
// during static initialisation cannot come too early. An entry may be empty, which is why it is
// tested before it is called.
CheckoutSeams& Checkout::Seams() {
    static CheckoutSeams seams;
    return seams;
}

std::function<void(StoreClient*, int)>& Checkout::MoveInQueueHook() { return Seams().moveInQueue; }

std::string Checkout::CashText(float amount) { return "$" + Fixed2(amount); }

std::string Checkout::CardText(float amount) { return "$<color=yellow>" + Fixed2(amount) + "</color>"; }

engine::Transform* Checkout::Bag() const {
    engine::GameObject* bag = CheckoutBag.Get();
    return bag ? bag->transform() : nullptr;
}

// ---- Queue --------------------------------------------------------------------------------------

engine::Transform* Checkout::GetNextQueuePosition() {
    // The queue's length is the index of the first free place: with two clients waiting, the next
    // one gets queuePositions[2]. Ask before AddToQueue, because afterwards the length already
    // counts the client. Null is returned when no place is left.
    const size_t length = clientsQueue.size();
    if (length >= queuePositions.size()) {
        return nullptr;
    }
    return queuePositions[length].Get();
}

void Checkout::AddToQueue(StoreClient* client) { clientsQueue.push_back(client); }

bool Checkout::CheckCanCheckout(StoreClient* client) {
    return client && !clientsQueue.empty() && clientsQueue.front() == client;
}

engine::Transform* Checkout::GetCheckoutPosition() {
    if (queuePositions.empty()) {
        engine::Log::Error("Checkout " + name() + ": no queue places");
        return nullptr;
    }
    return queuePositions[0].Get();
}

engine::Transform* Checkout::GetQueuePosition() {
    if (queuePositions.size() < 2) {
        engine::Log::Error("Checkout " + name() + ": no waiting place");
        return nullptr;
    }
    return queuePositions[1].Get();
}

int Checkout::GetQueueLength() { return static_cast<int>(clientsQueue.size()); }

bool Checkout::ClientExist(StoreClient* client) {
    return std::find(clientsQueue.begin(), clientsQueue.end(), client) != clientsQueue.end();
}

// True one client earlier than IsQueueFull: with four places it turns true at three clients,
// IsQueueFull at four. The size is cast to int before the subtraction, since an unsigned zero
// minus one would wrap to a huge number and report room at a counter without places.
bool Checkout::HasMaxQueue() { return GetQueueLength() >= static_cast<int>(queuePositions.size()) - 1; }

bool Checkout::IsQueueFull() { return GetQueueLength() >= static_cast<int>(queuePositions.size()); }

void Checkout::RemoveFromQueue(StoreClient* client) {
    const auto it = std::find(clientsQueue.begin(), clientsQueue.end(), client);
    if (it == clientsQueue.end()) {
        return;
    }
    clientsQueue.erase(it);
    const auto& move = Seams().moveInQueue;
    if (!move) {
        return;
    }
    // A copy: a moved client may leave the queue while being told.
    const std::vector<StoreClient*> remaining = clientsQueue;
    // Everybody in the copy is told an index, including those ahead of the gap whose place did not
    // change. When the front of A, B, C leaves, B is told 0 and C is told 1.
    for (size_t i = 0; i < remaining.size(); ++i) {
        move(remaining[i], static_cast<int>(i));
    }
}

// ---- Player behind the counter ------------------------------------------------------------------

void Checkout::ShowOutlineImpl(bool flag) { Interactable::ShowOutlineImpl(flag); }

const ActionData* Checkout::GetDefaultAction(InteractionSystem*) { return CheckoutAction; }

ActionList Checkout::GetAvailableActions(InteractionSystem*) {
    ActionList list;
    // Leaving is offered only while the player stands here, so playerInCheckout must be set before
    // this is asked; OnInteractionAction keeps that order. A counter with no LeaveAction assigned
    // gives an empty list.
    if (playerInCheckout && LeaveAction) {
        list.push_back(LeaveAction);
    }
    return list;
}

// Puts the player behind the counter. Products already on the belt get their colliders and
// scanning switched on here, while those laid down later pick up playerInCheckout in
// AddProductToCheckout and ReadyProduct.
void Checkout::OnInteractionAction(InteractionSystem* source) {
    CanInteract = false;
    playerInCheckout = true;
    for (const auto& product : CheckoutedProducts) {
        if (ShopProduct* p = product.Get()) {
            p->SwitchColliderOnCheckout(true);
        }
    }
    if (PlayerManager* player = PlayerManager::Instance()) {
        player->MovePlayerToFixedPosition(PlayerPosition.Get(), true);
    }
    // Kept in a member because its address goes to the UI, and a local list would be gone once
    // this method returns.
    actions_ = GetAvailableActions(source);
    if (MainUIManager* ui = Ui()) {
        ui->ShowAvailableActions(&actions_);
    }
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (system) {
        system->SetCurrentCheckout(this);
    }
    if (engine::Collider* own = Collider.Get()) {
        own->SetEnabled(false);
    }
    for (const auto& product : CheckoutedProducts) {
        if (ShopProduct* p = product.Get()) {
            p->SetCanBeScanned(true);
        }
    }
    if (!CheckoutedProducts.empty()) {
        ShowHint(static_cast<int>(tutorial::InitialIteractionHint::TapToScan), false);
    }
    if (keyOnCheckout && Seams().setKeyScannable) {
        Seams().setKeyScannable(keyOnCheckout.Get(), true);
    }
    SomeoneStartSitHere.Raise();
}

void Checkout::Leave() {
    // A worker who holds the counter keeps it closed to the player even after the player has left.
    CanInteract = !_isOccupiedByWorker;
    playerInCheckout = false;
    for (const auto& product : CheckoutedProducts) {
        if (ShopProduct* p = product.Get()) {
            p->SwitchColliderOnCheckout(false);
        }
    }
    if (engine::Collider* own = Collider.Get()) {
        own->SetEnabled(true);
    }
    for (const auto& product : CheckoutedProducts) {
        if (ShopProduct* p = product.Get()) {
            p->SetCanBeScanned(false);
        }
    }
    if (keyOnCheckout && Seams().setKeyScannable) {
        Seams().setKeyScannable(keyOnCheckout.Get(), false);
    }
    if (PlayerManager* player = PlayerManager::Instance()) {
        player->MovePlayerToFixedPosition(PlayerLeftPosition.Get(), false);
    }
}

void Checkout::SetIsOccupiedByWorker(bool value) {
    _isOccupiedByWorker = value;
    CanInteract = !value;
    // Only the flag changes here; products laid down from now on then arrive with their colliders
    // set as for an absent player.
    if (value && playerInCheckout) {
        playerInCheckout = false;
    }
    if (CurrentClient && Seams().occupyByWorkerChanged) {
        Seams().occupyByWorkerChanged(CurrentClient, value);
    }
    if (value) {
        SomeoneStartSitHere.Raise();
    }
}

// ---- Serving ------------------------------------------------------------------------------------

void Checkout::StartCheckout(StoreClient* client) {
    // Everything the last sale left behind is cleared before the new client is set, because the
    // later steps add to the total, the belt position and the change instead of setting them.
    CheckoutedProducts.clear();
    toBePaid.clear();
    toBePaidCount = 0;
    currentProductPos = 0;
    currentPayment = 0.0f;
    SetText(toPayAmount.Get(), CashText(0.0f));
    changeModels.clear();
    currentChange = 0.0f;
    SetBagShown(!CheckoutedProducts.empty());
    CurrentClient = client;
    // Keeps a ResetViewRoutine still waiting from the previous sale from zeroing the total of this
    // one.
    resetingView = false;
    paymentInProgress = false;
    if (engine::Transform* point = changePoint.Get()) {
        currentChangePoint = point->position();
    }
}

void Checkout::AddProductToCheckout(ShopProduct* product) {
    if (!engine::IsLive(product)) {
        engine::Log::Error("Checkout " + name() + ": no product to lay on the belt");
        return;
    }
    product->gameObject()->SetActive(true);
    product->SwitchColliderOnCheckout(playerInCheckout);
    // Past the last spot the index stays put, so on a belt with three spots the fourth and fifth
    // products share spot 2 with the third. Without a spot the product is still listed on the
    // counter and must be scanned like the rest.
    engine::Transform* spot = currentProductPos < static_cast<int>(productPositions.size())
                                  ? productPositions[static_cast<size_t>(currentProductPos)].Get()
                                  : nullptr;
    if (spot) {
        product->PlaceOnSpot(spot, ShopProduct::Location::OnCheckout, ShopProduct::CheckoutJumpHeight, false, false);
    } else {
        engine::Log::Error("Checkout " + name() + ": no belt spot " + std::to_string(currentProductPos));
        product->SetLocation(ShopProduct::Location::OnCheckout);
    }
    StartCoroutine(ReadyProduct(product));
    CheckoutedProducts.emplace_back(product);
    if (currentProductPos < static_cast<int>(productPositions.size()) - 1) {
        ++currentProductPos;
    }
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayGameEffect(GameplayEffect::PUT_ON_CHECKOUT);
    }
}

engine::Routine Checkout::ReadyProduct(engine::Handle<ShopProduct> product) {
    co_await engine::WaitForSeconds(ReadySeconds);
    // Scanned, bagged or destroyed meanwhile: nothing to ready.
    ShopProduct* p = product.Get();
    if (!engine::IsLive(p) || p->IsScanned()) {
        co_return;
    }
    // playerInCheckout is read now, after the wait, so a player who came or left in the meantime
    // is taken into account.
    p->SetReadyForCheckout(this, playerInCheckout);
    if (playerInCheckout && CheckoutedProducts.size() == 1) {
        ShowHint(static_cast<int>(tutorial::InitialIteractionHint::TapToScan), false);
    }
}

float Checkout::ScannedPrice(float price, float multiplier) {
    const double raw = static_cast<double>(price) * static_cast<double>(multiplier);
    return static_cast<float>(RoundHalfEven(raw * 100.0) / 100.0);
}

void Checkout::OnProductScanned(ShopProduct* product) {
    const auto it = std::find_if(CheckoutedProducts.begin(), CheckoutedProducts.end(),
                                 [&](const engine::Handle<ShopProduct>& h) { return h.Get() == product; });
    // A dead handle also reads as null and would match a null product, hence the separate test.
    // Leaving the list is what makes a scan count once: a second scan of the same product finds
    // nothing and adds no money.
    if (!product || it == CheckoutedProducts.end()) {
        return;
    }
    CheckoutedProducts.erase(it);
    toBePaid.emplace_back(product);
    ++toBePaidCount;
    Store* store = Environment::Instance() ? Environment::Instance()->Store.Get() : nullptr;
    const float multiplier = store ? store->GetDecorationsIncomeBonusMultiplier() : 1.0f;
    const float price = ScannedPrice(product->GetCurrentPrice(), multiplier);
    currentPayment += price;
    engine::Log::Info("scanned product, added to pay: " + FloatText(price) +
                      ", currentPayment: " + FloatText(currentPayment));
    SetText(toPayAmount.Get(), CashText(currentPayment));
    // Dead products never wait on the belt.
    CheckoutedProducts.erase(std::remove_if(CheckoutedProducts.begin(), CheckoutedProducts.end(),
                                            [](const engine::Handle<ShopProduct>& h) { return !h; }),
                             CheckoutedProducts.end());
    // The last product off the belt starts the payment. Dead handles had to go first, because a
    // destroyed product can no longer be scanned and would keep the list from emptying.
    if (CheckoutedProducts.empty()) {
        BeginClientPayment();
        HideActionsUnlessWorker();
    }
    Play(static_cast<int>(PlayerEffect::SCAN));
}

void Checkout::BeginClientPayment() {
    // Told before the amount is drawn, so a payment type settled in startPayment is the one
    // ShowAmountInPaymentStyle then reads.
    if (CurrentClient && Seams().startPayment) {
        Seams().startPayment(CurrentClient);
    }
    ShowAmountInPaymentStyle();
}

void Checkout::ShowAmountInPaymentStyle() {
    const bool card = CurrentClient && Seams().paymentType && Seams().paymentType(CurrentClient) == CheckoutType::Card;
    SetText(toPayAmount.Get(), card ? CardText(currentPayment) : CashText(currentPayment));
}

void Checkout::HideActionsUnlessWorker() {
    if (_isOccupiedByWorker) {
        return;
    }
    if (MainUIManager* ui = Ui()) {
        ui->ShowAvailableActions(nullptr);
    }
}

void Checkout::StartPayment(CheckoutType type) {
    // A second tap on the cash or card of a payment already under way changes nothing.
    if (paymentInProgress) {
        engine::Log::Info("Checkout " + name() + ": payment already started");
        return;
    }
    // Stays up until HandlePaymentCorrect or the next StartCheckout lowers it, so a refused amount
    // does not restart the payment: the same one goes on with a corrected figure.
    paymentInProgress = true;
    HideActionsUnlessWorker();
    if (Seams().speedUpSpawnNextClient) {
        Seams().speedUpSpawnNextClient();
    }
    HideRoomRentDisplayInfo();
    HideHairSummaryDisplayInfo();
    // The card branch returns early without touching the change fields, which belong to cash
    // alone; TryPayWithCard finishes it.
    if (type == CheckoutType::Card) {
        if (engine::GameObject* view = CardPaymentView.Get()) {
            view->SetActive(true);
        }
        if (MainUIManager* ui = Ui()) {
            ui->ShowTerminal();
        }
        ShowHint(static_cast<int>(tutorial::InitialIteractionHint::EnterPayment), true);
        Play(static_cast<int>(PlayerEffect::TERMINAL_START));
        return;
    }
    SetCashViewShown(true);
    currentChange = 0.0f;
    const float received = GetCashRecieved(currentPayment);
    // For a bill of 12.50 paid with 20.00 the change due is 7.50. ConfirmChange later rebuilds the
    // cash received from this figure plus currentPayment, so neither may change in between.
    requiredChange = received - currentPayment;
    if (ChangeLabels* view = CashPaymentView.Get()) {
        view->SetReceivedAndChange(received, requiredChange);
    }
    if (MainUIManager* ui = Ui()) {
        ui->ShowGiveChange();
    }
    ShowHint(static_cast<int>(tutorial::InitialIteractionHint::GiveTheChange), true);
    Play(static_cast<int>(PlayerEffect::CASHIER_DRAWER));
}

// ---- Payment ------------------------------------------------------------------------------------

float Checkout::GetCashRecieved(float amount) {
    const int index = std::clamp(engine::Random::Range(0, DenominationCount), 0, DenominationCount - 1);
    return GetCashRecieved(amount, index, engine::Random::Value());
}

float Checkout::GetCashRecieved(float amount, int denominationIndex, float extraFraction) {
    const float denomination = Denominations[std::clamp(denominationIndex, 0, DenominationCount - 1)];
    // A zero entry means paying the exact amount, so no change is due. The early return also keeps
    // zero out of the division below.
    if (denomination == 0.0f) {
        return amount;
    }
    // A fraction of exactly 1 would make a fourth option: it counts as the last one.
    const int extra = denomination > 10.0f ? 0 : std::min(2, static_cast<int>(3.0f * extraFraction));
    // One piece more than fits into the amount, so the cash exceeds the bill. For 12.50 in fives,
    // 2 fit, so 3 to 5 pieces give 15, 20 or 25; in twenties there is no extra and 20 is given. A
    // bill of exactly 20 paid in twenties gives 40.
    const float pieces = std::trunc(amount / denomination) + 1.0f + static_cast<float>(extra);
    return denomination * pieces;
}

// Looks at the change so far, not at the next piece, so a total just under MaxChange may still go
// over it. AddMoreChange sets no limit of its own.
bool Checkout::CanGiveMoreChange() { return currentChange < MaxChange; }

void Checkout::AddMoreChange(const engine::Template* moneyPrefab, float value) {
    // The money counts even if no model can be made, so the sum and the label agree without a
    // template or spawn point.
    currentChange += value;
    engine::Transform* spawn = changeSpawnPoint.Get();
    engine::GameObject* model =
        moneyPrefab && spawn ? engine::Instantiate(moneyPrefab, spawn->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                                   changePoint.Get())
                             : nullptr;
    if (model) {
        engine::Transform* t = model->transform();
        const float angle = engine::Random::Value() * glm::two_pi<float>();
        // The square root spreads the pieces evenly over the disc: a quarter of the random values
        // lie below 0.25, their roots below 0.5, and the inner disc of half the radius has a
        // quarter of the area. Without it the pieces would crowd the middle.
        const float radius = ChangeScatterRadius * std::sqrt(engine::Random::Value());
        const glm::vec3 target = currentChangePoint + glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        engine::Tween::Move(t, target, ChangeMoveSeconds);
        // Driven as an angle so that a turn of up to a whole circle really turns.
        const float turn = engine::Random::Value() * 360.0f;
        const glm::quat start = t->localRotation();
        engine::Tween::To<float>(
            t, [] { return 0.0f; },
            [t, start](float degrees) {
                t->SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * start);
            },
            turn, ChangeMoveSeconds);
        changeModels.emplace_back(model);
    } else {
        engine::Log::Error("Checkout " + name() + ": no money template or change spawn point");
    }
    // The next piece aims a little higher, so that the pieces pile up instead of sinking into each
    // other.
    currentChangePoint.y += ChangeStackStep;
    if (ChangeLabels* view = CashPaymentView.Get()) {
        view->UpdateGiving(currentChange);
    }
}

void Checkout::SendChangeTo(const glm::vec3& target) {
    for (const auto& handle : changeModels) {
        engine::GameObject* model = handle.Get();
        if (!model) {
            continue;
        }
        engine::Transform* t = model->transform();
        // A piece may still be on its way to the pile, and its old move would fight the new one
        // for the same transform.
        engine::Tween::KillTweensOf(t);
        engine::Tween::Scale(t, 0.0f, ChangeMoveSeconds);
        engine::Tween::Move(t, target, ChangeMoveSeconds);
        // Destroyed after a delay so the flight can be seen, while the list is emptied right after
        // the loop and no piece can be sent twice.
        engine::Destroy(model, ChangeDestroySeconds);
    }
    changeModels.clear();
}

void Checkout::ResetChange() {
    engine::Transform* spawn = changeSpawnPoint.Get();
    SendChangeTo(spawn ? spawn->position() : currentChangePoint);
    currentChange = 0.0f;
    // The pile starts again where it started, not above the pieces taken back.
    if (engine::Transform* point = changePoint.Get()) {
        currentChangePoint = point->position();
    }
    if (ChangeLabels* view = CashPaymentView.Get()) {
        view->UpdateGiving(0.0f);
    }
}

GiveChangeResult Checkout::ConfirmChange() {
    engine::Log::Info("Cash payment required and paid: " + FloatText(requiredChange) + " " + FloatText(currentChange));
    // Short change is refused, but a shortfall below CardTolerance passes, since float sums of
    // cents are rarely exact. After a refusal the pieces stay on the counter and more can be
    // added.
    if (currentChange < requiredChange && std::fabs(currentChange - requiredChange) >= CardTolerance) {
        Play(static_cast<int>(PlayerEffect::PAYMENT_WRONG));
        return GiveChangeResult::NOT_ENOUGH;
    }
    // requiredChange plus currentPayment is the cash received. With a bill of 12.50 and 20.00
    // received, giving 7.50 earns 12.50, giving 10.00 earns 10.00 and giving 25.00 earns -5.00.
    const float income = (requiredChange + currentPayment) - currentChange;
    DataSaver* saver = DataSaver::Instance();
    const float dollars = saver ? saver->GetDollars() : 0.0f;
    // Giving too much is allowed as long as the sale itself does not lose money. A loss is refused
    // only if it would take the balance below MinDollarsAfterLoss; without a saver the balance
    // counts as zero.
    if (income < 0.0f && income + dollars < MinDollarsAfterLoss) {
        return GiveChangeResult::TOO_MUCH;
    }
    glm::vec3 target = currentChangePoint;
    // Asked before HandlePaymentCorrect, which may send the client off. Without a position the
    // pieces fly up from the pile.
    if (CurrentClient && Seams().clientPosition) {
        if (const auto position = Seams().clientPosition(CurrentClient)) {
            target = *position;
        }
    }
    SendChangeTo(target + glm::vec3(0.0f, 1.5f, 0.0f));
    HandlePaymentCorrect(currentPayment, income, toBePaidCount);
    return GiveChangeResult::OK;
}

void Checkout::UpdateTerminalVal(const std::string& text) { SetText(TerminalValue.Get(), text); }

bool Checkout::TryPayWithCard(float value) {
    engine::Log::Info("Card payment required and paid: " + FloatText(currentPayment) + " " + FloatText(value));
    // Written as a negated less-than so that a NaN is refused too. A refusal leaves the card view
    // open for another try.
    if (!(std::fabs(value - currentPayment) < CardTolerance)) {
        return false;
    }
    if (engine::GameObject* view = CardPaymentView.Get()) {
        view->SetActive(false);
    }
    HandlePaymentCorrect(value, value, toBePaidCount);
    return true;
}

void Checkout::AutoProceedWithPayment() { HandlePaymentCorrect(currentPayment, currentPayment, toBePaidCount); }

void Checkout::TryForceScanKey() {
    if (keyOnCheckout) {
        OnKeyClicked();
    }
}

// Used for paid sales and for a hotel guest turned away. Leaving the queue moves the next client
// up, while the total is zeroed only when ResetView's delay runs out.
void Checkout::CloseTheSale(StoreClient* client) {
    RemoveFromQueue(client);
    SetBagShown(false);
    SetCashViewShown(false);
    ShowBadge();
    ResetView(ResetViewSeconds);
}

// Cash, card and worker sales all end here. rawIncome is the amount charged and income what
// remains after the change; they part when cash change is not exact, as with 12.50 and 10.00 when
// 2.50 too much was given.
void Checkout::HandlePaymentCorrect(float rawIncome, float income, int productsCount) {
    // Taken once, so the client sent off and the client removed from the queue are the same even
    // if a callback changes CurrentClient.
    StoreClient* client = CurrentClient;
    paymentInProgress = false;
    // The key on the counter belongs to this payment.
    keyOnCheckout = nullptr;
    // A true answer means the guest has been dealt with and must not be sent out of the shop. All
    // others, also when the entry is unset, go through leaveShop.
    const bool hotelGuest = client && Seams().completeHotelGuest && Seams().completeHotelGuest(client);
    if (hotelGuest) {
        HideRoomRentDisplayInfo();
    } else {
        HideHairSummaryDisplayInfo();
        if (client && Seams().leaveShop) {
            Seams().leaveShop(client);
        }
    }
    CloseTheSale(client);
    if (GameManager* game = GameManager::Instance()) {
        // Built anew because the buttons were taken down when payment began; a player still behind
        // the counter gets a list with the leave action again.
        actions_ = GetAvailableActions(InteractionSystem::Instance());
        game->OnCheckoutCompleted(rawIncome, income, productsCount, &actions_);
    }
    Play(static_cast<int>(PlayerEffect::PAYMENT_OK));
}

void Checkout::ShowBadge() {
    engine::Transform* badge = PaymentCorrect.Get();
    if (!badge) {
        return;
    }
    badge->gameObject()->SetActive(true);
    badge->SetLocalScale(glm::vec3(0.0f));
    // An earlier badge may still have its delayed shrink waiting, which would cut this one short.
    engine::Tween::KillTweensOf(badge);
    engine::Tween::Scale(badge, BadgeScale, ChangeMoveSeconds);
    engine::Tween::Scale(badge, 0.0f, ChangeMoveSeconds).SetDelay(BadgeHoldSeconds);
}

void Checkout::ResetView(float seconds) {
    resetingView = true;
    StartCoroutine(ResetViewRoutine(seconds));
}

engine::Routine Checkout::ResetViewRoutine(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (engine::Transform* badge = PaymentCorrect.Get()) {
        badge->gameObject()->SetActive(false);
    }
    if (resetingView) {
        currentPayment = 0.0f;
        SetText(toPayAmount.Get(), CashText(0.0f));
    }
}

// ---- Hotel, hair and tattoo ---------------------------------------------------------------------

void Checkout::OnHotelClient(StoreClient* hotelClient) {
    if (!hotelClient) {
        return;
    }
    // Both callbacks hold this counter by bare pointer, so whatever stores them must let go before
    // the counter is destroyed. OnKeyClicked ends the dirt watch.
    if (Seams().startHotelKey) {
        keyOnCheckout = Seams().startHotelKey(hotelClient, keySpawnPoint.Get(), keyPoint.Get(), [this] { OnKeyClicked(); });
    }
    if (Seams().watchRoomDirt) {
        Seams().watchRoomDirt(hotelClient, [this] { UpdateOnClientWantToRentRoom(); });
    }
}

void Checkout::OnKeyClicked() {
    // Zero means no listener is registered. The token is zeroed along with the removal, so a
    // repeated click does not remove it again.
    if (keySitToken != 0) {
        SomeoneStartSitHere.Remove(keySitToken);
        keySitToken = 0;
    }
    keyOnCheckout = nullptr;
    if (CurrentClient && Seams().unwatchRoomDirt) {
        Seams().unwatchRoomDirt(CurrentClient);
    }
    if (CurrentClient && Seams().hideKey) {
        Seams().hideKey(CurrentClient);
    }
    BeginClientPayment();
    HideActionsUnlessWorker();
}

// The guest leaves without paying: HandlePaymentCorrect is skipped, so no income is reported to
// GameManager and the payment sound is not played.
void Checkout::OnHotelClientWithoutAvailableHotelRoom() {
    StoreClient* client = CurrentClient;
    if (client && Seams().leaveShop) {
        Seams().leaveShop(client);
    }
    CloseTheSale(client);
}

void Checkout::ShowRoomRentDisplayInfo(const hotel::HotelRoomsRentManager::RentRequestData& rentRequest, float perHour,
                                       float dirtPenaltyMultiplier) {
    if (engine::GameObject* group = rentRoomGroup.Get()) {
        group->SetActive(true);
    }
    const std::string number = LocalizationManager::GetLocalizedString("UI_NUMBER_SHORTCUT") + " " +
                               std::to_string(rentRequest.RoomId + 1);
    SetText(rentRoomHeader.Get(), LocalizationManager::GetLocalizedString("UI_ROOM_RENT") + " " + number);
    SetText(rentRoomDurationHeader.Get(), LocalizationManager::GetLocalizedString("UI_ROOM_RENT_DURATION"));
    SetText(rentRoomDurationValue.Get(),
            LocalizationManager::GetLocalizedString("UI_X_HOURS", std::to_string(rentRequest.RentDuration)));
    SetText(rentRoomPriceHeader.Get(), LocalizationManager::GetLocalizedString("UI_ROOM_RENT_PRICE"));
    SetText(rentRoomPriceValue.Get(), "$ " + LocalizationManager::GetLocalizedString("UI_X_PER_HOUR", Fixed2(perHour)));
    engine::Log::Info("ShowRoomRentDisplayInfo dirtPenaltyMultiplier: " + FloatText(dirtPenaltyMultiplier));
    engine::ui::Text* dirty = rentRoomDirtyText.Get();
    if (!dirty) {
        return;
    }
    if (dirtPenaltyMultiplier > 0.0f) {
        // RoundHalfEven does the rounding and lround then only converts a whole number: 0.125 is
        // 12.5 and gives 12, where lround alone would give 13.
        const long percent = std::lround(RoundHalfEven(static_cast<double>(dirtPenaltyMultiplier) * 100.0));
        dirty->SetText(LocalizationManager::GetLocalizedString("DIRTY_ROOM_CHECKOUT_MESSAGE", std::to_string(percent)));
        dirty->gameObject()->SetActive(true);
    } else {
        dirty->gameObject()->SetActive(false);
    }
}

void Checkout::HideRoomRentDisplayInfo() {
    if (engine::GameObject* group = rentRoomGroup.Get()) {
        group->SetActive(false);
    }
}

void Checkout::ShowHairDisplayInfo(const salon::HaircuttingResult& result) {
    if (engine::GameObject* group = hairSummaryGroup.Get()) {
        group->SetActive(true);
    }
    SetText(hairSummaryHeader.Get(), LocalizationManager::GetLocalizedString("UI_SUMMARY"));
    const float score = result.GetTotalScore();
    const salon::HairdressingManager* salon = salon::HairdressingManager::Instance();
    const float penalty = salon ? salon->GetPenaltyValue(result) : 0.0f;
    engine::Log::Info("ShowHairDisplayInfo score: " + FloatText(score) + ", penaltyValue: " + FloatText(penalty));
    const long percent = std::lround(RoundHalfEven(static_cast<double>(score) * 100.0));
    // The rounded percentage picks the colour, so it matches the number shown: 24 is red, 25 to 74
    // yellow, 75 and up green. A score of 0.625 rounds to 62 and is yellow.
    const char* colour = percent < 25 ? "<color=red>" : (percent < 75 ? "<color=yellow>" : "<color=green>");
    SetText(hairSummaryScoreText.Get(), LocalizationManager::GetLocalizedString("UI_HAIRS_CORRECT") + ": " + colour +
                                            std::to_string(percent) + "%</color>");
    engine::ui::Text* penaltyText = hairSummaryPenaltyText.Get();
    if (!penaltyText) {
        return;
    }
    if (penalty > 0.0f) {
        penaltyText->SetText(LocalizationManager::GetLocalizedString("UI_PENALTY") + ": " + Fixed2(penalty) + "$");
        penaltyText->gameObject()->SetActive(true);
    } else {
        penaltyText->gameObject()->SetActive(false);
    }
}

void Checkout::HideHairSummaryDisplayInfo() {
    if (engine::GameObject* group = hairSummaryGroup.Get()) {
        group->SetActive(false);
    }
}

void Checkout::HideTattooSummaryDisplayInfo() {
    if (engine::GameObject* group = tattooSummaryGroup.Get()) {
        group->SetActive(false);
    }
}

// The tattoo counterpart of OnKeyClicked: it drops the waiting listener, clears the summary and
// then begins the payment itself, in place of a last product scan.
void Checkout::OnTattooScanObjectClicked() {
    if (tattooSitToken != 0) {
        SomeoneStartSitHere.Remove(tattooSitToken);
        tattooSitToken = 0;
    }
    HideTattooSummaryDisplayInfo();
    if (CurrentClient && Seams().hideTattooScanObject) {
        Seams().hideTattooScanObject(CurrentClient);
    }
    BeginClientPayment();
    HideActionsUnlessWorker();
}

// ---- Small helpers ------------------------------------------------------------------------------

void Checkout::SetBagShown(bool shown) {
    if (engine::GameObject* bag = CheckoutBag.Get()) {
        bag->SetActive(shown);
    }
}

void Checkout::SetCashViewShown(bool shown) {
    if (ChangeLabels* view = CashPaymentView.Get()) {
        view->gameObject()->SetActive(shown);
    }
}

void Checkout::SetText(engine::ui::Text* text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

void Checkout::ShowHint(int hint, bool left) {
    if (tutorial::TutorialManager* tutorialManager = tutorial::TutorialManager::Instance()) {
        tutorialManager->ShowInitialInteractionHint(static_cast<tutorial::InitialIteractionHint>(hint), left);
    }
}

void Checkout::Play(int playerEffect) {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayPlayerEffect(static_cast<PlayerEffect>(playerEffect));
    }
}

} // namespace shopfloor
