/*
 * Drives a store client from its first shelf or job chair to the exit. currentDestination says
 * what the client is heading for: walks set it when they start, OnDestinationReached branches on
 * it at arrival and ScheduleNextAction after a wait. At most one timed step is kept in
 * pendingStep, and each new walk or step cancels the old one, so two plans never compete. Counters
 * limit the shelf walks, the checkout tries and the exit tries. Checkout calls into the client
 * through seams filled here, and OnDestroy clears every place that still refers to it.
 */
#include "people/clients/StoreClient.h"

// Seams: what a store client calls in classes a later part of the game brings.
// - HotelClient (the hotel guest role): BecameHotelClient adds it and keeps it in hotelClient;
//   HideKey asks it to hide its key; the checkout's completeHotelGuest runs its rent and its walk
//   to the room (the client's own part, hiding the card and dropping the payment object, is here).
// - HotelKeyObject: StartHotelKey lays the key object; its Init(guest, keyClicked,
//   allowDelayedInteraction) and the key kept on the guest come with the class.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/LocalizationManager.h"
#include "core/behaviours/labels/Info3dObject.h"
#include "core/catalogue/ProductData.h"
#include "core/save/DataSaver.h"
#include "designer/DesignerClient.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "people/clients/ClientManager.h"
#include "people/clients/ClientSpawner.h"
#include "people/clients/NegotiationsClient.h"
#include "people/clients/PaymentObject.h"
#include "people/walking/ClientModel.h"
#include "people/walking/WalkingClient.h"
#include "store/InteractionSystem.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/ShelvesList.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor {

namespace {

const auto registration =
    engine::RegisterComponent<StoreClient>("StoreClient")
        .Field("BoughtProductParent", &StoreClient::BoughtProductParent)
        .Field("HandProductPos", &StoreClient::HandProductPos)
        .Field("MoneyPos", &StoreClient::MoneyPos)
        .Field("InfoPos", &StoreClient::InfoPos)
        .Field("Pivot", &StoreClient::Pivot)
        .Field("infoObjects", &StoreClient::infoObjects)
        .Method("ShowThanksForJobHelpInfo", &StoreClient::ShowThanksForJobHelpInfo)
        .Method("ShowOnRejectJobInfo", &StoreClient::ShowOnRejectJobInfo)
        .Method("HideAllInfosInstant", &StoreClient::HideAllInfosInstant)
        .Method("ShowScanGymBandHint", &StoreClient::ShowScanGymBandHint);

const glm::quat Identity(1.0f, 0.0f, 0.0f, 0.0f);

bool Live(StoreClient* client) { return engine::IsLive(client); }

// The counter reaches its client through these; a client it still lists is always live, since a
// destroyed client leaves the queue and the counter at once (OnDestroy).
void FillCheckoutSeams() {
    // Taken by reference, so this writes into the one shared table; filling it again simply
    // overwrites each entry with the same function.
    CheckoutSeams& seams = Checkout::Seams();
    seams.moveInQueue = [](StoreClient* client, int index) {
        Checkout* ch = Live(client) ? client->GetCheckout() : nullptr;
        // An index past the authored places is ignored: with four places, index 4 leaves the
        // client where it stands.
        if (!ch || index < 0 || index >= static_cast<int>(ch->queuePositions.size())) {
            return;
        }
        client->MoveInQueue(ch->queuePositions[static_cast<size_t>(index)].Get());
    };
    seams.startPayment = [](StoreClient* client) {
        if (Live(client)) {
            client->StartPayment();
        }
    };
    seams.paymentType = [](StoreClient* client) {
        return Live(client) ? client->GetCurrentCheckoutType() : CheckoutType::Cash;
    };
    seams.occupyByWorkerChanged = [](StoreClient* client, bool occupied) {
        if (Live(client)) {
            client->OnCheckoutOccupyByWorkerChanged(occupied);
        }
    };
    seams.clientPosition = [](StoreClient* client) -> std::optional<glm::vec3> {
        if (!Live(client)) {
            return std::nullopt;
        }
        return client->transform()->position();
    };
    // False, with nothing touched, tells the counter that the client has no hotel role. True means
    // the card is hidden and the payment object dropped.
    seams.completeHotelGuest = [](StoreClient* client) {
        if (!Live(client) || !client->GetHotelClient()) {
            return false;
        }
        // Has to come first: DestroyPaymentObject empties cardObj, and HideCard would then find no
        // card to shrink.
        client->HideCard();
        client->DestroyPaymentObject();
        return true;
    };
    seams.startHotelKey = [](StoreClient* client, engine::Transform* spawn, engine::Transform* point,
                             std::function<void()> clicked) -> engine::GameObject* {
        return Live(client) ? client->StartHotelKey(spawn, point, std::move(clicked), false) : nullptr;
    };
    seams.hideKey = [](StoreClient* client) {
        if (Live(client)) {
            client->HideKey();
        }
    };
    seams.hideTattooScanObject = [](StoreClient* client) {
        if (Live(client)) {
            client->HideTattooScanObject();
        }
    };
}

// Fills the table during static initialization, before any client has run Awake.
const bool checkoutSeamsFilled = [] {
    FillCheckoutSeams();
    return true;
}();

std::string NameOf(const StoreClient* client) { return client->gameObject()->name; }

Environment* Env() { return Environment::Instance(); }

Store* TheStore() {
    Environment* env = Env();
    return env ? env->Store.Get() : nullptr;
}

// The manager's spawner is preferred and a scene search is the fallback. Null is a valid result:
// LeaveShop treats it like an unreachable exit and tries again.
engine::Transform* LeaveTransform() {
    ClientManager* manager = ClientManager::Instance();
    ClientSpawner* spawner = manager ? manager->ClientSpawner.Get() : nullptr;
    if (!spawner) {
        spawner = engine::FindObjectOfType<ClientSpawner>();
    }
    return spawner ? spawner->GetLeaveTransform() : nullptr;
}

} // namespace

void StoreClient::Awake() {
    // A designer client that was already assigned is kept.
    if (!designerClient) {
        designerClient.Reset(GetComponent<DesignerClient>());
    }
    // A counter's seams may have been cleared (a new scene): every client fills them again.
    FillCheckoutSeams();
    (void)checkoutSeamsFilled;
}

// ---- Properties ---------------------------------------------------------------------------------

shopfloor::WalkingClient* StoreClient::WalkingClient() {
    // Looked up on first use and then kept; as long as none is found, each call searches again.
    // Callers have to cope with null. The other part getters below work the same way.
    if (!walkingClient) {
        walkingClient.Reset(GetComponent<shopfloor::WalkingClient>());
    }
    return walkingClient.Get();
}

