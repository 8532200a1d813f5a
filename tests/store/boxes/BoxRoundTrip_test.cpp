#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/save/SaveDatabase.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

// What the next start reads from the newest save slot on disk: the box list and the units.
struct NextStart {
    std::vector<CardboxDatabox> boxes;
    std::vector<ShelfDatabox> units;
};

// A box played through its whole life on the store floor: a unit with one shelf of six spots to
// the player's left, and a wide bin ahead of the player where a throw straight ahead lands.
class BoxRoundTripTest : public BoxTest {
public:
    static constexpr int kProductId = 1;
    static constexpr int kBoxNumber = 3;

    void BuildRoundTripStore() {
        BuildBoxStore([&] {
            unit = Unit("Unit", {-3, 0, 0}, {{{{ShelfPlacingType::Rows5xColumns4xHeight1, 6}}}});
            bin = Bin("Bin", {0.0f, 0.0f, 2.5f});
            bin->GetComponent<engine::BoxCollider>()->SetSize({1.2f, 0.8f, 1.2f});
        });
        store->cupboards.emplace_back(unit);
        shelf = unit->Shelves().front();
        // Boxes are saved only once the world is built from the save.
        ASSERT_TRUE(world->StepUntil([&] { return saver->IsWorldBuilt(); }, 300, kFrame));
    }

    // The game's timed save (every live list and unit written, then the slot), then the newest
    // slot read back from disk through the saver's own readers.
    NextStart SaveAndReadNextStart() {
        saver->PerformTimedSave();
        engine::Files::WaitForWrites();
        engine::SaveDatabase disk;
        std::string error;
        EXPECT_TRUE(disk.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex()), &error)) << error;
        std::swap(saver->data, disk);
        NextStart next{saver->LoadCardboxes(), saver->LoadShelves()};
        std::swap(saver->data, disk);
        return next;
    }

    // After `step`: the save holds the box with `inBox` products where it is now (or no box at
    // all), and the unit with `onShelf` products of the box's type on its shelf.
    void ExpectNextStart(const std::string& step, std::optional<int> inBox, int onShelf) {
        SCOPED_TRACE(step);
        const NextStart next = SaveAndReadNextStart();
        if (inBox) {
            ASSERT_EQ(next.boxes.size(), 1u);
            const CardboxDatabox& record = next.boxes.front();
            EXPECT_EQ(record.ProductType, ProductType::StoreProduct);
            EXPECT_EQ(record.ProductTypeId, kProductId);
            EXPECT_EQ(record.ProductsNumber, *inBox);
            EXPECT_LT(glm::distance(record.Position, box->transform()->position()), 1e-3f);
        } else {
            EXPECT_TRUE(next.boxes.empty()) << next.boxes.size() << " box records";
        }
        // The start-up's own load brings the new player's unit back beside ours: ours is the
        // record in the slot the unit was saved to.
        ASSERT_GE(unit->FurnitureId(), 0) << "the unit was saved";
        const ShelfDatabox* ours = nullptr;
        for (const ShelfDatabox& record : next.units) {
            ours = record.FurnitureIndex == unit->FurnitureId() ? &record : ours;
        }
        ASSERT_TRUE(ours);
        EXPECT_LT(glm::distance(ours->FurniturePosition, unit->transform()->position()), 1e-4f);
        const std::vector<ShelfDatabox::ShelfProduct>& lines = ours->Products;
        if (onShelf == 0) {
            EXPECT_TRUE(lines.empty()) << "an empty shelf writes no line";
            return;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().productDataId, kProductId);
        EXPECT_EQ(lines.front().productCount, onShelf);
        EXPECT_EQ(lines.front().shelfIndex, 0);
    }

    // Picks the box up and opens it with the player's action.
    void TakeAndOpen() {
        box->Grab(true);
        Seconds(0.4);
        ASSERT_EQ(interaction->GetGrabbedCardbox(), box);
        interaction->PerformAction(ActionType::OPEN);
        ASSERT_TRUE(box->IsOpened());
    }

    // One PLACE with the shelf aimed at. The fixture's unit body encloses its shelves and blocks
    // the aim, so the shelf is made current as the focus makes it.
    void PlaceOne() {
        interaction->CurrentShelf = shelf;
        interaction->PerformAction(ActionType::PLACE);
    }

    // Throws the box straight ahead (it comes down on the bin) and lets it come to rest.
    void ThrowAhead() {
        LookAt({0.0f, kEye, 5.0f});
        Frames(1);
        interaction->PerformAction(ActionType::THROW);
        ASSERT_EQ(interaction->GetGrabbedObject(), nullptr);
        Seconds(2.0);
    }

    Cupboard* unit = nullptr;
    Shelf* shelf = nullptr;
    TrashBin* bin = nullptr;
    Cardbox* box = nullptr;
};

