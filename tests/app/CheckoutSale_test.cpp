// A sale at the shipped store's counter, played as the player plays it: a client's products lie on
// the belt, the player taps the counter to step behind it, taps each product to scan it, takes the
// client's cash or card and finishes the payment on the give-change screen or the terminal; the
// money rises by the sale. The client's side of the counter (its cash or card, leaving the shop)
// is stood in for through the counter's seams until the clients come.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "core/ui/BaseUIScreen.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/Store.h"
#include "store/products/ShopProduct.h"
#include "tests/support/GameFolders.h"
#include "tests/support/OutsideServices.h"

namespace {

namespace fs = std::filesystem;
using shopfloor::Checkout;
using shopfloor::CheckoutType;
using shopfloor::DataSaver;
using shopfloor::ShopProduct;
constexpr float kStep = 1.0f / 60.0f;

// Clients are only passed around by the counter; this stands for the one being served.
int clientToken = 0;
shopfloor::StoreClient* const kClient = reinterpret_cast<shopfloor::StoreClient*>(&clientToken);

// The client's products: cereal, chips and pasta, one each.
const std::vector<int> kProductIds = {1, 6, 2};

// The shipped first save of a player past the first run and the welcome screen.
bool WriteReturningPlayerSave(const fs::path& target) {
    engine::World world;
    auto* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    saver->useCloudSave = false;
    saver->LoadData(true);
    saver->data.Set(saver->tableName, saver->fieldName, saver->gameRunsField, int32_t{1});
    saver->data.Set(saver->tableName, saver->fieldName, saver->tutorialStepField, int32_t{24});
    engine::Files::WaitForWrites();
    fs::create_directories(target.parent_path());
    std::ofstream out(target);
    out << saver->data.ExportJson();
    return static_cast<bool>(out);
}

// The coins and bills of the give-change screen, largest first, in cents.
struct Piece {
    const char* button;
    int cents;
};
constexpr Piece kPieces[] = {{"ChangeBill100", 10000}, {"ChangeBill50", 5000}, {"ChangeBill20", 2000},
                             {"ChangeBill10", 1000},   {"ChangeBill5", 500},   {"ChangeBill1", 100},
                             {"ChangeCoin50", 50},     {"ChangeCoin25", 25},   {"ChangeCoin10", 10},
                             {"ChangeCoin5", 5},       {"ChangeCoin1", 1}};

class CheckoutSaleTest : public ::testing::Test {
public:
    void SetUp() override {
        savedSeams = Checkout::Seams();
        folders.emplace("checkoutsale");
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        ASSERT_TRUE(WriteReturningPlayerSave(engine::Platform::DataDir() / "save"));
    }
    void TearDown() override {
        world.reset();
        Checkout::Seams() = savedSeams;
        shopfloor::testing::ResetOutsideServices();
        folders.reset();
    }

    void Launch() {
        shopfloor::testing::ResetOutsideServices();
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
        ASSERT_TRUE(engine::SceneManager::LoadScene("Start"));
        auto* manager = shopfloor::GameManager::Instance();
        ASSERT_TRUE(manager);
        ASSERT_TRUE(world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, kStep));
        world->StepSeconds(1.0, kStep);
        interaction = shopfloor::InteractionSystem::Instance();
        ASSERT_TRUE(interaction);
        ASSERT_TRUE(shopfloor::Environment::Instance() && shopfloor::Environment::Instance()->Store);
        ASSERT_EQ(shopfloor::Environment::Instance()->Store->GetCheckouts().size(), 1u);
        counter = shopfloor::Environment::Instance()->Store->GetCheckouts()[0];
        ASSERT_TRUE(counter);
    }

    // The client's side of the payment: it pays the given way and holds out its cash or card when
    // the belt is empty; it leaves when the counter sends it out.
    void StandInForTheClient(CheckoutType pays) {
        auto& seams = Checkout::Seams();
        seams = {};
        seams.paymentType = [pays](shopfloor::StoreClient*) { return pays; };
        seams.startPayment = [this](shopfloor::StoreClient* c) { heldOut.push_back(c); };
        seams.leaveShop = [this](shopfloor::StoreClient* c) { leftShop.push_back(c); };
        seams.clientPosition = [this](shopfloor::StoreClient*) -> std::optional<glm::vec3> {
            return counter->GetCheckoutPosition()->position();
        };
    }

