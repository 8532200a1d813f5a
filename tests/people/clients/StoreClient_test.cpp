#include "people/clients/StoreClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/LocalizationManager.h"
#include "core/save/DataSaver.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "people/clients/ClientManager.h"
#include "people/clients/PaymentObject.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/ChangeLabels.h"
#include "store/layout/Checkout.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Shelf.h"
#include "store/shelves/ShelvesList.h"
#include "core/behaviours/labels/Info3dObject.h"
#include "tests/people/clients/ClientStoreFixture.h"

namespace shopfloor::testing {
namespace {

using Dest = ClientDestionation;
using Error = StoreClient::CantGoCheckoutError;

// A small store on the walkable floor: shelving units built in code and stocked with products of
// a shipped template, one or two counters with four queue places each, the client manager with a
// spawner whose leave point lies by the door, and store clients built on the people fixture's
// characters. The content is the shipped one with the cash, card and localization rows of the test.
class StoreClientTest : public ClientStoreTest {
public:

    StoreClientTest() {
        testTexts = true;
        payments = true;
    }

    void SetUp() override {
        ClientStoreTest::SetUp();
        capture = std::make_unique<engine::LogCapture>();
    }

    void TearDown() override {
        capture.reset();
        ClientStoreTest::TearDown();
    }

    // A unit of one group with one shelf of `spots` spots in a row at x; its client stands 1 m in
    // front (z smaller), facing it. Call inside the creation batch.
    ShelvesList* Unit(const std::string& name, float x, int spots = 4) { return AddUnit(name, x, spots, spots, 0.1f); }

    // The store of most roads: one unit at `unitX` stocked with `stocked` products and one counter
    // at `counterX`, in `group` and `counter`.
    void BuildShopWithCounter(float unitX, float counterX, int stocked) {
        BuildClientStore([&] {
            group = Unit("Unit", unitX);
            counter = Counter("Counter", counterX);
        });
        Stock(shelves[0], stocked);
    }


    // A store client on a fixture character, with the five transforms of the template.
    StoreClient* Client(glm::vec3 pos) {
        engine::GameObject* go = MakeCharacter(pos);
        // The engine's crowd keeps agents within a few metres apart, so a queue at 1 m spacing never
        // settles: queueing clients go without separation, as the client templates author it.
        AgentOf(go)->avoidance = engine::AvoidanceQuality::None;
        auto* client = go->AddComponent<StoreClient>();
        engine::Transform* model = go->transform()->Find("Model");
        client->Pivot = model;
        client->HandProductPos = Point("Hand", pos + glm::vec3(0.3f, 1.2f, 0.3f), go->transform());
        client->MoneyPos = Point("Money", pos + glm::vec3(0.3f, 1.2f, 0.4f), go->transform());
        client->BoughtProductParent = Point("Bag", pos + glm::vec3(0.3f, 0.6f, 0.0f), go->transform());
        client->InfoPos = Point("InfoPos", pos + glm::vec3(0.0f, 2.2f, 0.0f), go->transform());
        return client;
    }

    // The walk to the point has ended there.
    static bool Arrived(StoreClient* client, engine::Transform* point) {
        return !client->WalkingClient()->checkDestinationReached &&
               Flat(client->transform()->position(), point->position()) < 0.15f;
    }

    std::vector<std::string> Bubbles(StoreClient* client) const {
        std::vector<std::string> labels;
        for (Info3dObject* info : client->Infos()) {
            if (!info->gameObject()->IsDestroying()) {
                labels.push_back(info->label ? info->label->text : std::string());
            }
        }
        return labels;
    }

    bool Logged(const std::string& line) const {
        const auto texts = capture->Texts();
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }

    // Steps until the predicate holds, recording every destination the client takes.
    bool Follow(engine::Handle<StoreClient> client, const std::function<bool()>& until, float seconds) {
        return StepUntil([&] {
            if (StoreClient* c = client.Get()) {
                if (path.empty() || path.back() != c->CurrentDestination()) {
                    path.push_back(c->CurrentDestination());
                }
            }
            return until();
        }, seconds);
    }