shopfloor::ClientModel* StoreClient::ClientModel() {
    if (!clientModel) {
        // The model may sit on a child object, while the walker and the negotiations part have to
        // be on the client itself.
        clientModel.Reset(GetComponentInChildren<shopfloor::ClientModel>(true));
    }
    return clientModel.Get();
}

shopfloor::NegotiationsClient* StoreClient::NegotiationsClient() {
    if (!negotiationsClient) {
        negotiationsClient.Reset(GetComponent<shopfloor::NegotiationsClient>());
    }
    return negotiationsClient.Get();
}

engine::Collider* StoreClient::Collider() {
    if (!collider) {
        collider.Reset(GetComponentInChildren<engine::Collider>(true));
    }
    return collider.Get();
}

engine::NavMeshAgent* StoreClient::NavMeshAgent() {
    if (!navMeshAgent) {
        navMeshAgent.Reset(GetComponentInChildren<engine::NavMeshAgent>(true));
    }
    return navMeshAgent.Get();
}

void StoreClient::SetTargetChair(WorkingChairFurniture* chair) { TargetChair.Reset(chair); }

bool StoreClient::HasPendingStep() const {
    // The handle alone is not enough: a step that ran to its end leaves pendingStep set, so the
    // scheduler is asked whether it still runs.
    return static_cast<bool>(pendingStep) && engine::World::Current().Routines().IsRunning(pendingStep);
}

void StoreClient::PlayWalk() {
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->PlayWalk();
    }
}

void StoreClient::PlayIdle() {
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->PlayIdle();
    }
}

// ---- The pending step ---------------------------------------------------------------------------

void StoreClient::CancelPendingStep() {
    // Raising the count also tells a SetPendingStep further up the call stack that its routine has
    // been overtaken, even when no new step follows.
    ++stepCount;
    // The step stopped here may be the very routine that is making the call: DelayedThen, for
    // instance, ends in GoTakeProductsOrGoCheckout, which cancels the pending step first.
    if (pendingStep) {
        StopCoroutine(pendingStep);
        pendingStep = {};
    }
    // The turn a step waits on belongs to it.
    engine::Tween::KillTweensOf(transform());
}

void StoreClient::SetPendingStep(engine::Routine routine) {
    CancelPendingStep();
    // A routine runs its first part at once and may already have chosen the next step itself.
    const uint64_t step = ++stepCount;
    const engine::RoutineHandle started = StartCoroutine(std::move(routine));
    // With the count at 7, the cancel makes it 8 and this step is 9. If the routine's first part
    // sets a step of its own, the count goes on to 11, the comparison fails and the newer handle
    // stays in place. TurnThen with no turn to make does exactly this when it runs BuyProduct at
    // once.
    if (step == stepCount) {
        pendingStep = started;
    }
}

// ---- Shopping -----------------------------------------------------------------------------------

int StoreClient::MaxWantedProductsForLevel(int storeLevel) {
    // Each limit belongs to the next band: level 1 gives 4 and level 2 already 6, levels 5 to 9
    // give 8, level 19 gives 10 and level 20 gives 15.
    if (storeLevel < 2) {
        return 4;
    }
    if (storeLevel < 5) {
        return 6;
    }
    if (storeLevel < 10) {
        return 8;
    }
    if (storeLevel < 20) {
        return 10;
    }
    return 15;
}

int StoreClient::GetMaxWantedProductsCount() {
    DataSaver* saver = DataSaver::Instance();
    // Without a saver the level counts as 0, which gives the smallest basket, 4.
    return MaxWantedProductsForLevel(saver ? saver->GetStoreLevel() : 0);
}

// Tries every stocked group once, beginning at a random one, so clients spread over the store and
// one unreachable group does not end the shopping. When no walk can be started the client goes on
// to the checkout or out.
void StoreClient::GoTakeProductsOrGoCheckout() {
    CancelPendingStep();
    Store* store = TheStore();
    const std::vector<ShelvesList*> groups = store ? store->GetFullCupboardParts() : std::vector<ShelvesList*>{};
    if (!groups.empty()) {
        const int onSale = static_cast<int>(store->GetAvailableProducts().size());
        // With 3 products available and store level 3 this is min(4, 6) = 4, so the client wants 1
        // to 4 products. With none available it is 1. The outer max keeps the range of the draw
        // valid.
        const int most = std::max(1, std::min(onSale + 1, GetMaxWantedProductsCount()));
        const int wanted = engine::Random::Range(1, most + 1);
        const int count = static_cast<int>(groups.size());
        // With four groups a draw of 0.6 gives start 2 and the order 2, 3, 0, 1. The remainder in
        // the loop also catches a start equal to count, should the draw be exactly 1.
        const int start = static_cast<int>(std::floor(engine::Random::Value() * static_cast<float>(count)));
        for (int i = 0; i < count; ++i) {
            if (GoToFirstCupboard(groups[static_cast<size_t>((start + i) % count)], wanted)) {
                return;
            }
        }
    }
    TryGoToCheckoutOrLeaveShop(0.0f);
}

void StoreClient::GoTakeProductsOrGoCheckoutDelayed(float delay) {
    SetPendingStep(DelayedThen(delay, &StoreClient::GoTakeProductsOrGoCheckout));
}

// The member function runs inside the routine, so cancelling the step during the wait means it is
// not called at all.
engine::Routine StoreClient::DelayedThen(float delay, void (StoreClient::*then)()) {
    co_await engine::WaitForSeconds(delay);
    (this->*then)();
}

// Both limits are set before the walk, because ScheduleNextAction checks them after each shelf:
// productsToBuy counts down, and maxWents bounds the number of walks.
bool StoreClient::GoToFirstCupboard(ShelvesList* board, int desiredProds) {
    productsToBuy = desiredProds;
    maxWents = desiredProds;
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->Init(true);
    }
    return GoToCupboard(board);
}

// Nothing about the client's plan changes until the walker has accepted the path. On false the
// pending step, the chair, the destination and the counters are as before, so the caller can go on
// with another group.
bool StoreClient::GoToCupboard(ShelvesList* board) {
    shopfloor::WalkingClient* walker = WalkingClient();
    engine::Transform* stand = engine::IsLive(board) ? board->ClientPosition.Get() : nullptr;
    if (!walker || !stand) {
        return false;
    }
    // The walk's callback holds a handle and not the bare pointer, since the client may be
    // destroyed before the walk ends. The other walks in this class do the same.
    const engine::Handle<StoreClient> self(this);
    const bool moved = walker->TryMove(stand->position(), [self] {
        if (StoreClient* client = self.Get()) {
            client->OnDestinationReached();
        }
    });
    if (!moved) {
        return false;
    }
    CancelPendingStep();
    FreeChair();
    currentDestination = ClientDestionation::Shelf;
    PlayWalk();
    nextCupboard.Reset(board);
    // Counts walks started, not products taken.
    ++doneWents;
    return true;
}

