/*
 * Decides when a client enters the store and what for, and keeps track of the clients until they
 * leave. During the day Update calls SpawnClients, which checks the interval, the blocks and the
 * retry delay; TryGenerateNewClient then chooses between a working chair and the shelves. A client
 * that could be sent on its way is held in shoppingClients until LeaveShop or RemoveClient takes
 * it out and raises OnClientFinished. The lists hold handles that turn null when their object is
 * gone, so they are pruned before their size is used. Designers at waiting points have a list and
 * a limit of their own.
 */
#include "people/clients/ClientManager.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/save/DataSaver.h"
#include "designer/DesignerClient.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "people/clients/ClientSpawner.h"
#include "people/clients/WaitingClient.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/shelves/ShelvesList.h"

namespace shopfloor {

namespace {

const auto registration =
    engine::RegisterComponent<ClientManager>("ClientManager")
        .Field("ClientSpawner", &ClientManager::ClientSpawner)
        .Field("CitizenSpawner", &ClientManager::CitizenSpawner)
        .Field("baseCitizenSpawnTime", &ClientManager::baseCitizenSpawnTime)
        .Field("randomCitizenSpawnTime", &ClientManager::randomCitizenSpawnTime)
        .Field("baseClientsSpawnTime", &ClientManager::baseClientsSpawnTime)
        .Field("randomClientsSpawnTime", &ClientManager::randomClientsSpawnTime)
        .Field("maxShoppingClients", &ClientManager::maxShoppingClients)
        .Field("maxDesignsClients", &ClientManager::maxDesignsClients)
        .Field("allowStoreClientsSpawning", &ClientManager::allowStoreClientsSpawning)
        .Field("designerClientsWaitingPoints", &ClientManager::designerClientsWaitingPoints)
        .Method("SpawnCitizens", &ClientManager::SpawnCitizens)
        .Method("SetNextTimeout", &ClientManager::SetNextTimeout)
        .Method("SetSpawnNextClientTime", &ClientManager::SetSpawnNextClientTime)
        .Method("SetBlockClientSpawning", &ClientManager::SetBlockClientSpawning)
        .Method("SpeedUpSpawnNextClient", &ClientManager::SpeedUpSpawnNextClient);

// Null without an environment or a store in it. Callers look the store up afresh on each call and
// have to test it.
Store* CurrentStore() {
    Environment* env = Environment::Instance();
    return env ? env->Store.Get() : nullptr;
}

// floor(fraction x count) for a fraction in [0, 1]: the fraction 1 falls on the last index.
int StartIndex(size_t count) {
    const int index = static_cast<int>(engine::Random::Value() * static_cast<float>(count));
    // With 5 entries a draw of 0.5 gives index 2, and a draw of exactly 1 gives 5, brought down to
    // 4. A count of 0 would give -1, so callers rule out an empty list first.
    return std::min(index, static_cast<int>(count) - 1);
}

// Removes the handles to the item and, in the same pass, those whose object is gone. With a null
// item it does only the second, which is how the lists are pruned.
template <class T>
void Erase(std::vector<engine::Handle<T>>& list, const T* item) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [item](const engine::Handle<T>& h) { return h.Get() == nullptr || h.Get() == item; }),
               list.end());
}

} // namespace

float ClientManager::Now() { return static_cast<float>(engine::Time::time); }

// ---- Life ---------------------------------------------------------------------------------------

void ClientManager::Awake() {
    Singleton<ClientManager>::Awake();
    if (!IsRegisteredInstance()) {
        return;
    }
    // The counter reaches the manager through these; they find whichever manager is current.
    Checkout::Seams().leaveShop = [](StoreClient* client) {
        // No pointer to this manager is captured, so the hook may outlive it; with no current
        // manager it does nothing.
        if (ClientManager* manager = Instance()) {
            manager->LeaveShop(client);
        }
    };
    Checkout::Seams().speedUpSpawnNextClient = [] {
        if (ClientManager* manager = Instance()) {
            manager->SpeedUpSpawnNextClient();
        }
    };
}