    // The client at the counter lays its products, taken from the shelf at the store's price.
    void ClientLaysItsProducts() {
        auto* catalogue = shopfloor::ProductManager::Instance();
        ASSERT_TRUE(catalogue);
        const float multiplier = shopfloor::Environment::Instance()->Store->GetDecorationsIncomeBonusMultiplier();
        counter->AddToQueue(kClient);
        ASSERT_TRUE(counter->CheckCanCheckout(kClient));
        counter->StartCheckout(kClient);
        for (int id : kProductIds) {
            shopfloor::ProductData* data = catalogue->GetProductData(id);
            ASSERT_TRUE(data) << id;
            ShopProduct* product = catalogue->SpawnProduct(data);
            ASSERT_TRUE(product) << id;
            product->SetCurrentPrice();
            ASSERT_GT(product->currentPrice, 0.0f) << id;
            due += Checkout::ScannedPrice(product->currentPrice, multiplier);
            product->SetLocation(ShopProduct::Location::InClientBag);
            products.emplace_back(product);
            counter->AddProductToCheckout(product);
        }
        world->StepSeconds(1.0, kStep);
    }

    // The player stands on the counter's own side, looks down at it and taps it.
    void StepBehindTheCounter() {
        engine::GameObject* player = engine::GameObject::Find("Player");
        ASSERT_TRUE(player);
        const glm::vec3 front = counter->transform()->position() + glm::vec3(-1.2f, 0.0f, 0.0f);
        player->transform()->SetPosition(front);
        player->transform()->SetRotation(engine::Transform::Euler(glm::vec3(0.0f, 90.0f, 0.0f)));
        engine::GameObject* camera = engine::GameObject::Find("PlayerCamera");
        ASSERT_TRUE(camera);
        camera->transform()->SetLocalRotation(engine::Transform::Euler(glm::vec3(35.0f, 0.0f, 0.0f)));
        world->StepFrames(3, kStep);
        ASSERT_EQ(interaction->CurrentToInteract(), counter) << "the aim is not on the counter";
        Tap(Centre());
        world->StepSeconds(1.5, kStep);
        ASSERT_TRUE(counter->PlayerInCheckout());
        ASSERT_EQ(interaction->CurrentCheckout(), counter);
    }

    // Taps each product where the player sees it on the belt.
    void ScanEveryProduct() {
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_TRUE(camera);
        for (const engine::Handle<ShopProduct>& handle : products) {
            ShopProduct* product = handle.Get();
            ASSERT_TRUE(product);
            engine::Collider* collider = product->Collider();
            ASSERT_TRUE(collider);
            const glm::vec3 screen = camera->WorldToScreenPoint(collider->bounds().center);
            ASSERT_GT(screen.z, 0.0f);
            ASSERT_TRUE(screen.x > 0 && screen.y > 0 && screen.x < engine::Screen::width &&
                        screen.y < engine::Screen::height)
                << "a product lies out of view at " << screen.x << ", " << screen.y;
            Tap(glm::vec2(screen));
            world->StepSeconds(0.2, kStep);
            EXPECT_TRUE(product->IsScanned()) << product->name() << " at " << screen.x << ", " << screen.y;
        }
        world->StepSeconds(1.0, kStep);
        EXPECT_TRUE(counter->CheckoutedProducts.empty());
        EXPECT_EQ(heldOut, std::vector<shopfloor::StoreClient*>{kClient});
        EXPECT_NEAR(counter->currentPayment, due, 0.001f);
    }

    // A press on a screen button; it answers once its press animation has played.
    void Press(const std::string& widget) {
        engine::GameObject* go = engine::GameObject::Find(widget);
        ASSERT_TRUE(go) << widget;
        engine::ui::EventSystem::For(*world).InjectTapOn(go);
        world->StepSeconds(0.2, kStep);
    }

    void Tap(glm::vec2 at) {
        engine::InputSystem::Of(*world).PointerDown(at);
        world->StepFrames(1, kStep);
        engine::InputSystem::Of(*world).PointerUp(at);
        world->StepFrames(1, kStep);
    }
    static glm::vec2 Centre() {
        return {static_cast<float>(engine::Screen::width) / 2.0f, static_cast<float>(engine::Screen::height) / 2.0f};
    }

    static shopfloor::BaseUIScreen* Screen(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<shopfloor::BaseUIScreen>() : nullptr;
    }

