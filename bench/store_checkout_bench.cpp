// A sale at the counter of the shipped start scene, headless: the player behind the counter taps
// the 20 products a client laid on the belt, takes the client's cash, hands back the change with
// the coin and bill buttons and confirms it, and the sale is booked. Only the logic of that
// sequence is timed, in CPU time; the frames between (the products' jumps and flights, the view
// reset) run outside the timing. The counter's seams stand in for the client.
// CHECKOUT_BENCH_LOG=1 shows the game's log.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/GameManager.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductManager.h"
#include "core/save/DataSaver.h"
#include "core/ui/GiveChangeScreen.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "store/InteractionSystem.h"
#include "store/layout/Checkout.h"
#include "store/products/ShopProduct.h"

using namespace shopfloor;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kProducts = 20;
// Shipped products of the starter catalogue, laid on the belt in turn.
constexpr int kProductIds[] = {1, 2, 3, 6, 12, 19};
// Coin and bill buttons for a scene that has none yet: bills in dollars, coins in cents.
struct Piece {
    int value;
    bool dollars;
};
constexpr Piece kPieces[] = {{50, true}, {20, true}, {10, true}, {5, true}, {1, true},
                             {50, false}, {25, false}, {10, false}, {5, false}, {1, false}};

// Stands for the client: the counter only passes it around.
int clientToken = 0;
StoreClient* Client() { return reinterpret_cast<StoreClient*>(&clientToken); }

// The shipped start scene, built as for a new player, from a content folder that is the shipped
// one plus a money piece of the bench's own; the counter served by the player. The give-change
// screen, its buttons and the counter's change points and bag are the scene's; the bench adds
// its own only where the scene has none yet.
class Counter {
public:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("shopfloor-checkout-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    Checkout* counter = nullptr;
    InteractionSystem* interaction = nullptr;
    GiveChangeScreen* screen = nullptr;
    std::vector<ChangeButton*> buttons;
    std::vector<ProductData*> catalogue;
    std::string error;
    int sales = 0;
    int piecesGiven = 0;
    int salesBooked = 0;

    Counter() {
        engine::Log::SetStderr(std::getenv("CHECKOUT_BENCH_LOG") != nullptr);
        std::filesystem::remove_all(root);
        const std::filesystem::path content = root / "content";
        std::filesystem::create_directories(content / "templates");
        for (const auto& entry : std::filesystem::directory_iterator(SHOPFLOOR_CONTENT_DIR)) {
            std::filesystem::create_symlink(entry.path(), content / entry.path().filename());
        }
        std::ofstream(content / "templates" / "Money.json")
            << R"({ "template": { "name": "Money", "components": [], "children": [ { "name": "Model",
                 "scale": [0.12, 0.005, 0.06], "components": [ { "type": "MeshRenderer", "mesh": "Cube" } ] } ] } })";
        engine::Platform::Reset();
        engine::Platform::SetDataDir(root / "data");
        engine::Platform::SetCloudDir(root / "cloud");
        engine::Platform::SetContentDir(content);
        engine::Platform::SetNetworkReachable(false);
        engine::Time::Reset();
        engine::Screen::Reset();
        engine::Resources::SetContentRoot(content);
        world = std::make_unique<engine::World>();
        if (!engine::SceneManager::LoadScene("Start")) {
            error = "the start scene did not load";
            return;
        }
        GameManager* manager = GameManager::Instance();
        if (!world->StepUntil([&] { return manager->DataLoaded && !manager->ShouldStart; }, 600, kFrame)) {
            error = "the world build did not finish";
            return;
        }
        manager->CofirmWelcomeMessage();
        world->Step(kFrame);
        interaction = InteractionSystem::Instance();
        const std::vector<Checkout*> counters = engine::FindObjectsOfType<Checkout>(false);
        counter = counters.empty() ? nullptr : counters.front();
        if (!interaction || !counter || !ProductManager::Instance() || !manager->MainUIManager()) {
            error = "the start scene has no counter, interaction system, product manager or UI";
            return;
        }
        for (int id : kProductIds) {
            if (ProductData* pd = ProductManager::Instance()->GetProductData(id)) {
                catalogue.push_back(pd);
            }
        }
        if (catalogue.empty()) {
            error = "none of the starter products is in the catalogue";
            return;
        }
        const engine::Template* money = engine::Resources::LoadTemplate("templates/Money");
        if (!money) {
            error = "the money piece did not load";
            return;
        }
        BuildScreen(money);
        HookTheClient();
        // The player steps behind the counter once and serves every sale from there.
        counter->OnInteractionAction(interaction);
        world->StepFrames(5, kFrame);
        if (!counter->PlayerInCheckout() || interaction->CurrentCheckout() != counter) {
            error = "the player did not get behind the counter";
        }
    }

    ~Counter() {
        Checkout::Seams() = saved;
        world.reset();
        engine::Files::FinishWrites();
        engine::Platform::Reset();
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }

    // A client reaches place 0 and lays its products on the belt; half a second later they can
    // be scanned.
    std::vector<ShopProduct*> LayOnTheBelt() {
        std::vector<ShopProduct*> laid;
        for (int i = 0; i < kProducts; ++i) {
            if (ShopProduct* product = ProductManager::Instance()->SpawnProduct(catalogue[i % catalogue.size()])) {
                product->SetCurrentPrice();
                laid.push_back(product);
            }
        }
        // The products were on the shelves long before a client took them: they have started.
        world->Step(kFrame);
        counter->AddToQueue(Client());
        counter->StartCheckout(Client());
        for (ShopProduct* product : laid) {
            counter->AddProductToCheckout(product);
        }
        world->StepSeconds(0.6, kFrame);
        return laid;
    }

    // What the player does: each product tapped, the client's cash tapped, the change handed back
    // piece by piece from the largest button down, and confirmed. True when the sale was booked.
    bool Sell(const std::vector<ShopProduct*>& laid) {
        for (ShopProduct* product : laid) {
            product->OnInteraction(interaction);
        }
        counter->StartPayment(CheckoutType::Cash);
        float left = std::round(counter->requiredChange * 100.0f);
        for (size_t b = 0; b < buttons.size() && left > 0.0f; ++b) {
            const float cents = std::round(buttons[b]->GetChangeValue() * 100.0f);
            while (left >= cents) {
                buttons[b]->GiveChange();
                left -= cents;
                ++piecesGiven;
            }
        }
        const int before = counter->GetQueueLength();
        screen->CofirmChange();
        ++sales;
        const bool booked = counter->GetQueueLength() == before - 1;
        salesBooked += booked ? 1 : 0;
        return booked;
    }

    // The view reset, the products' flights into the bag and the change pieces run out.
    void Settle() { world->StepSeconds(1.1, kFrame); }