    // The player scans the belt as the counter offers it, product by product.
    void ScanBelt(Checkout* counter) {
        ASSERT_TRUE(StepUntil([&] { return !counter->CheckoutedProducts.empty(); }, 5.0f));
        StepSeconds(Checkout::ReadySeconds + 0.1f);
        while (!counter->CheckoutedProducts.empty()) {
            counter->OnProductScanned(counter->CheckoutedProducts.front().Get());
        }
    }

    std::unique_ptr<engine::LogCapture> capture;
    ShelvesList* group = nullptr;
    Checkout* counter = nullptr;
    std::vector<Dest> path;
};

// ---- Tables -------------------------------------------------------------------------------------

TEST(StoreClientTables, TheLevelCapsTheWantedProducts) {
    struct Case {
        int level;
        int cap;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{2, 6}, Case{4, 6}, Case{5, 8}, Case{9, 8}, Case{10, 10},
                         Case{19, 10}, Case{20, 15}, Case{45, 15}}) {
        EXPECT_EQ(StoreClient::MaxWantedProductsForLevel(c.level), c.cap) << "level " << c.level;
    }
}

TEST(StoreClientTables, TheSavedCheckoutsDecideThePaymentKind) {
    struct Case {
        int checkouts;
        float fraction;
        CheckoutType kind;
    };
    for (const Case c : {Case{0, 0.9f, CheckoutType::Cash}, Case{1, 0.1f, CheckoutType::Card},
                         Case{2, 0.49f, CheckoutType::Cash}, Case{2, 0.5f, CheckoutType::Card},
                         Case{30, 1.0f, CheckoutType::Card}, Case{30, 0.0f, CheckoutType::Cash}}) {
        EXPECT_EQ(StoreClient::CheckoutTypeFor(c.checkouts, c.fraction), c.kind)
            << c.checkouts << " checkouts, fraction " << c.fraction;
    }
}

// ---- The whole road -----------------------------------------------------------------------------

TEST_F(StoreClientTest, AClientShopsQueuesPaysInCashAndLeaves) {
    BuildShopWithCounter(-3.0f, 3.0f, 2);
    SetSaved("Checkouts", 0);
    SetSaved("StoreLevel", 0);
    ASSERT_TRUE(group->HasProductsToBuy());

    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    const engine::Handle<StoreClient> handle(client);
    const float price = butter->MyStorePrice();
    ASSERT_TRUE(client->GoToFirstCupboard(group, 1));
    EXPECT_EQ(client->CurrentDestination(), Dest::Shelf);

    ASSERT_TRUE(Follow(handle, [&] { return !client->BoughtProducts().empty(); }, 15.0f));
    EXPECT_LT(Flat(client->transform()->position(), group->ClientPosition->position()), StoreClient::ShelfReachDistance);
    // Turned to the shelf before taking.
    EXPECT_GT(glm::dot(client->transform()->forward(), glm::vec3(0, 0, 1)), 0.99f);
    ShopProduct* taken = client->BoughtProducts().front().Get();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(client->ProductsData().front(), butter);
    // The price of the moment of taking holds whatever the shelf asks later.
    butter->SetMyStorePrice(price + 1.0f);
    EXPECT_FLOAT_EQ(taken->GetCurrentPrice(), price);

    ASSERT_TRUE(Follow(handle, [&] { return counter->CurrentClient == client; }, 20.0f));
    EXPECT_EQ(client->GetCheckout(), counter);
    ScanBelt(counter);
    EXPECT_TRUE(client->StartedPayment);
    EXPECT_EQ(client->GetCurrentCheckoutType(), CheckoutType::Cash);
    PaymentObject* cash = client->paymentObject.Get();
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->transform()->parent(), client->MoneyPos.Get());
    // Not tappable before its second is up.
    cash->OnInteractionAction(interaction);
    EXPECT_FALSE(counter->paymentInProgress);
    ASSERT_TRUE(StepUntil([&] { return client->PaymentReady; }, 2.0f));
    cash->OnInteractionAction(interaction);
    EXPECT_TRUE(counter->paymentInProgress);
    counter->currentChange = counter->requiredChange;
    EXPECT_EQ(counter->ConfirmChange(), GiveChangeResult::OK);
    EXPECT_EQ(client->CurrentDestination(), Dest::Exit);
    EXPECT_EQ(saver->GetCheckouts(), 1);