void StoreClient::OnDestinationReached() {
    switch (currentDestination) {
    case ClientDestionation::Shelf: {
        ShelvesList* group = nextCupboard.Get();
        engine::Transform* stand = group ? group->ClientPosition.Get() : nullptr;
        // The shelf may have been removed or moved during the walk. A client that ends up too far
        // from the stand buys nothing; the visit still counts and the next action follows after a
        // second.
        if (stand && glm::distance(transform()->position(), stand->position()) <= ShelfReachDistance) {
            HandleShelfReached();
            return;
        }
        SetPendingStep(ScheduleNextAction(1.0f));
        return;
    }
    case ClientDestionation::Checkout:
        HandleCheckoutQueueReached();
        return;
    case ClientDestionation::StoreDoor:
        GoTakeProductsOrGoCheckout();
        return;
    case ClientDestionation::Chair: {
        WorkingChairFurniture* chair = TargetChair.Get();
        // Asked again on arrival, because the chair may have become unavailable while the client
        // was walking to it.
        if (chair && chair->CanSit(this)) {
            chair->SitClient(this);
            return;
        }
        PlayIdle();
        // Lost the chair: it no longer waits for this client.
        FreeChair();
        GoTakeProductsOrGoCheckoutDelayed(1.0f);
        return;
    }
    case ClientDestionation::Queue:
    case ClientDestionation::Exit:
        SetPendingStep(ScheduleNextAction(1.0f));
        return;
    }
}

engine::Routine StoreClient::ScheduleNextAction(float time) {
    co_await engine::WaitForSeconds(time);
    // Read after the wait and not when the step was set, so the destination held at that moment
    // decides what happens.
    switch (currentDestination) {
    case ClientDestionation::Exit: {
        engine::Transform* leave = LeaveTransform();
        // Calls the client's own LeaveShop and not the manager's, which sends each client out just
        // once: this is the repeat after a failed way out, with a leave point drawn afresh.
        LeaveShop(leave);
        break;
    }
    case ClientDestionation::Checkout:
        TryGoToCheckout();
        break;
    case ClientDestionation::Shelf: {
        --productsToBuy;
        bool moved = false;
        // A new client wanting 3 has 2 left with 1 walk done after the first shelf, 1 left with 2
        // done after the second and 0 left after the third, so it visits three shelves at most. A
        // visit that gave no product counts too.
        if (productsToBuy > 0 && doneWents < maxWents) {
            ClientManager* manager = ClientManager::Instance();
            moved = manager && manager->GoToNextShelf(this);
        }
        if (!moved) {
            // Reached when the wanted count is used up or no further shelf can be walked to. A
            // client with empty hands has no reason to queue, so it leaves the store.
            if (boughtProducts.empty()) {
                ManagerLeaveShop();
            } else {
                TryGoToCheckout();
            }
        }
        break;
    }
    case ClientDestionation::Queue:
    case ClientDestionation::StoreDoor:
    case ClientDestionation::Chair:
        break;
    }
}

void StoreClient::HandleShelfReached() {
    ShelvesList* group = nextCupboard.Get();
    engine::Transform* stand = group ? group->ClientPosition.Get() : nullptr;
    if (!stand) {
        SetPendingStep(ScheduleNextAction(1.0f));
        return;
    }
    const glm::vec3 mine = transform()->forward();
    const glm::vec3 wanted = stand->forward();
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN; the clamp prevents that.
    const float cosine = std::clamp(glm::dot(glm::normalize(mine), glm::normalize(wanted)), -1.0f, 1.0f);
    const float angle = glm::degrees(std::acos(cosine));
    PlayIdle();
    // The duration follows from the angle, so every client turns at the same speed: at a
    // rotateSpeed of 180, a quarter turn would take 0.5 s. An angle of zero makes TurnThen go on
    // immediately.
    SetPendingStep(TurnThen(stand->rotation(), angle / rotateSpeed, &StoreClient::BuyProduct));
}

engine::Routine StoreClient::TurnThen(glm::quat rotation, float seconds, void (StoreClient::*then)()) {
    // Already facing the right way: no turn to wait for.
    if (seconds > 0.0f) {
        engine::Tween turn = engine::Tween::RotateQuaternion(transform(), rotation, seconds);
        co_await turn.AsyncWaitForCompletion();
    }
    // Sets the exact rotation after the tween, and is also what applies it when there was no turn
    // to wait for.
    transform()->SetRotation(rotation);
    (this->*then)();
}

void StoreClient::BuyProduct() {
    ShelvesList* group = nextCupboard.Get();
    // HasProductsToBuy is a narrower question than HasProducts: a stocked shelf may offer nothing
    // this client will buy, and that case ends in the complaint below.
    ShopProduct* product = group && group->HasProductsToBuy() ? group->GetRandomProductToBuy() : nullptr;
    if (product) {
        if (shopfloor::ClientModel* model = ClientModel()) {
            model->PlayBuy();
        }
        // The product handle and its data are added together. The data entry does not depend on
        // the product object still existing later.
        boughtProducts.emplace_back(product);
        pdatas.push_back(product->productData);
        // The price of the moment of taking is the one paid, whatever the shelf says later.
        product->SetCurrentPrice();
        SetPendingStep(ScheduledGrabProduct(product, 1.0f));
    } else {
        CheckShowToExpensive(group);
    }
    // Forgotten only at the end, since both branches above still work with the group. The next
    // walk sets a new one.
    nextCupboard.Reset();
}

// The first part runs as soon as the step is set, so the product stops being scannable in the
// moment it is taken. From there it takes about 1 s to reach the hand, another 1 s to go to the
// bag and 0.2 s more until the next action.
engine::Routine StoreClient::ScheduledGrabProduct(engine::Handle<ShopProduct> product, float time) {
    if (ShopProduct* p = product.Get()) {
        p->SetCanBeScanned(false);
    }
    co_await engine::WaitForSeconds(time);
    // Looked up again after the wait, because the product may be gone by then. A missing product
    // or hand skips the move but not the steps that follow, so the client never stalls here.
    ShopProduct* p = product.Get();
    engine::Transform* hand = HandProductPos.Get();
    if (p && hand) {
        p->transform()->SetParent(hand, true);
        engine::Tween::LocalMove(p->transform(), glm::vec3(0.0f), 0.1f);
    }
    // Awaited inside the running step. Setting it through SetPendingStep would cancel the routine
    // that is making the call.
    co_await ScheduledPutBag(product, 1.0f);
}