    shopfloor::CheckoutSeams savedSeams;
    std::optional<shopfloor::testing::GameFolders> folders;
    std::unique_ptr<engine::World> world;
    shopfloor::InteractionSystem* interaction = nullptr;
    Checkout* counter = nullptr;
    std::vector<engine::Handle<ShopProduct>> products;
    float due = 0.0f;
    std::vector<shopfloor::StoreClient*> heldOut;
    std::vector<shopfloor::StoreClient*> leftShop;
};

TEST_F(CheckoutSaleTest, CashWithTheRightChangeFromTheButtonsBooksTheSale) {
    engine::LogCapture log;
    Launch();
    StandInForTheClient(CheckoutType::Cash);
    ClientLaysItsProducts();
    StepBehindTheCounter();
    ScanEveryProduct();
    const float before = DataSaver::Instance()->GetDollars();

    // The player taps the cash the client holds out; this seed has it hand over more than due.
    engine::Random::InitState(3);
    counter->StartPayment(CheckoutType::Cash);
    world->StepSeconds(0.5, kStep);
    shopfloor::BaseUIScreen* giveChange = Screen("GiveChangeScreen");
    ASSERT_TRUE(giveChange && giveChange->IsVisible());
    ASSERT_GT(counter->requiredChange, 0.0f) << "pick a seed with change due";
    int cents = static_cast<int>(std::lround(counter->requiredChange * 100.0f));
    for (const Piece& piece : kPieces) {
        while (cents >= piece.cents) {
            Press(piece.button);
            cents -= piece.cents;
        }
    }
    EXPECT_NEAR(counter->currentChange, counter->requiredChange, 0.001f);
    EXPECT_FALSE(counter->changeModels.empty());
    Press("GiveChangeConfirm");
    world->StepSeconds(1.5, kStep);

    EXPECT_FALSE(giveChange->IsVisible());
    EXPECT_NEAR(DataSaver::Instance()->GetDollars(), before + due, 0.005f);
    EXPECT_EQ(leftShop, std::vector<shopfloor::StoreClient*>{kClient});
    EXPECT_EQ(counter->GetQueueLength(), 0);
    EXPECT_TRUE(counter->changeModels.empty());
    EXPECT_FALSE(log.Contains("ChangeButton GiveChange"));
    EXPECT_TRUE(log.Contains("Cash payment required and paid: "));

    // Done serving: LEAVE puts the player back on the floor.
    interaction->PerformAction(shopfloor::ActionType::LEAVE);
    world->StepSeconds(1.0, kStep);
    EXPECT_FALSE(counter->PlayerInCheckout());
    EXPECT_EQ(interaction->CurrentCheckout(), nullptr);
}

TEST_F(CheckoutSaleTest, CardWithTheAmountTypedOnTheTerminalBooksTheSale) {
    engine::LogCapture log;
    Launch();
    StandInForTheClient(CheckoutType::Card);
    ClientLaysItsProducts();
    StepBehindTheCounter();
    ScanEveryProduct();
    const float before = DataSaver::Instance()->GetDollars();

    counter->StartPayment(CheckoutType::Card);
    world->StepSeconds(0.5, kStep);
    shopfloor::BaseUIScreen* terminal = Screen("TerminalScreen");
    ASSERT_TRUE(terminal && terminal->IsVisible());
    // A wrong amount first: refused, nothing booked.
    Press("TerminalKey1");
    Press("TerminalConfirm");
    EXPECT_TRUE(terminal->IsVisible());
    EXPECT_FLOAT_EQ(DataSaver::Instance()->GetDollars(), before);
    Press("TerminalKeyBackspace");

    char typed[32];
    std::snprintf(typed, sizeof typed, "%.2f", static_cast<double>(due));
    for (const char* c = typed; *c; ++c) {
        Press(*c == '.' ? std::string("TerminalKeyDot") : "TerminalKey" + std::string(1, *c));
    }
    Press("TerminalConfirm");
    world->StepSeconds(1.5, kStep);

    EXPECT_FALSE(terminal->IsVisible());
    EXPECT_NEAR(DataSaver::Instance()->GetDollars(), before + due, 0.005f);
    EXPECT_EQ(leftShop, std::vector<shopfloor::StoreClient*>{kClient});
    EXPECT_EQ(counter->GetQueueLength(), 0);
    EXPECT_TRUE(log.Contains(std::string("Card payment required and paid: ")));
}

} // namespace
