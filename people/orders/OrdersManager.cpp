/*
 * Moves paid orders from the cart to cardboxes in the store. AddOrders, which the catalogue side
 * reaches through a hook set in Awake, appends entries with growing waits. Update counts them down
 * and spawns the boxes of those due, while SpeedUpCurrentOrder takes the front one early.
 * InitOrders replaces the whole queue from the save, so it has to run before new orders are added.
 * Both filling methods stamp entries from one serial counter, and the panel gets its order through
 * ShowFirstOrder.
 */
#include "people/orders/OrdersManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/GeneralProduct.h"
#include "core/save/DataSaver.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "store/layout/Environment.h"

namespace shopfloor {

namespace {
// Every field is fixed by the constructor; nothing is authored.
const auto registration = engine::RegisterComponent<OrdersManager>("OrdersManager");

// Null when either the game manager or its UI manager is missing; callers then skip the display
// and the queue goes on working.
MainUIManager* Screens() {
    GameManager* game = GameManager::Instance();
    return game ? game->MainUIManager() : nullptr;
}

// The product pointer and the queue serial stay out of the record: InitOrders binds the product
// again from type and id and hands out a new serial.
CartEntryRecord ToRecord(const CartEntry& entry) {
    CartEntryRecord record;
    record.productType = entry.productType;
    record.productId = entry.productId;
    record.remainingOrderTime = entry.remainingOrderTime;
    record.amount = entry.amount;
    return record;
}

std::string OrderName(const CartEntry& entry) {
    return std::string(entry.productType == ProductType::StoreProduct ? "product " : "furniture ") +
           std::to_string(entry.productId);
}

// Shared by InitOrders and AddOrders so that no two entries of one run get the same serial; the
// panel tells its copy of an order apart by it.
uint64_t nextSerial = 1;
} // namespace

void OrdersManager::Awake() {
    Singleton<OrdersManager>::Awake();
    // A duplicate instance must not take over the hook, and OnDestroy makes the same check so that
    // it cannot clear the registered one's.
    if (!IsRegisteredInstance()) {
        return;
    }
    // The lambda holds a bare this, which is why OnDestroy has to empty the hook.
    CatalogueLinks::AddOrders = [this](const std::vector<CartEntry>& entries) { AddOrders(entries); };
}

void OrdersManager::Start() {
    if (DataSaver* saver = DataSaver::Instance()) {
        timedSaveToken_ = saver->e_OnTimedSave.Add([this] { SaveData(false); });
        // Kept so that OnDestroy removes the token from the very saver that issued it.
        saver_ = saver;
    } else {
        engine::Log::Warning("OrdersManager: no DataSaver; the timed save leaves the orders out");
    }
}

void OrdersManager::OnDestroy() {
    if (!IsRegisteredInstance()) {
        return;
    }
    CatalogueLinks::AddOrders = nullptr;
    if (DataSaver* saver = saver_.Get()) {
        saver->e_OnTimedSave.Remove(timedSaveToken_);
    }
    saver_ = nullptr;
}

// Splits the queue into due and kept orders while counting down in place. An order at 1.5 s drops
// to 0.5 and stays, then arrives on the next tick; one already at 0 gives -1 and is due at once.
// With nothing due, the kept copy is thrown away, as the queue itself already holds the new times.
void OrdersManager::Update() {
    const auto now = static_cast<float>(engine::Time::time);
    if (now - lastUpdateChange <= updateTimeout) {
        return;
    }
    lastUpdateChange = now;
    // Exactly one second a tick, however long the frame gap was.
    std::vector<CartEntry> due;
    std::vector<CartEntry> kept;
    for (CartEntry& order : orders) {
        const float left = order.remainingOrderTime - 1.0f;
        order.remainingOrderTime = std::max(0.0f, left);
        (left <= 0.0f ? due : kept).push_back(order);
    }
    if (due.empty()) {
        ShowFirstOrder();
        return;
    }
    for (const CartEntry& order : due) {
        SpawnOrderedProducts(order);
        ShowDeliveryReady();
    }
    orders = std::move(kept);
    // Forced, and only after the delivered orders have left the queue, so that a reload does not
    // deliver them a second time.
    SaveData(true);
}

void OrdersManager::InitOrders() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("OrdersManager: no DataSaver to load the orders from");
        return;
    }
    // Cleared only once a saver is found; a repeated call then replaces the queue instead of
    // doubling it.
    orders.clear();
    for (const CartEntryRecord& record : saver->LoadOrders()) {
        CartEntry entry;
        entry.productType = record.productType;
        entry.productId = record.productId;
        entry.remainingOrderTime = record.remainingOrderTime;
        entry.amount = record.amount;
        // Looks the product up from the type and id, so both must be set before this call.
        entry.SetProduct();
        // The save may come from outside (the cloud copy): what cannot be delivered goes.
        if (!entry.product) {
            engine::Log::Warning("OrdersManager: dropped the saved order of " + OrderName(entry) +
                                 ", no longer in the catalogue");
            continue;
        }
        // NaN needs its own test because every comparison with it is false, so it would pass both
        // this range check and the cap below. A time of exactly 0 is valid and arrives on the next
        // tick.
        if (std::isnan(entry.remainingOrderTime) || entry.remainingOrderTime < 0.0f) {
            engine::Log::Warning("OrdersManager: dropped the saved order of " + OrderName(entry) +
                                 " with a broken time " + FloatText(entry.remainingOrderTime));
            continue;
        }
        if (entry.amount <= 0) {
            engine::Log::Warning("OrdersManager: dropped the saved order of " + OrderName(entry) + " of " +
                                 std::to_string(entry.amount) + " boxes");
            continue;
        }
        if (entry.remainingOrderTime > maxQueuedTime) {
            engine::Log::Warning("OrdersManager: the saved order of " + OrderName(entry) + " due in " +
                                 FloatText(entry.remainingOrderTime) + " s now comes in " +
                                 FloatText(maxQueuedTime) + " s");
            entry.remainingOrderTime = maxQueuedTime;
        }
        // The amount is the loop count in SpawnOrderedProducts, so the cap limits how many boxes
        // one order spawns in a single frame.
        if (entry.amount > maxLoadedAmount) {
            engine::Log::Warning("OrdersManager: the saved order of " + OrderName(entry) + " of " +
                                 std::to_string(entry.amount) + " boxes is cut to " + std::to_string(maxLoadedAmount));
            entry.amount = maxLoadedAmount;
        }
        entry.queueSerial = nextSerial++;
        orders.push_back(entry);
    }
    engine::Log::Info("Has loaded orders :" + std::to_string(orders.size()));
}