void ClientManager::Start() {
    shoppingClients.clear();
    waitingDesignerClients.clear();
    leavingClientsList.clear();
    nextSpawnTimeout = baseCitizenSpawnTime + engine::Random::Value() * randomCitizenSpawnTime;
    // Content that cannot make a client is refused once, here, rather than on every frame.
    const std::string who = "ClientManager " + gameObject()->name + ": ";
    // The null test has to stay first, as the other two ask the spawner itself. Whichever applies,
    // spawningRefused_ then stops both the timer and the speed-up.
    if (!ClientSpawner) {
        engine::Log::Error(who + "no ClientSpawner, no client will come");
        spawningRefused_ = true;
    } else if (ClientSpawner->AllowedTemplatesCount() == 0) {
        engine::Log::Error(who + "the ClientSpawner has no client template to draw, no client will come");
        spawningRefused_ = true;
    } else if (!ClientSpawner->CanSpawnClients()) {
        engine::Log::Error(who + "the ClientSpawner has no client spawn point, no client will come");
        spawningRefused_ = true;
    }
}

void ClientManager::Init() {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    // The handlers capture this manager, so their tokens are kept for OnDestroy to remove them;
    // one left behind would call into a destroyed object. The initialized_ test above keeps a
    // second Init from adding them twice, which would also lose the first tokens.
    dayEndToken_ = GameTimeManager::DayEnd.Add([this] { DestroyLeavingJobClientsAndSpawnNew(); });
    dayBeginToken_ = GameTimeManager::DayBegin.Add([this] { SpawnActiveJobsWaitingClients(); });
}

void ClientManager::OnDestroy() {
    // A token of 0 means nothing was added, as when Init did not run.
    if (dayEndToken_ != 0) {
        GameTimeManager::DayEnd.Remove(dayEndToken_);
    }
    if (dayBeginToken_ != 0) {
        GameTimeManager::DayBegin.Remove(dayBeginToken_);
    }
    dayEndToken_ = dayBeginToken_ = 0;
}

void ClientManager::Update() {
    const GameManager* game = GameManager::Instance();
    const GameTimeManager* clock = GameTimeManager::Instance();
    if (game && game->DataLoaded && clock && clock->CurrentDayState() == DayStateType::Day &&
        Now() > StartupDelaySeconds && allowStoreClientsSpawning) {
        SpawnClients();
    }
}

// ---- Spawning -----------------------------------------------------------------------------------

bool ClientManager::CanGenerateClients() const {
    const GameManager* game = GameManager::Instance();
    const GameTimeManager* clock = GameTimeManager::Instance();
    const Store* store = CurrentStore();
    // Repeats the conditions of Update and SpawnClients, without the interval and the retry delay,
    // for callers that do not come through Update. A new condition for spawning belongs in both
    // places.
    return game && game->DataLoaded && clock && clock->CurrentDayState() == DayStateType::Day &&
           Now() > StartupDelaySeconds && allowStoreClientsSpawning && store && store->IsOpen() &&
           !BlockClientSpawning() && !spawningRefused_;
}

void ClientManager::SpawnClients() {
    const Store* store = CurrentStore();
    if (!store || !store->IsOpen()) {
        return;
    }
    const float now = Now();
    // A last time of -1 means no client has come yet, so the first one does not wait for the
    // interval.
    if (lastClientSpawnTime != -1.0f && now - lastClientSpawnTime < nextClientSpawnTimeout) {
        return;
    }
    // Tested after the interval, which runs on during a block: if it ends meanwhile, a client can
    // come as soon as the last block is released.
    if (BlockClientSpawning() || spawningRefused_) {
        return;
    }
    // A failed try waits for the next spawn tick; it never pushes the client interval back.
    if (retrySpawnAt_ >= 0.0f && now < retrySpawnAt_) {
        return;
    }
    if (!TryGenerateNewClient()) {
        retrySpawnAt_ = now + SpawnRetrySeconds;
        return;
    }
    // A negative time switches the retry wait off, since the test above needs 0 or more.
    retrySpawnAt_ = -1.0f;
    lastClientSpawnTime = now;
    SetSpawnNextClientTime();
}