engine::Routine StoreClient::ScheduledPutBag(engine::Handle<ShopProduct> product, float time) {
    co_await engine::WaitForSeconds(time);
    ShopProduct* p = product.Get();
    engine::Transform* bag = BoughtProductParent.Get();
    if (p && bag) {
        p->transform()->SetParent(bag, true);
        p->MoveTo(bag, 0.2f, true);
    }
    co_await ScheduleNextAction(0.2f);
}

void StoreClient::CheckShowToExpensive(ShelvesList* shelfGroup) {
    // The complaint needs something on the shelf to name. At an emptied shelf the client says
    // nothing, but it waits and moves on in the same way.
    if (engine::IsLive(shelfGroup) && shelfGroup->HasProducts()) {
        if (ProductData* data = shelfGroup->GetFirstProductData()) {
            ShowToExpensiveInfo(LocalizationManager::GetLocalizedString(data->productNameLocalizationKey));
        }
    }
    // With products in the bag the shopping goes on, since the destination is still Shelf; with
    // none the client leaves. Both wait 3 s, which gives time to read the bubble.
    if (!boughtProducts.empty()) {
        SetPendingStep(ScheduleNextAction(3.0f));
    } else {
        ScheduledLeaveShop(3.0f);
    }
}

void StoreClient::ShowToExpensiveInfo(const std::string& product) {
    ShowBubble("<color=red>" + LocalizationManager::GetLocalizedStringParams("CLIENT_INFO_TOO_EXPENSIVE", {product}) +
                   "</color>",
               FailureBubbleSeconds);
}

// ---- Job chairs ---------------------------------------------------------------------------------

bool StoreClient::StartMoveToTargetChair() {
    // Tries the chair's move points one after another until the walker accepts one. On false
    // nothing has been changed and the chair has not been told of this client.
    WorkingChairFurniture* chair = TargetChair.Get();
    shopfloor::WalkingClient* walker = WalkingClient();
    if (!chair || !walker) {
        return false;
    }
    std::vector<engine::Transform*> points;
    for (const auto& point : chair->GetMovePoints()) {
        if (engine::Transform* t = point.Get()) {
            points.push_back(t);
        }
    }
    Store* store = TheStore();
    // Points closest to the door are tried first. Without a store or a door point the authored
    // order is used.
    if (engine::Transform* door = store ? store->DoorPoint.Get() : nullptr) {
        const glm::vec3 from = door->position();
        // Stable: points at equal distances keep their authored order, so runs repeat.
        std::stable_sort(points.begin(), points.end(), [from](engine::Transform* a, engine::Transform* b) {
            return glm::distance(a->position(), from) < glm::distance(b->position(), from);
        });
    }
    const engine::Handle<StoreClient> self(this);
    for (engine::Transform* point : points) {
        glm::vec3 taken(0.0f);
        // The walker may settle for a reachable spot near the point. That spot comes back in
        // taken, and it is what the chair is given as its last move point, not the authored one.
        const bool moved = walker->TryMoveToOrClosest(point->position(), [self] {
            if (StoreClient* client = self.Get()) {
                client->PlayIdle();
                client->OnDestinationReached();
            }
        }, taken);
        if (!moved) {
            continue;
        }
        CancelPendingStep();
        currentDestination = ClientDestionation::Chair;
        PlayWalk();
        chair->SetLastMovePoint(taken);
        // The chair now expects this client. FreeChair withdraws that when the client goes
        // elsewhere, loses the seat or is destroyed.
        chair->AddIncomingClient(this);
        return true;
    }
    return false;
}

// Switches off the walker, the agent and the collider so that nothing moves the client off the
// seat; GetUpFromChairAfterHairDone switches the same three on again.
void StoreClient::SitOnChair(WorkingChairFurniture* chair) {
    CancelPendingStep();
    WorkingChairFurniture* target = TargetChair ? TargetChair.Get() : chair;
    if (target) {
        // Has to happen before the client is put on the seat: it records the spot where the client
        // was standing.
        target->SetLastMovePoint(transform()->position());
    }
    if (shopfloor::WalkingClient* walker = WalkingClient()) {
        walker->StopWalk();
        walker->SetEnabled(false);
    }
    // The agent goes off first: moving a placed agent's object would put it back on the mesh.
    if (engine::NavMeshAgent* agent = NavMeshAgent()) {
        agent->SetEnabled(false);
    }
    if (chair) {
        transform()->SetPositionAndRotation(chair->GetClientSitPosition(), chair->GetClientSitRotation());
    }
    if (engine::Collider* body = Collider()) {
        body->SetEnabled(false);
    }
    PlayIdle();
}

void StoreClient::GetUpFromChairAfterHairDone(WorkingChairFurniture* /*chair*/, bool autoLeaveShop) {
    CancelPendingStep();
    // The sit position lies off the walkable area: stand up on the nearest point of the mesh, or the
    // agent never takes hold again and the client is stuck by the chair.
    glm::vec3 onMesh(0.0f);
    // Done while the agent is still off, so the client is already on the mesh when the agent is
    // switched on further down.
    if (engine::NavMesh::SamplePosition(transform()->position(), shopfloor::WalkingClient::ClosestSearchRadius, onMesh)) {
        transform()->SetPosition(onMesh);
    } else {
        engine::Log::Warning("client " + NameOf(this) + " gets up off the navigation mesh");
    }
    if (shopfloor::WalkingClient* walker = WalkingClient()) {
        walker->SetEnabled(true);
    }
    if (engine::Collider* body = Collider()) {
        body->SetEnabled(true);
    }
    if (engine::NavMeshAgent* agent = NavMeshAgent()) {
        agent->SetEnabled(true);
        agent->Warp(onMesh);
    }
    PlayIdle();
    // True does not send the client straight out: after a second it looks for a stocked shelf like
    // any shopper and leaves when there is nothing to fetch or pay for.
    if (autoLeaveShop) {
        GoTakeProductsOrGoCheckoutDelayed(1.0f);
    }
}

void StoreClient::StartDesigningNegotiations(std::function<void()> onAccept, std::function<void()> onReject) {
    CancelPendingStep();
    // Without the negotiations part neither callback runs, so the caller gets no outcome, just the
    // log entry.
    if (shopfloor::NegotiationsClient* talks = NegotiationsClient()) {
        talks->StartNegotiations(std::move(onAccept), std::move(onReject));
    } else {
        engine::Log::Error("client " + NameOf(this) + " has no NegotiationsClient; no negotiation");
    }
}