    ASSERT_TRUE(Follow(handle, [&] { return !handle; }, 30.0f));
    EXPECT_EQ(path, (std::vector<Dest>{Dest::Shelf, Dest::Checkout, Dest::Exit}));
    EXPECT_TRUE(Logged("client " + std::string("Client1") + " leave shop 1"));
    EXPECT_TRUE(manager->ShoppingClients().empty());
    EXPECT_FALSE(counter->CurrentClient);
    EXPECT_EQ(counter->GetQueueLength(), 0);
}

TEST_F(StoreClientTest, WithOneCheckoutDoneTheClientPaysByCardOnTheTerminal) {
    BuildShopWithCounter(-3.0f, 3.0f, 2);
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    const engine::Handle<StoreClient> handle(client);
    ASSERT_TRUE(client->GoToFirstCupboard(group, 1));
    ASSERT_TRUE(StepUntil([&] { return counter->CurrentClient == client; }, 30.0f));
    SetSaved("Checkouts", 1);
    ScanBelt(counter);
    EXPECT_EQ(client->GetCurrentCheckoutType(), CheckoutType::Card);
    PaymentObject* card = client->paymentObject.Get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->PaymentType, CheckoutType::Card);
    ASSERT_TRUE(StepUntil([&] { return client->PaymentReady; }, 2.0f));
    card->OnInteractionAction(interaction);
    EXPECT_EQ(client->cardObj.Get(), card->gameObject());
    // A cashier taking the counter and leaving it again does not make the tapped card tappable.
    client->OnCheckoutOccupyByWorkerChanged(true);
    client->OnCheckoutOccupyByWorkerChanged(false);
    EXPECT_FALSE(card->CanInteract);
    EXPECT_FALSE(card->ReadyForInteraction);
    StepSeconds(0.6f);
    EXPECT_EQ(card->transform()->parent(), counter->CardPos.Get());
    EXPECT_LT(glm::length(card->transform()->localPosition()), 0.01f);
    const engine::Handle<engine::GameObject> cardGo(card->gameObject());
    ASSERT_TRUE(counter->TryPayWithCard(counter->currentPayment));
    EXPECT_EQ(client->CurrentDestination(), Dest::Exit);
    // The card goes back to the client and is gone half a second later.
    StepSeconds(0.6f);
    EXPECT_FALSE(cardGo);
    ASSERT_TRUE(StepUntil([&] { return !handle; }, 30.0f));
}

// ---- Counters and queues ------------------------------------------------------------------------

TEST_F(StoreClientTest, ClientsTakeTheShortestQueueFirstInListAndMoveUpWhenTheFirstLeaves) {
    Checkout* first = nullptr;
    Checkout* second = nullptr;
    BuildClientStore([&] {
        group = Unit("Unit", -6.0f);
        first = Counter("First", 3.0f);
        second = Counter("Second", 7.0f);
    });
    Stock(shelves[0], 4);
    std::vector<StoreClient*> clients;
    // Started so that nobody walks through a place already taken.
    const glm::vec3 starts[] = {{3.0f, 0.0f, -4.0f}, {7.0f, 0.0f, -5.0f}, {1.0f, 0.0f, -9.0f}};
    for (int i = 0; i < 3; ++i) {
        StoreClient* c = Client(starts[i]);
        // Each holds a product, as after shopping.
        c->boughtProducts.emplace_back(group->GetRandomProductToBuy());
        ASSERT_TRUE(c->TryGoToCheckout()) << i;
        clients.push_back(c);
    }
    // Ties go to the first in the store's list: 0 -> first, 1 -> second (first has 1), 2 -> first.
    EXPECT_EQ(clients[0]->GetCheckout(), first);
    EXPECT_EQ(clients[1]->GetCheckout(), second);
    EXPECT_EQ(clients[2]->GetCheckout(), first);
    ASSERT_TRUE(StepUntil([&] { return first->CurrentClient == clients[0] && second->CurrentClient == clients[1]; }, 20.0f));
    // The second in line waits at place 1, facing the counter's way.
    ASSERT_TRUE(StepUntil([&] { return Arrived(clients[2], first->queuePositions[1]); }, 20.0f));
    EXPECT_NE(first->CurrentClient, clients[2]);

    const engine::Handle<StoreClient> leaver(clients[0]);
    manager->LeaveShop(clients[0]);
    EXPECT_EQ(first->GetQueueLength(), 1);
    // Moving up to the counter place starts its checkout on arrival, products onto the belt.
    ASSERT_TRUE(StepUntil([&] { return first->CurrentClient == clients[2] && !first->CheckoutedProducts.empty(); }, 10.0f));
    EXPECT_LT(Flat(clients[2]->transform()->position(), first->queuePositions[0]->position()), 0.15f);
    ASSERT_TRUE(StepUntil([&] { return !leaver; }, 30.0f));
}

