/*
 * Runs the delivery queue in a whole store world and follows an order from the cart to the boxes
 * at the delivery point. A queued order gets a time behind the last one, a one-second tick counts
 * the orders down, and those that reach zero become boxes, a popup and a new save. The tests steer
 * this by writing remaining times straight into the queue, scripting the draws and stepping
 * frames, then read back the queue, the boxes, the screen, the log or the save file. Writes may
 * still be pending after a save, so the file is read only once they are done.
 */
#include "tests/store/layout/LayoutFixture.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/ProductManager.h"
#include "core/catalogue/StoreCart.h"
#include "core/ui/hud/AnimatedButton.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Instantiate.h"
#include "engine/core/DateTime.h"
#include "engine/platform/Files.h"
#include "engine/ui/Text.h"
#include "people/orders/NextDeliveryScreen.h"
#include "people/orders/OrdersManager.h"
#include "services/RewardedType.h"
#include "store/boxes/CardboxGeneral.h"

namespace shopfloor::testing {
namespace {

// The layout world (save on disk, environment with its cardbox spawner, game manager) with the
// delivery queue, the shipped delivery screen on the HUD and a product manager for the cart. The
// queue's draws come from a script when one is given, else they return the upper bound.
class OrdersTest : public LayoutTest {
public:
    void SetUp() override {
        LayoutTest::SetUp();
        Start();
    }

    void TearDown() override {
        // Both outlive the world, so they are emptied here. A NewOrder listener left behind would
        // hold references to the locals of a finished test and be called by the next purchase.
        CatalogueLinks::Clear();
        StoreCart::NewOrder.Clear();
        LayoutTest::TearDown();
    }

    void Start() {
        BuildLayout([&] {
            orders = world->CreateGameObject("OrdersManager")->AddComponent<OrdersManager>();
            products = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate("ui/NextDeliveryScreen"));
            ASSERT_TRUE(go);
            screen = go->GetComponent<NextDeliveryScreen>();
            ui->DeliveryScreen = screen;
            // The catalogue is there before the queue loads, as the shipped one is.
            items.clear();
            box = FurnitureBoxTemplate();
            // A save refers to a product by its id, so the ids must be the same in each run: an
            // order saved for 1 comes back as milk after a restart.
            milk = Item(1, box);
            milk->unitPrice = 10.0f;
            chair = Item(2, box);
            chair->unitPrice = 5.0f;
        });
        ASSERT_TRUE(screen);
        // Each draw is recorded with the range it was asked for. With an empty script the upper
        // bound comes back, so on a new game, where the range ends at 5, a cart of two lines is
        // queued at 5 s and 10 s.
        orders->drawAwait = [this](float min, float max) {
            draws.emplace_back(min, max);
            if (script.empty()) {
                return max;
            }
            const float r = script.front();
            script.erase(script.begin());
            return r;
        };
    }

    // A new run of the game over the same folders.
    void Restart() {
        // The next run loads what this one saved, so pending writes must reach the disk first.
        engine::Files::WaitForWrites();
        // The old world is gone before the next is constructed; a single assignment would
        // construct the new one while the old still lived. Pointers such as orders and screen are
        // stale until Start sets them again.
        world.reset();
        world = std::make_unique<engine::World>();
        draws.clear();
        Start();
    }

    // Frames of the frame clock until exactly one more tick of the queue has run.
    void Tick() {
        // The second up to the next tick is counted from now. A frame lasts 0.02 s, so 51 frames
        // make 1.02 s: just past one tick and far from another.
        orders->lastUpdateChange = static_cast<float>(engine::Time::time);
        Frames(51);
    }

    std::vector<float> Times() const {
        std::vector<float> t;
        for (const CartEntry& e : orders->orders) {
            t.push_back(e.remainingOrderTime);
        }
        return t;
    }

    // Only boxes parented to the spawner count, so one standing elsewhere in the store is left
    // out.
    int DeliveredBoxes() {
        int n = 0;
        for (CardboxGeneral* b : env->GetAllCardboxes()) {
            n += b->transform()->parent() == cardboxSpawner->transform() ? 1 : 0;
        }
        return n;
    }