void StoreClient::FreeChair() {
    WorkingChairFurniture* chair = TargetChair.Get();
    // Withdraws only this client's own claim, since another client may be on its way to the chair
    // by now. TargetChair stays set, so OnDestroy can still find the chair the client sits on.
    if (chair && chair->IncomingClient() == this) {
        chair->ClearIncomingClient();
    }
}

// ---- Roles and looks ----------------------------------------------------------------------------

void StoreClient::SpawnEmoticonEffectEffect(Quality quality) {
    Environment* env = Env();
    if (!env) {
        return;
    }
    engine::Template* effect = nullptr;
    switch (quality) {
    case Quality::Awesome:
        effect = env->EmoticonHappyClientEffect;
        break;
    case Quality::Good:
        effect = env->EmoticonNeutralClientEffect;
        break;
    case Quality::Bad:
        effect = env->EmoticonSadClientEffect;
        break;
    }
    if (effect) {
        if (engine::GameObject* go = engine::Instantiate(effect, transform())) {
            go->transform()->SetLocalPosition(glm::vec3(0.0f));
            go->transform()->SetLocalRotation(Identity);
        }
    }
}

void StoreClient::ShowScanGymBandHint() {
    if (tutorial::TutorialManager* tutorial = tutorial::TutorialManager::Instance()) {
        tutorial->ShowInitialInteractionHint(tutorial::InitialIteractionHint::ScanGymBand, false);
    }
}

// ---- Info bubbles -------------------------------------------------------------------------------

void StoreClient::ShowBubble(const std::string& label, float hideDelay) {
    Environment* env = Env();
    engine::Transform* anchor = InfoPos.Get();
    if (!env || !anchor) {
        engine::Log::Warning("client " + NameOf(this) + ": no bubble anchor or environment for \"" + label + "\"");
        return;
    }
    // Made at the anchor and then hung under it, so the bubble travels with the client.
    // HideAllInfosInstant also relies on this parent to find the bubbles again.
    Info3dObject* info = env->CreateInfo(anchor->position());
    if (!info) {
        return;
    }
    engine::Transform* t = info->transform();
    t->SetParent(anchor, true);
    info->SetLabel(label);
    InteractionSystem* system = InteractionSystem::Instance();
    engine::Camera* camera = system ? system->PlayerCamera.Get() : nullptr;
    info->SetTracking(camera ? camera->transform() : nullptr);
    // Destroyed once shrunk: an invisible bubble would turn to the camera until the client goes.
    const engine::Handle<engine::GameObject> bubble(info->gameObject());
    // The shrink starts after hideDelay, so the object lives for hideDelay plus
    // BubbleShrinkSeconds. A new bubble does not remove one that is still showing.
    engine::Tween::Scale(t, 0.0f, BubbleShrinkSeconds).SetDelay(hideDelay).OnComplete([bubble] {
        if (engine::GameObject* go = bubble.Get()) {
            engine::Destroy(go);
        }
    });
}

void StoreClient::ShowInfo(const std::string& lab, float hideDelay) { ShowBubble("<color=blue>" + lab + "</color>", hideDelay); }

// The overloads differ in more than their argument order: with the text first it is coloured blue,
// with the duration first it is shown as given.
void StoreClient::ShowInfo(float duration, const std::string& text) { ShowBubble(text, duration); }

void StoreClient::ShowFailureInfo(const std::string& lab, float hideDelay) {
    ShowBubble("<color=red>" + lab + "</color>", hideDelay);
}

void StoreClient::ShowThanksForJobHelpInfo(float duration) {
    ShowInfo(LocalizationManager::GetLocalizedString("UI_JOB_CLIENT_ACCEPT_JOB_INFO"), duration);
}

void StoreClient::ShowOnRejectJobInfo() {
    ShowFailureInfo(LocalizationManager::GetLocalizedString("UI_JOB_CLIENT_REJECT_JOB_INFO"), FailureBubbleSeconds);
}

std::vector<Info3dObject*> StoreClient::Infos() const {
    engine::Transform* anchor = InfoPos.Get();
    return anchor ? anchor->gameObject()->GetComponentsInChildren<Info3dObject>(true) : std::vector<Info3dObject*>{};
}

void StoreClient::HideAllInfosInstant() {
    for (Info3dObject* info : Infos()) {
        engine::Transform* t = info->transform();
        // The delayed shrink from ShowBubble is stopped first, or two tweens would work on the
        // same scale. The new one brings its own destroy, and it starts without a delay.
        engine::Tween::KillTweensOf(t);
        const engine::Handle<engine::GameObject> bubble(info->gameObject());
        engine::Tween::Scale(t, 0.0f, BubbleShrinkSeconds).OnComplete([bubble] {
            if (engine::GameObject* go = bubble.Get()) {
                engine::Destroy(go);
            }
        });
    }
}

// ---- Choosing a checkout ------------------------------------------------------------------------

bool StoreClient::TryGoToCheckout() {
    // The starting value also covers a missing manager, so that case is handled like a store
    // without a counter.
    CantGoCheckoutError error = CantGoCheckoutError::NO_CHECKOUT;
    ClientManager* manager = ClientManager::Instance();
    if (!manager) {
        engine::Log::Error("client " + NameOf(this) + ": no ClientManager to choose a checkout");
    }
    const bool moved = manager && manager->GoToCheckout(this, error);
    if (!moved) {
        // Runs before false is returned, so the caller of a failed attempt finds the bubble shown
        // and either a retry set or the client sent out.
        HandleCannotGoToCheckout(error);
    }
    return moved;
}

void StoreClient::TryGoToCheckoutOrLeaveShop(float delay) {
    // A delay of zero or less acts within the call; a positive one becomes the pending step and
    // makes the same decision when it ends.
    if (delay <= 0.0f) {
        CancelPendingStep();
        if (boughtProducts.empty() || !TryGoToCheckout()) {
            ManagerLeaveShop();
        }
        return;
    }
    SetPendingStep(TryGoToCheckoutOrLeaveShopRoutine(delay));
}

engine::Routine StoreClient::TryGoToCheckoutOrLeaveShopRoutine(float delay) {
    co_await engine::WaitForSeconds(delay);
    if (boughtProducts.empty() || !TryGoToCheckout()) {
        ManagerLeaveShop();
    }
}