TEST_F(StoreClientTest, ARefusedMoveUpTheQueueIsTriedAgain) {
    BuildClientStore([&] { counter = Counter("Counter", 0.0f); });
    StoreClient* front = Client({-1.0f, 0.0f, -6.0f});
    StoreClient* behind = Client({1.0f, 0.0f, -6.0f});
    Error error{};
    ASSERT_TRUE(front->GoToCheckout(counter, error)) << static_cast<int>(error);
    ASSERT_TRUE(behind->GoToCheckout(counter, error));
    ASSERT_TRUE(StepUntil([&] { return Arrived(behind, counter->queuePositions[1]); }, 20.0f));

    // The counter place is out of reach for a moment (behind the back wall).
    engine::Transform* place0 = counter->queuePositions[0].Get();
    const glm::vec3 atCounter = place0->position();
    place0->SetPosition(kBackRoom);
    counter->RemoveFromQueue(front);
    EXPECT_EQ(counter->GetQueueLength(), 1);
    StepSeconds(0.3f);
    EXPECT_GT(Flat(behind->transform()->position(), atCounter), 0.5f);
    place0->SetPosition(atCounter);
    ASSERT_TRUE(StepUntil([&] { return counter->CurrentClient == behind; }, 10.0f));
    EXPECT_LT(Flat(behind->transform()->position(), atCounter), 0.15f);
}

// ---- Retries ------------------------------------------------------------------------------------

TEST_F(StoreClientTest, EachCheckoutFailureShowsItsBubbleAndRetries) {
    BuildClientStore();
    struct Case {
        Error error;
        std::vector<std::string> labels;   // tries 1, 2, 3
    };
    const auto red = [](const std::string& key) {
        return "<color=red>" + LocalizationManager::GetLocalizedString(key) + "</color>";
    };
    const std::string one = red("CLIENT_INFO_1");
    const std::string two = red("CLIENT_INFO_2");
    const std::string noPath = red("CLIENT_INFO_NO_PATH_TO_CHECKOUT");
    ASSERT_NE(one, "<color=red>CLIENT_INFO_1</color>") << "the texts are looked up";
    const std::vector<Case> cases = {
        {Error::NO_CHECKOUT_FREE_POSITION, {one, two, one}},
        // A full store says what a full queue says.
        {Error::NO_CHECKOUT, {one, two, one}},
        {Error::NO_FIND_PATH, {noPath, noPath, noPath}},
    };
    for (const Case& c : cases) {
        StoreClient* client = Client({0.0f, 0.0f, -6.0f});
        for (size_t i = 0; i < c.labels.size(); ++i) {
            client->HandleCannotGoToCheckout(c.error);
            EXPECT_EQ(client->currentTriess, static_cast<int>(i) + 1);
            EXPECT_EQ(client->CurrentDestination(), Dest::Checkout);
            EXPECT_TRUE(client->HasPendingStep());
            const auto labels = Bubbles(client);
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.back(), c.labels[i]) << static_cast<int>(c.error) << " try " << i + 1;
        }
        engine::Destroy(client->gameObject());
        Frames(1);
    }
}

