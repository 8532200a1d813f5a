#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/FurnitureManager.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/input/InputUiBridge.h"
#include "engine/platform/Files.h"
#include "engine/save/SaveDatabase.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "store/warehouse/Warehouse.h"
#include "store/warehouse/WarehouseProductElementUI.h"
#include "store/warehouse/WarehouseScreen.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

// What the newest save slot on disk holds: the box table and the two stock lists.
struct OnDisk {
    std::vector<CardboxDatabox> boxes;
    std::vector<WarehouseProductDatabox> products;
    std::vector<WarehouseProductDatabox> furniture;
};

// The box store with a warehouse ahead of the player (a throw straight ahead lands inside its
// volume), the shipped warehouse screen, and a furniture manager that knows one piece whose id is
// also a product's.
class WarehouseTest : public BoxTest {
public:
    static constexpr int kId = 5;
    static constexpr int kBoxNumber = 12;

    void TearDown() override {
        engine::Tween::KillAll();
        BoxTest::TearDown();
    }

    void BuildWarehouseStore(const std::function<void()>& before = {}) {
        BuildBoxStore([&] {
            furnitureManager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
            engine::GameObject* go = world->CreateGameObject("Warehouse");
            go->SetLayer(InteractionSystem::InteractionLayer);
            go->transform()->SetPosition({0.0f, 0.0f, 3.0f});
            auto* volume = go->AddComponent<engine::BoxCollider>();
            volume->SetIsTrigger(true);
            volume->SetSize({3.0f, 2.0f, 3.0f});
            volume->SetCenter({0.0f, 1.0f, 0.0f});
            warehouse = go->AddComponent<Warehouse>();
            warehouse->trigger = volume;
            engine::GameObject* screenGo =
                engine::Instantiate(engine::Resources::LoadTemplate("ui/WarehouseScreen.json"), nullptr);
            ASSERT_TRUE(screenGo);
            screen = screenGo->GetComponent<WarehouseScreen>();
            ui->WarehouseScreen = screen;
            if (before) {
                before();
            }
        });
        if (!product) {
            product = BoxedProduct(kId);
            product->boxNumber = kBoxNumber;
            piece = &Own<FurnitureData>();
            piece->productId = kId;
            piece->furnitureName = "FURNITURE_SHELF";
            piece->productPrefabName = "Furniture/SmallShelf";
            piece->unitPrice = 120.0f;
            piece->boxNumber = 1;
            piece->cardboxPrefab = engine::Resources::Load<engine::Template>(kFurnitureBoxTemplate);
        }
        products->productMap[kId] = product;
        furnitureManager->AllFurnitureData = {piece};
        engine::InputUiBridge::Of(*world);
        ASSERT_TRUE(world->StepUntil([&] { return saver->IsWorldBuilt(); }, 300, kFrame));
    }

    OnDisk ReadDisk() {
        engine::Files::WaitForWrites();
        engine::SaveDatabase disk;
        std::string error;
        EXPECT_TRUE(disk.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex()), &error)) << error;
        std::swap(saver->data, disk);
        OnDisk on{saver->LoadCardboxes(), saver->GetWarehouseProducts(), saver->GetWarehouseFurniture()};
        std::swap(saver->data, disk);
        return on;
    }

    static std::vector<std::pair<int, int>> Lines(const std::vector<WarehouseProductDatabox>& lines) {
        std::vector<std::pair<int, int>> out;
        for (const auto& l : lines) {
            out.emplace_back(l.ProductId, l.ProductCount);
        }
        return out;
    }

    CardboxGeneral* DropFurnitureBox(glm::vec3 at) {
        engine::GameObject* drop = world->CreateGameObject("DropFurniture");
        drop->transform()->SetPosition(at);
        return environment->SpawnCardbox(piece->cardboxPrefab, piece, 1, drop->transform(), spawner->transform(), true);
    }

    static engine::GameObject* Widget(const std::string& name) { return engine::GameObject::Find(name); }

    bool TapWidget(const std::string& name) {
        Frames(1);
        engine::GameObject* go = Widget(name);
        const engine::ui::RectTransform* rect = go ? engine::ui::RectTransform::Of(go) : nullptr;
        if (!rect) {
            return false;
        }
        Tap(rect->ScreenRect().center());
        Frames(8);
        return true;
    }

    std::string RowText(const std::string& row, const char* child) {
        engine::GameObject* go = Widget(row);
        engine::Transform* t = go ? go->transform()->Find(child) : nullptr;
        auto* text = t ? t->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        return text ? text->text : "<none>";
    }

    // The boxes lying under the spawner that are not on their way out.
    std::vector<CardboxGeneral*> LiveBoxes() { return environment->GetAllCardboxes(); }

    FurnitureManager* furnitureManager = nullptr;
    Warehouse* warehouse = nullptr;
    WarehouseScreen* screen = nullptr;
    ProductData* product = nullptr;
    FurnitureData* piece = nullptr;
};