bool StoreClient::GoToCheckout(Checkout* ch, CantGoCheckoutError& error) {
    engine::Transform* place = engine::IsLive(ch) ? ch->GetNextQueuePosition() : nullptr;
    if (!place) {
        // A counter that no longer exists reports the same error as one whose queue is full.
        error = CantGoCheckoutError::NO_CHECKOUT_FREE_POSITION;
        return false;
    }
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->Init(false);
    }
    shopfloor::WalkingClient* walker = WalkingClient();
    const engine::Handle<StoreClient> self(this);
    const bool moved = walker && walker->TryMove(place->position(), [self] {
        if (StoreClient* client = self.Get()) {
            client->OnDestinationReached();
        }
    });
    if (!moved) {
        error = CantGoCheckoutError::NO_FIND_PATH;
        return false;
    }
    CancelPendingStep();
    FreeChair();
    // The client joins the queue only after the walker has accepted the path, so one that cannot
    // get there never takes up a place.
    ch->AddToQueue(this);
    currentDestination = ClientDestionation::Checkout;
    PlayWalk();
    checkout.Reset(ch);
    error = CantGoCheckoutError::NONE;
    return true;
}

void StoreClient::HandleCannotGoToCheckout(CantGoCheckoutError error) {
    // The tries add up over the client's whole stay, as no method here sets them back. With a
    // maxTries of 3, the first three failures show a bubble and try again, and the fourth shows
    // the last message and sends the client out.
    if (currentTriess < maxTries) {
        ++currentTriess;
        PlayIdle();
        std::string text;
        switch (error) {
        // No counter can take another client is the full store: the same words as a full queue.
        case CantGoCheckoutError::NO_CHECKOUT:
        case CantGoCheckoutError::NO_CHECKOUT_FREE_POSITION:
            // The two lines alternate: tries 1 and 3 show CLIENT_INFO_1, try 2 shows
            // CLIENT_INFO_2.
            text = LocalizationManager::GetLocalizedString(currentTriess % 2 == 1 ? "CLIENT_INFO_1" : "CLIENT_INFO_2");
            break;
        case CantGoCheckoutError::NO_FIND_PATH:
            text = LocalizationManager::GetLocalizedString("CLIENT_INFO_NO_PATH_TO_CHECKOUT");
            break;
        case CantGoCheckoutError::NONE:
            break;
        }
        // The client is not walking, but ScheduleNextAction reads this after the wait and calls
        // TryGoToCheckout again because of it.
        currentDestination = ClientDestionation::Checkout;
        ShowFailureInfo(text, FailureBubbleSeconds);
        SetPendingStep(ScheduleNextAction(nextTryTimeout));
        return;
    }
    ShowFailureInfo(LocalizationManager::GetLocalizedString("CLIENT_INFO_0"), FailureBubbleSeconds);
    ManagerLeaveShop();
}

// ---- In the queue and at the counter ------------------------------------------------------------

void StoreClient::HandleCheckoutQueueReached() {
    Checkout* ch = checkout.Get();
    if (!ch) {
        return;
    }
    // Called at each arrival, at a queue place or at the counter. A client that cannot be served
    // yet idles and turns the way the queue faces, until the counter moves it on through the
    // moveInQueue seam.
    if (ch->CheckCanCheckout(this)) {
        // First in line on arriving at a place behind (the queue moved up meanwhile): walk on to
        // the counter rather than being served a place away from it.
        engine::Transform* counter = ch->GetCheckoutPosition();
        const glm::vec3 here = transform()->position();
        // Measured in x and z alone, so a difference in height between the client and the counter
        // point does not count as distance.
        if (counter && glm::distance(glm::vec2(here.x, here.z), glm::vec2(counter->position().x, counter->position().z)) >
                           CounterReachDistance) {
            // Arriving there leads back into this method, and the client is then close enough to
            // be served.
            MoveInQueue(counter);
            return;
        }
        StartCheckout();
        return;
    }
    PlayIdle();
    if (engine::Transform* waiting = ch->GetQueuePosition()) {
        engine::Tween::RotateQuaternion(transform(), waiting->rotation(), CheckoutTurnSeconds);
    }
    // The pivot's own turn is taken back, so the body under it faces the same way as the client's
    // root.
    if (engine::Transform* pivot = Pivot.Get()) {
        engine::Tween::LocalRotateQuaternion(pivot, Identity, CheckoutTurnSeconds);
    }
}

bool StoreClient::MoveInQueue(engine::Transform* pos) {
    Checkout* ch = checkout.Get();
    // The client served at the counter already stands at its place; a queue change behind or in
    // front of it never walks it off the counter.
    if (ch && ch->CurrentClient == this) {
        // Reported as a success, because the client already stands where it belongs.
        return true;
    }
    shopfloor::WalkingClient* walker = WalkingClient();
    // A client on its way out ignores the queue, so a late move order cannot call it back.
    if (!walker || !pos || leaving) {
        return false;
    }
    CancelPendingStep();
    const engine::Handle<StoreClient> self(this);
    const bool moved = walker->TryMove(pos->position(), [self] {
        if (StoreClient* client = self.Get()) {
            client->OnDestinationReached();
        }
    });
    if (!moved) {
        // A client left standing never arrives, and a first one would never be served: try again.
        SetPendingStep(RetryMoveInQueue(pos));
        return false;
    }
    currentDestination = ClientDestionation::Checkout;
    PlayWalk();
    return true;
}

engine::Routine StoreClient::RetryMoveInQueue(engine::Handle<engine::Transform> pos) {
    co_await engine::WaitForSeconds(QueueMoveRetrySeconds);
    engine::Transform* place = pos.Get();
    Checkout* ch = checkout.Get();
    // The client may have left the queue during the wait, and then it must not walk back. A newer
    // move order cancels this step, so an outdated place is not walked to either.
    if (!place || !ch || !ch->ClientExist(this)) {
        co_return;
    }
    MoveInQueue(place);
}

void StoreClient::StartCheckout() {
    Checkout* ch = checkout.Get();
    if (!ch) {
        return;
    }
    PlayIdle();
    // The counter is told before the turn starts. The products are laid down only when the turn
    // has ended, through BeginBeCheckouted.
    ch->StartCheckout(this);
    engine::Transform* counter = ch->GetCheckoutPosition();
    // Without a counter point the client keeps its present rotation; the step still runs, so the
    // checkout goes on.
    const glm::quat facing = counter ? counter->rotation() : transform()->rotation();
    SetPendingStep(TurnThen(facing, CheckoutTurnSeconds, &StoreClient::BeginBeCheckouted));
    if (engine::Transform* pivot = Pivot.Get()) {
        engine::Tween::LocalRotateQuaternion(pivot, Identity, CheckoutTurnSeconds);
    }
}