// With the default fields, 0 paid carts give 5 s, 2 give 5 + 60 = 65 s, and 6 give 185, capped to
// 180 s.
float OrdersManager::AwaitUpperBound(int doneOrders) const {
    return std::min(orderAwaitTimeMax + orderAwaitMaxChange * static_cast<float>(doneOrders), maxAwait);
}

// Waits add up from the last queued order, which keeps the queue earliest first. On an empty queue
// with draws of 5, 20 and 10 the entries come due in 5, 25 and 35 s. Behind an order due in 290 s,
// a draw of 20 gives 310, clamped to 300, and the entries after it also get 300.
void OrdersManager::AddOrders(const std::vector<CartEntry>& newEntries) {
    DataSaver* saver = DataSaver::Instance();
    const int done = saver ? saver->GetOrdersDone() : 0;
    const float upper = AwaitUpperBound(done);
    float t = orders.empty() ? 0.0f : orders.back().remainingOrderTime;
    for (CartEntry entry : newEntries) {
        const float r = drawAwait ? drawAwait(nextOrderAwaitTimeMin, upper) : engine::Random::Range(nextOrderAwaitTimeMin, upper);
        t = std::clamp(t + r, minQueuedTime, maxQueuedTime);
        entry.remainingOrderTime = t;
        entry.queueSerial = nextSerial++;
        orders.push_back(entry);
    }
    ShowFirstOrder();
    SaveData(false);
    if (GameManager* game = GameManager::Instance()) {
        game->OnNewOrders.Raise(static_cast<int>(newEntries.size()));
    }
}

// Only shortens the times: 100 s away turns an order due in 40 s into one at 0, and Update does
// the delivering.
void OrdersManager::UpdateOrders(float timePassed) {
    for (CartEntry& order : orders) {
        order.remainingOrderTime = std::max(0.0f, order.remainingOrderTime - timePassed);
    }
    if (!orders.empty()) {
        ShowFirstOrder();
        SaveData(false);
    }
}

bool OrdersManager::SpeedUpCurrentOrder() {
    if (orders.empty()) {
        return false;
    }
    // Copied before the erase, which would leave a reference pointing at the next order or past
    // the end.
    const CartEntry first = orders.front();
    orders.erase(orders.begin());
    SpawnOrderedProducts(first);
    ShowDeliveryReady();
    SaveData(true);
    return true;
}

// Points into the vector, so it must not be kept across a call that adds, removes or reloads
// orders.
CartEntry* OrdersManager::GetFirstOrder() { return orders.empty() ? nullptr : &orders.front(); }

// Writes the full queue each time, so an empty queue clears the saved orders too.
void OrdersManager::SaveData(bool force) {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("OrdersManager: no DataSaver to save the orders");
        return;
    }
    std::vector<CartEntryRecord> records;
    records.reserve(orders.size());
    for (const CartEntry& order : orders) {
        records.push_back(ToRecord(order));
    }
    saver->SaveOrders(records, force);
}

void OrdersManager::SpawnOrderedProducts(const CartEntry& entry) {
    engine::Log::Info("Spawning ordered products " + FloatText(static_cast<float>(engine::Time::time)));
    Environment* environment = Environment::Instance();
    if (!environment) {
        engine::Log::Error("OrdersManager: no Environment; the " + std::to_string(entry.amount) + " boxes of " +
                           OrderName(entry) + " are not delivered");
        return;
    }
    for (int i = 0; i < entry.amount; ++i) {
        environment->SpawnSingleCardbox(entry.product);
    }
    environment->SaveCardboxes(false);
}

void OrdersManager::ShowFirstOrder() {
    if (MainUIManager* screens = Screens()) {
        screens->UpdateNextDelivery(GetFirstOrder());
    }
}

void OrdersManager::ShowDeliveryReady() {
    if (MainUIManager* screens = Screens()) {
        screens->ShowDeliveryReady();
    }
}

} // namespace shopfloor