int ClientManager::ShoppingClientsLimit() const {
    Store* store = CurrentStore();
    const int chairs = store ? static_cast<int>(store->GetChairFurniture().size()) : 0;
    // The largest of the three, not their sum: 12 chairs and a maxShoppingClients of 8 allow 12
    // clients, unless MinShoppingClientsLimit is higher still.
    return std::max({chairs, maxShoppingClients, MinShoppingClientsLimit});
}

bool ClientManager::TryGenerateNewClient() {
    // Clients destroyed without a call to RemoveClient would otherwise still count towards the
    // limit below.
    PruneDestroyed();
    DataSaver* saver = DataSaver::Instance();
    // Until a first design is done, clients come for a chair only and the shelves are left out.
    // The client limit is not applied on this path; the number of free chairs bounds it instead.
    if (!saver || saver->GetDoneDesignsCount() == 0) {
        return TryGenerateOfferingDesigningOrderClient();
    }
    if (static_cast<int>(shoppingClients.size()) >= ShoppingClientsLimit()) {
        return false;
    }
    bool chairAvailable = false;
    if (Store* store = CurrentStore()) {
        for (WorkingChairFurniture* chair : store->GetChairFurniture()) {
            chairAvailable = chairAvailable || (chair && chair->IsAvailable());
        }
    }
    // The order matters: the chance is drawn only when a chair is available, and a character is
    // spawned only when the draw succeeds. If the chair attempt fails, for instance because the
    // available chair already has an incoming client, the call goes on to try a shelf client.
    if (chairAvailable && engine::Random::Value() < ChairRoadChance && TryGenerateOfferingDesigningOrderClient()) {
        return true;
    }
    return GenerateNewClient();
}

bool ClientManager::TryGenerateOfferingDesigningOrderClient() {
    Store* store = CurrentStore();
    if (!store || !ClientSpawner) {
        return false;
    }
    std::vector<WorkingChairFurniture*> free;
    for (WorkingChairFurniture* chair : store->GetChairFurniture()) {
        // A chair with a client already on the way is left out, so that two clients are not sent
        // to the same one.
        if (chair && chair->IncomingClient() == nullptr && chair->IsAvailable()) {
            free.push_back(chair);
        }
    }
    // Settled before the spawn, so no character is created just to be destroyed for want of a
    // chair.
    if (free.empty()) {
        return false;
    }
    int npcIndex = -1;
    engine::GameObject* client = ClientSpawner->SpawnNextClient(npcIndex);
    if (!client) {
        return false;
    }
    WorkingChairFurniture* chair = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    return TryStartClientMoveToChair(client, npcIndex, chair);
}

// Takes charge of the new character: each failure destroys it, so a caller must not use it after
// false. On success its client is added to shoppingClients.
bool ClientManager::TryStartClientMoveToChair(engine::GameObject* go, int npcIndex, WorkingChairFurniture* chair) {
    StoreClient* client = go ? go->GetComponent<StoreClient>() : nullptr;
    if (!client) {
        engine::Log::Error("ClientManager: the new character has no StoreClient");
        if (go) {
            engine::Destroy(go);
        }
        return false;
    }
    client->SetNpcIndex(npcIndex);
    // Set before the move starts, because StartMoveToTargetChair takes no argument and goes by
    // this chair.
    client->SetTargetChair(chair);
    if (!client->StartMoveToTargetChair()) {
        engine::Destroy(go);
        return false;
    }
    // By now the client is walking, so a missing DesignerClient brings a warning only, and the
    // client is still counted in shoppingClients.
    if (DesignerClient* designer = go->GetComponent<DesignerClient>()) {
        designer->Init(npcIndex);
    } else {
        engine::Log::Warning("ClientManager: the job-chair client " + go->name + " has no DesignerClient; it cannot offer an order");
    }
    shoppingClients.emplace_back(client);
    return true;
}

bool ClientManager::GenerateNewClient() {
    Store* store = CurrentStore();
    // With no filled shelf group there is nowhere to send a shopper, so none is spawned.
    if (!store || !ClientSpawner || store->GetFullCupboardParts().empty()) {
        return false;
    }
    int npcIndex = -1;
    engine::GameObject* client = ClientSpawner->SpawnNextClient(npcIndex);
    if (!client) {
        return false;
    }
    return TryStartClientMoveToProducts(client, npcIndex);
}

