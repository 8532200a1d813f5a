#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/behaviours/motion/ScaledObject.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/save/SaveDatabase.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "store/shelves/EditPriceScreen.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {
namespace {

using PT = ShelfPlacingType;

// The shelf store with the shipped price editor on the HUD and one two-shelf unit in reach of the
// player, its label points in front of the shelves where the player's aim finds them.
class EditPriceTest : public ShelfTest {
public:
    void SetUp() override {
        ShelfTest::SetUp();
        Start();
    }

    void Start() {
        BuildShelfStore([&] {
            unit = Unit("Unit", {0, 0, 1.5f}, {GroupSpec{{{PT::Placing2x2x3, 4}}, {{PT::Placing2x2x3, 4}}}});
            engine::GameObject* go =
                engine::Instantiate(engine::Resources::Load<engine::Template>("ui/EditPriceScreen"));
            ASSERT_TRUE(go);
            editor = go->GetComponent<EditPriceScreen>();
            ui->PriceScreen = editor;
        });
        // At eye height, side by side, in front of the unit: the player's straight aim finds them.
        float x = -0.3f;
        for (Shelf* shelf : unit->Shelves()) {
            const float height = shelf->transform()->localPosition().y;
            shelf->productPricePosition->SetLocalPosition({x, kEye - height, -0.35f});
            x += 0.6f;
        }
        pd = Product(11, PT::Placing2x2x3);
        pd->unitPrice = 0.99f;
        pd->marketPrice = 2.99f;
        pd->marketMargin = 0.5f;
        pd->premiumPriceFactor = 1.01f;
        pd->premiumCountFactor = 1.0f;
        Frames(1);
    }

    // A new run of the game over the same folders: a fresh world, the save read from disk.
    void Restart() {
        engine::Files::WaitForWrites();
        world.reset();
        world = std::make_unique<engine::World>();
        productRecords.clear();
        Start();
    }

    std::string SavedPriceText() {
        const auto* prices = saver->data.Get<engine::StringDictionary>(saver->tableName, saver->fieldName, "ProductPrices");
        if (!prices) {
            return "<no ProductPrices>";
        }
        const auto it = prices->find(std::to_string(pd->productId));
        return it == prices->end() ? std::string() : it->second;
    }

    void GivePremium(int amount) {
        saver->DecreasePremium(saver->GetPremium());
        saver->IncreasePremium(amount);
    }

    std::string PriceShown() const { return editor->Price->text; }
    bool Pulsing() const { return editor->scaled && editor->scaled->scaling; }

