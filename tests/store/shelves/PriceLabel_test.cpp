/*
 * Checks price labels from two sides: alone, as the environment creates them, and on a shelf,
 * where stocking the first product brings the label into being. The fixture builds one unit with
 * two shelves of four spots each, so a test can bind two labels or watch two shelves of one
 * product. The list of labels and the tap event are static and outlive a test; the base fixture's
 * TearDown clears both.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {
namespace {

using PT = ShelfPlacingType;

class PriceLabelTest : public ShelfTest {
public:
    void SetUp() override {
        ShelfTest::SetUp();
        // The unit has to be made in this callback, which runs inside the creation batch and
        // before the save is loaded.
        BuildShelfStore([&] {
            unit = Unit("Unit", {0, 0, 3}, {GroupSpec{{{PT::Placing2x2x3, 4}}, {{PT::Placing2x2x3, 4}}}});
        });
        pd = Product(11, PT::Placing2x2x3);
    }

    // A label as the environment makes it, not yet bound to a shelf.
    PriceLabel* NewLabel() {
        engine::GameObject* go = environment->CreatePrice();
        return go ? go->GetComponent<PriceLabel>() : nullptr;
    }

    Cupboard* unit = nullptr;
    ProductData* pd = nullptr;
};

TEST_F(PriceLabelTest, ThePriceShowsDollarsWithTwoDecimalsOrADashAtZeroAndBelow) {
    PriceLabel* label = NewLabel();
    ASSERT_TRUE(label);
    // 2.999 has to round up to "$3.00", not be cut to "$2.99".
    const struct {
        float value;
        const char* shown;
    } cases[] = {{1.5f, "$1.50"}, {2.999f, "$3.00"}, {12.0f, "$12.00"}, {0.01f, "$0.01"}, {0.0f, "-"}, {-2.0f, "-"}};
    for (const auto& c : cases) {
        label->UpdatePrice(c.value);
        EXPECT_EQ(label->Price->text, c.shown) << c.value;
    }
}

TEST_F(PriceLabelTest, InstancesListsInitialisedLabelsOnceInOrderUntilDestroyed) {
    PriceLabel* first = NewLabel();
    PriceLabel* second = NewLabel();
    EXPECT_TRUE(PriceLabel::Instances().empty()) << "only Init lists a label";
    Shelf* a = unit->Shelves()[0];
    Shelf* b = unit->Shelves()[1];
    second->Init(b);
    first->Init(a);
    // A repeated Init must neither add a second entry nor move the first: the order stays second,
    // first.
    second->Init(b);
    EXPECT_EQ(PriceLabel::Instances(), (std::vector<PriceLabel*>{second, first}));
    EXPECT_EQ(first->currentShelf.Get(), a);
    engine::Destroy(second->gameObject());
    // Checked before a frame runs, so the label has to leave the list during Destroy itself.
    EXPECT_EQ(PriceLabel::Instances(), std::vector<PriceLabel*>{first});
    Frames(1);
    EXPECT_EQ(PriceLabel::Instances(), std::vector<PriceLabel*>{first});
}

TEST_F(PriceLabelTest, TheColliderIsSwitchedAsAWhole) {
    PriceLabel* label = NewLabel();
    label->SetColliderEnabled(false);
    EXPECT_FALSE(label->collid->enabled());
    label->SetColliderEnabled(true);
    EXPECT_TRUE(label->collid->enabled());
}

// A tap opens the price editor for the shelf's product (the input is locked for it), or runs the
// label's own action when it has one; every tap is announced.
TEST_F(PriceLabelTest, ATapOpensThePriceEditorForTheShelfsProductOrRunsItsOwnAction) {
    Shelf* shelf = unit->Shelves()[0];
    Stock(shelf, pd);
    PriceLabel* label = shelf->priceLabel.Get();
    ASSERT_TRUE(label);
    int announced = 0;
    PriceLabel::OnInteraction.Add([&] { ++announced; });

    label->OnInteractionAction(interaction);
    EXPECT_TRUE(interaction->IsInputLocked());
    EXPECT_EQ(announced, 1);

    // The first tap left the input locked; unless it is released here, the last lock check could
    // not show that the label's own action replaces the editor.
    interaction->LockInput(false);
    int own = 0;
    label->OverridenOnInteractionAction = [&] { ++own; };
    label->OnInteractionAction(interaction);
    EXPECT_EQ(own, 1);
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_EQ(announced, 2);
}

// Every label of a product follows a new price; the first stocking shows the saved store price.
TEST_F(PriceLabelTest, LabelsShowTheSavedStorePriceAndFollowItsChanges) {
    // Saved before stocking, and unlike the product's unit price of 1.50 and market price of 2.99,
    // so "$2.25" can only come from the save.
    saver->SetProductPrice(pd->productId, 2.25f);
    Shelf* a = unit->Shelves()[0];
    Shelf* b = unit->Shelves()[1];
    Stock(a, pd);
    Stock(b, pd);
    EXPECT_EQ(a->priceLabel->Price->text, "$2.25");
    environment->UpdatePrices(pd, 3.1f);
    EXPECT_EQ(a->priceLabel->Price->text, "$3.10");
    EXPECT_EQ(b->priceLabel->Price->text, "$3.10");
}

} // namespace
} // namespace shopfloor::testing