// Sends a character to a first shelf group with a number of products to want. It serves freshly
// spawned clients and waiting ones alike, and on failure destroys the character in both cases.
bool ClientManager::TryStartClientMoveToProducts(engine::GameObject* go, int npcIndex) {
    StoreClient* client = go ? go->GetComponent<StoreClient>() : nullptr;
    Store* store = CurrentStore();
    if (!client || !store) {
        engine::Log::Error(client ? "ClientManager: no store to shop in" : "ClientManager: the character has no StoreClient");
        if (go) {
            engine::Destroy(go);
        }
        return false;
    }
    const std::vector<ShelvesList*> groups = store->GetFullCupboardParts();
    const std::vector<ProductData*> products = store->GetAvailableProducts();
    client->SetNpcIndex(npcIndex);

    const int cap = StoreClient::GetMaxWantedProductsCount();
    // With 3 products and a cap of 10, k is 4 and is then raised to 5. The draw gives n from 0 to
    // 4, and 0 and 1 both become 1: the client wants one product in two cases of five, and 2, 3 or
    // 4 in one case each. Only a draw of exactly 1 gives 5. With 9 products and a cap of 5, k is 5
    // at once and is not raised.
    int k = std::min(static_cast<int>(products.size()) + 1, cap);
    if (k < cap) {
        k += 1;
    }
    int n = static_cast<int>(engine::Random::Value() * static_cast<float>(k));
    engine::Log::Info("Randomed: " + std::to_string(n) + " " + std::to_string(k));
    if (n < 2) {
        n = 1;
    }
    if (!groups.empty()) {
        // Starts at a random group and wraps round, so each is asked at most once: with 4 groups
        // and a start of 2 the order is 2, 3, 0, 1. The first that accepts the client ends the
        // search.
        const int start = StartIndex(groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            if (client->GoToFirstCupboard(groups[(static_cast<size_t>(start) + i) % groups.size()], n)) {
                shoppingClients.emplace_back(client);
                return true;
            }
        }
    }
    // Reached when there are no groups or when all of them turned the client down.
    engine::Destroy(go);
    return false;
}

// The counter calls this through the hook set in Awake. It brings the next client in early, but
// only once shoppingClients is empty.
void ClientManager::SpeedUpSpawnNextClient() {
    PruneDestroyed();
    // The same gates as the timer: the speed-up skips the interval only.
    if (!shoppingClients.empty() || !CanGenerateClients()) {
        return;
    }
    // Success restarts the interval as in SpawnClients, so the next client is a full interval
    // away. A failure leaves the timer and any retry delay as they were.
    if (TryGenerateNewClient()) {
        retrySpawnAt_ = -1.0f;
        lastClientSpawnTime = Now();
        SetSpawnNextClientTime();
    }
}

void ClientManager::SetSpawnNextClientTime() {
    // With a base of 10 and a random part of 5, a draw of 0.4 gives 12 seconds.
    nextClientSpawnTimeout = baseClientsSpawnTime + engine::Random::Value() * randomClientsSpawnTime;
}

void ClientManager::SetNextTimeout() {
    nextSpawnTimeout = baseCitizenSpawnTime + engine::Random::Value() * randomCitizenSpawnTime;
}

// Passers-by run on a timer of their own. Neither the store's opening, the time of day nor the
// spawning blocks are looked at here.
void ClientManager::SpawnCitizens() {
    if (!CitizenSpawner) {
        return;
    }
    const float now = Now();
    if (lastSpawnTime != -1.0f && now - lastSpawnTime < nextSpawnTimeout) {
        return;
    }
    // Restarted whatever the outcome: a spawner without points is not asked on every frame.
    CitizenSpawner->SpawnNextCitizen();
    lastSpawnTime = now;
    SetNextTimeout();
}

void ClientManager::StartWaitingClientMoveToProducts(WaitingClient* client) {
    if (engine::IsLive(client)) {
        // Sets the NPC index to 0. If no shelf group takes the client, its game object is
        // destroyed inside the call, so the pointer must not be relied on afterwards.
        TryStartClientMoveToProducts(client->gameObject(), 0);
    }
}

