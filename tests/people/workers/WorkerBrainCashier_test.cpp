/*
 * Sets up a small shop and follows a cashier's brain as it walks to a counter, scans products,
 * collects the payment and gives the counter back. BuildShop comes first, since the unit, the
 * counter and the sales count come from it; HireCashier then adds the worker, and Shopper sends
 * clients to the queue. The brain acts in steps one tick delay apart, with a longer wait before a
 * payment, so the tests advance time until a state or a booked sale appears. The provider test
 * stands apart and loads the shipped settings without a shop.
 */
#include "people/workers/WorkerBrainCashier.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/DayStateType.h"
#include "core/GameManager.h"
#include "core/GameTimeManager.h"
#include "core/save/DataSaver.h"
#include "engine/content/Resources.h"
#include "store/shelves/ShelvesList.h"
#include "tests/people/workers/WorkerBrainFixture.h"

namespace shopfloor::testing {
namespace {

// One counter at x = 3 with its worker spot behind it, a unit at x = -3, and a cashier hired at
// x = 5 by the counter. Clients take a product each from the unit and walk to the counter.
class CashierBrainTest : public WorkerBrainTest {
public:
    // `stocked` limits what Shopper can hand out over the whole test; 0 is enough where no client
    // comes.
    void BuildShop(int stocked) {
        BuildWorkerStore([&] {
            group = AddUnit("Unit", -3.0f, 6, 6, 0.1f);
            counter = Counter("Counter", 3.0f);
        });
        Stock(shelves[0], stocked);
        // Starts the saved count at zero, so GetCheckouts gives the number of sales made in this
        // test.
        SetSaved("Checkouts", 0);
        earnedToken = gm->OnMoneyEarn.Add([this](float amount) { earned.push_back(amount); });
    }

    WorkerNPC* HireCashier() {
        WorkerNPC* npc = Worker(cashierService, {5.0f, 0.0f, 3.0f}, {5.0f, 0.0f, 3.0f});
        return npc;
    }

    // Null when the worker has a different brain or none, because the cast is checked at run time.
    static WorkerBrainCashier* Brain(WorkerNPC* npc) { return dynamic_cast<WorkerBrainCashier*>(npc->Brain()); }

    // A client at `pos` holding `products` products of the unit, taken at the shelf's price, on
    // its way to a counter.
    StoreClient* Shopper(glm::vec3 pos, int products = 1) {
        StoreClient* c = Client(pos);
        for (int i = 0; i < products; ++i) {
            ShopProduct* p = group->GetRandomProductToBuy();
            // Only a non-fatal check is possible here, as a fatal one needs a function that
            // returns nothing. An empty unit therefore marks the test as failed, and the null is
            // skipped to avoid a crash.
            EXPECT_NE(p, nullptr);
            if (p) {
                p->SetCurrentPrice();
                c->boughtProducts.emplace_back(p);
            }
        }
        EXPECT_TRUE(c->TryGoToCheckout());
        return c;
    }

    // Three things have to agree: the counter is taken, it is taken by this worker, and the brain
    // has finished its walk and is ready for a client.
    bool Staffed(WorkerNPC* npc) const {
        return counter->IsOccupiedByWorker() && counter->WorkerNpc == npc &&
               Brain(npc)->_state == WorkerBrainCashier::State::WaitingForClient;
    }

