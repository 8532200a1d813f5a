/*
 * Exercises a payment object that a client holds out: when it becomes tappable, what a tap sets
 * off, and that it answers only once. Each test builds a counter, a client and one cash or card
 * object, calls Init, and then steps simulated time past the one-second delay. Taps come in two
 * ways, through the player's aim and by calling the object directly, so the object's own refusal
 * is checked as well as the interaction system's. Outcomes are read from the object's flags, the
 * counter's paymentInProgress, callback counters and the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "people/clients/PaymentObject.h"
#include "people/clients/StoreClient.h"
#include "store/layout/Checkout.h"
#include "tests/people/PeopleFixture.h"

namespace shopfloor::testing {
namespace {

// A client served at a counter, holding out cash or a card in front of the player's eye. The
// payment object is made by hand so its own timing is what is measured.
class PaymentObjectTest : public PeopleTest {
public:
    // Must run before Init, since it fills every pointer the tests use. With clientIsCurrent false
    // the client still refers to the counter, but the counter is serving nobody; that is how a
    // client not yet served is modelled.
    void BuildPayment(CheckoutType type, bool cashier = false, bool clientIsCurrent = true) {
        Build([&] {
            engine::GameObject* counterGo = world->CreateGameObject("Counter");
            counterGo->transform()->SetPosition({3, 0, 3});
            counter = counterGo->AddComponent<Checkout>();
            cardPos = world->CreateGameObject("CardPos", counterGo->transform())->transform();
            counter->CardPos = cardPos;
            character = MakeCharacter({0, 0, 2.5f}, "Client");
            client = character->AddComponent<StoreClient>();
        });
        client->checkout = counter;
        counter->CurrentClient = clientIsCurrent ? client : nullptr;
        counter->_isOccupiedByWorker = cashier;
        // Held out in front of the player's eye, where the aim ray meets it.
        engine::GameObject* go = Solid(type == CheckoutType::Card ? "Card" : "Cash", {0, kEye, 1.5f},
                                       {0.2f, 0.2f, 0.2f}, InteractionSystem::InteractionLayer);
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        renderer->localBounds = {glm::vec3(0.0f), glm::vec3(0.1f)};
        payment = go->AddComponent<PaymentObject>();
        payment->PaymentType = type;
        payment->ToOutline = renderer;
        Frames(1);
    }

    // The mobile flag is separate from the object's PaymentType, so a cash object can also be run
    // as a mobile payment.
    void Init(bool mobile) {
        payment->Init(client, mobile, [this] { ++readyCalls; });
    }

    // Both flags have to be set; either one alone does not count as tappable here.
    bool Tappable() const { return payment->CanInteract && payment->canInteractWithoutAim; }

    // Raw pointers into the current world, replaced by each BuildPayment. They dangle once their
    // object is destroyed, so a test that outlives the object has to watch it through a Handle.
    Checkout* counter = nullptr;
    engine::Transform* cardPos = nullptr;
    engine::GameObject* character = nullptr;
    StoreClient* client = nullptr;
    PaymentObject* payment = nullptr;
    int readyCalls = 0;
};

// The log line, and what a second later leaves, for each kind of payment and counter state.
TEST_F(PaymentObjectTest, BecomesTappableOneSecondLaterOnlyWhereThePlayerServes) {
    struct Case {
        const char* name;
        bool mobile;
        bool cashier;
        bool clientIsCurrent;
        const char* logLine;
        bool tappable;
        int readyCalls;
    };
    // Tappable follows mobile || (!cashier && clientIsCurrent), while the ready callback follows
    // mobile || clientIsCurrent. The second row shows the difference: with a cashier the callback
    // still runs once, yet the player cannot tap. The log prints the occupied state negated, so
    // cashier = false reads True.
    const Case cases[] = {
        {"player serves the client", false, false, true,
         "PAYMENT OBJECT \nisMobilePayment: False\n!checkout.IsOccupiedByWorker: True\ncheckout.CurrentClient == storeClient: True",
         true, 1},
        {"cashier serves the client", false, true, true,
         "PAYMENT OBJECT \nisMobilePayment: False\n!checkout.IsOccupiedByWorker: False\ncheckout.CurrentClient == storeClient: True",
         false, 1},
        {"client not yet served", false, false, false,
         "PAYMENT OBJECT \nisMobilePayment: False\n!checkout.IsOccupiedByWorker: True\ncheckout.CurrentClient == storeClient: False",
         false, 0},
        {"mobile, whatever the counter", true, true, false,
         "PAYMENT OBJECT \nisMobilePayment: True\n!checkout.IsOccupiedByWorker: False\ncheckout.CurrentClient == storeClient: False",
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row keeps objects and pending delays of the previous row from
        // reaching this one; the counter is reset for the same reason.
        world = std::make_unique<engine::World>();
        readyCalls = 0;
        BuildPayment(CheckoutType::Cash, c.cashier, c.clientIsCurrent);
        engine::LogCapture log;
        Init(c.mobile);
        const std::vector<std::string> texts = log.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.logLine)), 1);
        EXPECT_FALSE(payment->CanInteract);

        // The two steps bracket the delay: nothing at 0.9 s, settled at 1.1 s. The further 2 s
        // show that the callback does not repeat.
        StepSeconds(0.9f);
        EXPECT_FALSE(Tappable());
        EXPECT_EQ(readyCalls, 0);
        StepSeconds(0.2f);
        EXPECT_EQ(Tappable(), c.tappable);
        EXPECT_EQ(payment->ReadyForInteraction, c.tappable);
        EXPECT_EQ(readyCalls, c.readyCalls);
        StepSeconds(2.0f);
        EXPECT_EQ(readyCalls, c.readyCalls);
    }
}

// The direct call skips aiming, so the object itself has to refuse it. An unchanged scale shows
// that the shrink following an accepted tap never began.
TEST_F(PaymentObjectTest, CashTappedBeforeItIsReadyPaysNothing) {
    BuildPayment(CheckoutType::Cash);
    Init(false);
    Frames(5);
    engine::LogCapture log;
    Tap();
    payment->OnInteractionAction(interaction);
    EXPECT_FALSE(counter->paymentInProgress);
    EXPECT_EQ(payment->transform()->localScale(), glm::vec3(1.0f));
}

TEST_F(PaymentObjectTest, CashPaysOnceShrinksAndIsGoneAfterTheTap) {
    BuildPayment(CheckoutType::Cash);
    Init(true);
    int paid = 0;
    // A mobile payment reports to the client through this callback, so the test counts payments
    // here and not at the counter.
    client->onMobilePaymentDone = [&] { ++paid; };
    StepSeconds(1.1f);
    ASSERT_TRUE(Tappable());
    // Without this check a tap that missed the object would let the later "pays nothing more"
    // checks pass for the wrong reason.
    ASSERT_EQ(interaction->CurrentToInteract(), payment);
    engine::Handle<PaymentObject> cash = payment;

    Tap();
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(payment->CanInteract);
    EXPECT_FALSE(payment->ReadyForInteraction);
    // A second tap, by the interaction system or straight on the object, pays nothing more.
    Tap();
    payment->OnInteractionAction(interaction);
    // Enabling again must not revive a spent payment.
    payment->EnableInteraction();
    EXPECT_FALSE(payment->CanInteract);
    EXPECT_EQ(paid, 1);

    // At 0.3 s after the tap the cash still exists but is almost fully shrunk; by 0.42 s it is
    // destroyed. The scale is read first because payment is invalid after that.
    StepSeconds(0.3f);
    ASSERT_TRUE(cash);
    EXPECT_LT(payment->transform()->localScale().x, 0.05f);
    StepSeconds(0.12f);
    EXPECT_FALSE(cash);
}

TEST_F(PaymentObjectTest, StoreCashOpensOnePayment) {
    BuildPayment(CheckoutType::Cash);
    Init(false);
    StepSeconds(1.1f);
    ASSERT_EQ(interaction->CurrentToInteract(), payment);
    engine::LogCapture log;
    Tap();
    EXPECT_TRUE(counter->paymentInProgress);
    payment->OnInteractionAction(interaction);
    Tap();
    // paymentInProgress stays true however often a payment is opened, so the absence of this log
    // line is what shows that the repeated taps did not start another.
    EXPECT_EQ(log.Count("payment already started"), 0);
}

TEST_F(PaymentObjectTest, TappedCardCannotBeTappedAgain) {
    BuildPayment(CheckoutType::Card);
    Init(false);
    StepSeconds(1.1f);
    ASSERT_EQ(interaction->CurrentToInteract(), payment);
    engine::Handle<PaymentObject> card = payment;
    engine::LogCapture log;
    Tap();
    EXPECT_TRUE(counter->paymentInProgress);
    EXPECT_FALSE(payment->CanInteract);
    EXPECT_FALSE(payment->ReadyForInteraction);
    payment->OnInteractionAction(interaction);
    // The direct call tries at once and the aimed tap a second later, so the card has to stay
    // refused over time as well.
    StepSeconds(1.0f);
    Tap();
    EXPECT_EQ(log.Count("payment already started"), 0);
    // The card stays, on its way to the terminal.
    EXPECT_TRUE(card);
}

TEST_F(PaymentObjectTest, ObjectDestroyedBeforeItIsReadyRunsNothing) {
    BuildPayment(CheckoutType::Cash);
    Init(false);
    StepSeconds(0.5f);
    // Destroyed halfway through the delay, then stepped to 1.5 s in total, well past the moment
    // the callback would have run.
    engine::Destroy(payment->gameObject());
    StepSeconds(1.0f);
    EXPECT_EQ(readyCalls, 0);
}

} // namespace
} // namespace shopfloor::testing