// ---- Blocking -----------------------------------------------------------------------------------

void ClientManager::AddSpawningBlock(const void* holder) {
    // Each holder counts once, so one release undoes any number of its own calls, while two
    // different holders must both release. The pointer serves only as an identity and is not
    // dereferenced.
    if (std::find(spawningBlocks_.begin(), spawningBlocks_.end(), holder) == spawningBlocks_.end()) {
        spawningBlocks_.push_back(holder);
    }
}

void ClientManager::ReleaseSpawningBlock(const void* holder) {
    spawningBlocks_.erase(std::remove(spawningBlocks_.begin(), spawningBlocks_.end(), holder), spawningBlocks_.end());
}

void ClientManager::SetBlockClientSpawning(bool value) {
    if (value) {
        // The manager is its own holder here, so passing false later lifts this block but not
        // those of others.
        AddSpawningBlock(this);
    } else {
        ReleaseSpawningBlock(this);
    }
}

// ---- Clients ------------------------------------------------------------------------------------

bool ClientManager::HasShopingClients() const {
    // Being const, it cannot prune, so it skips dead handles instead of testing whether the list
    // is empty.
    return std::any_of(shoppingClients.begin(), shoppingClients.end(),
                       [](const engine::Handle<StoreClient>& c) { return engine::IsLive(c.Get()); });
}

void ClientManager::PruneDestroyed() {
    // waitingDesignerClients is not covered here; TryGenerateNewDesignOfferingClient prunes it
    // before counting.
    Erase<StoreClient>(shoppingClients, nullptr);
    Erase<StoreClient>(leavingClientsList, nullptr);
    Erase<StoreClient>(sentOut_, nullptr);
}

void ClientManager::RemoveClient(StoreClient* client) {
    if (!client) {
        PruneDestroyed();
        return;
    }
    // Has to be read before the erasing below. A client that went through LeaveShop is no longer
    // in shoppingClients, so its OnClientFinished is not raised a second time here.
    const bool wasShopping = std::any_of(shoppingClients.begin(), shoppingClients.end(),
                                         [client](const engine::Handle<StoreClient>& c) { return c.Get() == client; });
    Erase(shoppingClients, client);
    Erase(leavingClientsList, client);
    Erase(sentOut_, client);
    // A client gone without being sent out has finished too: at night the day can end.
    if (wasShopping) {
        OnClientFinished.Raise(client);
    }
}

void ClientManager::LeaveShop(StoreClient* cl) {
    if (!engine::IsLive(cl)) {
        return;
    }
    // A second call for the same client stops here, so it is sent out and reported as finished
    // once. The entry is made before the client's own LeaveShop runs, which also covers a call
    // coming back from inside it.
    if (std::any_of(sentOut_.begin(), sentOut_.end(), [cl](const engine::Handle<StoreClient>& c) { return c.Get() == cl; })) {
        return;
    }
    sentOut_.emplace_back(cl);
    // Copied now, because the last log line runs after the event handlers and should not have to
    // touch the client.
    const std::string name = cl->gameObject()->name;
    engine::Log::Info("client " + name + " leave shop 1");
    engine::Transform* leave = ClientSpawner ? ClientSpawner->GetLeaveTransform() : nullptr;
    if (!leave) {
        engine::Log::Warning("ClientManager: no leave point for client " + name);
    }
    // The leave point may be null; the client is told to leave and taken off the lists all the
    // same.
    cl->LeaveShop(leave);
    Erase(shoppingClients, cl);
    // A designer belongs to this client if it names it as its store client or sits on the same
    // game object. Dropping it also frees its waiting point, as FindRandomFreeJobPoint reads the
    // taken points off this list.
    waitingDesignerClients.erase(std::remove_if(waitingDesignerClients.begin(), waitingDesignerClients.end(),
                                                [cl](const engine::Handle<DesignerClient>& d) {
                                                    return !d || d->GetStoreClient() == cl || d->gameObject() == cl->gameObject();
                                                }),
                                 waitingDesignerClients.end());
    // Raised after the lists are updated, so a handler that calls HasShopingClients no longer
    // finds this client.
    OnClientFinished.Raise(cl);
    engine::Log::Info("client " + name + " leave shop 2");
}