// Boxes thrown and dropped into the volume become stock that each store writes at once together
// with the box table; a new world loads it, and the screen takes it out a box's worth at a time.
TEST_F(WarehouseTest, BoxesAndFurnitureGoThroughTheWarehouseAndAReloadIntact) {
    BuildWarehouseStore();

    // A box holding 7 of 12, thrown by the player straight ahead into the volume.
    CardboxGeneral* thrown = DropBox(kId, 7, {5.0f, 0.4f, 5.0f}, "ThrownBox");
    ASSERT_TRUE(thrown);
    Seconds(0.5);
    thrown->Grab(true);
    Seconds(0.4);
    ASSERT_EQ(interaction->GetGrabbedObject(), thrown);
    LookAt({0.0f, kEye, 5.0f});
    Frames(1);
    const engine::Handle<engine::GameObject> thrownGo = thrown->gameObject();
    interaction->PerformAction(ActionType::THROW);
    ASSERT_TRUE(world->StepUntil([&] { return !saver->GetWarehouseProducts().empty(); }, 150, kFrame))
        << "the throw lands in the volume";
    EXPECT_EQ(Lines(saver->GetWarehouseProducts()), (std::vector<std::pair<int, int>>{{kId, 7}}));
    EXPECT_TRUE(thrownGo) << "the box shrinks first";
    Seconds(0.2);
    EXPECT_FALSE(thrownGo) << "gone within 0.15 s";
    {
        SCOPED_TRACE("the store itself wrote the slot");
        const OnDisk disk = ReadDisk();
        EXPECT_TRUE(disk.boxes.empty());
        EXPECT_EQ(Lines(disk.products), (std::vector<std::pair<int, int>>{{kId, 7}}));
    }

    // Two more boxes of the product dropped in one after the other, a furniture box with the same
    // id, and an empty box that adds nothing.
    DropBox(kId, 12, {0.0f, 1.2f, 3.0f}, "Twelve");
    Seconds(1.0);
    DropBox(kId, 11, {0.5f, 1.2f, 3.0f}, "Eleven");
    Seconds(1.0);
    DropFurnitureBox({-0.5f, 1.2f, 3.0f});
    Seconds(1.0);
    DropBox(kId, 0, {0.0f, 1.2f, 3.5f}, "Empty");
    Seconds(1.0);
    EXPECT_TRUE(LiveBoxes().empty());
    EXPECT_EQ(Lines(saver->GetWarehouseProducts()), (std::vector<std::pair<int, int>>{{kId, 30}}));
    EXPECT_EQ(Lines(saver->GetWarehouseFurniture()), (std::vector<std::pair<int, int>>{{kId, 1}}));
    const OnDisk stored = ReadDisk();
    EXPECT_TRUE(stored.boxes.empty());
    EXPECT_EQ(Lines(stored.products), (std::vector<std::pair<int, int>>{{kId, 30}}));
    EXPECT_EQ(Lines(stored.furniture), (std::vector<std::pair<int, int>>{{kId, 1}}));

    // The next start.
    NewWorld();
    BuildWarehouseStore();
    EXPECT_TRUE(LiveBoxes().empty()) << "no stored box comes back";
    warehouse->Interaction(interaction);
    Frames(15);
    ASSERT_TRUE(screen->IsVisible());
    Frames(1);
    ASSERT_TRUE(Widget("WarehouseProduct_5"));
    ASSERT_TRUE(Widget("WarehouseFurniture_5"));
    EXPECT_EQ(RowText("WarehouseProduct_5", "TakeProduct_5"), "Take out x12");
    EXPECT_EQ(RowText("WarehouseProduct_5", "AmountInWarehouse"), "30");
    EXPECT_EQ(RowText("WarehouseProduct_5", "MarketPrice"), "<sprite=0> 2.99");
    EXPECT_EQ(RowText("WarehouseFurniture_5", "MarketPrice"), "<sprite=0> 120.00");

    struct Take {
        int boxHolds;
        int left;
    };
    int spawned = 0;
    for (const Take t : {Take{12, 18}, Take{12, 6}, Take{6, 0}}) {
        SCOPED_TRACE(t.left);
        ASSERT_TRUE(TapWidget("TakeProduct_5"));
        ++spawned;
        const std::vector<CardboxGeneral*> boxes = LiveBoxes();
        ASSERT_EQ(boxes.size(), static_cast<size_t>(spawned));
        EXPECT_EQ(boxes.back()->GetProductsNumber(), t.boxHolds);
        const OnDisk disk = ReadDisk();
        ASSERT_EQ(disk.boxes.size(), static_cast<size_t>(spawned)) << "the new box is in the same write";
        EXPECT_EQ(disk.boxes.back().ProductsNumber, t.boxHolds);
        if (t.left > 0) {
            EXPECT_EQ(Lines(disk.products), (std::vector<std::pair<int, int>>{{kId, t.left}}));
            EXPECT_EQ(RowText("WarehouseProduct_5", "AmountInWarehouse"), std::to_string(t.left));
        } else {
            EXPECT_TRUE(disk.products.empty());
            EXPECT_FALSE(Widget("WarehouseProduct_5")) << "the row disappears";
            EXPECT_TRUE(screen->_emptyWarehouseInfoObject->activeSelf());
        }
        EXPECT_EQ(Lines(disk.furniture), (std::vector<std::pair<int, int>>{{kId, 1}})) << "furniture kept apart";
    }
    EXPECT_FALSE(screen->_furnitureEmptyWarehouseInfoObject->activeSelf());
    ASSERT_TRUE(TapWidget("TakeFurniture_5"));
    const std::vector<CardboxGeneral*> boxes = LiveBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes.back()->GetProductType(), ProductType::Furniture);
    EXPECT_TRUE(ReadDisk().furniture.empty());
    EXPECT_TRUE(screen->_furnitureEmptyWarehouseInfoObject->activeSelf());

    ASSERT_TRUE(TapWidget("CloseWarehouseButton"));
    Frames(15);
    EXPECT_FALSE(screen->IsVisible());
}