    // Loads the file of the latest save instead of looking at the saver's memory, so it shows what
    // was really written. The result is empty when that file cannot be loaded.
    static std::optional<engine::SaveDatabase> LastSlot() {
        engine::Files::WaitForWrites();
        engine::SaveDatabase db;
        if (!db.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex()))) {
            return std::nullopt;
        }
        return db;
    }

    // A saved value, or -1 when the save lacks it.
    static int Int(const engine::SaveDatabase& db, const char* table, const char* entry, const char* key) {
        const int32_t* v = db.Get<int32_t>(table, entry, key);
        return v ? *v : -1;
    }
    static float Float(const engine::SaveDatabase& db, const char* table, const char* entry, const char* key) {
        const float* v = db.Get<float>(table, entry, key);
        return v ? *v : -1.0f;
    }

    // The lines go in as one batch, as those of a paid cart do. The queue picks their times, so a
    // test that needs exact ones overwrites them afterwards.
    void Queue(std::vector<std::pair<GeneralProduct*, int>> lines) {
        std::vector<CartEntry> entries;
        for (auto [item, amount] : lines) {
            entries.emplace_back(item, amount);
        }
        orders->AddOrders(entries);
    }

    // Showing or shown.
    static bool Up(const engine::ui::AnimatedView* view) { return view && (view->IsShowing() || view->IsVisible()); }
    static bool Up(NextDeliveryScreen* s) { return Up(s->View()); }

    bool ButtonsActive() const { return screen->premiumSpeed->activeSelf() && screen->advertSpeed->activeSelf(); }

    OrdersManager* orders = nullptr;
    ProductManager* products = nullptr;
    NextDeliveryScreen* screen = nullptr;
    engine::Template* box = nullptr;
    FurnitureData* milk = nullptr;
    FurnitureData* chair = nullptr;
    std::vector<std::pair<float, float>> draws;
    std::vector<float> script;
};

// ---- Queueing -------------------------------------------------------------------------------------

struct QueueCase {
    const char* name;
    // Carts paid before this one; they set how wide the draw is.
    int doneOrders;
    // Already queued before the cart.
    std::vector<float> queued;
    int newEntries;
    std::vector<float> draws;
    // The upper bound is 5 s plus 30 s for each paid cart, held at 180: one cart gives 35, three
    // give 95, and six would give 185 but are capped.
    float drawMax;
    // Each new time is the one before it plus its draw, held at 300. Behind 290, draws of 10 and 5
    // give 300 and again 300, while the orders already queued keep their times.
    std::vector<float> times;
};

TEST_F(OrdersTest, NewOrdersQueueBehindTheLastWithDrawsThatWidenWithPaidCartsAndAreClamped) {
    const std::vector<QueueCase> cases = {
        {"first cart of a game", 0, {}, 3, {5, 5, 5}, 5, {5, 10, 15}},
        {"one cart paid", 1, {}, 2, {35, 12.5f}, 35, {35, 47.5f}},
        {"six carts paid: capped", 6, {}, 2, {5, 180}, 180, {5, 185}},
        {"many carts: still capped", 40, {}, 1, {180}, 180, {180}},
        {"behind the last queued", 2, {20, 100}, 1, {30}, 65, {20, 100, 130}},
        {"never past 300", 3, {290}, 2, {10, 5}, 95, {290, 300, 300}},
    };
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so the queue of the previous case has to go first.
        orders->orders.clear();
        for (float t : c.queued) {
            CartEntry e(milk, 1);
            e.remainingOrderTime = t;
            orders->orders.push_back(e);
        }
        const int done = saver->GetOrdersDone();
        // IncreaseOrders adds to the count, so the difference is passed to reach an exact number.
        // It can be negative: going from 40 paid carts to 2 adds -38.
        saver->IncreaseOrders(c.doneOrders - done, false);
        draws.clear();
        script = c.draws;
        int announced = 0;
        const auto token = gm->OnNewOrders.Add([&](int n) { announced += n; });
        std::vector<CartEntry> cart(static_cast<size_t>(c.newEntries), CartEntry(chair, 2));
        orders->AddOrders(cart);
        // The listener refers to a local of this loop pass, so it must be gone before the pass
        // ends.
        gm->OnNewOrders.Remove(token);

        EXPECT_EQ(Times(), c.times);
        ASSERT_EQ(draws.size(), static_cast<size_t>(c.newEntries));
        for (const auto& [min, max] : draws) {
            EXPECT_FLOAT_EQ(min, 5.0f);
            EXPECT_FLOAT_EQ(max, c.drawMax);
        }
        EXPECT_EQ(announced, c.newEntries);
        // The count in the save data covers the whole queue, not just the new lines: two queued
        // orders and one new line make 3.
        EXPECT_EQ(Int(saver->data, "Orders", "Orders", "CurrentOrders"), static_cast<int32_t>(Times().size()));
    }
    // Every queued order is told apart from the others, copies of one cart line included.
    for (size_t i = 1; i < orders->orders.size(); ++i) {
        // The last case leaves times of 290, 300 and 300. The final two match in product, amount
        // and time, so only the serial tells them apart.
        EXPECT_NE(orders->orders[i].queueSerial, orders->orders[i - 1].queueSerial);
    }
}