TEST_F(StoreClientTest, TheEleventhFailureSendsTheClientOutWithItsProducts) {
    BuildShopWithCounter(-6.0f, 0.0f, 1);
    // A full store: three of the four places taken.
    for (int i = 0; i < kPlaces - 1; ++i) {
        counter->AddToQueue(Client({-4.0f + static_cast<float>(i), 0.0f, -8.0f}));
    }
    StoreClient* client = Client({4.0f, 0.0f, -6.0f});
    const engine::Handle<StoreClient> handle(client);
    const engine::Handle<ShopProduct> product(group->GetRandomProductToBuy());
    client->boughtProducts.emplace_back(product.Get());
    product->transform()->SetParent(client->BoughtProductParent.Get(), true);
    EXPECT_FALSE(client->TryGoToCheckout());
    EXPECT_EQ(client->currentTriess, 1);
    // Ten retries, two seconds apart; the bubbles are gone once shrunk.
    StepSeconds(2.0f * 9.0f + 0.5f);
    EXPECT_EQ(client->currentTriess, 10);
    EXPECT_EQ(client->CurrentDestination(), Dest::Checkout);
    EXPECT_LE(Bubbles(client).size(), 3u);
    StepSeconds(2.0f);
    EXPECT_EQ(client->CurrentDestination(), Dest::Exit);
    EXPECT_EQ(Bubbles(client).back(), "<color=red>" + LocalizationManager::GetLocalizedString("CLIENT_INFO_0") + "</color>");
    ASSERT_TRUE(StepUntil([&] { return !handle; }, 30.0f));
    Frames(1);
    EXPECT_FALSE(product);
}

TEST_F(StoreClientTest, BubblesAreDestroyedOnceShrunk) {
    BuildClientStore();
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    client->ShowInfo("Hello", 1.0f);
    client->ShowFailureInfo("Oh", 2.0f);
    EXPECT_EQ(Bubbles(client), (std::vector<std::string>{"<color=blue>Hello</color>", "<color=red>Oh</color>"}));
    StepSeconds(1.0f + StoreClient::BubbleShrinkSeconds + 0.1f);
    EXPECT_EQ(Bubbles(client), std::vector<std::string>{"<color=red>Oh</color>"});
    StepSeconds(1.0f);
    EXPECT_TRUE(client->InfoPos->children().empty());
}

// ---- Refusals -----------------------------------------------------------------------------------

TEST_F(StoreClientTest, AnOverpricedShelfShowsTheLocalizedNameAndTheClientLeavesEmptyHanded) {
    BuildClientStore([&] { group = Unit("Unit", -3.0f); });
    Stock(shelves[0], 2);
    butter->SetMyStorePrice(butter->marketPrice * butter->affordableFactor + 1.0f);
    ASSERT_FALSE(group->HasProductsToBuy());
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    const engine::Handle<StoreClient> handle(client);
    ASSERT_TRUE(client->GoToFirstCupboard(group, 3));
    ASSERT_TRUE(StepUntil([&] { return !Bubbles(client).empty(); }, 15.0f));
    EXPECT_EQ(Bubbles(client).front(),
              "<color=red>" + LocalizationManager::GetLocalizedString("PRODUCT_1") + " is too expensive here</color>");
    EXPECT_NE(LocalizationManager::GetLocalizedString("PRODUCT_1"), "PRODUCT_1");
    EXPECT_TRUE(client->BoughtProducts().empty());
    // Nothing taken: out after three seconds, never to the counter.
    StepSeconds(3.1f);
    EXPECT_EQ(client->CurrentDestination(), Dest::Exit);
    ASSERT_TRUE(StepUntil([&] { return !handle; }, 30.0f));
}

// ---- Leaving ------------------------------------------------------------------------------------

TEST_F(StoreClientTest, AClientThatCannotReachTheExitIsRemovedAfterItsTries) {
    BuildClientStore();
    exitPoint->SetPosition(kBackRoom);
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    const engine::Handle<StoreClient> handle(client);
    manager->LeaveShop(client);
    EXPECT_EQ(client->CurrentDestination(), Dest::Exit);
    StepSeconds(static_cast<float>(StoreClient::MaxLeaveTries) - 2.0f);
    EXPECT_TRUE(handle);
    ASSERT_TRUE(StepUntil([&] { return !handle; }, 3.0f));
    EXPECT_TRUE(Logged("client Client1 cannot reach the exit; removed"));
    EXPECT_FALSE(manager->HasShopingClients());
}