void StoreClient::BeginBeCheckouted() {
    if (!boughtProducts.empty()) {
        PlaceProducts();
    }
}

void StoreClient::PlaceProducts() {
    Checkout* ch = checkout.Get();
    if (!ch) {
        return;
    }
    if (boughtProducts.empty()) {
        SetPendingStep(WaitWithStartPaymentForPlayerOnCheckout());
        return;
    }
    // Products that were destroyed meanwhile are left out. Payment is not started from here: the
    // counter asks for it through the startPayment seam.
    for (const auto& product : boughtProducts) {
        if (ShopProduct* p = product.Get()) {
            ch->AddProductToCheckout(p);
        }
    }
}

engine::Routine StoreClient::WaitWithStartPaymentForPlayerOnCheckout() {
    // Waits without a time limit, until the interaction system has a current checkout.
    co_await engine::WaitUntil([] {
        InteractionSystem* system = InteractionSystem::Instance();
        return system && static_cast<bool>(system->currentCheckout);
    });
    StartPayment();
}

// ---- Paying -------------------------------------------------------------------------------------

CheckoutType StoreClient::CheckoutTypeFor(int completedCheckouts, float fraction) {
    // The first checkout is cash and the second card, so both kinds turn up early. After that the
    // fraction decides evenly: 0.49 gives cash, 0.5 gives card.
    if (completedCheckouts == 0) {
        return CheckoutType::Cash;
    }
    if (completedCheckouts == 1) {
        return CheckoutType::Card;
    }
    return fraction < 0.5f ? CheckoutType::Cash : CheckoutType::Card;
}

CheckoutType StoreClient::GetCheckoutType() {
    DataSaver* saver = DataSaver::Instance();
    const int done = saver ? saver->GetCheckouts() : 0;
    // The draw only when it decides, so runs with the same seed stay the same.
    return CheckoutTypeFor(done, done > 1 ? engine::Random::Value() : 0.0f);
}

void StoreClient::CreatePaymentObject(CheckoutType type, bool isMobilePayment) {
    Environment* env = Env();
    engine::Transform* hand = MoneyPos.Get();
    engine::GameObject* go = env ? (type == CheckoutType::Card ? env->CreateCard() : env->CreateCash()) : nullptr;
    if (!go) {
        engine::Log::Error("client " + NameOf(this) + ": no cash or card to hand over");
        return;
    }
    if (hand) {
        go->transform()->SetParent(hand, false);
    }
    go->transform()->SetLocalPosition(glm::vec3(0.0f));
    go->transform()->SetLocalRotation(Identity);
    PaymentObject* payment = go->GetComponent<PaymentObject>();
    // Set before the check, so a template without the component leaves the handle empty instead of
    // pointing at an earlier payment.
    paymentObject.Reset(payment);
    if (!payment) {
        engine::Log::Error("client " + NameOf(this) + ": the cash or card template holds no PaymentObject");
        return;
    }
    const engine::Handle<StoreClient> self(this);
    // The callback belongs to the end of the payment object's wait. For a client that is not its
    // counter's current one no wait is started, and PaymentReady is not set this way.
    payment->Init(this, isMobilePayment, [self] {
        if (StoreClient* client = self.Get()) {
            client->PaymentReady = true;
        }
    });
}

void StoreClient::StartPayment() {
    CancelPendingStep();
    StartedPayment = true;
    // Stored before the object and the hint are made: ShowPaymentHint reads it to choose between
    // the card and the cash hint.
    currentCheckoutType = GetCheckoutType();
    CreatePaymentObject(currentCheckoutType, false);
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->PlayGiveMoney();
    }
    ShowPaymentHint();
}

void StoreClient::ShowPaymentHint() {
    if (tutorial::TutorialManager* tutorial = tutorial::TutorialManager::Instance()) {
        tutorial->ShowInitialInteractionHint(currentCheckoutType == CheckoutType::Card
                                                 ? tutorial::InitialIteractionHint::TapCard
                                                 : tutorial::InitialIteractionHint::TapMoney,
                                             false);
    }
}

void StoreClient::PayByCash(bool isMobilePayment) {
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->Resume();
        model->PlayIdle();
    }
    // A mobile payment ends here and does not touch a counter; the stored callback tells whoever
    // started it.
    if (isMobilePayment) {
        if (onMobilePaymentDone) {
            onMobilePaymentDone();
        }
        return;
    }
    if (Checkout* ch = checkout.Get()) {
        ch->StartPayment(CheckoutType::Cash);
    }
}

void StoreClient::PayByCard(engine::Transform* card) {
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->Resume();
        model->PlayIdle();
    }
    Checkout* ch = checkout.Get();
    if (card) {
        // Remembered because the card is about to leave the hand for the terminal, and HideCard
        // and ReturnCardAndDropPaymentObject reach it through this handle.
        cardObj.Reset(card->gameObject());
        if (engine::Transform* terminal = ch ? ch->CardPos.Get() : nullptr) {
            card->SetParent(terminal, true);
            engine::Tween::LocalMove(card, glm::vec3(0.0f), 0.5f);
            engine::Tween::LocalRotateQuaternion(card, Identity, 0.5f);
            engine::Tween::Scale(card, terminal->localScale(), 0.5f);
        }
    }
    // Runs even if there was no terminal to move the card to; the movement is for show and the
    // payment does not depend on it.
    if (ch) {
        ch->StartPayment(CheckoutType::Card);
    }
}

// The first argument has no effect, and the object handed over is always cash. The callback is
// stored before the object exists, so it is in place before any tap.
void StoreClient::StartMobilePayment(bool /*canInteract*/, std::function<void()> onDone) {
    onMobilePaymentDone = std::move(onDone);
    CreatePaymentObject(CheckoutType::Cash, true);
    if (shopfloor::ClientModel* model = ClientModel()) {
        model->PlayGiveMoney();
    }
}

// The sense is turned round: a cashier at the counter makes the payment untappable. When the
// cashier leaves, it becomes tappable at once, without waiting out ReadySeconds.
void StoreClient::OnCheckoutOccupyByWorkerChanged(bool occupied) { UpdatePaymentObjectInteractionState(!occupied); }

void StoreClient::UpdatePaymentObjectInteractionState(bool canInteract) {
    PaymentObject* payment = paymentObject.Get();
    if (!payment) {
        return;
    }
    // Through the object's own switches: a payment already tapped stays untappable.
    if (canInteract) {
        payment->EnableInteraction();
    } else {
        payment->DisableInteraction();
    }
}