TEST_F(OrdersTest, TheEngineDrawStaysInsideTheRange) {
    orders->drawAwait = nullptr; // as the game runs it
    saver->IncreaseOrders(1 - saver->GetOrdersDone(), false);
    // With one cart paid the range is 5 to 35 s, so eight orders reach 280 s at the most. That
    // stays below the 300 s limit, which would otherwise shorten a step to less than 5 s.
    std::vector<CartEntry> cart(8, CartEntry(milk, 1));
    orders->AddOrders(cart);
    float last = 0.0f;
    for (float t : Times()) {
        // The times are running sums of floats, so a step may differ from its draw by a rounding
        // error.
        EXPECT_GE(t - last, 5.0f - 1e-3f);
        EXPECT_LE(t - last, 35.0f + 1e-3f);
        last = t;
    }
}

// ---- Ticks and arrivals ---------------------------------------------------------------------------

TEST_F(OrdersTest, OrdersDueInOneTickAllArriveAtTheDeliveryPointEachWithItsOwnReadyPopup) {
    Queue({{milk, 2}, {chair, 3}, {milk, 1}});
    // An order further back may have less time left than the one before it. After one second these
    // three stand at 0, -0.5 and 4, so the first two arrive with 2 + 3 boxes and the last stays.
    orders->orders[0].remainingOrderTime = 1.0f;
    orders->orders[1].remainingOrderTime = 0.5f;
    orders->orders[2].remainingOrderTime = 5.0f;
    // Taken after the queueing, so a different slot later means that a save was made during the
    // tick.
    const int slot = DataSaver::GetLastSaveIndex();
    engine::LogCapture log;
    Tick();
    EXPECT_EQ(log.Count("Showing delivery ready! "), 2);
    EXPECT_EQ(log.Count("Spawning ordered products "), 2);
    EXPECT_EQ(DeliveredBoxes(), 5);
    int chairs = 0;
    for (CardboxGeneral* b : env->GetAllCardboxes()) {
        chairs += b->GetProductData() == chair ? 1 : 0;
    }
    EXPECT_EQ(chairs, 3);
    // Every order counts down, by exactly one second.
    EXPECT_EQ(Times(), std::vector<float>{4.0f});
    EXPECT_TRUE(Up(screen->DeliveryReady.Get()));
    // The arrivals are saved at once: the queue and the boxes.
    EXPECT_NE(DataSaver::GetLastSaveIndex(), slot);
    auto written = LastSlot();
    ASSERT_TRUE(written);
    EXPECT_EQ(Int(*written, "Orders", "Orders", "CurrentOrders"), 1);
    EXPECT_EQ(Int(*written, "Cardboxes", "Cardboxes", "CardboxNumber"), 5);

    // A tick long overdue still takes one second off.
    log.Clear();
    orders->lastUpdateChange = static_cast<float>(engine::Time::time) - 30.0f;
    Frames(1);
    EXPECT_EQ(Times(), std::vector<float>{3.0f});
    EXPECT_EQ(log.Count("Showing delivery ready! "), 0);
}