TEST_F(StoreClientTest, LeavingCancelsThePendingRetryOfTheCheckoutRoad) {
    BuildClientStore();
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    const engine::Handle<StoreClient> handle(client);
    client->HandleCannotGoToCheckout(Error::NO_CHECKOUT);
    ASSERT_TRUE(client->HasPendingStep());
    client->LeaveShop(exitPoint);
    // The retry two seconds later would have walked it back to the checkout road.
    EXPECT_FALSE(client->HasPendingStep());
    bool retried = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (!handle) {
                return true;
            }
            retried |= handle->currentTriess != 1 || handle->CurrentDestination() != Dest::Exit;
            return false;
        },
        20.0f));
    EXPECT_FALSE(retried);
}

TEST_F(StoreClientTest, DestroyPaymentObjectDestroysOnlyThePaymentObject) {
    BuildClientStore();
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    const engine::Handle<engine::GameObject> watch(world->CreateGameObject("Watch", client->MoneyPos.Get()));
    bool tapped = false;
    client->StartMobilePayment(true, [&] { tapped = true; });
    const engine::Handle<engine::GameObject> cash(client->paymentObject->gameObject());
    EXPECT_EQ(client->GetCurrentCheckoutType(), CheckoutType::Cash);
    ASSERT_TRUE(StepUntil([&] { return client->PaymentReady; }, 2.0f));
    client->DestroyPaymentObject();
    StepSeconds(StoreClient::PaymentObjectDestroySeconds + 0.1f);
    EXPECT_FALSE(cash);
    EXPECT_TRUE(watch);
    // Nothing left to destroy: nothing happens, nothing is logged as a fault.
    client->DestroyPaymentObject();
    StepSeconds(StoreClient::PaymentObjectDestroySeconds + 0.1f);
    EXPECT_TRUE(watch);
    EXPECT_FALSE(tapped);
}

TEST_F(StoreClientTest, ADestroyedClientLeavesTheManagerTheQueueAndTheCounterAtOnce) {
    BuildShopWithCounter(-6.0f, 0.0f, 2);
    StoreClient* client = Client({0.0f, 0.0f, -6.0f});
    StoreClient* behind = Client({1.0f, 0.0f, -6.0f});
    client->boughtProducts.emplace_back(group->GetRandomProductToBuy());
    behind->boughtProducts.emplace_back(group->GetRandomProductToBuy());
    ASSERT_TRUE(client->TryGoToCheckout());
    ASSERT_TRUE(behind->TryGoToCheckout());
    ASSERT_TRUE(StepUntil([&] { return counter->CurrentClient == client; }, 20.0f));
    manager->shoppingClients.emplace_back(client);
    engine::Destroy(client->gameObject());
    Frames(1);
    EXPECT_FALSE(counter->CurrentClient);
    EXPECT_EQ(counter->GetQueueLength(), 1);
    EXPECT_TRUE(std::none_of(manager->ShoppingClients().begin(), manager->ShoppingClients().end(),
                             [](const engine::Handle<StoreClient>& h) { return !h; }));
    // The one behind moves up and is served.
    ASSERT_TRUE(StepUntil([&] { return counter->CurrentClient == behind; }, 10.0f));
}

// ---- The chair road -----------------------------------------------------------------------------

class ChairRoadTest : public StoreClientTest {
public:
    void BuildChairStore() {
        BuildClientStore([&] {
            group = Unit("Unit", -6.0f);
            engine::GameObject* go = world->CreateGameObject("Chair", store->OtherParent.Get());
            go->transform()->SetPosition({6.0f, 0.4f, 4.0f});
            go->AddComponent<engine::BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
            chair = go->AddComponent<WorkingChairFurniture>();
            // Two points at the same distance from the door: the authored order decides.
            chair->movePoints = {Point("Left", {5.0f, 0.0f, 2.5f}), Point("Right", {7.0f, 0.0f, 2.5f})};
            store->DoorPoint->SetPosition({6.0f, 0.0f, -10.0f});
            // The seat lies inside the chair, off the walkable area.
            chair->sitPoint = Point("Seat", {6.0f, 0.5f, 4.0f}, go->transform());
        });
        Stock(shelves[0], 4);
    }

    WorkingChairFurniture* chair = nullptr;
};