private:
    void BuildScreen(const engine::Template* money) {
        MainUIManager* ui = GameManager::Instance()->MainUIManager();
        screen = ui->GiveChangeScreen.Get();
        if (!screen) {
            engine::GameObject* go = engine::ui::CreateCanvas("GiveChangeScreen");
            go->SetActive(false);
            auto* animated = go->AddComponent<engine::ui::AnimatedView>();
            animated->startHidden = true;
            screen = go->AddComponent<GiveChangeScreen>();
            go->SetActive(true);
            ui->GiveChangeScreen = screen;
        }
        buttons = engine::FindObjectsOfType<ChangeButton>(true);
        if (buttons.empty()) {
            for (const Piece& piece : kPieces) {
                auto* button = world->CreateGameObject("ChangeButton")->AddComponent<ChangeButton>();
                button->ChangeVal = piece.value;
                button->Dollars = piece.dollars;
                button->MoneyPrefab = money;
                buttons.push_back(button);
            }
        }
        // Largest first, for handing back the change in the fewest pieces.
        std::sort(buttons.begin(), buttons.end(),
                  [](const ChangeButton* a, const ChangeButton* b) { return a->GetChangeValue() > b->GetChangeValue(); });
        // The points the change and the scanned products go to, where the counter has none yet.
        auto point = [&](engine::Handle<engine::Transform>& field, const char* name, glm::vec3 offset) {
            if (!field) {
                engine::GameObject* go = world->CreateGameObject(name, counter->transform());
                go->transform()->SetLocalPosition(offset);
                field = go->transform();
            }
        };
        point(counter->changeSpawnPoint, "ChangeSpawnPoint", {0.3f, 1.0f, 0.0f});
        point(counter->changePoint, "ChangePoint", {0.0f, 1.0f, 0.0f});
        if (!counter->CheckoutBag) {
            engine::Handle<engine::Transform> bag;
            point(bag, "CheckoutBag", {-0.5f, 1.0f, 0.0f});
            counter->CheckoutBag = bag->gameObject();
        }
        world->StepFrames(2, kFrame);
    }

    CheckoutSeams saved = Checkout::Seams();

    void HookTheClient() {
        // The client is a token: none of the store client's own seams may reach it.
        CheckoutSeams& seams = Checkout::Seams();
        seams = {};
        seams.paymentType = [](StoreClient*) { return CheckoutType::Cash; };
        seams.startPayment = [](StoreClient*) {};
        seams.leaveShop = [](StoreClient*) {};
        seams.moveInQueue = [](StoreClient*, int) {};
        seams.clientPosition = [this](StoreClient*) -> std::optional<glm::vec3> {
            return counter->GetCheckoutPosition() ? std::optional<glm::vec3>(counter->GetCheckoutPosition()->position())
                                                  : std::nullopt;
        };
    }
};

// The whole sale's logic: 20 taps on belt products, the tap on the cash, the change pieces and the
// confirmation with its booking. The random draws (cash denomination, change scatter) start from
// the same seed each sale so every sale is the same one; the seed cycles over 16 sales so the
// denominations are all met.
void BM_CashSaleOfTwentyProducts(benchmark::State& state) {
    Counter scene;
    if (!scene.error.empty()) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    DataSaver* saver = DataSaver::Instance();
    double earned = 0.0;
    uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<ShopProduct*> laid = scene.LayOnTheBelt();
        if (static_cast<int>(laid.size()) != kProducts) {
            state.SkipWithError("the products did not spawn");
            break;
        }
        engine::Random::InitState(1 + seed++ % 16);
        const float before = saver->GetDollars();
        state.ResumeTiming();

        const bool booked = scene.Sell(laid);

        state.PauseTiming();
        earned += saver->GetDollars() - before;
        if (!booked) {
            state.SkipWithError("the change was not accepted");
            break;
        }
        scene.Settle();
        engine::Files::FinishWrites();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["pieces"] = static_cast<double>(scene.piecesGiven) / n;
    state.counters["earned"] = earned / n;
    state.counters["booked"] = static_cast<double>(scene.salesBooked) / n;
}
BENCHMARK(BM_CashSaleOfTwentyProducts)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