// A box is counted once whatever number of its colliders meet the volume; a box in the hands, an
// opened furniture box and a box already trashed are never swallowed.
TEST_F(WarehouseTest, OnlyABoxLeftToFallIsStoredAndOnlyOnce) {
    BuildWarehouseStore();
    auto* twoColliders = dynamic_cast<Cardbox*>(DropBox(kId, 4, {0.0f, 1.2f, 3.0f}, "TwoColliders"));
    ASSERT_TRUE(twoColliders);
    engine::GameObject* handle = world->CreateGameObject("Handle", twoColliders->transform());
    handle->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    Seconds(1.0);
    EXPECT_EQ(Lines(saver->GetWarehouseProducts()), (std::vector<std::pair<int, int>>{{kId, 4}}));

    // Carried into the volume: the box's child collider enters while it is in the hands.
    auto* carried = dynamic_cast<Cardbox*>(DropBox(kId, 3, {5.0f, 0.4f, 5.0f}, "Carried"));
    ASSERT_TRUE(carried);
    engine::GameObject* grip = world->CreateGameObject("Grip", carried->transform());
    auto* gripCollider = grip->AddComponent<engine::BoxCollider>();
    gripCollider->SetSize({0.2f, 0.2f, 0.2f});
    Seconds(0.5);
    carried->Grab(true);
    Seconds(0.4);
    player->transform()->SetPosition({0.0f, 0.0f, 2.6f});
    Seconds(0.5);
    EXPECT_FALSE(warehouse->TryStore(*gripCollider)) << "the volume sees the carried box and leaves it";
    EXPECT_EQ(interaction->GetGrabbedObject(), carried);
    EXPECT_FALSE(carried->IsBeingTrashed());
    EXPECT_EQ(Lines(saver->GetWarehouseProducts()), (std::vector<std::pair<int, int>>{{kId, 4}}));

    // An opened furniture box handed its piece over: storing it would make a second one.
    auto* opened = dynamic_cast<CardboxFurniture*>(DropFurnitureBox({8.0f, 0.6f, 8.0f}));
    ASSERT_TRUE(opened);
    opened->closed = false;
    EXPECT_FALSE(warehouse->TryStore(*opened->GetComponent<engine::Collider>()));
    EXPECT_TRUE(saver->GetWarehouseFurniture().empty());

    // A box on its way to the bin.
    auto* trashed = dynamic_cast<Cardbox*>(DropBox(kId, 0, {8.0f, 0.6f, 6.0f}, "Trashed"));
    ASSERT_TRUE(trashed);
    engine::Collider* trashedCollider = trashed->GetComponent<engine::Collider>();
    trashed->TrashIt(nullptr);
    EXPECT_FALSE(warehouse->TryStore(*trashedCollider));
}

// A line whose id left the catalogue shows an empty row whose button takes nothing out.
TEST_F(WarehouseTest, ARowOfAnUnknownIdTakesNothingOut) {
    BuildWarehouseStore();
    saver->AddWarehouseProduct(999, 4);
    engine::LogCapture log;
    ui->ShowWarehouse();
    Frames(15);
    EXPECT_EQ(log.Count("null for itemId: 999"), 1);
    ASSERT_TRUE(Widget("WarehouseProduct_999"));
    auto* row = Widget("WarehouseProduct_999")->GetComponent<WarehouseProductElementUI>();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->_takeButton->interactable);
    row->OnTakeFromWarehouseClicked();
    Frames(2);
    EXPECT_TRUE(LiveBoxes().empty());
    EXPECT_EQ(Lines(saver->GetWarehouseProducts()), (std::vector<std::pair<int, int>>{{999, 4}}));
}

} // namespace
} // namespace shopfloor::testing