TEST_F(ChairRoadTest, AClientSitsAndASecondArrivingAtTheTakenChairShopsASecondLater) {
    BuildChairStore();
    StoreClient* sitter = Client({4.0f, 0.0f, -6.0f});
    sitter->SetTargetChair(chair);
    ASSERT_TRUE(sitter->StartMoveToTargetChair());
    EXPECT_EQ(sitter->CurrentDestination(), Dest::Chair);
    EXPECT_EQ(chair->IncomingClient(), sitter);
    // The first point of equal distance, as authored.
    EXPECT_LT(Flat(chair->lastMovePoint, glm::vec3(5.0f, 0.0f, 2.5f)), 0.3f);
    ASSERT_TRUE(StepUntil([&] { return chair->SittingClient() == sitter; }, 20.0f));
    EXPECT_FALSE(sitter->NavMeshAgent()->enabled());
    EXPECT_FALSE(sitter->WalkingClient()->enabled());
    EXPECT_LT(glm::distance(sitter->transform()->position(), chair->GetClientSitPosition()), 0.01f);

    StoreClient* late = Client({8.0f, 0.0f, -6.0f});
    late->SetTargetChair(chair);
    ASSERT_TRUE(late->StartMoveToTargetChair());
    ASSERT_TRUE(StepUntil([&] { return Flat(late->transform()->position(), chair->lastMovePoint) < 0.15f; }, 20.0f));
    Frames(2);
    EXPECT_EQ(late->CurrentDestination(), Dest::Chair);
    EXPECT_EQ(chair->SittingClient(), sitter);
    StepSeconds(0.8f);
    EXPECT_EQ(late->CurrentDestination(), Dest::Chair);
    StepSeconds(0.4f);
    EXPECT_EQ(late->CurrentDestination(), Dest::Shelf);

    // Getting up puts the client back on the mesh, and it shops a second later.
    chair->GetUpClient(false, true);
    EXPECT_TRUE(sitter->NavMeshAgent()->enabled());
    EXPECT_TRUE(sitter->NavMeshAgent()->isOnNavMesh());
    EXPECT_FALSE(chair->SittingClient());
    StepSeconds(1.2f);
    EXPECT_EQ(sitter->CurrentDestination(), Dest::Shelf);
    EXPECT_TRUE(sitter->NavMeshAgent()->hasPath());
}

TEST_F(ChairRoadTest, SittingDownCancelsTheShoppingStepPendingBeforeIt) {
    BuildChairStore();
    StoreClient* client = Client({4.0f, 0.0f, -6.0f});
    client->SetTargetChair(chair);
    // A failed sit had planned to shop a second later; then the chair takes the client after all.
    client->GoTakeProductsOrGoCheckoutDelayed(1.0f);
    chair->AddIncomingClient(client);
    chair->SitClient(client);
    EXPECT_FALSE(client->HasPendingStep());
    StepSeconds(1.5f);
    EXPECT_EQ(chair->SittingClient(), client);
    EXPECT_NE(client->CurrentDestination(), Dest::Exit);
    EXPECT_EQ(client->BoughtProducts().size(), 0u);
    EXPECT_FALSE(client->NavMeshAgent()->enabled());
    EXPECT_LT(glm::distance(client->transform()->position(), chair->GetClientSitPosition()), 0.01f);
}

TEST_F(ChairRoadTest, ADestroyedIncomingClientFreesTheChair) {
    BuildChairStore();
    StoreClient* client = Client({4.0f, 0.0f, -6.0f});
    client->SetTargetChair(chair);
    ASSERT_TRUE(client->StartMoveToTargetChair());
    EXPECT_FALSE(chair->IsAvailable());
    engine::Destroy(client->gameObject());
    Frames(1);
    EXPECT_TRUE(chair->IsAvailable());
}

TEST_F(ChairRoadTest, AChairWithEveryPointOutOfReachRefusesTheClient) {
    BuildChairStore();
    for (const auto& point : chair->movePoints) {
        point->SetPosition(kBackRoom);
    }
    StoreClient* client = Client({4.0f, 0.0f, -6.0f});
    client->SetTargetChair(chair);
    glm::vec3 unused;
    (void)unused;
    EXPECT_FALSE(client->StartMoveToTargetChair());
    EXPECT_TRUE(chair->IsAvailable());
    StoreClient* chairless = Client({2.0f, 0.0f, -6.0f});
    EXPECT_FALSE(chairless->StartMoveToTargetChair());
}

} // namespace
} // namespace shopfloor::testing
