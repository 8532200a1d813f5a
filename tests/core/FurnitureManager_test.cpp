/*
 * Runs the furniture manager inside a small built world and checks how pieces are looked up,
 * restored from a save, unpacked, placed, packed and sold. The fixture writes its own JSON
 * templates and catalogue records, and its run step hands them to the manager while the world is
 * being built, so what a restore needs must be registered before that step. A restart throws the
 * world away and builds a new one over the same save, which makes component pointers from the
 * earlier run unusable. Several tests share one thread: the box the manager remembers as belonging
 * to the current piece, and when it must let go of it. Destruction lands at the end of a frame, so
 * many checks step a frame first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/FurnitureManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "core/ui/dialogs/AcceptOrRejectGenericDialog.h"
#include "engine/content/Resources.h"
#include "engine/localization/Localization.h"
#include "engine/platform/Files.h"
#include "engine/ui/Text.h"
#include "store/boxes/CardboxFurniture.h"
#include "store/furniture/DecorationFurniture.h"
#include "store/furniture/FixedReferencedPosition.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/Shelf.h"
#include "tests/store/furniture/TestContentFolder.h"
#include "tests/store/layout/LayoutFixture.h"

namespace shopfloor::testing {
namespace {

// A piece whose only collider and renderer sit on a child; placing needs no walls.
std::string PieceJson(const std::string& name, const std::string& type) {
    // The type decides which component class the loaded piece gets, so the same shape serves as a
    // plain piece, a decoration or a chair. The collider is 0.4 high with its centre at 0.2, so
    // the piece stands on its own origin.
    return R"({ "template": { "name": ")" + name + R"(", "layer": 6, "components": [
        { "type": ")" + type + R"(", "defaultAction": "MOVE", "requireInsideShop": false } ],
        "children": [ { "name": "Model", "layer": 6, "components": [
            { "type": "BoxCollider", "size": [0.4, 0.4, 0.4], "center": [0, 0.2, 0] },
            { "type": "MeshRenderer", "mesh": "Cube" } ] } ] } })";
}

// A shelving unit of two shelves with three spots each.
std::string UnitJson() {
    // Builds one shelf whose ids carry its index: shelf(1) sits at height 0.4 and uses s1, p1, a1,
    // b1 and c1. The suffix keeps the "#" references of the two shelves apart, and the outer
    // template has to name the same ids.
    auto shelf = [](int i) {
        const std::string s = std::to_string(i);
        return R"({ "name": "Shelf)" + s + R"(", "layer": 6, "position": [0, )" + std::to_string(0.4 * i) + R"(, 0],
            "components": [ { "type": "BoxCollider", "size": [1, 0.05, 0.4] },
                { "type": "Shelf", "id": "s)" + s + R"(", "defaultAction": "PUT_ON", "ShelfPlacings": ["#p)" + s + R"("] } ],
            "children": [ { "name": "Layout", "components": [ { "type": "ShelfPlacing", "id": "p)" + s +
               R"(", "PlacingType": "Rows4xColumns3xHeight1", "spots": ["#a)" + s + R"(", "#b)" + s + R"(", "#c)" + s + R"("] } ],
               "children": [ { "name": "A", "id": "a)" + s + R"(", "position": [-0.3, 0, 0] },
                             { "name": "B", "id": "b)" + s + R"(", "position": [0, 0, 0] },
                             { "name": "C", "id": "c)" + s + R"(", "position": [0.3, 0, 0] } ] } ] })";
    };
    // The group's Shelves order, #s0 then #s1, is the order in which the restore test reads the
    // shelves back. That test puts up to three products on one shelf.
    return R"({ "template": { "name": "Unit", "layer": 6, "components": [
        { "type": "BoxCollider", "size": [1.2, 1.6, 0.5], "center": [0, 0.8, 0] },
        { "type": "Cupboard", "defaultAction": "MOVE", "requireInsideShop": false, "ShelvesParts": ["#group"] } ],
        "children": [ { "name": "Group", "components": [
            { "type": "ShelvesList", "id": "group", "Shelves": ["#s0", "#s1"], "ClientPosition": "#client" } ],
            "children": [ { "name": "Client", "id": "client", "position": [0, 0, -0.9] }, )" +
           shelf(0) + ", " + shelf(1) + R"( ] } ] } })";
}

// The layout world with the catalogue the furniture manager restores from: templates of the
// test's own under _Prefabs/Test, and a run of the game that can be restarted over the same save.
class FurnitureManagerTest : public LayoutTest {
public:
    // The base fixture is set up first, then the content root is redirected to this test's folder
    // under it, where the templates are written later.
    void SetUp() override {
        LayoutTest::SetUp();
        contentRoot = MakeTestContentFolder(folders.Root());
        // One root serves every kind of content: the texts come through the test folder's links.
        engine::Localization::SetContentRoot(contentRoot.string());
        // Fixes the language so that texts looked up in a test don't depend on the machine's own
        // setting.
        engine::Localization::SetSystemLanguage("en");
    }
    // Pending saves are finished before the base fixture is torn down, so no write is still under
    // way while the test's surroundings go.
    void TearDown() override {
        engine::Files::WaitForWrites();
        LayoutTest::TearDown();
    }

    // Builds (or rebuilds, over the same save) the store with the test's catalogue and products, up
    // to the end of the world build.
    void Run(const std::function<void()>& before = {}) {
        // The callback runs during the build, when the manager exists but the saved pieces have
        // not yet been restored. The catalogue has to be in place by then, because a saved id can
        // only be turned into a piece through it.
        BuildLayout([&] {
            furnitureManager->AllFurnitureData = furnitureItems;
            furnitureManager->AllDecorationData = decorationItems;
            // Each run makes a new product manager, as the previous one belonged to the previous
            // world. The licence is a fixture member and is refilled from productRecords, so
            // products made before the run are listed and later ones are not.
            products = world->CreateGameObject("ProductManager")->AddComponent<ProductManager>();
            // The test's products come through a licence, as the catalogue lists them.
            productLicense.licensedProducts.assign(productRecords.begin(), productRecords.end());
            products->LicensedProducts = {&productLicense};
            // Lets a test add its own objects in the same build step, after the catalogue is set;
            // the sale test creates its dialog here.
            if (before) {
                before();
            }
        });
        // The player acts once the world is built (it restores the furniture and the boxes).
        ASSERT_TRUE(world->StepUntil([&] { return gm->DataLoaded; }, 2000, kFrame)) << "the world build ends";
    }

    // A new run of the game over the same save, up to the end of its world build (which restores
    // the furniture and the boxes).
    void Restart() {
        // The order matters: the save must be on disk before the new world reads it, and the old
        // world must be gone before the new one is constructed. Assigning the new world directly
        // would construct it while the old one was still alive.
        engine::Files::WaitForWrites();
        world.reset();
        world = std::make_unique<engine::World>();
        Run();
    }

    // Adds a record to the given list, and that list alone makes it furniture or decoration. The
    // record is held by a unique_ptr, so the returned pointer stays valid when later calls grow
    // the vector.
    FurnitureData* NewItem(int id, float price, std::vector<FurnitureData*>& list, StorageType type = StorageType::Shelf) {
        items.push_back(std::make_unique<FurnitureData>());
        FurnitureData* item = items.back().get();
        item->productId = id;
        item->unitPrice = price;
        item->storageType = type;
        item->boxNumber = 1;
        item->furnitureName = "ITEM_" + std::to_string(id);
        // The first call writes and loads the box template, and later items share it. The
        // temporary stream closes at the end of its statement, so the file is complete before
        // LoadTemplate reads it.
        if (!boxTemplate) {
            std::ofstream(contentRoot / "_Prefabs" / "Test" / "FurnitureBox.json")
                << R"({ "template": { "name": "FurnitureBox", "layer": 6, "components": [
                    { "type": "Rigidbody", "mass": 1 },
                    { "type": "BoxCollider", "size": [0.4, 0.4, 0.4] },
                    { "type": "CardboxFurniture", "defaultAction": "PICK_UP" } ] } })";
            boxTemplate = engine::Resources::LoadTemplate("_Prefabs/Test/FurnitureBox");
        }
        item->cardboxPrefab = boxTemplate;
        list.push_back(item);
        return item;
    }

    // Writes the item's template under _Prefabs/Test and loads it as the item's own.
    void Prefab(FurnitureData* item, const std::string& name, const std::string& json) {
        // The name "Plant" gives the file _Prefabs/Test/Plant.json and the prefab name
        // "Test/Plant". Asking for the prefab at once makes a broken template fail here, under its
        // own name, instead of later in an unpacking or a restore.
        std::ofstream(contentRoot / "_Prefabs" / "Test" / (name + ".json")) << json;
        item->productPrefabName = "Test/" + name;
        ASSERT_NE(item->ProductPrefab(), nullptr) << name;
    }

    // The placing type is the one the shelves in UnitJson declare, so that these products and
    // those shelves match. Call it before Run if the product has to be in the licence during the
    // build.
    ProductData* NewProduct(int id) {
        productItems.push_back(std::make_unique<ProductData>());
        ProductData* pd = productItems.back().get();
        pd->productId = id;
        pd->productNameLocalizationKey = "PRODUCT_" + std::to_string(id);
        pd->productPrefabName = "Products/Butter";
        pd->shelfPlacingType = ShelfPlacingType::Rows4xColumns3xHeight1;
        pd->boxNumber = 10;
        productRecords.push_back(pd);
        return pd;
    }

    // Leaves out objects already marked for destruction, whether the mark is on the component or
    // on its game object, so a count isn't inflated by something that goes at the end of the
    // frame.
    template <class T>
    std::vector<T*> Live() {
        std::vector<T*> live;
        for (T* t : engine::FindObjectsOfType<T>(true)) {
            if (!t->IsDestroying() && !t->gameObject()->IsDestroying()) {
                live.push_back(t);
            }
        }
        return live;
    }

    // A furniture box of the item, in the hands.
    CardboxFurniture* HeldBox(FurnitureData* item) {
        auto* box = dynamic_cast<CardboxFurniture*>(env->SpawnCardbox(item->cardboxPrefab, item, 1));
        // An EXPECT, because the ASSERT macros return without a value and can't be used in a
        // function that returns one. Callers have to check the pointer if they depend on it.
        EXPECT_NE(box, nullptr);
        if (box) {
            box->Grab(true);
        }
        return box;
    }

    // Opens the box in the hands and waits until its piece is being dragged.
    Furniture* Unpack() {
        // The piece first jumps out of the box and is dragged only afterwards. The spawn test
        // finds it not yet grabbed after 0.36 seconds and grabbed after a further 0.1, so 0.6
        // leaves a margin. The result is null if no piece came out.
        interaction->PerformAction(ActionType::OPEN);
        Seconds(0.6);
        return furnitureManager->SpawnedFurniture.Get();
    }

    // A potted plant of 20 dollars, its box in the hands, unpacked and placed where it came out;
    // null when the box gave no piece.
    Furniture* PlacedPlantFromItsBox() {
        // Registers the item and calls Run itself, so a test starts with this helper instead of
        // building the world first.
        FurnitureData* item = NewItem(20, 10, decorationItems);
        Prefab(item, "Plant", PieceJson("Plant", "DecorationFurniture"));
        Run();
        HeldBox(item);
        Furniture* piece = Unpack();
        if (piece) {
            interaction->PerformAction(ActionType::PLACE);
            Frames(1);
        }
        return piece;
    }
    // Picks the placed piece up and packs it into its box, which stays in the hands.
    void PackAgain(Furniture* piece) {
        // Packing is accepted only for a piece that is being dragged, hence the move first. The
        // last frame lets the packed piece's destruction land before the caller counts what is
        // left.
        piece->StartMoving(false);
        Frames(1);
        interaction->PerformAction(ActionType::PACK);
        Frames(1);
    }

    // The records are held as raw pointers in these two lists, which Run passes to the manager as
    // separate catalogues; lookups by id go through both.
    std::vector<FurnitureData*> furnitureItems;
    std::vector<FurnitureData*> decorationItems;
    // Owns the products, while productRecords keeps plain pointers to them in the order in which
    // the licence will list them.
    std::vector<std::unique_ptr<ProductData>> productItems;
    std::vector<ProductData*> productRecords;
    ProductLicenseData productLicense;
    ProductManager* products = nullptr;
    engine::Template* boxTemplate = nullptr;
    std::filesystem::path contentRoot;
};

// Id 3 is deliberately in both lists, and a decoration shares the fridge's storage type, so a
// search in the wrong list or in the wrong order gives a different record and fails.
TEST_F(FurnitureManagerTest, LookupsSearchTheFurnitureFirstAndLicencesFollowTheStorageType) {
    FurnitureData* shelf = NewItem(3, 10, furnitureItems, StorageType::Shelf);
    FurnitureData* fridge = NewItem(4, 10, furnitureItems, StorageType::Fridge);
    FurnitureData* parking = NewItem(5, 10, furnitureItems, StorageType::ParkingMachine);
    FurnitureData* sameIdDecoration = NewItem(3, 10, decorationItems);
    FurnitureData* decoration = NewItem(9, 10, decorationItems, StorageType::Fridge);
    Run();
    EXPECT_EQ(furnitureManager->GetFurnitureDataById(3), shelf) << "the furniture list first";
    EXPECT_NE(furnitureManager->GetFurnitureDataById(3), sameIdDecoration);
    EXPECT_EQ(furnitureManager->GetFurnitureDataById(9), decoration);
    EXPECT_EQ(furnitureManager->GetFurnitureDataById(42), nullptr);
    EXPECT_EQ(furnitureManager->GetFurnitureByType(StorageType::Fridge), fridge) << "decorations are not searched";
    EXPECT_EQ(furnitureManager->GetFurnitureByType(StorageType::CoffeeRobot), nullptr);

    ProductData* milk = NewProduct(1);
    milk->storageType = StorageType::Fridge;
    ProductData* bread = NewProduct(2);
    ProductLicenseData breadLicense;
    breadLicense.licensedProducts = {bread};
    ProductLicenseData milkLicense;
    milkLicense.licensedProducts = {bread, milk};
    // Replaces the licence that Run installed. The list is read in order: breadLicense holds no
    // fridge product, while milkLicense also holds milk, so the fridge must end up with the second
    // one.
    products->LicensedProducts = {&breadLicense, &milkLicense};
    // Called after the new list is in place, since this is the step that gives each furniture item
    // its licence.
    furnitureManager->Init();
    EXPECT_EQ(shelf->ProductLicense(), &breadLicense);
    EXPECT_EQ(fridge->ProductLicense(), &milkLicense) << "the first licence listing a fridge product";
    EXPECT_EQ(parking->ProductLicense(), &breadLicense) << "no licence lists it: the first licence";
    EXPECT_EQ(decoration->ProductLicense(), nullptr) << "decorations take no licence";
    EXPECT_EQ(FurnitureManager::SellFurnitureCardboxPricePercent(), 75);
}

// The save written by one run is what the next run restores: shelves with their products,
// decorations (one filed under a furniture item's id), other furniture; unknown ids are skipped
// and a count ahead of its records does not stop the restore.
TEST_F(FurnitureManagerTest, TheRestoreBringsBackEverySavedPieceWhereItStood) {
    FurnitureData* unitItem = NewItem(3, 10, furnitureItems);
    FurnitureData* chairItem = NewItem(6, 10, furnitureItems);
    FurnitureData* plantItem = NewItem(20, 10, decorationItems);
    Prefab(unitItem, "Unit", UnitJson());
    Prefab(chairItem, "Chair", PieceJson("Chair", "WorkingChairFurniture"));
    Prefab(plantItem, "Plant", PieceJson("Plant", "DecorationFurniture"));
    // Both products are made before Run so that the licence lists them when the saved shelves are
    // filled again.
    NewProduct(1);
    NewProduct(2);
    Run();

    // Item 3 at position (1, 0, 2) with yaw 90. The record is passed with id -1 and gets slot 0,
    // the number that comes back as furnitureId after the restart.
    ShelfDatabox unit(-1, 3, 1, 0, 2, 0, 90, 0);
    // The arguments are product id, amount and shelf: two of product 1 on shelf 0 and three of
    // product 2 on shelf 1, which the shelf counts below confirm.
    unit.AddProduct(1, 2, 0);
    unit.AddProduct(2, 3, 1);
    EXPECT_EQ(saver->SaveShelf(unit, false), 0);
    EXPECT_EQ(saver->SaveShelf(ShelfDatabox(-1, 77, 0, 0, 0, 0, 0, 0), false), 1) << "an unknown unit";
    EXPECT_EQ(saver->SaveDecoration(DecorationDatabox(-1, 20, {-1, 0, 2}, {0, 180, 0}), false), 0);
    EXPECT_EQ(saver->SaveDecoration(DecorationDatabox(-1, 6, {-2, 0, 2}, {0, 0, 0}), false), 1)
        << "a decoration record holding a furniture item's id";
    EXPECT_EQ(saver->SaveOtherFurniture(FurnitureDatabox(-1, 6, {3, 0, 3}, {0, 270, 0}), false), 0);
    // Two slots more than records: the loaders skip them.
    saver->data.Set("Decoration", "Decoration", "DecorationNumber", int32_t{4});
    saver->SaveData();

    // The capture starts before the restart because the messages of interest are written during
    // the new world's build.
    engine::LogCapture log;
    Restart();

    std::vector<Cupboard*> units = Live<Cupboard>();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->furnitureData, unitItem);
    EXPECT_EQ(units[0]->furnitureId, 0);
    EXPECT_NEAR(glm::distance(units[0]->transform()->position(), glm::vec3(1, 0, 2)), 0.0f, 1e-4f);
    // A yaw of 90 turns the forward vector from +z to +x, so its x must be sin(90) = 1.
    EXPECT_NEAR(units[0]->transform()->forward().x, 1.0f, 1e-4f) << "yaw 90";
    EXPECT_NE(units[0]->transform()->parent(), furnitureManager->transform()) << "not under the manager";
    const std::vector<Shelf*>& shelves = units[0]->Shelves();
    ASSERT_EQ(shelves.size(), 2u);
    EXPECT_EQ(shelves[0]->Products().size(), 2u);
    EXPECT_EQ(shelves[1]->Products().size(), 3u);
    EXPECT_TRUE(log.Contains("Loaded productS: 2"));

    std::vector<DecorationFurniture*> plants = Live<DecorationFurniture>();
    ASSERT_EQ(plants.size(), 1u);
    EXPECT_EQ(plants[0]->furnitureData, plantItem);
    std::vector<WorkingChairFurniture*> chairs = Live<WorkingChairFurniture>();
    ASSERT_EQ(chairs.size(), 2u) << "the chair of the decoration list and the other-furniture chair";
    int fromDecorations = 0;
    for (WorkingChairFurniture* chair : chairs) {
        EXPECT_EQ(chair->furnitureData, chairItem);
        // Counts the chair standing where the decoration record was saved; the other one was saved
        // at (3, 0, 3), so exactly one may match.
        fromDecorations += glm::distance(chair->transform()->position(), glm::vec3(-2, 0, 2)) < 1e-4f ? 1 : 0;
    }
    EXPECT_EQ(fromDecorations, 1);
    // The store files pieces by what they are, not by the save list they came from: the chair
    // saved as a decoration counts as other furniture, giving one decoration and two others.
    EXPECT_EQ(store->cupboards.size(), 1u);
    EXPECT_EQ(store->decorationsFurniture.size(), 1u);
    EXPECT_EQ(store->otherFurniture.size(), 2u);
    EXPECT_TRUE(log.Contains("unknown furniture 77"));
    EXPECT_TRUE(log.Contains("DATA SAVER : Decoration holds no record in slot 2; skipped"));
    EXPECT_TRUE(log.Contains("DATA SAVER : Decoration holds no record in slot 3; skipped"));
}

// The credit is 75 percent of the price in whole dollars, with halves going to the even number: 10
// gives 7.5 and so 8, 14 gives 10.5 and so 10, and 13 gives 9.75 and so 10.
struct SaleCase {
    float price;
    float credited;
};

// Ties three amounts together for each price: the computed sell price, the number in the question
// and the change in the player's money. If one of them rounded differently, the player would be
// paid something other than what was shown.
TEST_F(FurnitureManagerTest, ASoldBoxCreditsWhatTheQuestionShowed) {
    const SaleCase cases[] = {{10, 8}, {14, 10}, {13, 10}};
    std::vector<FurnitureData*> sold;
    for (const SaleCase& c : cases) {
        sold.push_back(NewItem(static_cast<int>(c.price), c.price, furnitureItems));
    }
    AcceptOrRejectGenericDialog* dialog = nullptr;
    // The dialog has to belong to the new world, so it is created inside the build, and the
    // pointer is captured by reference to be usable after Run returns.
    Run([&] {
        engine::GameObject* go = world->CreateGameObject("Dialog");
        dialog = go->AddComponent<AcceptOrRejectGenericDialog>();
        dialog->messageLabel = world->CreateGameObject("Question", go->transform())->AddComponent<engine::ui::Text>();
        ui->AcceptOrRejectDialog = dialog;
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].price);
        CardboxFurniture* box = HeldBox(sold[i]);
        ASSERT_NE(box, nullptr);
        // The handle turns false once the box is destroyed, while the raw pointer could no longer
        // be examined by then.
        const engine::Handle<CardboxFurniture> handle(box);
        EXPECT_EQ(FurnitureManager::SellPrice(*sold[i]), cases[i].credited);
        ui->ShowSellFurnitureCardboxDialog(box);
        // The sprite tag in front and the bracket behind pin down the whole number, so an expected
        // 8 is not found inside 18.
        const std::string shown = "<sprite=0> " + std::to_string(static_cast<int>(cases[i].credited)) + ")";
        EXPECT_NE(dialog->messageLabel->text.find(shown), std::string::npos) << dialog->messageLabel->text;
        EXPECT_NE(dialog->messageLabel->text.find("75%"), std::string::npos);
        // Read again for every case, as the credits of earlier sales stay in the same save.
        const float before = saver->GetDollars();
        ASSERT_TRUE(dialog->context.OnAccept);
        // Invoking the callback stands for the player accepting. It pays at once, while the box
        // disappears at the end of the frame, hence the step before the remaining checks.
        dialog->context.OnAccept();
        EXPECT_FLOAT_EQ(saver->GetDollars() - before, cases[i].credited);
        Frames(1);
        EXPECT_FALSE(handle) << "the sold box is gone";
        EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
        EXPECT_TRUE(saver->LoadCardboxes().empty()) << "and it is not saved";
    }
}

// Covers the refusals one at a time: no box, a box lying in the world, and a box that is in the
// hands but open. None of them may change the money or destroy a box.
TEST_F(FurnitureManagerTest, ABoxNotInTheHandsOrOpenIsNotSold) {
    FurnitureData* item = NewItem(3, 10, furnitureItems);
    Run();
    const float before = saver->GetDollars();
    engine::LogCapture log;
    EXPECT_FALSE(furnitureManager->SellCurrentGrabbedFurnitureCardbox(nullptr));

    CardboxFurniture* lying = dynamic_cast<CardboxFurniture*>(env->SpawnCardbox(item->cardboxPrefab, item, 1));
    ASSERT_NE(lying, nullptr);
    EXPECT_FALSE(furnitureManager->SellCurrentGrabbedFurnitureCardbox(lying));
    EXPECT_TRUE(log.Contains("no longer in the hands"));

    CardboxFurniture* open = HeldBox(item);
    // The flag is set directly because the real opening takes the box out of the hands, and the
    // refusal would then come from the other rule.
    open->closed = false;
    EXPECT_FALSE(furnitureManager->SellCurrentGrabbedFurnitureCardbox(open));
    EXPECT_TRUE(log.Contains("is open"));
    Frames(1);
    EXPECT_FLOAT_EQ(saver->GetDollars(), before);
    EXPECT_FALSE(lying->IsDestroying());
    EXPECT_FALSE(open->IsDestroying());
    EXPECT_EQ(interaction->GetGrabbedObject(), open);
}

// The yaw is divided by 90, rounded with halves to even, and multiplied back: 135 is 1.5 turns and
// becomes 180, 45 is 0.5 and becomes 0, 225 is 2.5 and becomes 180, and 100 is about 1.1 and
// becomes 90.
struct YawCase {
    float playerYaw;
    float pieceYaw;
};

// The three half-way yaws tell rounding to even apart from rounding up, which would turn 45 into
// 90 and 225 into 270.
TEST_F(FurnitureManagerTest, AnUnpackedPieceFacesThePlayersYawSnappedToQuarterTurnsHalvesToEven) {
    FurnitureData* item = NewItem(3, 10, furnitureItems);
    Prefab(item, "Plant", PieceJson("Plant", "Furniture"));
    Run();
    for (const YawCase c : {YawCase{135, 180}, YawCase{45, 0}, YawCase{225, 180}, YawCase{100, 90}}) {
        SCOPED_TRACE(c.playerYaw);
        player->transform()->SetEulerAngles({0, c.playerYaw, 0});
        engine::GameObject* go = furnitureManager->SpawnFurnitureForPlacement(item, {0, 0.5f, 2}, nullptr);
        ASSERT_NE(go, nullptr);
        // Compares the forward vector, (sin yaw, cos yaw) in x and z, instead of the angle, so
        // that equivalent angles such as 180 and -180 count as equal.
        const glm::vec3 f = go->transform()->forward();
        EXPECT_NEAR(f.x, std::sin(glm::radians(c.pieceYaw)), 1e-4f);
        EXPECT_NEAR(f.z, std::cos(glm::radians(c.pieceYaw)), 1e-4f);
        // The piece is removed before the next yaw is tried, so the cases don't meet each other's
        // pieces.
        engine::Destroy(go);
        Frames(1);
    }
}

// Follows one piece through the spawn: its state at once, shortly before the coming out ends, and
// after dragging has begun.
TEST_F(FurnitureManagerTest, AnUnpackedPieceJumpsOutGrowsAndStartsMovingAfterTheSpawnTime) {
    FurnitureData* item = NewItem(3, 10, furnitureItems);
    Prefab(item, "Plant", PieceJson("Plant", "Furniture"));
    Run();
    // With the player at the origin and yaw 0, forward is +z, so the landing point can be read
    // straight from the z coordinate.
    player->transform()->SetPosition({0, 0, 0});
    player->transform()->SetEulerAngles({0, 0, 0});
    int spawned = 0;
    FurnitureManager::OnFurnitureSpawnedForPlace.Add([&](Furniture*) { ++spawned; });
    CardboxFurniture* box = HeldBox(item);
    engine::LogCapture log;
    engine::GameObject* go = furnitureManager->SpawnFurnitureForPlacement(item, {0, 1, 0.5f}, box);
    ASSERT_NE(go, nullptr);
    auto* piece = go->GetComponent<Furniture>();
    EXPECT_TRUE(log.Contains("SpawnFurnitureForPlacement furniture: "));
    EXPECT_TRUE(log.Contains(", furniture.ProductPrefab: Plant"));
    EXPECT_EQ(go->transform()->parent(), furnitureManager->transform());
    EXPECT_EQ(piece->furnitureData, item);
    // Checked before a frame has passed: the piece starts at scale zero and can't be interacted
    // with, yet the spawn event has already fired and the box is already remembered.
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_FALSE(piece->CanInteract);
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(furnitureManager->currentCardbox.Get(), box->gameObject());

    // Just before the end of the jump: the piece is close to its landing point, about 1.2 ahead,
    // and nearly full size, but not yet in the hands.
    Seconds(0.36);
    EXPECT_FALSE(piece->IsGrabbed()) << "still coming out of the box";
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 0.05f);
    EXPECT_NEAR(go->transform()->position().z, 1.2f, 0.15f) << "lands forwardDifference ahead of the player";
    EXPECT_GT(go->transform()->localScale().x, 0.8f);

    // Brings the total to 0.46 seconds, past the spawn time, when the manager takes the piece as
    // its spawned furniture and starts the drag.
    Seconds(0.1);
    EXPECT_TRUE(piece->IsGrabbed());
    EXPECT_EQ(furnitureManager->SpawnedFurniture.Get(), piece);
    EXPECT_TRUE(furnitureManager->hasNewFurniture);
    EXPECT_NE(go->GetComponent<FixedReferencedPosition>(), nullptr);
    EXPECT_EQ(interaction->GetGrabbedObject(), piece);
    EXPECT_TRUE(log.Contains("Start dragging furniture: "));
}

// Unpack, place, pick up, pack, unpack and place again: the save holds one piece and no box, and
// the next run shows just that.
TEST_F(FurnitureManagerTest, PackingAndPlacingAgainLeavesOnePieceAndNoBoxAcrossARestart) {
    Furniture* piece = PlacedPlantFromItsBox();
    ASSERT_NE(piece, nullptr);
    // Placing swaps the save entries: the piece is recorded and the box it came from is removed,
    // so a later load can't bring back both.
    EXPECT_EQ(saver->DecorationsToLoad().size(), 1u);
    EXPECT_TRUE(saver->LoadCardboxes().empty()) << "the emptied box left the save";
    EXPECT_EQ(Live<CardboxFurniture>().size(), 0u);

    PackAgain(piece);
    EXPECT_EQ(Live<DecorationFurniture>().size(), 0u);
    EXPECT_TRUE(saver->DecorationsToLoad().empty()) << "the packed piece left the save";
    ASSERT_EQ(saver->LoadCardboxes().size(), 1u) << "its box is saved in its place";
    auto* box = dynamic_cast<CardboxFurniture*>(interaction->GetGrabbedObject());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsOpened());

    piece = Unpack();
    ASSERT_NE(piece, nullptr);
    // Moved away from where it came out, so that the restart has to restore the new place and not
    // the first one.
    piece->transform()->SetPosition({2, 0, 3});
    interaction->PerformAction(ActionType::PLACE);
    Frames(1);
    // Read back after the placing, so the comparison uses the position the piece really ended up
    // with.
    const glm::vec3 placed = piece->transform()->position();
    EXPECT_EQ(saver->DecorationsToLoad().size(), 1u);
    EXPECT_TRUE(saver->LoadCardboxes().empty());
    saver->SaveData();

    Restart();
    // Searches the new world again, since the earlier piece and box pointers went with the old
    // one.
    std::vector<DecorationFurniture*> pieces = Live<DecorationFurniture>();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(glm::distance(pieces[0]->transform()->position(), placed), 0.0f, 1e-3f);
    EXPECT_EQ(Live<CardboxFurniture>().size(), 0u);
}

// Packing a piece that has already been placed, or null, must be turned down with a message and
// leave the piece, the save and the hands as they were.
TEST_F(FurnitureManagerTest, OnlyThePieceBeingDraggedIsPacked) {
    FurnitureData* item = NewItem(20, 10, decorationItems);
    Prefab(item, "Plant", PieceJson("Plant", "DecorationFurniture"));
    Run();
    HeldBox(item);
    Furniture* dragged = Unpack();
    ASSERT_NE(dragged, nullptr);
    interaction->PerformAction(ActionType::PLACE);
    Frames(1);
    ASSERT_EQ(saver->DecorationsToLoad().size(), 1u);

    engine::LogCapture log;
    furnitureManager->PackDraggedFurniture(dragged);
    furnitureManager->PackDraggedFurniture(nullptr);
    Frames(1);
    // One message for the placed piece and one for null.
    EXPECT_EQ(log.Count("not the piece being dragged"), 2u);
    EXPECT_FALSE(dragged->IsDestroying()) << "a placed piece is not packed";
    EXPECT_EQ(saver->DecorationsToLoad().size(), 1u);
    EXPECT_EQ(Live<CardboxFurniture>().size(), 0u);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
}

// A box the player packed and then let go of is not the next piece's box: placing a moved piece
// does not destroy it, packing another piece makes a box of its own.
TEST_F(FurnitureManagerTest, ThePackedBoxIsForgottenOnceItLeavesTheHands) {
    FurnitureData* item = NewItem(20, 10, decorationItems);
    Prefab(item, "Plant", PieceJson("Plant", "DecorationFurniture"));
    Run();
    HeldBox(item);
    Furniture* first = Unpack();
    ASSERT_NE(first, nullptr);
    interaction->PerformAction(ActionType::PLACE);
    HeldBox(item);
    Furniture* second = Unpack();
    ASSERT_NE(second, nullptr);
    // Keeps the second piece clear of the first, which was placed where it came out.
    second->transform()->SetPosition({2, 0, 2});
    interaction->PerformAction(ActionType::PLACE);
    Frames(1);

    first->StartMoving(false);
    Frames(1);
    interaction->PerformAction(ActionType::PACK);
    Frames(1);
    auto* packed = dynamic_cast<CardboxFurniture*>(interaction->GetGrabbedObject());
    ASSERT_NE(packed, nullptr);
    // The packed box is set down still holding its piece. From here on the manager must not treat
    // it as the box of whatever is moved next.
    interaction->LeaveGrabbed(packed);
    Frames(1);
    EXPECT_FALSE(furnitureManager->currentCardbox) << "let go of";

    second->StartMoving(false);
    Frames(1);
    // Placing destroys the box the manager remembers. Had the lying box still been remembered, it
    // would be lost here together with the first piece inside it.
    interaction->PerformAction(ActionType::PLACE);
    Frames(1);
    EXPECT_FALSE(packed->IsDestroying()) << "placing a moved piece leaves the lying box alone";
    EXPECT_TRUE(packed->HasProducts());

    second->StartMoving(false);
    Frames(1);
    interaction->PerformAction(ActionType::PACK);
    Frames(1);
    // One is the box lying on the floor, the other the new one now in the hands. Reusing the first
    // would leave a single box for two pieces.
    EXPECT_EQ(Live<CardboxFurniture>().size(), 2u) << "each packed piece has its own box";
    EXPECT_EQ(saver->LoadCardboxes().size(), 2u);

    interaction->PerformAction(ActionType::THROW);
    Frames(1);
    EXPECT_FALSE(furnitureManager->currentCardbox) << "thrown";
}

// ---- The box forgotten as the hands empty ---------------------------------------------------------

struct BoxLeavesTheHands {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Receives the fixture as an argument because the cases are built when the tests are
    // registered, before a fixture object exists to capture.
    std::function<void(FurnitureManagerTest&, CardboxFurniture*)> road;
    // A destroyed box leaves the hands when the destruction lands, at the end of the frame.
    bool atEndOfFrame = false;
};

// Joins the shared fixture with the case parameter, so each road runs as its own test with a new
// world.
class PackedBoxForgotten : public FurnitureManagerTest, public ::testing::WithParamInterface<BoxLeavesTheHands> {};

// No frame is waited for: the box is forgotten as the hands empty, by whatever road.
TEST_P(PackedBoxForgotten, AsTheHandsEmpty) {
    Furniture* piece = PlacedPlantFromItsBox();
    ASSERT_NE(piece, nullptr);
    PackAgain(piece);
    auto* packed = dynamic_cast<CardboxFurniture*>(interaction->GetGrabbedObject());
    ASSERT_NE(packed, nullptr);
    // Makes sure the box is remembered to begin with; otherwise the final check would hold without
    // anything having been forgotten.
    ASSERT_EQ(furnitureManager->currentCardbox.Get(), packed->gameObject()) << "kept through the packing";

    GetParam().road(*this, packed);
    if (GetParam().atEndOfFrame) {
        Frames(1);
    }
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
    EXPECT_FALSE(furnitureManager->currentCardbox);
}

// The last argument names each case, giving tests such as
// FurnitureManagerTest/PackedBoxForgotten.AsTheHandsEmpty/Thrown that can be filtered singly.
INSTANTIATE_TEST_SUITE_P(
    FurnitureManagerTest, PackedBoxForgotten,
    ::testing::Values(
        BoxLeavesTheHands{"Thrown", [](FurnitureManagerTest& t, CardboxFurniture*) {
                              t.interaction->PerformAction(ActionType::THROW);
                          }},
        BoxLeavesTheHands{"Left", [](FurnitureManagerTest& t, CardboxFurniture* box) { t.interaction->LeaveGrabbed(box); }},
        BoxLeavesTheHands{"Reset", [](FurnitureManagerTest& t, CardboxFurniture*) { t.interaction->ResetGrabbed(); }},
        BoxLeavesTheHands{"Cleared", [](FurnitureManagerTest& t, CardboxFurniture*) { t.interaction->ClearGrabbed(); }},
        BoxLeavesTheHands{"Destroyed", [](FurnitureManagerTest&, CardboxFurniture* box) { engine::Destroy(box->gameObject()); },
                          true}),
    [](const ::testing::TestParamInfo<BoxLeavesTheHands>& info) { return std::string(info.param.name); });

// The box leaves the hands as it opens, but stays the piece's box while the piece comes out and
// is dragged; a piece that goes before it is placed takes that claim with it.
TEST_F(FurnitureManagerTest, TheOpenedBoxIsKeptWhileItsPieceIsUnderwayAndForgottenWhenThePieceGoes) {
    FurnitureData* item = NewItem(20, 10, decorationItems);
    Prefab(item, "Plant", PieceJson("Plant", "DecorationFurniture"));
    Run();
    struct Case {
        const char* name;
        // Seconds after the opening at which the piece is destroyed: still coming out, or dragged.
        double destroyAfter;
    };
    // At 0.2 seconds the piece is still on its way out, and at 0.6 it is in the hands, so the two
    // cases destroy it on either side of the moment dragging starts.
    const Case cases[] = {{"coming out of the box", 0.2}, {"being dragged", 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardboxFurniture* box = HeldBox(item);
        ASSERT_NE(box, nullptr);
        interaction->PerformAction(ActionType::OPEN);
        Seconds(c.destroyAfter);
        EXPECT_EQ(furnitureManager->currentCardbox.Get(), box->gameObject());
        Furniture* piece = nullptr;
        // The piece is found through its item, which works in both phases, including the one in
        // which it isn't in the hands yet.
        for (Furniture* f : Live<Furniture>()) {
            if (f->furnitureData == item) {
                piece = f;
            }
        }
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(interaction->GetGrabbedObject() == piece, c.destroyAfter > 0.5);
        engine::Destroy(piece->gameObject());
        // In the first case this runs to 0.7 seconds after the opening, beyond the moment the drag
        // would have started, so a start still pending for the destroyed piece would show up.
        Seconds(0.5);
        EXPECT_FALSE(furnitureManager->currentCardbox);
        EXPECT_FALSE(box->IsDestroying()) << "no placing destroyed the box";
        EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
        // The box survives its piece, so it is removed by hand to give the next case an empty
        // start.
        engine::Destroy(box->gameObject());
        Frames(1);
    }
}

// The hands can outlive the manager, so a handler left behind would be called for an object that
// is gone. The item needs no prefab, as its box is never opened.
TEST_F(FurnitureManagerTest, ADestroyedManagerNoLongerListensForTheHandsEmptying) {
    FurnitureData* item = NewItem(20, 10, decorationItems);
    Run();
    CardboxFurniture* box = HeldBox(item);
    ASSERT_NE(box, nullptr);
    // The count is compared with its earlier value because others may be listening too. The check
    // that follows also keeps the unsigned subtraction from wrapping below zero.
    const size_t listening = interaction->OnHandsEmptied.Count();
    ASSERT_GE(listening, 1u);
    engine::Destroy(furnitureManager->gameObject());
    Frames(1);
    EXPECT_EQ(interaction->OnHandsEmptied.Count(), listening - 1);
    // Empties the hands with the manager gone, so the event really fires and must pass without it.
    interaction->PerformAction(ActionType::THROW);
    Frames(1);
    EXPECT_EQ(interaction->GetGrabbedObject(), nullptr);
}

} // namespace
} // namespace shopfloor::testing