// ---- Waiting-point road -------------------------------------------------------------------------

bool ClientManager::TryGenerateNewDesignOfferingClient() {
    Erase<DesignerClient>(waitingDesignerClients, nullptr);
    if (static_cast<int>(waitingDesignerClients.size()) >= maxDesignsClients) {
        return false;
    }
    return GenerateNewDesignOfferingClient();
}

bool ClientManager::GenerateNewDesignOfferingClient() {
    if (!ClientSpawner) {
        return false;
    }
    int npcIndex = -1;
    engine::GameObject* go = ClientSpawner->SpawnNextClient(npcIndex);
    if (!go) {
        return false;
    }
    DesignerClient* designer = go->GetComponent<DesignerClient>();
    if (designer) {
        designer->Init(npcIndex);
    }
    // Looked up before the designer joins the list, so the newcomer does not take part in the
    // search. If no point is free, the character just spawned is destroyed again.
    engine::Transform* point = FindRandomFreeJobPoint();
    if (!designer || !point || !designer->StartMoveToWaitingPoint(point)) {
        engine::Destroy(go);
        return false;
    }
    waitingDesignerClients.emplace_back(designer);
    return true;
}

engine::Transform* ClientManager::FindRandomFreeJobPoint() {
    std::vector<engine::Transform*> free;
    for (const auto& point : designerClientsWaitingPoints) {
        engine::Transform* p = point.Get();
        // Whether a point is taken is not stored anywhere; it follows from the designers in the
        // list, and dead handles hold no point.
        const bool taken = std::any_of(waitingDesignerClients.begin(), waitingDesignerClients.end(),
                                       [p](const engine::Handle<DesignerClient>& d) { return d && d->WaitingPoint() == p; });
        if (p && !taken) {
            free.push_back(p);
        }
    }
    if (free.empty()) {
        return nullptr;
    }
    // The index is valid only because Range leaves out its upper bound: 3 free points give 0, 1 or
    // 2.
    return free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
}

void ClientManager::DestroyLeavingJobClients() {
    // Works on a copy, so that a RemoveClient call set off by a destruction could change the list
    // without upsetting this loop.
    const std::vector<engine::Handle<StoreClient>> leaving = leavingClientsList;
    for (const auto& handle : leaving) {
        if (StoreClient* client = handle.Get()) {
            engine::Destroy(client->gameObject());
        }
    }
    leavingClientsList.clear();
    // Emptying this list makes all waiting points count as free again.
    waitingDesignerClients.clear();
}

// The day-end handler: it clears the old clients and spawns none itself.
void ClientManager::DestroyLeavingJobClientsAndSpawnNew() { DestroyLeavingJobClients(); }

// ---- Routing ------------------------------------------------------------------------------------

bool ClientManager::GoToNextShelf(StoreClient* client) {
    Store* store = CurrentStore();
    if (!engine::IsLive(client) || !store) {
        return false;
    }
    const std::vector<ShelvesList*> groups = store->GetFullCupboardParts();
    if (groups.empty()) {
        return false;
    }
    // The same wrapped search as for a first shelf, but a client that finds no group is left alive
    // here, and the caller decides what comes next.
    const int start = StartIndex(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        if (client->GoToCupboard(groups[(static_cast<size_t>(start) + i) % groups.size()])) {
            return true;
        }
    }
    return false;
}

bool ClientManager::GoToCheckout(StoreClient* client, StoreClient::CantGoCheckoutError& error) {
    Store* store = CurrentStore();
    // The position is read only once the client is known to be live. A dead client, a missing
    // store and a store with no suitable checkout all end as NO_CHECKOUT; other reasons can come
    // only from the client's own GoToCheckout.
    Checkout* ch = (store && engine::IsLive(client)) ? store->GetBestCheckout(client->transform()->position()) : nullptr;
    if (!ch) {
        error = StoreClient::CantGoCheckoutError::NO_CHECKOUT;
        return false;
    }
    return client->GoToCheckout(ch, error);
}

} // namespace shopfloor