TEST_F(OrdersTest, TimeAwayBringsEveryDueOrderAtTheFirstTickAfterTheReturn) {
    Frames(300); // past the short start-up window in which losing focus saves nothing
    Queue({{milk, 1}, {chair, 1}, {milk, 1}});
    // Written directly, because AddOrders would hold the last one at 300. After 600 s away, 20 and
    // 100 stop at zero instead of going negative, and 900 leaves 300.
    orders->orders[0].remainingOrderTime = 20.0f;
    orders->orders[1].remainingOrderTime = 100.0f;
    orders->orders[2].remainingOrderTime = 900.0f;
    gm->OnApplicationFocus(false);
    auto written = LastSlot();
    ASSERT_TRUE(written);
    EXPECT_EQ(Int(*written, "Orders", "Orders", "CurrentOrders"), 3) << "leaving saves the queue at once";
    // This moves the clock without a tick of the queue, so the time away can only be taken off
    // when focus returns.
    engine::Clock::Advance(600.0);
    engine::LogCapture log;
    gm->OnApplicationFocus(true);
    EXPECT_EQ(Times(), (std::vector<float>{0.0f, 0.0f, 300.0f}));
    EXPECT_EQ(DeliveredBoxes(), 0) << "nothing arrives before the tick";
    Tick();
    EXPECT_EQ(log.Count("Showing delivery ready! "), 2);
    EXPECT_EQ(DeliveredBoxes(), 2);
    EXPECT_EQ(Times(), std::vector<float>{299.0f});
}

// ---- Speed-ups ------------------------------------------------------------------------------------