// Only shrinks the card; the object itself lives on until ReturnCardAndDropPaymentObject destroys
// it.
void StoreClient::HideCard() {
    if (engine::GameObject* card = cardObj.Get()) {
        engine::Tween::Scale(card->transform(), 0.0f, 0.3f);
    }
}

void StoreClient::ReturnCardAndDropPaymentObject() {
    // Set only for a card that was tapped. It flies back to a point one unit above the client's
    // origin before it goes; cash or an untapped card is handled by the second block alone.
    if (engine::GameObject* card = cardObj.Get()) {
        card->transform()->SetParent(transform(), true);
        engine::Tween::LocalMove(card->transform(), glm::vec3(0.0f, 1.0f, 0.0f), 0.5f);
        engine::Destroy(card, PaymentObjectDestroySeconds);
        cardObj.Reset();
    }
    if (PaymentObject* payment = paymentObject.Get()) {
        engine::Destroy(payment->gameObject(), PaymentObjectDestroySeconds);
    }
    // Both handles are emptied immediately although the objects last a little longer, so a second
    // call finds nothing to do.
    paymentObject.Reset();
}

void StoreClient::DestroyPaymentObject() {
    // Only the client's own cash or card goes: whatever else the hand holds stays.
    ReturnCardAndDropPaymentObject();
}

engine::GameObject* StoreClient::StartHotelKey(engine::Transform* keySpawnPoint, engine::Transform* keyPoint,
                                               std::function<void()> /*keyClicked*/, bool /*allowDelayedInteraction*/) {
    StartedPayment = true;
    currentCheckoutType = GetCheckoutType();
    Environment* env = Env();
    engine::GameObject* key = env ? env->CreateKey() : nullptr;
    if (!key) {
        engine::Log::Error("client " + NameOf(this) + ": no key to lay on the counter");
        return nullptr;
    }
    engine::Transform* t = key->transform();
    if (keySpawnPoint) {
        t->SetParent(keySpawnPoint, false);
        t->SetLocalPosition(glm::vec3(0.0f));
        t->SetLocalRotation(Identity);
    }
    // The key starts at the spawn point and slides to its place within 0.3 s. With no keyPoint it
    // stays where it was laid.
    if (keyPoint) {
        t->SetParent(keyPoint, true);
        engine::Tween::LocalMove(t, glm::vec3(0.0f), 0.3f);
        engine::Tween::LocalRotateQuaternion(t, Identity, 0.3f);
    }
    return key;
}

void StoreClient::HideKey() {
    // The hotel guest role hides its key (seam: HotelClient).
}

// ---- Leaving ------------------------------------------------------------------------------------

void StoreClient::ManagerLeaveShop() {
    // The usual way out goes through the manager, which keeps the client lists and tells the game;
    // walking out directly is for a scene without one.
    if (ClientManager* manager = ClientManager::Instance()) {
        manager->LeaveShop(this);
        return;
    }
    engine::Log::Error("client " + NameOf(this) + ": no ClientManager; it leaves on its own");
    LeaveShop(LeaveTransform());
}

void StoreClient::LeaveQueue() {
    Checkout* ch = checkout.Get();
    if (!ch) {
        return;
    }
    // The counter stops serving this client before the queue changes, so whatever the removal sets
    // off no longer finds it as the current one.
    if (ch->CurrentClient == this) {
        ch->CurrentClient = nullptr;
    }
    if (ch->ClientExist(this)) {
        ch->RemoveFromQueue(this);
    }
}

// Made to be called repeatedly: a failed try comes back here after a second, and by then the
// payment, the chair and the queue have nothing left to release.
void StoreClient::LeaveShop(engine::Transform* leave) {
    CancelPendingStep();
    ReturnCardAndDropPaymentObject();
    FreeChair();
    // Set before the queue is touched, so if the removal makes the counter move its clients,
    // MoveInQueue refuses this one.
    leaving = true;
    leavePoint.Reset(leave);
    currentDestination = ClientDestionation::Exit;
    // Still listed at a counter (sent out while queueing or served): the clients behind move up.
    if (Checkout* ch = checkout.Get(); ch && ch->ClientExist(this)) {
        ch->RemoveFromQueue(this);
    }
    shopfloor::WalkingClient* walker = WalkingClient();
    const engine::Handle<StoreClient> self(this);
    // Arrival goes directly to OnShopLeft and not through OnDestinationReached, so reaching the
    // exit ends the client.
    const bool moved = walker && leave && walker->TryMove(leave->position(), [self] {
        if (StoreClient* client = self.Get()) {
            client->OnShopLeft();
        }
    });
    if (moved) {
        PlayWalk();
        return;
    }
    PlayIdle();
    ++leaveTries;
    if (leaveTries >= MaxLeaveTries) {
        // No way out for half a minute: the client goes where it stands so the day can end.
        engine::Log::Warning("client " + NameOf(this) + " cannot reach the exit; removed");
        OnShopLeft();
        return;
    }
    // The destination is Exit by now, so after a second the step calls LeaveShop again with a
    // newly drawn leave point.
    SetPendingStep(ScheduleNextAction(1.0f));
}

void StoreClient::OnShopLeft() {
    CancelPendingStep();
    // Gives up nothing else itself: OnDestroy releases the chair, the counter and the manager's
    // lists, however the client came to be destroyed.
    engine::Destroy(gameObject());
}

void StoreClient::ScheduledLeaveShop(float time) { SetPendingStep(ScheduledLeaveShopRoutine(time, false)); }

void StoreClient::LeaveShopDelayed(float delay) { SetPendingStep(ScheduledLeaveShopRoutine(delay, true)); }

engine::Routine StoreClient::ScheduledLeaveShopRoutine(float time, bool setExit) {
    // With setExit the client counts as heading for the exit during the wait already; without it
    // the old destination stays until LeaveShop changes it. Both end at the manager.
    if (setExit) {
        currentDestination = ClientDestionation::Exit;
    }
    co_await engine::WaitForSeconds(time);
    ManagerLeaveShop();
}

// The client can be destroyed in any state, so each place that may still point to it is cleared:
// its claim on a chair, the seat, the counter with its queue and the manager's lists.
void StoreClient::OnDestroy() {
    FreeChair();
    // Checked against this client, because someone else may be sitting there by now. Clearing
    // waitForServe as well keeps the chair from waiting to serve a client that is gone.
    if (WorkingChairFurniture* chair = TargetChair.Get(); chair && chair->SittingClient() == this) {
        chair->sittingClient = nullptr;
        chair->waitForServe = false;
    }
    LeaveQueue();
    if (ClientManager* manager = ClientManager::Instance()) {
        manager->RemoveClient(this);
    }
}

} // namespace shopfloor