    Cupboard* unit = nullptr;
    EditPriceScreen* editor = nullptr;
    ProductData* pd = nullptr;
};

// Free up to 1.01 x the market price (or up to a price set higher before), then one premium for
// any start above it and one more per half dollar; charged on the price as shown, in cents.
TEST_F(EditPriceTest, ThePremiumOfAPriceFollowsTheFreeLevelOnTheRoundedPrice) {
    const struct {
        float saved;
        float slider;
        int premium;
        const char* shown;
    } cases[] = {
        {0.0f, 3.01f, 0, "<sprite=0> 3.01"},  {0.0f, 3.03f, 1, "<sprite=0> 3.03"},
        {0.0f, 3.99f, 2, "<sprite=0> 3.99"},  {0.0f, 4.49f, 3, "<sprite=0> 4.49"},
        {4.0f, 4.0f, 0, "<sprite=0> 4.00"},   {4.0f, 4.49f, 1, "<sprite=0> 4.49"},
        // Above the free level on the slider, at it once shown in cents: free.
        {4.0f, 4.004f, 0, "<sprite=0> 4.00"}, {0.0f, 3.0149f, 0, "<sprite=0> 3.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "saved " << c.saved << ", slider " << c.slider);
        saver->SetProductPrice(pd->productId, c.saved);
        editor->Init(pd);
        editor->Slider->SetValue(c.slider);
        EXPECT_EQ(editor->premiumValue, c.premium);
        EXPECT_EQ(editor->PremiumPrice->text, "<sprite index=1> " + std::to_string(c.premium));
        EXPECT_EQ(PriceShown(), c.shown);
        EXPECT_EQ(EditPriceScreen::FormatMoney(editor->GetInputPrice()), std::string(c.shown).substr(11));
    }
}

// The slider runs from the purchase cost to (1 + margin) x market; plus and minus move the shown
// price a cent and stop at the ends. Every figure is in the one invariant money format.
TEST_F(EditPriceTest, TheSliderRunsFromCostToTheCeilingAndPlusAndMinusStopAtItsEnds) {
    editor->Init(pd);
    EXPECT_FLOAT_EQ(editor->Slider->minValue, 0.99f);
    EXPECT_FLOAT_EQ(editor->Slider->maxValue, 4.485f);
    EXPECT_FLOAT_EQ(editor->Slider->value, 0.99f) << "no saved price: the purchase cost";
    EXPECT_EQ(editor->Cost->text, "<sprite=0> 0.99");
    EXPECT_EQ(editor->MarketPrice->text, "MARKET PRICE <sprite=0> 2.99");
    EXPECT_EQ(editor->ProductName->text, "PRODUCT_11");

    const struct {
        float start;
        bool plus;
        const char* shown;
        const char* profit;
    } cases[] = {
        {0.99f, false, "<sprite=0> 0.99", "<sprite=0> 0.00"}, {0.99f, true, "<sprite=0> 1.00", "<sprite=0> 0.01"},
        {4.485f, true, "<sprite=0> 4.49", "<sprite=0> 3.50"}, {4.485f, false, "<sprite=0> 4.48", "<sprite=0> 3.49"},
        {2.50f, true, "<sprite=0> 2.51", "<sprite=0> 1.52"},  {2.50f, false, "<sprite=0> 2.49", "<sprite=0> 1.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << (c.plus ? " plus" : " minus"));
        editor->UpdateSlider(c.start);
        if (c.plus) {
            editor->OnIncreaseClick();
        } else {
            editor->OnDecreaseClick();
        }
        EXPECT_GE(editor->Slider->value, 0.99f);
        EXPECT_LE(editor->Slider->value, 4.485f);
        EXPECT_EQ(PriceShown(), c.shown);
        EXPECT_EQ(editor->Profit->text, c.profit);
    }
}

// The shown price is logged as it is read, and the price returned is the kept number, whatever
// the text around it now says.
TEST_F(EditPriceTest, TheInputPriceIsTheKeptNumberNotTheLabelsText) {
    editor->Init(pd);
    editor->Slider->SetValue(3.456f);
    editor->Price->SetText("<sprite=0>  3,46 ");
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(editor->GetInputPrice(), 3.46f);
    EXPECT_EQ(log.Count("lab 1: <sprite=0>  3,46 "), 1);
    EXPECT_EQ(log.Count("lab 2:  3,46 "), 1);
}

// Confirming a price above the free level pays its premium, saves the price as text at once and
// rewrites the labels of both shelves of the product; the editor gives way to the game.
TEST_F(EditPriceTest, APriceAboveTheFreeRangeChargesPremiumAndRewritesEveryLabel) {
    Shelf* a = unit->Shelves()[0];
    Shelf* b = unit->Shelves()[1];
    Stock(a, pd);
    Stock(b, pd);
    GivePremium(10);
    gm->ShowPriceChangeLabel(pd);
    ASSERT_TRUE(editor->IsVisible());
    EXPECT_TRUE(interaction->IsInputLocked());

    editor->Slider->SetValue(3.99f);
    editor->ConfirmPrice();
    EXPECT_EQ(saver->GetPremium(), 8);
    EXPECT_EQ(SavedPriceText(), "3.99");
    EXPECT_FLOAT_EQ(pd->MyStorePrice(), 3.99f);
    EXPECT_EQ(a->priceLabel->Price->text, "$3.99");
    EXPECT_EQ(b->priceLabel->Price->text, "$3.99");
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_EQ(ui->CurrentScreen.Get(), actionsScreen);
}

TEST_F(EditPriceTest, TooLittlePremiumLeavesThePriceAndTheLabelsAsTheyWere) {
    Shelf* a = unit->Shelves()[0];
    Shelf* b = unit->Shelves()[1];
    saver->SetProductPrice(pd->productId, 2.5f);
    Stock(a, pd);
    Stock(b, pd);
    GivePremium(2);
    gm->ShowPriceChangeLabel(pd);
    editor->Slider->SetValue(4.49f);
    ASSERT_EQ(editor->premiumValue, 3);
    editor->ConfirmPrice();
    EXPECT_EQ(saver->GetPremium(), 2);
    EXPECT_EQ(SavedPriceText(), "2.5");
    EXPECT_EQ(a->priceLabel->Price->text, "$2.50");
    EXPECT_EQ(b->priceLabel->Price->text, "$2.50");
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_FALSE(interaction->IsInputLocked());
    EXPECT_FALSE(Pulsing());
}

// However the editor closes, the market price stops pulsing, and the next opening starts it once.
TEST_F(EditPriceTest, TheMarketPricePulseStopsOnEveryClose) {
    const struct {
        const char* how;
        std::function<void()> close;
    } closes[] = {
        {"confirm", [&] { editor->ConfirmPrice(); }},
        {"too little premium",
         [&] {
             GivePremium(0);
             editor->Slider->SetValue(4.49f);
             editor->ConfirmPrice();
         }},
        {"hide", [&] { editor->Hide(); }},
        {"instant hide", [&] { editor->HideInstant(); }},
        {"another screen", [&] { ui->ShowInGame(); }},
    };
    const glm::vec3 ownScale = editor->MarketPrice->transform()->localScale();
    for (const auto& c : closes) {
        SCOPED_TRACE(c.how);
        ui->ShowPriceChange(pd);
        ASSERT_TRUE(editor->IsVisible());
        EXPECT_TRUE(Pulsing());
        Seconds(0.3);
        c.close();
        EXPECT_FALSE(Pulsing());
        EXPECT_EQ(editor->MarketPrice->transform()->localScale(), ownScale);
        Seconds(0.5);
    }
}

// A market price of 0 is refused where it comes from, the catalogue file. Its own content root,
// outside the fixture: changing the root forgets every loaded asset, the fixture's too.
TEST(ProductDataContentTest, AMarketPriceOfZeroIsRefusedWhenTheCatalogueLoads) {
    GameFolders folders("marketprice");
    const std::filesystem::path root = folders.Root() / "content";
    std::filesystem::create_directories(root / "catalogue");
    std::ofstream(root / "catalogue" / "Free.json")
        << R"({"asset": "ProductData", "productId": 90, "productNameLocalizationKey": "PRODUCT_BUTTER", "marketPrice": 0})";
    engine::LogCapture log;
    engine::Resources::SetContentRoot(root);
    auto* loaded = engine::Resources::Load<ProductData>("catalogue/Free");
    const float marketPrice = loaded ? loaded->marketPrice : 0.0f;
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    ASSERT_TRUE(loaded);
    EXPECT_GT(marketPrice, 0.0f);
    EXPECT_EQ(log.Count("catalogue/Free.json: marketPrice 0.000000 is not above 0"), 1) << ::testing::PrintToString(log.Texts());
}

// The editor does not divide by a market price of 0 set in code.
TEST_F(EditPriceTest, AMarketPriceOfZeroSetInCodeIsRefusedByTheEditor) {
    GivePremium(5);
    editor->Init(pd);
    editor->Slider->SetValue(4.49f);
    ASSERT_EQ(editor->premiumValue, 3);
    editor->Hide();

    pd->marketPrice = 0.0f;
    gm->ShowPriceChangeLabel(pd);
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_EQ(editor->editedProduct, nullptr);
    EXPECT_FALSE(interaction->IsInputLocked()) << "nothing to edit: the player is not left locked";
    editor->ConfirmPrice();
    EXPECT_EQ(saver->GetPremium(), 5) << "the refused product leaves no charge of the one before";
}

// The whole road: the player taps a stocked shelf's label, sets a higher price, confirms, and the
// next run of the game shows that price on the restocked shelf.
TEST_F(EditPriceTest, ATapOnAShelfsLabelLeadsToASavedPriceThatTheNextRunShows) {
    Shelf* shelf = unit->Shelves()[1];
    Stock(shelf, pd);
    // The stocking box is put away: labels are touchable again.
    environment->TurnPriceColliders(true);
    PriceLabel* label = shelf->priceLabel.Get();
    ASSERT_TRUE(label);
    LookAt(label->transform()->position());
    Frames(10);
    Tap();
    ASSERT_TRUE(editor->IsVisible()) << "the tap opens the editor";
    EXPECT_EQ(editor->editedProduct, pd);
    EXPECT_TRUE(interaction->IsInputLocked());

    editor->Slider->SetValue(2.995f);
    EXPECT_EQ(PriceShown(), "<sprite=0> 3.00");
    editor->OnIncreaseClick();
    editor->ConfirmPrice();
    EXPECT_EQ(label->Price->text, "$3.01");

    Restart();
    EXPECT_EQ(SavedPriceText(), "3.01");
    Shelf* again = unit->Shelves()[0];
    Stock(again, pd);
    ASSERT_TRUE(again->priceLabel);
    EXPECT_EQ(again->priceLabel->Price->text, "$3.01");
    editor->Init(pd);
    EXPECT_EQ(PriceShown(), "<sprite=0> 3.01");
    EXPECT_EQ(editor->premiumValue, 0);
}

} // namespace
} // namespace shopfloor::testing
