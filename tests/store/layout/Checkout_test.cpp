/*
 * Exercises a checkout counter through a whole sale: queueing a client, laying products on the
 * belt, scanning them, taking cash or card, and clearing up for the next client. The price and
 * cash formulas are first checked on plain numbers; the rest runs against a counter built by
 * BuildCounter, which has to come first in a test because it fills the pointers used afterwards.
 * The client's side is replaced by callbacks that record what the counter asked for, so a test
 * calls StartPayment itself where a real client would. Sounds are observed as log lines, and
 * income as the difference in the player's dollars. The last tests put the terminal and
 * give-change screens on top of the same counter.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "core/save/DataSaver.h"
#include "core/sound/ClipTypes.h"
#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/GiveChangeScreen.h"
#include "core/ui/MainUIManager.h"
#include "core/ui/TerminalScreen.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "store/layout/ChangeLabels.h"
#include "store/layout/Checkout.h"
#include "store/products/ShopProduct.h"
#include "tests/store/layout/LayoutFixture.h"

namespace shopfloor::testing {
namespace {

// Clients are only passed around by the counter; these stand for them.
std::array<int, 8> clientTokens{};
// Turns a slot of the token array into a pointer that is good for identity only: equal indices
// give equal pointers, different indices different ones. There is no StoreClient behind it, so it
// must not be dereferenced, and the index must stay below eight.
StoreClient* Client(int i) { return reinterpret_cast<StoreClient*>(&clientTokens[static_cast<size_t>(i)]); }

// Builds the line an empty player bank logs for an effect, ending in the effect's numeric value.
// The wording has to match the bank's message: an expected count of zero would also hold for a
// text that is never logged.
std::string SoundLine(PlayerEffect effect) {
    return "Sound bank PLAYER has no clip " + std::to_string(static_cast<int>(effect));
}

// A counter with its places, belt spots, bag, change points, cash view, amount display and badge,
// a sound engine whose player bank has no clips (each sound played leaves a log line), and a
// stand-in for the client's side of the payment.
class CheckoutTest : public LayoutTest {
public:
    static constexpr int kPlaces = 3;
    // Kept below the eight products of the scanning test, so that the belt overflows onto its last
    // spot there.
    static constexpr int kSpots = 5;

    // The objects are created inside the BuildLayout callback, while the actions and callbacks are
    // attached after it returns. The callbacks are set on the class, not on this counter, and they
    // refer to this fixture, so a new fixture has to set them again.
    void BuildCounter() {
        BuildLayout([&] {
            engine::GameObject* soundGo = world->CreateGameObject("SoundEngine");
            sound = soundGo->AddComponent<SoundEngine>();
            engine::GameObject* bankGo = world->CreateGameObject("PlayerBank", soundGo->transform());
            bankGo->AddComponent<SoundBank>()->type = ClipType::PLAYER;

            engine::GameObject* go = world->CreateGameObject("Checkout", checkoutsParent);
            go->SetLayer(InteractionSystem::InteractionLayer);
            go->transform()->SetPosition({0.0f, 0.0f, 3.0f});
            counter = go->AddComponent<Checkout>();
            counter->Collider = go->AddComponent<engine::BoxCollider>();
            // Place 0 stands at z 4, just past the counter at z 3, and the following places lie
            // one unit further each, up to z 6.
            for (int i = 0; i < kPlaces; ++i) {
                counter->queuePositions.emplace_back(Point("Place" + std::to_string(i), {0.0f, 0.0f, 4.0f + i}));
            }
            // The spots run along x in steps of 0.3, from -1.0 for spot 0 to 0.2 for spot 4.
            for (int i = 0; i < kSpots; ++i) {
                counter->productPositions.emplace_back(Point("Spot" + std::to_string(i), {-1.0f + 0.3f * i, 1.0f, 2.0f}));
            }
            counter->PlayerPosition = Point("Behind", {0.0f, 0.0f, 1.0f});
            counter->PlayerLeftPosition = Point("Left", {2.0f, 0.0f, 1.0f});
            counter->CheckoutBag = Point("Bag", {1.0f, 1.0f, 2.0f})->gameObject();
            counter->changeSpawnPoint = Point("ChangeSpawn", {0.5f, 1.0f, 2.5f});
            // The height of this point is the base of the change pile; the stacking test measures
            // from it.
            counter->changePoint = Point("ChangePoint", {0.0f, 1.0f, 2.5f});
            counter->PaymentCorrect = Point("Badge", {0.0f, 2.0f, 2.5f});
            counter->CardPaymentView = Point("CardView", {0.0f, 2.0f, 2.5f})->gameObject();
            counter->toPayAmount = Label("ToPay");
            counter->TerminalValue = Label("TerminalValue");
            engine::GameObject* viewGo = world->CreateGameObject("CashView");
            view = viewGo->AddComponent<ChangeLabels>();
            view->Received = Label("Received");
            view->Change = Label("Change");
            view->Giving = Label("Giving");
            counter->CashPaymentView = view;
            money = world->CreateGameObject("MoneyTemplateSource")->transform();
        });
        counter->LeaveAction = interaction->GetAction(ActionType::LEAVE);
        counter->CheckoutAction = interaction->GetAction(ActionType::USE);
        // clientPays is read when the counter asks, not when the callback is set, so a test may
        // still switch to card after BuildCounter. The other three callbacks only record their
        // calls; nothing walks, pays or leaves by itself.
        Checkout::Seams().paymentType = [&](StoreClient*) { return clientPays; };
        Checkout::Seams().startPayment = [&](StoreClient* c) { paymentStarts.push_back(c); };
        Checkout::Seams().leaveShop = [&](StoreClient* c) { leftShop.push_back(c); };
        Checkout::Seams().moveInQueue = [&](StoreClient* c, int place) { moves.emplace_back(c, place); };
        // A template without components is enough, because AddMoreChange is told the value of a
        // piece separately and the tests look just at the piece's transform and lifetime.
        moneyTemplate = WriteTemplate("Coin", R"({ "template": { "name": "Coin", "components": [] } })");
    }

    // Makes a bare object at the given position. It returns the transform, from which callers that
    // need the object take gameObject().
    engine::Transform* Point(const std::string& name, glm::vec3 position) {
        engine::GameObject* go = world->CreateGameObject(name);
        go->transform()->SetPosition(position);
        return go->transform();
    }

    engine::ui::Text* Label(const std::string& name) {
        return world->CreateGameObject(name)->AddComponent<engine::ui::Text>();
    }

    // A product a client took at `price`, with a collider on the interaction layer.
    ShopProduct* Product(float price) {
        // The running count makes the names distinct: Product0, Product1 and so on.
        engine::GameObject* go = world->CreateGameObject("Product" + std::to_string(products.size()));
        go->SetLayer(InteractionSystem::InteractionLayer);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        auto* product = go->AddComponent<ShopProduct>();
        product->currentPrice = price;
        // The list keeps raw pointers in order of creation and is not pruned when a product is
        // destroyed. A test that looks at products after they went into the bag needs handles
        // instead.
        products.push_back(product);
        return product;
    }

    // The client at place 0 is served and lays these products on the belt.
    void Serve(StoreClient* client, const std::vector<float>& prices) {
        // The client joins the queue before its checkout starts, and the products follow once it
        // is being served. With an empty price list the belt stays empty and the test sets
        // currentPayment by hand.
        counter->AddToQueue(client);
        counter->StartCheckout(client);
        for (float price : prices) {
            counter->AddProductToCheckout(Product(price));
        }
        // Gives the counter time to make the laid products ready; before that they are not yet
        // scannable, even with the player behind the counter.
        Seconds(0.6);
    }

    // Tests compare two readings of this around a payment, so the balance a save starts with does
    // not matter.
    float Dollars() { return saver->GetDollars(); }

    SoundEngine* sound = nullptr;
    Checkout* counter = nullptr;
    ChangeLabels* view = nullptr;
    engine::Transform* money = nullptr;
    engine::Template* moneyTemplate = nullptr;
    std::vector<ShopProduct*> products;
    CheckoutType clientPays = CheckoutType::Cash;
    // One entry per request to get out cash or card. A request does not start the payment, so
    // tests check this list and then call StartPayment.
    std::vector<StoreClient*> paymentStarts;
    std::vector<StoreClient*> leftShop;
    // The client told to move, with the index of its new place.
    std::vector<std::pair<StoreClient*, int>> moves;
};

// ---- Cash handed over ---------------------------------------------------------------------------

struct CashCase {
    float amount;
    // Picks what the client pays with. In the cases 0 is the exact amount, 1 pieces of 0.50, 3
    // pieces of 5, 4 pieces of 10, 5 a flat 50 and 6 a flat 100.
    int denomination;
    // Picks the number of extra pieces in thirds: 0 gives none, 0.4 and 0.5 give one, 0.7 and 0.99
    // give two.
    float fraction;
    float received;
};

TEST(CheckoutCash, TheClientHandsOverOneMorePieceAndUpToTwoExtraBelowFifty) {
    for (const CashCase c : {CashCase{12.34f, 3, 0.0f, 15.0f}, CashCase{12.34f, 3, 0.5f, 20.0f},
                             CashCase{12.34f, 3, 0.99f, 25.0f}, CashCase{12.34f, 5, 0.99f, 50.0f},
                             CashCase{12.34f, 1, 0.0f, 12.5f}, CashCase{12.34f, 1, 0.4f, 13.0f},
                             CashCase{12.34f, 1, 0.7f, 13.5f}, CashCase{10.0f, 3, 0.0f, 15.0f},
                             CashCase{7.4f, 0, 0.9f, 7.4f}, CashCase{7.4f, 6, 0.9f, 100.0f},
                             // A fraction of exactly 1 still gives at most two extra pieces.
                             CashCase{12.34f, 3, 1.0f, 25.0f}, CashCase{3.0f, 4, 1.0f, 30.0f}}) {
        EXPECT_FLOAT_EQ(Checkout::GetCashRecieved(c.amount, c.denomination, c.fraction), c.received)
            << c.amount << " with denomination " << c.denomination << " and fraction " << c.fraction;
    }
}

TEST(CheckoutCash, ARandomDrawIsAlwaysOneOfTheSevenDenominations) {
    // A fixed seed keeps the 500 draws the same from run to run.
    engine::Random::InitState(5);
    for (int i = 0; i < 500; ++i) {
        const float received = Checkout::GetCashRecieved(12.34f);
        // The exact amount comes back unchanged, so comparing floats with == holds. Totals in
        // pieces are multiples of a half, such as 12.5 or 25, which a float stores exactly, so the
        // remainder can be compared with zero.
        const bool known = received == 12.34f || received == 50.0f || received == 100.0f ||
                           std::fmod(received, 0.5f) == 0.0f;
        ASSERT_TRUE(known) << received;
        ASSERT_GE(received, 12.34f);
        ASSERT_LE(received, 100.0f);
    }
}

// ---- Scanning -----------------------------------------------------------------------------------

struct PriceCase {
    float price;
    // Whole percent on top of the price; 25 becomes a multiplier of 1.25.
    int bonusPercent;
    float scanned;
};

// Ties go to the even cent: 0.125 lies halfway between 12 and 13 cents and becomes 0.12, while
// 0.375 becomes 0.38. The cases with eighths are exact in binary, so they are real ties and would
// tell this rounding from the usual half-up, which gives 0.13 and 0.63.
TEST(CheckoutScanPrice, TheDecorationMultiplierIsRoundedToTheEvenCent) {
    for (const PriceCase c : {PriceCase{0.125f, 0, 0.12f}, PriceCase{0.375f, 0, 0.38f}, PriceCase{0.625f, 0, 0.62f},
                              PriceCase{0.875f, 0, 0.88f}, PriceCase{1.25f, 10, 1.38f}, PriceCase{2.0f, 25, 2.5f},
                              PriceCase{3.99f, 0, 3.99f}}) {
        const float multiplier = 1.0f + static_cast<float>(c.bonusPercent) / 100.0f;
        EXPECT_FLOAT_EQ(Checkout::ScannedPrice(c.price, multiplier), c.scanned) << c.price << " +" << c.bonusPercent;
    }
}

TEST_F(CheckoutTest, ProductsLaidOnTheBeltAreScannedFromBehindTheCounterWithTheDecorationBonus) {
    BuildCounter();
    // Ten percent, so scanned prices are multiplied by 1.1.
    store->decorationsIncomeBonus = 10;
    // The belt list exists before the first client: stepping behind an idle counter is safe.
    EXPECT_TRUE(counter->CheckoutedProducts.empty());
    // Calls the counter directly, without aiming or a tap. While the player is behind it, the
    // counter no longer offers itself for interaction and is the interaction system's current
    // checkout.
    counter->OnInteractionAction(interaction);
    EXPECT_TRUE(counter->PlayerInCheckout());
    EXPECT_FALSE(counter->CanInteract);
    EXPECT_EQ(interaction->CurrentCheckout(), counter);
    ASSERT_EQ(counter->GetAvailableActions(interaction).size(), 1u);

    // Eight products on five spots: the last ones share the last spot.
    Serve(Client(0), {1.25f, 0.125f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    ASSERT_EQ(counter->CheckoutedProducts.size(), 8u);
    // A product's spot is its index on the belt, capped at the last one: product 3 lies on spot 3,
    // products 5 and 7 both on spot 4.
    EXPECT_EQ(products[7]->transform()->parent(), counter->productPositions[4].Get());
    EXPECT_EQ(products[5]->transform()->parent(), counter->productPositions[4].Get());
    EXPECT_EQ(products[3]->transform()->parent(), counter->productPositions[3].Get());
    for (ShopProduct* p : products) {
        EXPECT_TRUE(p->CanInteract) << "ready and scannable while the player is behind the counter";
    }

    engine::LogCapture log;
    for (ShopProduct* p : products) {
        p->Interaction(interaction);
    }
    // 1.25 x 1.1 = 1.375 goes to 1.38; 0.125 x 1.1 = 0.1375 goes to 0.14; six times 1.10.
    EXPECT_NEAR(counter->currentPayment, 1.38f + 0.14f + 6 * 1.1f, 1e-4f);
    // The scan sound is counted per product, and the payment is requested once, after the last of
    // the eight, not once per scan.
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::SCAN)), 8);
    EXPECT_EQ(counter->toBePaidCount, 8);
    EXPECT_TRUE(counter->CheckoutedProducts.empty());
    ASSERT_EQ(paymentStarts.size(), 1u) << "the belt emptied: the client gets out its cash or card";
    EXPECT_EQ(counter->toPayAmount->text, "$8.12");

    // A product that is not on this belt changes nothing.
    const float before = counter->currentPayment;
    // This product was created but not laid on the belt, so the amount stays and no second payment
    // is requested.
    counter->OnProductScanned(Product(5.0f));
    EXPECT_FLOAT_EQ(counter->currentPayment, before);
    EXPECT_EQ(paymentStarts.size(), 1u);
}

TEST_F(CheckoutTest, BeltProductsAreScannableOnlyWhileThePlayerStandsBehindTheCounter) {
    BuildCounter();
    // The products are laid while nobody is behind the counter, so they become ready but stay
    // unscannable. The two loops that follow check that stepping behind and leaving switch
    // products already on the belt, not just newly laid ones.
    Serve(Client(0), {1.0f, 2.0f});
    for (ShopProduct* p : products) {
        EXPECT_FALSE(p->CanInteract);
    }
    counter->OnInteractionAction(interaction);
    for (ShopProduct* p : products) {
        EXPECT_TRUE(p->CanInteract);
    }
    // Leaving is requested from the interaction system, which shows that the leave action reaches
    // the counter the player stands behind.
    interaction->PerformAction(ActionType::LEAVE);
    EXPECT_FALSE(counter->PlayerInCheckout());
    EXPECT_TRUE(counter->CanInteract);
    EXPECT_EQ(interaction->CurrentCheckout(), nullptr);
    for (ShopProduct* p : products) {
        EXPECT_FALSE(p->CanInteract);
    }
}

TEST_F(CheckoutTest, TheReadinessWaitSkipsAProductDestroyedMeanwhile) {
    BuildCounter();
    counter->OnInteractionAction(interaction);
    // The steps of Serve are spelled out because Serve would let the readiness wait finish before
    // one of the products can be destroyed.
    counter->AddToQueue(Client(0));
    counter->StartCheckout(Client(0));
    ShopProduct* gone = Product(1.0f);
    ShopProduct* kept = Product(2.0f);
    counter->AddProductToCheckout(gone);
    counter->AddProductToCheckout(kept);
    // Both products are still waiting to become ready at this point. From here on the pointer gone
    // must not be used.
    engine::Destroy(gone->gameObject());
    Seconds(0.6);
    EXPECT_EQ(kept->MyCheckout(), counter);
    EXPECT_TRUE(kept->CanInteract);
    // The destroyed product does not hold the payment back.
    kept->Interaction(interaction);
    EXPECT_FLOAT_EQ(counter->currentPayment, 2.0f);
    EXPECT_EQ(paymentStarts.size(), 1u);
}

// ---- Change and its verdict ---------------------------------------------------------------------

struct ChangeCase {
    // Becomes the suffix of the test's name, so it may hold letters and digits only and must
    // differ between cases.
    const char* name;
    float due;
    float received;
    // The player's balance before the sale. It decides whether a loss can be afforded.
    float dollars;
    std::vector<float> pieces;
    GiveChangeResult result;
    float booked;  // the change of the player's dollars
    // Kept apart from the result because the two refusals differ: too little change plays the
    // wrong-payment sound, too much does not.
    bool wrongSound;
};

class CheckoutChange : public CheckoutTest, public ::testing::WithParamInterface<ChangeCase> {};

// The income is what the client handed over minus the change given: 10 received and 3 given book 7
// on a due amount of 7.40. On a refusal nothing may move: the balance, the client in the queue and
// the pieces on the counter stay as they were.
TEST_P(CheckoutChange, TheChangeGivenDecidesTheVerdictAndTheIncome) {
    const ChangeCase& c = GetParam();
    BuildCounter();
    // Emptying the balance first makes it exactly the case's dollars, whatever the save started
    // with.
    saver->DecreaseDollars(saver->GetDollars());
    saver->IncreaseDollars(c.dollars);
    Serve(Client(0), {});
    counter->currentPayment = c.due;
    // Has to follow the due amount and precede the override below, because starting the payment
    // sets the required change from the random cash.
    counter->StartPayment(CheckoutType::Cash);
    // The cash is drawn at random; the case fixes what the client handed over.
    counter->requiredChange = c.received - c.due;
    // The view gets the same numbers as the counter; its colour check at the end would otherwise
    // judge against the random cash.
    view->SetReceivedAndChange(c.received, counter->requiredChange);
    std::vector<float> earned;
    gm->OnMoneyEarn.Add([&](float v) { earned.push_back(v); });

    // Opened after the payment started, so just the sounds of giving and confirming change are
    // counted.
    engine::LogCapture log;
    for (float piece : c.pieces) {
        counter->AddMoreChange(moneyTemplate, piece);
    }
    const float before = Dollars();
    EXPECT_EQ(counter->ConfirmChange(), c.result);
    EXPECT_NEAR(Dollars() - before, c.booked, 1e-3f);
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::PAYMENT_WRONG)), c.wrongSound ? 1 : 0);
    const bool ok = c.result == GiveChangeResult::OK;
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::PAYMENT_OK)), ok ? 1 : 0);
    EXPECT_EQ(leftShop.size(), ok ? 1u : 0u);
    // The served client leaves the queue on an accepted payment only; otherwise it stays so that
    // the player can try again.
    EXPECT_EQ(counter->GetQueueLength(), ok ? 0 : 1);
    if (ok) {
        ASSERT_EQ(earned.size(), 1u);
        EXPECT_NEAR(earned[0], c.booked, 1e-3f) << "the earned event carries what really came in";
        EXPECT_TRUE(counter->changeModels.empty());
    } else {
        EXPECT_TRUE(earned.empty());
        EXPECT_EQ(counter->changeModels.size(), c.pieces.size()) << "the change stays on the counter";
    }
    // The cash view is green exactly when the counter would not call it short.
    const bool green = view->Giving->color == view->okColor;
    EXPECT_EQ(green, c.result != GiveChangeResult::NOT_ENOUGH);
}

// The change due is received minus due, 2.60 for most cases: 2.59 in pieces is refused as short,
// 3.00 is accepted and lowers the income. With 20 given on 10 received the sale loses 10. From a
// balance of 5 that is refused as too much, from 50 it is booked and leaves 40.
INSTANTIATE_TEST_SUITE_P(
    CheckoutTest, CheckoutChange,
    ::testing::Values(ChangeCase{"Exact", 7.4f, 10.0f, 100.0f, {1.0f, 1.0f, 0.5f, 0.1f}, GiveChangeResult::OK, 7.4f, false},
                      ChangeCase{"OneCentShort", 7.4f, 10.0f, 100.0f, {1.0f, 1.0f, 0.5f, 0.05f, 0.04f},
                                 GiveChangeResult::NOT_ENOUGH, 0.0f, true},
                      ChangeCase{"AboveDueIsTakenFromTheIncome", 7.4f, 10.0f, 100.0f, {1.0f, 1.0f, 1.0f},
                                 GiveChangeResult::OK, 7.0f, false},
                      ChangeCase{"NoChangeDue", 7.4f, 7.4f, 100.0f, {}, GiveChangeResult::OK, 7.4f, false},
                      ChangeCase{"NothingGiven", 9.0f, 10.0f, 100.0f, {}, GiveChangeResult::NOT_ENOUGH, 0.0f, true},
                      ChangeCase{"LossLeavingUnderTen", 9.0f, 10.0f, 5.0f, {10.0f, 10.0f}, GiveChangeResult::TOO_MUCH,
                                 0.0f, false},
                      ChangeCase{"LossIsBookedAsALoss", 9.0f, 10.0f, 50.0f, {10.0f, 10.0f}, GiveChangeResult::OK,
                                 -10.0f, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// The due amount is 7.40 and the cash 10. Change of 2.60 gives an income of 7.40, raised by half
// to 11.10. Change of 20 gives -10, which is booked as it is and not enlarged to -15.
TEST_F(CheckoutTest, TheIncomeBonusRaisesASaleButNeverALoss) {
    BuildCounter();
    // The bonus ends an hour from now, long after the test is over, and adds 50 percent.
    saver->SetIncomeBonus(engine::Clock::UtcNow().AddSeconds(3600.0), 50.0f);
    saver->DecreaseDollars(saver->GetDollars());
    saver->IncreaseDollars(100.0f);
    for (const auto& [given, booked] : {std::pair{2.6f, 11.1f}, std::pair{20.0f, -10.0f}}) {
        // The first round ends with the client out of the queue, so the same token can be queued
        // and served again.
        Serve(Client(0), {});
        counter->currentPayment = 9.0f - 1.6f;
        counter->StartPayment(CheckoutType::Cash);
        // The view is left alone here: the booked income follows from the due amount, the required
        // change and the change given, not from the cash shown.
        counter->requiredChange = 10.0f - counter->currentPayment;
        counter->AddMoreChange(moneyTemplate, given);
        const float before = Dollars();
        ASSERT_EQ(counter->ConfirmChange(), GiveChangeResult::OK);
        EXPECT_NEAR(Dollars() - before, booked, 1e-3f) << "change given " << given;
    }
}

TEST_F(CheckoutTest, ChangeIsCappedAfterAHundredAndResetsPileFromTheStartAgain) {
    BuildCounter();
    Serve(Client(0), {});
    counter->currentPayment = 0.5f;
    counter->StartPayment(CheckoutType::Cash);
    // 199 halves make 99.50, so one more piece is allowed at each step of the loop.
    for (int i = 0; i < 199; ++i) {
        ASSERT_TRUE(counter->CanGiveMoreChange());
        counter->AddMoreChange(moneyTemplate, 0.5f);
    }
    EXPECT_NEAR(counter->currentChange, 99.5f, 1e-3f);
    ASSERT_TRUE(counter->CanGiveMoreChange());
    // The limit is tested on the total already given, not on the total after the piece. At 99.50
    // the hundred is still accepted and brings it to 199.50; after that no more can be given.
    counter->AddMoreChange(moneyTemplate, 100.0f);
    EXPECT_FALSE(counter->CanGiveMoreChange());

    const float start = counter->changePoint->position().y;
    for (int round = 0; round < 3; ++round) {
        // A reset has to put the pile's height back as well as the sum. Otherwise the two pieces
        // added in each round would raise the next round's starting point.
        counter->ResetChange();
        EXPECT_FLOAT_EQ(counter->currentChange, 0.0f);
        EXPECT_TRUE(counter->changeModels.empty());
        EXPECT_NEAR(counter->currentChangePoint.y, start, 1e-6f) << "resets do not stack pieces higher";
        counter->AddMoreChange(moneyTemplate, 1.0f);
        counter->AddMoreChange(moneyTemplate, 1.0f);
    }
    // Each piece raises the point by one step, so the two pieces of the last round leave it two
    // steps above the start.
    EXPECT_NEAR(counter->currentChangePoint.y, start + 2 * Checkout::ChangeStackStep, 1e-6f);
    Seconds(0.5);
    // Only the two pieces of the last round are left; the others were destroyed after 0.4 s.
    int alive = 0;
    // An entry turns false once its object is destroyed, so this also shows that the delayed
    // removal of old pieces does not reach the new ones.
    for (const auto& entry : counter->changeModels) {
        alive += entry ? 1 : 0;
    }
    EXPECT_EQ(alive, 2);
}

TEST_F(CheckoutTest, AChangePieceTurnsThroughTheWholeDrawnAngle) {
    BuildCounter();
    Serve(Client(0), {});
    counter->currentPayment = 1.0f;
    counter->StartPayment(CheckoutType::Cash);
    // Find a seed whose turn is close to a whole circle: the shorter way would barely move.
    for (uint64_t seed = 1;; ++seed) {
        // The first two draws are thrown away because the test takes the third draw of
        // AddMoreChange to be the angle. Adding or reordering random draws there means adjusting
        // this search. It has to come after StartPayment, which draws random numbers too.
        engine::Random::InitState(seed);
        engine::Random::Value();
        engine::Random::Value();
        if (engine::Random::Value() > 0.9f) {
            // Seeding again rewinds the sequence, so that AddMoreChange meets the same three
            // values. About one seed in ten passes, so the loop ends quickly.
            engine::Random::InitState(seed);
            break;
        }
    }
    counter->AddMoreChange(moneyTemplate, 1.0f);
    engine::Transform* piece = counter->changeModels.back()->transform();
    // Halfway through the move the piece has turned well past a quarter circle.
    Seconds(Checkout::ChangeMoveSeconds / 2.0);
    // A draw above 0.9 means more than 324 of 360 degrees, so about half of that is expected here.
    // Turning the shorter way would cover at most 36 degrees in total, well below the limit of 60.
    const float halfway = glm::degrees(glm::angle(piece->localRotation()));
    EXPECT_GT(halfway, 60.0f);
}

// ---- Card ---------------------------------------------------------------------------------------

TEST_F(CheckoutTest, TheCardTakesOnlyTheAmountDueWithinAThousandth) {
    BuildCounter();
    // Set before the scan, since the counter asks for the payment type as the belt empties.
    clientPays = CheckoutType::Card;
    Serve(Client(0), {12.3f});
    counter->OnInteractionAction(interaction);
    products[0]->Interaction(interaction);
    // For a card the due amount is wrapped in yellow, while a cash payment shows it plain.
    EXPECT_EQ(counter->toPayAmount->text, "$<color=yellow>12.30</color>");
    engine::LogCapture log;
    counter->StartPayment(CheckoutType::Card);
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::TERMINAL_START)), 1);
    // A second tap on the card of the payment under way is refused.
    counter->StartPayment(CheckoutType::Card);
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::TERMINAL_START)), 1);
    // Mirrors the typed text as it is and does not try to pay.
    counter->UpdateTerminalVal("12.3");
    EXPECT_EQ(counter->TerminalValue->text, "12.3");

    const float before = Dollars();
    // 12.31 is a cent too much and 12.299 a thousandth too little, so both are refused without
    // touching the balance or closing the card view. 12.3004 is off by 0.0004 and accepted.
    EXPECT_FALSE(counter->TryPayWithCard(12.31f));
    EXPECT_FALSE(counter->TryPayWithCard(12.299f));
    EXPECT_FLOAT_EQ(Dollars(), before);
    EXPECT_TRUE(counter->CardPaymentView->activeSelf());
    EXPECT_TRUE(counter->TryPayWithCard(12.3004f));
    EXPECT_FALSE(counter->CardPaymentView->activeSelf());
    EXPECT_NEAR(Dollars() - before, 12.3f, 1e-3f);
    EXPECT_EQ(leftShop, std::vector<StoreClient*>{Client(0)});
}

// ---- Completion and the queue -------------------------------------------------------------------

TEST_F(CheckoutTest, ACompletedPaymentMovesTheQueueUpAndTheNextClientKeepsItsFreshAmount) {
    BuildCounter();
    counter->AddToQueue(Client(0));
    counter->AddToQueue(Client(1));
    counter->StartCheckout(Client(0));
    // No products are laid here; the amount is set by hand after StartCheckout.
    counter->currentPayment = 4.0f;
    counter->StartPayment(CheckoutType::Card);
    ASSERT_TRUE(counter->TryPayWithCard(4.0f));
    // The client behind moves from place 1 to place 0 as soon as the payment completes, without
    // waiting for the badge to go.
    EXPECT_EQ(moves, (std::vector<std::pair<StoreClient*, int>>{{Client(1), 0}}));
    EXPECT_TRUE(counter->PaymentCorrect->gameObject()->activeSelf());
    EXPECT_FALSE(counter->CheckoutBag->activeSelf());

    // The next client starts within the second of the pending view reset.
    Seconds(0.5);
    ASSERT_TRUE(counter->CheckCanCheckout(Client(1)));
    counter->StartCheckout(Client(1));
    counter->currentPayment = 3.0f;
    // Together with the half second above this makes 1.1 seconds, so the pending reset has fired.
    // It must hide the badge but leave alone the amount of the client now being served.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(counter->currentPayment, 3.0f);
    EXPECT_FALSE(counter->PaymentCorrect->gameObject()->activeSelf());

    // Without a new client the amount is cleared after the second.
    counter->StartPayment(CheckoutType::Card);
    ASSERT_TRUE(counter->TryPayWithCard(3.0f));
    // This time nobody is being served when the second is over, so the same reset also clears the
    // amount and its display.
    Seconds(1.1);
    EXPECT_FLOAT_EQ(counter->currentPayment, 0.0f);
    EXPECT_EQ(counter->toPayAmount->text, "$0.00");
    EXPECT_EQ(counter->GetQueueLength(), 0);
}

TEST_F(CheckoutTest, ACashierTakingTheCounterClearsThePlayerAndProceedsWithoutChange) {
    BuildCounter();
    // The player is put behind the counter first, so that the cashier has someone to displace. The
    // sit handler is added afterwards and therefore counts the cashier alone.
    counter->OnInteractionAction(interaction);
    std::vector<bool> told;
    Checkout::Seams().occupyByWorkerChanged = [&](StoreClient*, bool on) { told.push_back(on); };
    int sits = 0;
    counter->SomeoneStartSitHere.Add([&] { ++sits; });
    Serve(Client(0), {2.0f});
    counter->SetIsOccupiedByWorker(true);
    EXPECT_FALSE(counter->PlayerInCheckout());
    EXPECT_FALSE(counter->CanInteract);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_EQ(sits, 1);
    // The forced scan works with nobody but the cashier at the counter, where a product is not
    // scannable by the player.
    products[0]->TryForceScanProduct();
    const float before = Dollars();
    // Books the due amount itself, 2.00, with no change to count or confirm.
    counter->AutoProceedWithPayment();
    EXPECT_NEAR(Dollars() - before, 2.0f, 1e-3f);
}

TEST_F(CheckoutTest, TheKeyAndTattooBranchesTakeOnlyTheirOwnHandlerOff) {
    BuildCounter();
    Serve(Client(0), {});
    int other = 0;
    int key = 0;
    counter->SomeoneStartSitHere.Add([&] { ++other; });
    // The token identifies this one handler, which lets the counter take it off without disturbing
    // others on the same event.
    counter->keySitToken = counter->SomeoneStartSitHere.Add([&] { ++key; });
    engine::GameObject* keyObject = Point("Key", {0.0f, 1.0f, 2.0f})->gameObject();
    // Stands in for laying the key on the counter. The returned object is what the counter treats
    // as the key waiting to be scanned.
    Checkout::Seams().startHotelKey = [&](StoreClient*, engine::Transform*, engine::Transform*, std::function<void()>) {
        return keyObject;
    };
    counter->OnHotelClient(Client(0));
    EXPECT_TRUE(counter->WaitForScanHotelKey());
    // Tapping the key requests the payment and takes off the handler behind keySitToken. Raising
    // the event afterwards therefore reaches the other handler, 1, and not the key's, 0.
    counter->OnKeyClicked();
    EXPECT_FALSE(counter->WaitForScanHotelKey()) << "a tapped key is no longer waiting to be scanned";
    EXPECT_EQ(paymentStarts.size(), 1u);
    counter->SomeoneStartSitHere.Raise();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(key, 0);

    int tattoo = 0;
    counter->tattooSitToken = counter->SomeoneStartSitHere.Add([&] { ++tattoo; });
    // The same rule for the tattoo token: the unrelated handler goes from 1 to 2 and the tattoo's
    // stays at 0.
    counter->OnTattooScanObjectClicked();
    counter->SomeoneStartSitHere.Raise();
    EXPECT_EQ(other, 2);
    EXPECT_EQ(tattoo, 0);

    // A key still lying there when the payment completes is cleared with it.
    counter->OnHotelClient(Client(0));
    counter->currentPayment = 1.0f;
    ASSERT_TRUE(counter->TryPayWithCard(1.0f));
    EXPECT_FALSE(counter->WaitForScanHotelKey());
}

} // namespace
} // namespace shopfloor::testing

namespace shopfloor::testing {
namespace {

// The player as the game drives it: aims at the counter and taps to step behind it, taps each
// product on the belt, takes the client's cash, gives the change due and confirms.
TEST_F(CheckoutTest, ThePlayerStepsBehindScansTakesCashAndGivesTheRightChange) {
    BuildCounter();
    Frames(2);
    // The client is served before the player steps behind, so the products become scannable
    // through the tap on the counter.
    Serve(Client(0), {2.5f, 1.25f});
    LookAt(counter->transform()->position());
    Frames(2);
    ASSERT_EQ(interaction->CurrentToInteract(), counter) << "the counter is aimed at";
    Tap();
    ASSERT_TRUE(counter->PlayerInCheckout());
    // The player is walked behind the counter.
    Seconds(1.0);
    for (ShopProduct* p : products) {
        // The two frames let the aim settle on the product before the tap; tapping at once could
        // still hit the previous target.
        LookAt(p->transform()->position());
        Frames(2);
        Tap();
    }
    EXPECT_FLOAT_EQ(counter->currentPayment, 3.75f);
    ASSERT_EQ(paymentStarts.size(), 1u);

    // Handles are taken while the products still exist. They turn false on destruction, which the
    // raw pointers in products cannot show.
    std::vector<engine::Handle<ShopProduct>> scanned(products.begin(), products.end());
    const float before = Dollars();
    counter->StartPayment(CheckoutType::Cash);
    // The cash is random here, so the right change is read from the counter and not written into
    // the test.
    const float change = counter->requiredChange;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(change));
    EXPECT_EQ(view->Change->text, shown);
    // A client may hand over the exact amount. Then no change is due and no piece is laid down,
    // yet confirming must still succeed.
    if (change > 0.0f) {
        counter->AddMoreChange(moneyTemplate, change);
    }
    EXPECT_EQ(counter->ConfirmChange(), GiveChangeResult::OK);
    EXPECT_NEAR(Dollars() - before, 3.75f, 1e-3f);
    EXPECT_EQ(leftShop, std::vector<StoreClient*>{Client(0)});
    Seconds(0.6);
    for (const auto& p : scanned) {
        EXPECT_FALSE(p) << "scanned products end in the bag";
    }
}

} // namespace
} // namespace shopfloor::testing

// ---- Payment screens ----------------------------------------------------------------------------

namespace shopfloor::testing {
namespace {

class PaymentScreensTest : public CheckoutTest {
public:
    // Creates a screen on a canvas that is switched off, and switches it on once the view's fields
    // are set and the screen component is added, so that it comes alive fully set up. startHidden
    // matters to the tests: a screen seen later was opened by the payment.
    template <class T>
    T* Screen(const std::string& name) {
        engine::GameObject* go = engine::ui::CreateCanvas(name);
        go->SetActive(false);
        auto* animated = go->AddComponent<engine::ui::AnimatedView>();
        // Well below the 0.3 seconds the tests wait before they check visibility.
        animated->showDuration = 0.1f;
        animated->hideDuration = 0.1f;
        animated->startHidden = true;
        T* screen = go->AddComponent<T>();
        go->SetActive(true);
        return screen;
    }

    // The counter comes first because it builds the world and the UI that the screens are
    // registered with. Without that registration the counter could not open them when a payment
    // starts.
    void BuildScreens() {
        BuildCounter();
        terminal = Screen<TerminalScreen>("Terminal");
        terminal->Payment = Label("Payment");
        giveChange = Screen<GiveChangeScreen>("GiveChange");
        ui->TerminalScreen = terminal;
        ui->GiveChangeScreen = giveChange;
        Frames(2);
    }

    TerminalScreen* terminal = nullptr;
    GiveChangeScreen* giveChange = nullptr;
};

using Key = std::pair<TerminalButtonType, int>;
// The number counts for digit keys only, so the dot and backspace carry a zero.
constexpr Key Dot{TerminalButtonType::DOT, 0};
constexpr Key Back{TerminalButtonType::BACKSPACE, 0};
constexpr Key Digit(int n) { return {TerminalButtonType::NUMBER, n}; }

struct TypingCase {
    std::vector<Key> keys;
    std::string typed;
    // Whether the typed text can be read as an amount, which is checked on confirming and not
    // while typing.
    bool parses;
};

// The dot counts towards the limit: 12.34567 is full, so a further 8 is dropped, and a backspace
// then removes the 7. Dots are not checked while typing, so 1.2. can be entered and fails when
// confirmed, whereas .5 and 5. are accepted as numbers. Backspace on an empty text does nothing.
TEST_F(PaymentScreensTest, TheTerminalTypesUpToEightCharactersAndMirrorsThemOnTheCounter) {
    BuildScreens();
    // The player has to stand behind the counter for the terminal to have one to mirror its text
    // on.
    counter->OnInteractionAction(interaction);
    for (const TypingCase& c : std::vector<TypingCase>{
             {{Digit(1), Digit(2), Dot, Digit(3), Digit(4), Digit(5), Digit(6), Digit(7)}, "12.34567", true},
             {{Digit(1), Digit(2), Dot, Digit(3), Digit(4), Digit(5), Digit(6), Digit(7), Digit(8)}, "12.34567", true},
             {{Digit(1), Digit(2), Dot, Digit(3), Digit(4), Digit(5), Digit(6), Digit(7), Back}, "12.3456", true},
             {{Back, Back}, "", false},
             {{Dot, Dot, Digit(5)}, "..5", false},
             {{Dot, Digit(5)}, ".5", true},
             {{Digit(5), Dot}, "5.", true},
             {{Dot}, ".", false},
             {{Digit(1), Dot, Digit(2), Dot}, "1.2.", false}}) {
        // Showing the terminal starts a new text. Without it a case would continue the previous
        // one, since a refused amount stays.
        terminal->Show();
        for (const Key& k : c.keys) {
            terminal->HandleButton(k.first, k.second);
        }
        EXPECT_EQ(terminal->currentValue, c.typed);
        // The dollar sign belongs to the terminal's own label and is dropped when the text is
        // empty; the counter's copy is the bare text.
        EXPECT_EQ(terminal->Payment->text, c.typed.empty() ? "" : "$ " + c.typed);
        EXPECT_EQ(counter->TerminalValue->text, c.typed);
        engine::LogCapture log;
        terminal->ConfirmPayment();
        EXPECT_EQ(log.Contains("Invalid float format"), !c.parses) << c.typed;
        // Nothing is due: every amount is refused and the text stays.
        EXPECT_EQ(terminal->currentValue, c.typed);
    }
}

TEST_F(PaymentScreensTest, TheTerminalClosesOnceTheCounterTakesTheAmount) {
    BuildScreens();
    Serve(Client(0), {12.3f});
    counter->OnInteractionAction(interaction);
    products[0]->Interaction(interaction);
    counter->StartPayment(CheckoutType::Card);
    Seconds(0.3);
    ASSERT_TRUE(terminal->IsVisible()) << "a card payment opens the terminal";
    // Types 12.31, a cent above the due 12.30. After the refusal one backspace leaves 12.3, which
    // is accepted, so the player can correct an amount without typing it again.
    for (const Key& k : {Digit(1), Digit(2), Dot, Digit(3), Digit(1)}) {
        terminal->HandleButton(k.first, k.second);
    }
    const float before = Dollars();
    terminal->ConfirmPayment();
    EXPECT_TRUE(terminal->IsVisible());
    EXPECT_EQ(terminal->currentValue, "12.31");
    terminal->HandleButton(TerminalButtonType::BACKSPACE, 0);
    terminal->ConfirmPayment();
    Seconds(0.3);
    EXPECT_FALSE(terminal->IsVisible());
    EXPECT_NEAR(Dollars() - before, 12.3f, 1e-3f);
}

TEST_F(PaymentScreensTest, ChangeButtonsAddTheirValueAndTheScreenClosesOnTheRightChange) {
    BuildScreens();
    engine::GameObject* buttonsGo = world->CreateGameObject("Buttons");
    auto* coin = buttonsGo->AddComponent<ChangeButton>();
    coin->ChangeVal = 50;
    // With Dollars off the value counts cents, so 50 means 0.50 and reads 50C. The bill leaves the
    // field at its default and counts whole dollars.
    coin->Dollars = false;
    coin->Label = Label("CoinLabel");
    coin->MoneyPrefab = moneyTemplate;
    auto* bill = world->CreateGameObject("Bill")->AddComponent<ChangeButton>();
    bill->ChangeVal = 5;
    bill->Label = Label("BillLabel");
    bill->MoneyPrefab = moneyTemplate;
    // The labels are read after these frames, since the buttons write them once they run.
    Frames(2);
    EXPECT_EQ(coin->Label->text, "50C");
    EXPECT_EQ(bill->Label->text, "$5");
    EXPECT_FLOAT_EQ(coin->GetChangeValue(), 0.5f);
    EXPECT_FLOAT_EQ(bill->GetChangeValue(), 5.0f);

    // No counter is served: a press reports it and adds nothing.
    {
        engine::LogCapture log;
        coin->GiveChange();
        EXPECT_TRUE(log.Contains("ChangeButton GiveChange currentCheckout is null!"));
    }

    Serve(Client(0), {});
    counter->OnInteractionAction(interaction);
    counter->currentPayment = 4.5f;
    counter->StartPayment(CheckoutType::Cash);
    Seconds(0.3);
    ASSERT_TRUE(giveChange->IsVisible()) << "a cash payment opens the give-change screen";
    // Fixes the random change at 5.50, as if 10 had been handed over for 4.50. One bill of 5 is
    // then too little, and a bill with a 50 cent coin is exact.
    counter->requiredChange = 5.5f;
    engine::LogCapture log;
    bill->GiveChange();
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::BILL)), 1);
    giveChange->CofirmChange();
    EXPECT_TRUE(giveChange->IsVisible()) << "not enough: the screen stays with the change on the counter";
    EXPECT_FLOAT_EQ(counter->currentChange, 5.0f);
    // Takes the 5 back off the counter, so the bill and coin that follow add up to 5.50 and not
    // 10.50.
    giveChange->ResetChange();
    EXPECT_FLOAT_EQ(counter->currentChange, 0.0f);
    bill->GiveChange();
    coin->GiveChange();
    EXPECT_EQ(log.Count(SoundLine(PlayerEffect::COIN)), 1);
    const float before = Dollars();
    giveChange->CofirmChange();
    Seconds(0.3);
    EXPECT_FALSE(giveChange->IsVisible());
    EXPECT_NEAR(Dollars() - before, 4.5f, 1e-3f);
}

} // namespace
} // namespace shopfloor::testing
