#pragma once
#include <functional>
#include <vector>

#include "core/ISavable.h"
#include "core/Singleton.h"
#include "core/catalogue/StoreCart.h"

namespace shopfloor {

class DataSaver;

// The delivery queue: paid cart entries wait here, each with its own remaining time, and arrive
// as one cardbox per ordered box at the environment's delivery area. The queue is saved, counts
// down once a second, keeps counting while the game is away (UpdateOrders) and can deliver its
// first order at once (SpeedUpCurrentOrder).
//
class OrdersManager : public Singleton<OrdersManager>, public ISavable {
public:
    // The queue, earliest first.
    std::vector<CartEntry> orders;
    // Lower bound of the wait drawn per order (s).
    float nextOrderAwaitTimeMin = 5.0f;
    // Upper bound of that wait before any cart was paid (s).
    float orderAwaitTimeMax = 5.0f;
    // Growth of the upper bound per paid cart (s).
    float orderAwaitMaxChange = 30.0f;
    // Cap of the upper bound (s).
    float maxAwait = 180.0f;
    // Tick length (s).
    float updateTimeout = 1.0f;
    // Frame-clock time of the last tick.
    float lastUpdateChange = 0.0f;

    // No queued order is further away than this, nor nearer than minQueuedTime (s).
    static constexpr float minQueuedTime = 3.0f;
    static constexpr float maxQueuedTime = 300.0f;
    // A saved order of more boxes than this is clamped to it on load.
    static constexpr int maxLoadedAmount = 1000;

    // The wait drawn per new order, in [min, max] with both ends possible; empty, the engine's
    // random generator draws it.
    std::function<float(float min, float max)> drawAwait;

    void Awake() override;
    // Joins the timed save.
    void Start() override;
    void OnDestroy() override;
    // The tick.
    void Update() override;

    // Start-up: the queue from the save, each order bound to its catalogue item again; orders
    // that cannot be delivered (unknown item, broken time or amount) are dropped or mended with
    // a log line.
    void InitOrders();
    // Queues the entries of a paid cart behind the last order, shows the first order, saves the
    // queue unforced and raises GameManager's OnNewOrders. Reads the saved paid-cart count, so it
    // runs before that count grows.
    void AddOrders(const std::vector<CartEntry>& newEntries);
    // Time spent away from the game: taken off every order (not below 0); those due arrive at
    // the next tick.
    void UpdateOrders(float timePassed);
    // Delivers the first order now (one cardbox per box), shows "delivery ready" and saves at once;
    // false, with nothing done, on an empty queue.
    bool SpeedUpCurrentOrder();
    // The first order, or null.
    CartEntry* GetFirstOrder();
    // Rewrites the saved queue; writes the save file at once when forced, else marks it.
    void SaveData(bool force) override;

    // One cardbox per ordered box at the delivery area, then the cardboxes saved unforced.
    void SpawnOrderedProducts(const CartEntry& entry);

private:
    // The upper bound of the drawn wait after `doneOrders` paid carts.
    float AwaitUpperBound(int doneOrders) const;
    void ShowFirstOrder();
    void ShowDeliveryReady();

    engine::Handle<DataSaver> saver_;
    engine::Event<>::Token timedSaveToken_ = 0;
};

} // namespace shopfloor