    ShelvesList* group = nullptr;
    Checkout* counter = nullptr;
    std::vector<float> earned;
    engine::Event<float>::Token earnedToken = 0;
};

TEST(WorkerBrainProviders, TheShippedProvidersMakeTheirBrainsWithTheirDelays) {
    // No shop fixture runs here, so the content root must be set before the first load.
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    auto* cashier = engine::Resources::Load<WorkerBrainProviderCashier>("workers/CashierBrainProvider");
    auto* maker = engine::Resources::Load<WorkerBrainProviderMaker>("workers/MakerBrainProvider");
    auto* cleaner = engine::Resources::Load<WorkerBrainProviderCleaner>("workers/CleanerBrainProvider");
    ASSERT_TRUE(cashier && maker && cleaner);
    EXPECT_FLOAT_EQ(cashier->_actionTickDelay, 0.1f);
    EXPECT_FLOAT_EQ(cashier->_collectPaymentActionDelay, 2.0f);
    EXPECT_FLOAT_EQ(maker->_actionTickDelay, 0.1f);
    EXPECT_FLOAT_EQ(cleaner->_actionTickDelay, 0.1f);
    const WorkerBrainProvider* providers[] = {cashier, maker, cleaner};
    for (size_t made = 0; made < 3; ++made) {
        // Both arguments are null, so a provider has to be able to make a brain without using the
        // worker or the service.
        std::unique_ptr<IWorkerBrain> brain = const_cast<WorkerBrainProvider*>(providers[made])->Get(nullptr, nullptr);
        ASSERT_NE(brain, nullptr);
        for (size_t asked = 0; asked < 3; ++asked) {
            // Checks all nine pairs: a provider must recognise its own brain and reject those of
            // the other two.
            EXPECT_EQ(providers[asked]->MakesBrainOf(brain.get()), asked == made) << made << " " << asked;
        }
    }
    // A delay that is no delay falls back to the default, with a line naming the file.
    engine::LogCapture log;
    WorkerBrainProviderCashier broken;
    broken._actionTickDelay = -1.0f;
    auto brain = broken.Get(nullptr, nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<WorkerBrainCashier*>(brain.get())->_actionTickDelay, 0.1f);
    EXPECT_TRUE(log.Contains("_actionTickDelay"));
}

TEST_F(CashierBrainTest, ACashierServesThreeClientsWhileThePlayerIsAway) {
    BuildShop(3);
    WorkerNPC* npc = HireCashier();
    WorkerBrainCashier* brain = Brain(npc);
    ASSERT_NE(brain, nullptr);
    // The first action step comes on the first frame of work.
    Frames(1);
    EXPECT_EQ(brain->_state, WorkerBrainCashier::State::WalkingToCheckout);
    ASSERT_TRUE(StepUntil([&] { return Staffed(npc); }, 10.0f));
    EXPECT_LT(Flat(npc->transform()->position(), counter->WorkerPosition->position()), 0.2f);
    EXPECT_FALSE(counter->CanInteract) << "the player cannot step behind a staffed counter";

    // Works out the amount through the counter's own pricing, decoration bonus included, so the
    // test holds whatever that bonus is. Each client carries one product, so this is also the
    // whole sale.
    const float price = Checkout::ScannedPrice(butter->MyStorePrice(), store->GetDecorationsIncomeBonusMultiplier());
    std::vector<engine::Handle<StoreClient>> clients;
    for (const glm::vec3 start : {glm::vec3{3.0f, 0.0f, -5.0f}, glm::vec3{3.5f, 0.0f, -6.5f}, glm::vec3{2.5f, 0.0f, -8.0f}}) {
        clients.emplace_back(Shopper(start));
    }
    bool busySeen = false;
    ASSERT_TRUE(StepUntil([&] {
        // The brain is busy for only part of each sale and is free again at the end, so the flag
        // has to be gathered on every step.
        busySeen = busySeen || brain->IsBusy();
        return saver->GetCheckouts() == 3;
    }, 60.0f)) << "sales booked: " << saver->GetCheckouts();
    EXPECT_TRUE(busySeen) << "a worker collecting a payment cannot be tapped";
    ASSERT_EQ(earned.size(), 3u);
    for (const float amount : earned) {
        EXPECT_NEAR(amount, price, 0.001f);
    }
    // The sale is booked before the client has walked out, so leaving needs a wait of its own. A
    // handle turns false once its client is destroyed.
    ASSERT_TRUE(StepUntil([&] { return !clients[0] && !clients[1] && !clients[2]; }, 40.0f)) << "every client left";
    EXPECT_EQ(counter->GetQueueLength(), 0);
    EXPECT_EQ(interaction->currentCheckout, nullptr) << "the player never ran the counter";
    EXPECT_TRUE(Staffed(npc));
    EXPECT_FALSE(brain->IsBusy());
}

TEST_F(CashierBrainTest, WhileThePlayerStandsBehindTheCounterTheCashierWaitsAndTakesItOnTheNextStep) {
    BuildShop(1);
    // The player takes the counter before the hire, so the cashier finds it occupied from its
    // first step.
    counter->OnInteractionAction(interaction);
    ASSERT_TRUE(counter->PlayerInCheckout());
    WorkerNPC* npc = HireCashier();
    WorkerBrainCashier* brain = Brain(npc);
    ASSERT_TRUE(StepUntil([&] { return brain->waitForFreeCheckout; }, 10.0f));
    // Long enough for about thirty action steps of 0.1 s, none of which may take the counter while
    // the player is there.
    StepSeconds(3.0f);
    EXPECT_EQ(brain->_state, WorkerBrainCashier::State::WalkingToCheckout);
    EXPECT_FALSE(counter->IsOccupiedByWorker());
    EXPECT_EQ(counter->WorkerNpc, nullptr);

    counter->Leave();
    // One action step (0.1 s) and a frame.
    ASSERT_TRUE(StepUntil([&] { return Staffed(npc); }, brain->_actionTickDelay + 2 * kFrame));
    EXPECT_FALSE(brain->waitForFreeCheckout);
}

TEST_F(CashierBrainTest, AfterAPaymentTheCashierStepsAtItsTickDelayAgain) {
    // Six products cover two sales of three.
    BuildShop(6);
    WorkerNPC* npc = HireCashier();
    WorkerBrainCashier* brain = Brain(npc);
    ASSERT_TRUE(StepUntil([&] { return Staffed(npc); }, 10.0f));
    const float tickDelay = cashierProvider._actionTickDelay;

    // The second sale is the one that matters. If the payment delay stayed in force after the
    // first, the two scans timed below would each wait that long instead of one tick.
    for (int sale = 1; sale <= 2; ++sale) {
        SCOPED_TRACE(sale);
        Shopper({3.0f, 0.0f, -5.0f}, 3);
        ASSERT_TRUE(StepUntil([&] { return counter->CheckoutedProducts.size() == 3; }, 30.0f));
        // The belt's three products are scanned one per step once they are ready.
        ASSERT_TRUE(StepUntil([&] { return counter->CheckoutedProducts.size() == 2; }, 2.0f));
        // Timing starts when the first product is gone. The two left take two steps, and three
        // frames allow for the steps falling between frames.
        const double firstScan = engine::Time::time;
        ASSERT_TRUE(StepUntil([&] { return counter->CheckoutedProducts.empty(); }, 10.0f));
        EXPECT_LE(engine::Time::time - firstScan, 2 * tickDelay + 3 * kFrame);
        // The client gets the whole payment delay before the payment is taken.
        ASSERT_TRUE(StepUntil([&] { return brain->_state == WorkerBrainCashier::State::CollectingPayment; }, 1.0f));
        // Taken as the collecting state begins, so the time to the booked sale is the payment
        // delay alone, give or take three frames.
        const double collecting = engine::Time::time;
        ASSERT_TRUE(StepUntil([&] { return saver->GetCheckouts() == sale; }, 5.0f));
        EXPECT_NEAR(engine::Time::time - collecting, cashierProvider._collectPaymentActionDelay, 3 * kFrame);
        EXPECT_FLOAT_EQ(brain->_actionTickDelay, tickDelay);
        EXPECT_EQ(brain->_state, WorkerBrainCashier::State::WaitingForClient);
    }
}

TEST_F(CashierBrainTest, ACashierAskedToGoHomeMidSaleFinishesTheSaleFirst) {
    BuildShop(3);
    WorkerNPC* npc = HireCashier();
    WorkerBrainCashier* brain = Brain(npc);
    ASSERT_TRUE(StepUntil([&] { return Staffed(npc); }, 10.0f));
    Shopper({3.0f, 0.0f, -5.0f}, 3);
    // Waits until one of the three products is scanned, so the wish to leave arrives with two
    // still on the belt.
    ASSERT_TRUE(StepUntil([&] { return brain->_state == WorkerBrainCashier::State::ScanningItems &&
                                       counter->CheckoutedProducts.size() == 2; }, 30.0f));
    // Night falls mid-scan.
    GameTimeManager::e_OnDayStateChanged.Raise(DayStateType::Night);
    // Only the wish is recorded at this point; acting on it has to wait until the sale is done.
    EXPECT_TRUE(brain->shouldGoHome);
    int checkoutsWhenLeaving = -1;
    ASSERT_TRUE(StepUntil([&] {
        // Notes the sales count at the first sight of the worker going home, with -1 meaning not
        // yet. Reading it after the wait could hide a sale that was booked too late.
        if (npc->State == WorkerState::GoingHome && checkoutsWhenLeaving < 0) {
            checkoutsWhenLeaving = saver->GetCheckouts();
        }
        return checkoutsWhenLeaving >= 0;
    }, 10.0f));
    EXPECT_EQ(checkoutsWhenLeaving, 1) << "the sale is booked before the cashier leaves";
    EXPECT_EQ(brain->_state, WorkerBrainCashier::State::Leaving);
    EXPECT_FALSE(counter->IsOccupiedByWorker()) << "the counter is given back";
    EXPECT_EQ(counter->WorkerNpc, nullptr);
    EXPECT_TRUE(counter->CanInteract);
}

TEST_F(CashierBrainTest, ABrainListensOnlyWhileItWorksAndAReHireStartsWithoutTheOldWishToLeave) {
    BuildShop(0);
    // Other objects may listen to these events too, so the checks compare against the counts found
    // here and not against zero.
    const size_t dayListeners = GameTimeManager::e_OnDayStateChanged.Count();
    const size_t stopListeners = services->ServiceDidStopped.Count();
    std::unique_ptr<IWorkerBrain> made = cashierProvider.Get(nullptr, &cashierService);
    EXPECT_EQ(GameTimeManager::e_OnDayStateChanged.Count(), dayListeners) << "a new brain subscribes to nothing";
    EXPECT_TRUE(cashierProvider.MakesBrainOf(made.get()));
    EXPECT_FALSE(makerProvider.MakesBrainOf(made.get()));

    WorkerNPC* npc = HireCashier();
    WorkerBrainCashier* brain = Brain(npc);
    EXPECT_EQ(GameTimeManager::e_OnDayStateChanged.Count(), dayListeners + 1);
    EXPECT_EQ(services->ServiceDidStopped.Count(), stopListeners + 1);
    // Another service ending is none of its business; its own is.
    MakerWorkerService other;
    services->ServiceDidStopped.Raise(&other);
    EXPECT_FALSE(brain->shouldGoHome);
    services->ServiceDidStopped.Raise(&cashierService);
    EXPECT_TRUE(brain->shouldGoHome);

    // Takes both listeners away again. One left behind could call into the brain after its worker
    // is gone.
    brain->Shutdown();
    EXPECT_EQ(GameTimeManager::e_OnDayStateChanged.Count(), dayListeners);
    EXPECT_EQ(services->ServiceDidStopped.Count(), stopListeners);
    // Initialising twice must not subscribe twice, so the count below is one above the start and
    // not two. It also has to clear the wish to leave set by the stopped service.
    brain->Initialize();
    brain->Initialize();
    EXPECT_FALSE(brain->shouldGoHome) << "a re-hire is not sent home at once";
    EXPECT_EQ(brain->_state, WorkerBrainCashier::State::Waiting);
    EXPECT_EQ(GameTimeManager::e_OnDayStateChanged.Count(), dayListeners + 1) << "subscribed once";
    EXPECT_EQ(npc->brainState(), "Waiting");
}

TEST_F(CashierBrainTest, APausedCashierWalksBackToItsCounterAndTakesItAgain) {
    BuildShop(0);
    WorkerNPC* npc = HireCashier();
    WorkerBrainCashier* brain = Brain(npc);
    ASSERT_TRUE(StepUntil([&] { return Staffed(npc); }, 10.0f));
    // Standing at the counter with no client, the cashier has no sale to finish and may be laid
    // off.
    EXPECT_TRUE(brain->CanLayOff());
    brain->Pause();
    EXPECT_EQ(brain->_state, WorkerBrainCashier::State::Waiting);
    StepSeconds(1.0f);
    EXPECT_EQ(brain->_state, WorkerBrainCashier::State::Waiting) << "nothing happens while paused";
    // Pausing put the brain back to Waiting, so it does not resume where it was: it has to go
    // through the walk and take the counter once more.
    brain->Unpause();
    ASSERT_TRUE(StepUntil([&] { return Staffed(npc); }, 5.0f));
}

} // namespace
} // namespace shopfloor::testing