// Open, empty onto the shelf one by one, take everything back, close and throw at the bin: the
// bin never takes goods, so the full box stays in the world and in the save. Emptied again and thrown,
// the box is gone from the world and from the save, its goods on the shelf.
TEST_F(BoxRoundTripTest, EveryStepOfABoxsLifeIsWhatTheNextStartLoads) {
    BuildRoundTripStore();
    box = dynamic_cast<Cardbox*>(DropBox(kProductId, kBoxNumber, {1.0f, 0.4f, 1.0f}, "ProductCardbox"));
    ASSERT_TRUE(box);
    auto* pd = dynamic_cast<ProductData*>(box->GetProductData());
    ASSERT_TRUE(pd);
    pd->boxNumber = kBoxNumber;
    ASSERT_EQ(box->GetProductsNumber(), kBoxNumber);
    Seconds(0.5);
    ExpectNextStart("delivered", kBoxNumber, 0);

    TakeAndOpen();
    ExpectNextStart("opened in the hands", kBoxNumber, 0);

    for (int placed = 1; placed <= kBoxNumber; ++placed) {
        PlaceOne();
        ASSERT_EQ(shelf->Products().size(), static_cast<size_t>(placed));
        ASSERT_EQ(box->GetProductsNumber(), kBoxNumber - placed);
        ExpectNextStart("placed " + std::to_string(placed), kBoxNumber - placed, placed);
    }
    Seconds(0.6);
    EXPECT_FALSE(box->HasProducts());
    ExpectNextStart("emptied and the jumps done", 0, kBoxNumber);

    for (int taken = 1; taken <= kBoxNumber; ++taken) {
        ShopProduct* sp = shelf->Products().back();
        ASSERT_TRUE(sp->CanBeInteracted(interaction)) << "the open box of its type may take it back";
        sp->OnInteractionAction(interaction);
        Frames(1);
        ASSERT_EQ(interaction->GetGrabbedCardbox(), box) << "taken into the carried box, not a new one";
        ASSERT_EQ(box->GetProductsNumber(), taken);
        ASSERT_EQ(shelf->Products().size(), static_cast<size_t>(kBoxNumber - taken));
        ExpectNextStart("taken back " + std::to_string(taken), taken, kBoxNumber - taken);
    }

    interaction->PerformAction(ActionType::CLOSE);
    Seconds(0.6);
    EXPECT_FALSE(box->IsOpened());
    ExpectNextStart("closed", kBoxNumber, 0);

    engine::LogCapture log;
    ThrowAhead();
    EXPECT_GE(log.Count("Has interaction ProductCardbox "), 1) << "the throw reached the bin";
    ASSERT_FALSE(box->IsBeingTrashed()) << "a box with goods is not trashed";
    EXPECT_EQ(box->GetProductsNumber(), kBoxNumber) << "a box with goods stays, goods and all";
    ExpectNextStart("thrown full at the bin", kBoxNumber, 0);

    TakeAndOpen();
    for (int placed = 1; placed <= kBoxNumber; ++placed) {
        PlaceOne();
    }
    ASSERT_FALSE(box->HasProducts());
    interaction->PerformAction(ActionType::CLOSE);
    Seconds(0.6);
    ExpectNextStart("emptied again and closed", 0, kBoxNumber);

    const engine::Handle<engine::GameObject> go = box->gameObject();
    const int hitsBefore = log.Count("Has interaction ProductCardbox ");
    ThrowAhead();
    EXPECT_GT(log.Count("Has interaction ProductCardbox "), hitsBefore) << "the throw reached the bin";
    ASSERT_FALSE(go) << "the empty box shrank and was destroyed";
    box = nullptr;
    ExpectNextStart("thrown empty into the bin", std::nullopt, kBoxNumber);
}

} // namespace
} // namespace shopfloor::testing