TEST(NextDeliveryPriceTest, OneMorePremiumPerStartedHalfMinuteUpToTen) {
    // The price is the number of full half minutes plus one, at most 10: 29.9 s holds none and
    // costs 1, 30 s holds one and costs 2, and 300 s would cost 11 but is capped. Below a
    // hundredth of a second the order counts as due and costs nothing.
    const std::vector<std::pair<float, int>> cases = {{29.9f, 1}, {30.0f, 2}, {59.9f, 2}, {275.0f, 10}, {300.0f, 10},
                                                      {0.005f, 0}, {0.0f, 0}, {0.01f, 1}};
    for (auto [time, price] : cases) {
        SCOPED_TRACE(time);
        EXPECT_EQ(NextDeliveryScreen::PremiumPriceFor(time), price);
    }
    // Converting NaN to an integer is undefined in C++, so it needs an answer of its own.
    EXPECT_EQ(NextDeliveryScreen::PremiumPriceFor(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(OrdersTest, TheScreenShowsTheTimeAndPriceOfTheFirstOrder) {
    Queue({{milk, 1}});
    // The tick leaves 94.5 s. The label drops the fraction and shows 94 s as 1:34; three full half
    // minutes plus one make the price 4.
    orders->orders[0].remainingOrderTime = 95.5f;
    Tick();
    EXPECT_EQ(screen->TimeLabel->text, "Next delivery 1:34");
    EXPECT_EQ(screen->premiumPrice->text, "<sprite index=1> 4");
    EXPECT_EQ(screen->premiumVal, 4);
}

TEST_F(OrdersTest, ThePremiumSpeedUpDeliversOnlyTheFirstOrderAtItsPriceAndNothingOnAnEmptyQueue) {
    // Sets the balance to exactly 5, whatever the save started with.
    saver->IncreasePremium(5 - saver->GetPremium());
    Queue({{milk, 2}, {chair, 1}});
    orders->orders[0].remainingOrderTime = 40.0f;
    orders->orders[1].remainingOrderTime = 80.0f;
    // The tick brings the times to 39 and 79 s and puts the first order's price on the screen: one
    // full half minute plus one, so 2.
    Tick();
    EXPECT_EQ(screen->premiumVal, 2);
    auto* premiumButton = engine::GameObject::Find("SpeedUpPremiumButton")->GetComponent<AnimatedButton>();
    ASSERT_TRUE(premiumButton);
    premiumButton->Press();
    EXPECT_EQ(saver->GetPremium(), 3);
    EXPECT_EQ(DeliveredBoxes(), 2);
    EXPECT_EQ(Times(), std::vector<float>{79.0f}) << "the second order keeps its time";
    auto written = LastSlot();
    ASSERT_TRUE(written);
    EXPECT_EQ(Int(*written, "Orders", "Orders", "CurrentOrders"), 1);
    EXPECT_EQ(Int(*written, "PlayerData", "Player", "Premium"), 3);

    // Not enough premium for the next one (79 s costs 3): nothing changes.
    saver->DecreasePremium(2);
    premiumButton->Press();
    EXPECT_EQ(saver->GetPremium(), 1);
    EXPECT_EQ(Times(), std::vector<float>{79.0f});

    // The screen still shows an order (and its price) after the queue emptied unseen, as while the
    // designer job's house is worked on: pressing charges nothing and delivers nothing.
    orders->orders.clear();
    // The price equals the one premium left, so the balance is no obstacle and only the empty
    // queue can stop the purchase.
    screen->premiumVal = 1;
    premiumButton->Press();
    EXPECT_EQ(saver->GetPremium(), 1);
    EXPECT_EQ(DeliveredBoxes(), 2);
    EXPECT_FALSE(orders->SpeedUpCurrentOrder());
}

TEST_F(OrdersTest, TheRewardedVideoDeliversTheFirstOrder) {
    Queue({{chair, 3}, {milk, 1}});
    engine::GameObject::Find("SpeedUpAdvertButton")->GetComponent<AnimatedButton>()->Press();
    EXPECT_EQ(orders->orders.size(), 2u) << "nothing before the video ends";
    // Calling the handler directly plays the part of a video watched to its end. Only this call
    // delivers; the button press alone must leave the queue as it was.
    gm->OnRewardedSuccess(services::RewardedType::SPEED_UP_DEILIVERY, 0);
    EXPECT_EQ(DeliveredBoxes(), 3);
    ASSERT_EQ(orders->orders.size(), 1u);
    EXPECT_EQ(orders->orders[0].product, milk);
}

// ---- The delivery screen --------------------------------------------------------------------------

TEST_F(OrdersTest, TheScreenHidesTwoAndAHalfSecondsAfterTheLastArrivalUnlessANewOrderCame) {
    EXPECT_FALSE(screen->IsVisible());
    Queue({{milk, 1}, {chair, 1}});
    EXPECT_TRUE(screen->IsVisible());
    // With 1 s and 2 s the orders arrive in separate ticks, so the screen is seen once with an
    // order still waiting and once with none.
    orders->orders[0].remainingOrderTime = 1.0f;
    orders->orders[1].remainingOrderTime = 2.0f;
    Tick(); // the first arrives: the popup, the buttons go
    EXPECT_FALSE(ButtonsActive());
    EXPECT_TRUE(Up(screen->DeliveryReady.Get()));
    Tick(); // the second arrives
    EXPECT_EQ(DeliveredBoxes(), 2);
    Tick(); // the empty queue is shown: the delayed hide starts
    // The hide is due 2.5 s after the empty queue was shown. At 0.02 s a frame, 110 frames stop
    // short of that at 2.2 s and 30 more pass it at 2.8 s.
    Frames(110);
    EXPECT_TRUE(screen->IsVisible()) << "2.2 s after";
    Frames(30);
    EXPECT_FALSE(screen->IsVisible()) << "2.8 s after";
    // The popup counts from the arrival, one tick earlier than the hide, so about 3.8 s have
    // passed for it by now.
    EXPECT_FALSE(Up(screen->DeliveryReady.Get())) << "the popup is gone 3 s after the last arrival";

    // A new order inside the delay keeps the screen up, with its buttons back.
    Queue({{milk, 1}});
    EXPECT_TRUE(screen->IsVisible());
    orders->orders[0].remainingOrderTime = 1.0f;
    Tick();
    Tick();
    // This is 1.2 s into the delay, so the hide is still pending when the next order comes.
    Frames(60);
    Queue({{chair, 1}});
    // Another 3 s run well past the moment of the pending hide. The new order was queued at least
    // 5 s ahead, so it has not arrived and the queue is not empty again.
    Frames(150);
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_TRUE(ButtonsActive());
}

TEST_F(OrdersTest, WhileADesignerHouseIsWorkedOnTheScreenIsLeftAloneUntilThePlayerLeaves) {
    auto* designer = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
    Frames(1);
    designer->whileDesigningHouse = true;
    // The screen starts out hidden, so finding it visible later would mean that the queue had
    // brought it up.
    screen->HideInstant();
    Queue({{milk, 1}, {chair, 1}});
    orders->orders[0].remainingOrderTime = 1.0f;
    Tick();
    EXPECT_EQ(DeliveredBoxes(), 1) << "the goods still come";
    EXPECT_FALSE(screen->currentOrder.has_value());
    EXPECT_FALSE(Up(screen->DeliveryReady.Get()));
    EXPECT_FALSE(screen->IsVisible());

    designer->whileDesigningHouse = false;
    Tick();
    // The screen was hidden by hand above, so it is asked to show itself once there is an order it
    // may display.
    screen->ShowIfHaveOrder();
    EXPECT_TRUE(Up(screen));
    EXPECT_TRUE(ButtonsActive());
    EXPECT_EQ(screen->currentOrder->product, chair);
}

TEST_F(OrdersTest, TheButtonsComeBackForTheNextOrderAfterADelivery) {
    Queue({{milk, 1}, {chair, 1}});
    // The chair is at least 10 s away, so it is still waiting after both ticks and becomes the
    // first order.
    orders->orders[0].remainingOrderTime = 1.0f;
    Tick();
    EXPECT_FALSE(ButtonsActive());
    Tick(); // the next order is now first
    EXPECT_TRUE(ButtonsActive());
    EXPECT_EQ(screen->currentOrder->product, chair);
}

// ---- Saving and loading ---------------------------------------------------------------------------

TEST_F(OrdersTest, TheQueueIsSavedAndComesBackOnTheNextStart) {
    Queue({{milk, 4}, {chair, 1}});
    orders->orders[0].remainingOrderTime = 42.5f; // changed since it was queued: the timed save puts it in
    saver->PerformTimedSave();
    Restart();
    ASSERT_EQ(orders->orders.size(), 2u);
    EXPECT_EQ(orders->orders[0].product, milk);
    EXPECT_EQ(orders->orders[0].productType, ProductType::Furniture);
    EXPECT_EQ(orders->orders[0].amount, 4);
    EXPECT_FLOAT_EQ(orders->orders[0].remainingOrderTime, 42.5f);
    EXPECT_EQ(orders->orders[1].product, chair);
    // Both draws gave 5 s, so this order was queued at 5 + 5. Changing the first order's time
    // afterwards does not shift it.
    EXPECT_FLOAT_EQ(orders->orders[1].remainingOrderTime, 10.0f);
}

TEST_F(OrdersTest, LoadedOrdersThatCannotBeDeliveredAreDroppedOrMendedWithALine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto record = [](int id, float time, int amount) {
        return CartEntryRecord{ProductType::Furniture, id, time, amount};
    };
    // Of these nine, five are dropped: the unknown id 99, the NaN time, the negative time, and the
    // amounts -3 and 0. Two are mended: 5000 boxes become 1000, and a time of a million seconds
    // becomes 300.
    saver->SaveOrders({record(1, 10, 2), record(99, 20, 1), record(2, nan, 1), record(2, -4, 1), record(1, 30, -3),
                       record(1, 35, 0), record(2, 40, 5000), record(2, 1e6f, 1), record(2, 50, 3)},
                      true);
    // Capturing begins before the restart because the lines are logged while the queue loads.
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(log.Count("OrdersManager: dropped the saved order of furniture 99, no longer in the catalogue"), 1);
    EXPECT_EQ(log.Count("OrdersManager: dropped the saved order of "), 5);
    EXPECT_EQ(log.Count(" boxes is cut to 1000"), 1);
    EXPECT_EQ(log.Count(" now comes in 300 s"), 1);
    EXPECT_TRUE(log.Contains("Has loaded orders :4"));
    // The survivors keep their saved order and are not sorted by time, so the mended 300 stays
    // ahead of 50.
    EXPECT_EQ(Times(), (std::vector<float>{10.0f, 40.0f, 300.0f, 50.0f}));
    std::vector<int> amounts;
    for (const CartEntry& e : orders->orders) {
        amounts.push_back(e.amount);
    }
    EXPECT_EQ(amounts, (std::vector<int>{2, 1000, 1, 3}));
}

// ---- Buying the cart ------------------------------------------------------------------------------

TEST_F(OrdersTest, APaidCartIsWrittenInOneSaveWithTheDebitTheQueueAndTheCount) {
    // Adding a product again changes its existing line: milk goes 2 - 2 = 0 and chair 0 + 3 + 1 =
    // 4. What is left to pay is 4 chairs at 5 dollars, so 20.
    products->InitCart();
    products->AddToCart(milk, 2);  // 20
    products->AddToCart(chair, 0); // a line of no boxes
    products->AddToCart(chair, 3); // 15
    products->AddToCart(milk, -2); // back to none
    products->AddToCart(chair, 1);
    const float dollars = saver->GetDollars();
    const int done = saver->GetOrdersDone();
    engine::Files::WaitForWrites();
    const int slot = DataSaver::GetLastSaveIndex();
    std::vector<std::vector<CartEntry>> heard(2);
    // Each listener takes the lines by value and moves them out, so the first one must not leave
    // the second with an empty list.
    StoreCart::NewOrder.Add([&](std::vector<CartEntry> e) { heard[0] = std::move(e); });
    StoreCart::NewOrder.Add([&](std::vector<CartEntry> e) { heard[1] = std::move(e); });

    ASSERT_TRUE(products->CanBuyCurrentCart());
    products->BuyCurrentCart();
    // Saves go round four slots, so a single write moves the index by one, from 3 back to 0. A
    // separate write for the debit or for the queue would move it further.
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), (slot + 1) % 4) << "one file write";
    auto written = LastSlot();
    ASSERT_TRUE(written);
    EXPECT_FLOAT_EQ(Float(*written, "PlayerData", "Player", "Dollars"), dollars - 20.0f);
    // The count rises by one for the whole cart, however many lines it has. It is the same count
    // that widens the draws of later carts.
    EXPECT_EQ(Int(*written, "Orders", "Orders", "DoneOrders"), done + 1);
    EXPECT_EQ(Int(*written, "Orders", "Orders", "CurrentOrders"), 1);
    EXPECT_FLOAT_EQ(saver->GetDollars(), dollars - 20.0f);
    ASSERT_EQ(orders->orders.size(), 1u) << "the zero-box line is dropped";
    EXPECT_EQ(orders->orders[0].product, chair);
    EXPECT_EQ(orders->orders[0].amount, 4);
    // Each listener keeps its own full copy, though the cart emptied.
    EXPECT_EQ(heard[0].size(), 1u);
    EXPECT_EQ(heard[1].size(), 1u);
    EXPECT_TRUE(products->GetStoreCart()->entries.empty());
}

TEST_F(OrdersTest, AnEmptyCartOrOneOfOnlyZeroBoxLinesIsNotBought) {
    const float dollars = saver->GetDollars();
    const int done = saver->GetOrdersDone();
    int heard = 0;
    StoreCart::NewOrder.Add([&](const std::vector<CartEntry>&) { ++heard; });
    products->InitCart();
    // The cart is kept between the passes: the first tries it with no lines, the second with two
    // lines of no boxes.
    for (int zeroLines : {0, 2}) {
        SCOPED_TRACE(zeroLines);
        if (zeroLines > 0) {
            products->AddToCart(milk, 0);
            products->AddToCart(chair, 0);
        }
        EXPECT_FALSE(products->CanBuyCurrentCart());
        engine::LogCapture log;
        products->BuyCurrentCart();
        EXPECT_TRUE(log.Contains("ProductManager: the cart orders no box; nothing is bought"));
        EXPECT_FLOAT_EQ(saver->GetDollars(), dollars);
        EXPECT_EQ(saver->GetOrdersDone(), done);
        EXPECT_TRUE(orders->orders.empty());
        EXPECT_EQ(heard, 0);
    }
    // A line taken below zero does not make the rest look cheaper than it is paid.
    products->AddToCart(chair, -100);
    products->AddToCart(milk, 1);
    // Leaves exactly 5 dollars. Counting the chairs at -500 would bring the total to -490 and make
    // it look affordable, but the milk alone costs 10.
    saver->DecreaseDollars(saver->GetDollars() - 5.0f);
    EXPECT_FALSE(products->CanBuyCurrentCart()) << "10 dollars of goods, 5 dollars saved";
}

} // namespace
} // namespace shopfloor::testing
