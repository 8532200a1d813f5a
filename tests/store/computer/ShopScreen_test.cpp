/*
 * Builds a store world around the real computer screen, taps its widgets by name and checks the
 * outcome in toggles, grid entries, the cart footer, dollars and the current screen. BuildComputer
 * comes first in every fixture test; the tutorial step and dollars are set after it and before the
 * screen opens, because opening is when the page is chosen and the cart starts over. Captured log
 * lines show which sounds were asked for and whether the tool in hand was recognised. The last
 * test works without the fixture and checks the content's scale at four screen sizes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/CatalogueLinks.h"
#include "core/catalogue/ProductLicenseData.h"
#include "core/catalogue/ProductManager.h"
#include "core/catalogue/StoreCart.h"
#include "core/sound/ClipTypes.h"
#include "core/sound/SoundBank.h"
#include "core/sound/SoundEngine.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTool.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "store/computer/BaseProductEntry.h"
#include "store/computer/CartControll.h"
#include "store/computer/ProductEntry.h"
#include "store/computer/ShopScreen.h"
#include "store/computer/StoreView.h"
#include "tests/store/shelves/ShelfFixture.h"

namespace shopfloor::testing {
namespace {

// A tool that can be put in the player's hand and does nothing there. Its base class is enough for
// the screen to choose tabs; the tests tell one probe from another by the inherited id.
class ProbeDesignerTool : public DesignerTool {
public:
    bool CanWork() override { return true; }
    void StartUse() override {}
    void StopUse() override {}
    void OnUsingMaterialChanged() override {}
};

// The clip goes into the text as its enum number, so counting this line in a log capture tells how
// often that one clip was requested.
std::string UiSoundLine(UIClipType clip) {
    return "Sound bank UI_EFFECT has no clip " + std::to_string(static_cast<int>(clip));
}

// Gives the position of the first toggle that is on, or -1 when none is. Callers compare the
// result with the ShopScreen tab constants, so the group's order has to match their numbering.
int ActiveIndex(engine::ui::ToggleGroup* group) {
    const std::vector<engine::ui::Toggle*> toggles = group->Toggles();
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (toggles[i]->isOn) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The shelf store with the shipped computer screen, a sound engine whose UI bank has no clips
// (every UI sound leaves a log line), a designer-job manager and two products of 15 dollars a
// box. The delivery queue is the catalogue's link, caught by the test.
class ShopScreenTest : public ShelfTest {
public:
    // Links are cleared after the base set-up and before the test's own is installed, so none left
    // from earlier can be called here.
    void SetUp() override {
        ShelfTest::SetUp();
        CatalogueLinks::Clear();
        // Entries are appended, not replaced: a test that buys more than once has to empty the
        // list between purchases.
        CatalogueLinks::AddOrders = [this](const std::vector<CartEntry>& entries) {
            ordered.insert(ordered.end(), entries.begin(), entries.end());
        };
    }
    // The order link captures this fixture. Clearing it here, after the base has torn down, keeps
    // a later call from writing into a fixture that no longer exists.
    void TearDown() override {
        ShelfTest::TearDown();
        CatalogueLinks::Clear();
    }

    // The licence of the products is bought unless the test wants it locked.
    void BuildComputer(bool unlockProducts = true) {
        BuildShelfStore([&] {
            engine::GameObject* soundGo = world->CreateGameObject("SoundEngine");
            soundGo->AddComponent<SoundEngine>();
            world->CreateGameObject("UiBank", soundGo->transform())->AddComponent<SoundBank>()->type = ClipType::UI_EFFECT;
            designer = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
            engine::Template* screenTemplate = engine::Resources::LoadTemplate("ui/ShopScreen");
            ASSERT_NE(screenTemplate, nullptr);
            // The screen comes from the content template, so the widget names and tab order the
            // tests use are those of that template. It is handed to ui at once, inside the build
            // step.
            shop = engine::Instantiate(screenTemplate)->GetComponent<ShopScreen>();
            ui->ShopScreen = shop;
            // The catalogue's products come through the new player's licence, as the game lists them.
            butter = Product(3, ShelfPlacingType::Rows4xColumns3xHeight1);
            milk = Product(4, ShelfPlacingType::Rows4xColumns3xHeight1);
            license = &Own<ProductLicenseData>();
            license->productId = 0;
            // This order is the one the products grid is expected to show: 3 and then 4 take its
            // first two cells, and products added later follow them.
            license->licensedProducts = {butter, milk};
            products->LicensedProducts = {license};
        });
        // A failed assertion inside the lambda leaves only the lambda, so a template that did not
        // load is checked for again before the screen is used.
        ASSERT_NE(shop, nullptr);
        // The world build fills the grids; it loads the save again, so the test sets its values after it.
        ASSERT_TRUE(world->StepUntil([&] { return gm->DataLoaded; }, 2000, kFrame)) << "the world build ends";
        // A new player owns no licence: it is bought, so its products can be ordered.
        if (unlockProducts) {
            products->UnlockLicense(*license);
        }
    }

    // Reads the lock from the first locked object of the entry with this product id. Entries of
    // another type or without such objects are passed over. When nothing matches, a failure is
    // recorded, so the false returned cannot let an expectation of "unlocked" pass unnoticed.
    bool ShownLocked(int productId) const {
        for (BaseProductEntry* entry : shop->ProductStoreView->Entries()) {
            auto* product = dynamic_cast<ProductEntry*>(entry);
            if (product && product->CurrentProduct()->productId == productId && !product->LockedObjects.empty()) {
                return product->LockedObjects[0]->activeSelf();
            }
        }
        ADD_FAILURE() << "no product entry " << productId;
        return false;
    }

    // Written straight into the save data under the saver's own table and field names, with no
    // game step played. The screen reads it when it next opens.
    void SetTutorialStep(int step) {
        saver->data.Set(saver->tableName, saver->fieldName, saver->tutorialStepField, int32_t{step});
    }
    void SetDollars(float dollars) {
        saver->data.Set(saver->tableName, saver->fieldName, saver->dollarsField, dollars);
    }

    // The tap is aimed at the widget, not forced on it: a button that is masked away stays
    // unclicked, which the drag test relies on. An unknown name fails the test but ends only this
    // helper, so the calling test runs on.
    void Tap(const std::string& widget) {
        engine::GameObject* go = engine::GameObject::Find(widget);
        ASSERT_NE(go, nullptr) << widget;
        engine::ui::EventSystem::For(*world).InjectTapOn(go);
        // A button clicks once its release animation has played.
        Seconds(0.2);
    }

    // Goes through the game manager, not shop->Show(): this way in sets hideOnlyMe and locks the
    // interaction input. The half second lets the screen settle before anything is checked.
    void OpenComputer() {
        gm->OpenComputer();
        Seconds(0.5);
    }
    // Closes by the button a player would use, so the way back is decided by the screen itself.
    void CloseComputer() {
        Tap("CloseComputerButton");
        Seconds(0.5);
    }

    int MainTab() const { return ActiveIndex(shop->togs.Get()); }
    int ShopSubTab() const { return ActiveIndex(shop->shopTogs.Get()); }
    // Joins the box count and the price, as in "2 | <sprite=0> 30.00", so one comparison catches
    // either of them going stale.
    std::string Footer() const {
        CartControll* cart = shop->ProductStoreView->Cart.Get();
        return cart->Amount->text + " | " + cart->Price->text;
    }

    ShopScreen* shop = nullptr;
    DesignerJobManager* designer = nullptr;
    ProductData* butter = nullptr;
    ProductData* milk = nullptr;
    ProductLicenseData* license = nullptr;
    // What the catalogue link received, in the order it came; empty as long as no purchase went
    // through.
    std::vector<CartEntry> ordered;
};

TEST_F(ShopScreenTest, TheComputerOpensOnThePageTheTutorialStepCallsFor) {
    BuildComputer();
    const struct {
        int step;
        // Differs from the expected sub-tab where the step must win: step 1 starts from 2 and has
        // to end on 1. At step 5 the earlier choice has to survive, so 3 stays 3.
        int shopSubTabChosenBefore;
        int mainTab;
        int shopSubTab;
    } cases[] = {
        {0, 0, ShopScreen::BankTab, 0},
        {1, 2, ShopScreen::ShopTab, 1},
        // Later the shop tab opens on the sub-tab the player last chose.
        {5, 2, ShopScreen::ShopTab, 2},
        {5, 3, ShopScreen::ShopTab, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        shop->ForceShopTab(c.shopSubTabChosenBefore);
        SetTutorialStep(c.step);
        OpenComputer();
        EXPECT_TRUE(shop->IsVisible());
        EXPECT_TRUE(shop->hideOnlyMe) << "opened over the game by the computer";
        EXPECT_EQ(MainTab(), c.mainTab);
        EXPECT_EQ(ShopSubTab(), c.shopSubTab);
        // A lit toggle alone would not show that its page is up, so the container with the same
        // index is checked too.
        EXPECT_TRUE(shop->MainContainers[static_cast<size_t>(c.mainTab)]->activeInHierarchy());
        CloseComputer();
        EXPECT_FALSE(shop->IsVisible());
    }

    // The services desk opens the management tab on its services page.
    gm->ShowManagementServices();
    Seconds(0.5);
    EXPECT_EQ(MainTab(), ShopScreen::ManagementTab);
    EXPECT_EQ(ActiveIndex(shop->managementTogs.Get()), ShopScreen::ManagementServicesSubTab);
    EXPECT_TRUE(engine::GameObject::Find("ManagementSubPage_4")->activeInHierarchy());
}

TEST_F(ShopScreenTest, TheWorldBuildFillsEachGridOnceFromItsList) {
    // The licence stays locked here, so that the change made by buying it can be seen further
    // down.
    BuildComputer(false);
    std::vector<GeneralProduct*> listed;
    for (BaseProductEntry* entry : shop->ProductStoreView->Entries()) {
        listed.push_back(entry->CurrentProduct());
    }
    // Compares pointers in order, which catches a swapped or missing product as well as a second
    // fill: that would list four entries instead of two.
    EXPECT_EQ(listed, (std::vector<GeneralProduct*>{butter, milk}));
    ASSERT_EQ(shop->LicenseStoreView->Entries().size(), 1u);
    EXPECT_EQ(shop->LicenseStoreView->Entries()[0]->CurrentProduct(), license);
    EXPECT_NE(engine::GameObject::Find("ProductEntry_3"), nullptr) << "entries are named after their product";

    // Buying the licence refreshes its products' entries in place.
    EXPECT_TRUE(ShownLocked(3));
    EXPECT_TRUE(ShownLocked(4));
    products->UnlockLicense(*license);
    EXPECT_FALSE(ShownLocked(3));
    EXPECT_FALSE(ShownLocked(4));
    // Still two: unlocking changed the existing entries and did not append new ones.
    EXPECT_EQ(shop->ProductStoreView->Entries().size(), 2u);
}

TEST_F(ShopScreenTest, ClosingHidesOnlyTheComputerOrReturnsToTheGame) {
    BuildComputer();
    SetTutorialStep(5);
    for (const bool throughComputer : {true, false}) {
        SCOPED_TRACE(throughComputer ? "opened by the computer" : "shown directly");
        // Emptied in each round, so the last check depends on this round's closing and not on what
        // the one before left behind.
        ui->CurrentScreen = nullptr;
        if (throughComputer) {
            OpenComputer();
        } else {
            shop->Show();
            Seconds(0.5);
        }
        EXPECT_EQ(shop->hideOnlyMe, throughComputer);
        // Reads as "if the computer opened it, input is locked". For the direct show the second
        // half is true, so nothing is demanded of the lock there.
        EXPECT_TRUE(interaction->IsInputLocked() || !throughComputer);
        CloseComputer();
        EXPECT_FALSE(shop->IsVisible());
        EXPECT_FALSE(interaction->IsInputLocked());
        // The flag has to be down after both ways of closing; the direct round that follows
        // expects to find it down right after Show.
        EXPECT_FALSE(shop->hideOnlyMe);
        // Only the way back to the game makes the in-game actions the current screen.
        EXPECT_EQ(ui->CurrentScreen.Get() == actionsScreen, !throughComputer);
    }
}

TEST_F(ShopScreenTest, TheCartFooterFollowsAddingReopeningAndClearing) {
    BuildComputer();
    SetTutorialStep(5);
    OpenComputer();
    EXPECT_EQ(Footer(), "0 | <sprite=0> 0.00");

    Tap("Plus_3"); // two boxes of butter
    // An entry starts at one box and Plus makes it two, so the footer goes to 2 boxes at 15, which
    // is 30.
    Tap("AddToCart_3");
    EXPECT_EQ(Footer(), "2 | <sprite=0> 30.00");
    Tap("AddToCart_4");
    EXPECT_EQ(Footer(), "3 | <sprite=0> 45.00");
    // The butter entry still stands at two boxes, so this adds two more: 3 + 2 = 5 boxes, and 5
    // times 15 is 75.
    Tap("AddToCart_3");
    EXPECT_EQ(Footer(), "5 | <sprite=0> 75.00") << "equal products merge into one line";
    // Butter now has one line of four boxes and milk one line of a single box.
    EXPECT_EQ(products->GetStoreCart()->entries.size(), 2u);

    // Reopening without buying starts over with an empty cart.
    CloseComputer();
    OpenComputer();
    EXPECT_EQ(Footer(), "0 | <sprite=0> 0.00");
    EXPECT_TRUE(products->GetStoreCart()->entries.empty());

    // One box goes in first, so that the clear button has something to remove.
    Tap("AddToCart_4");
    EXPECT_EQ(Footer(), "1 | <sprite=0> 15.00");
    Tap("ClearCartButton");
    EXPECT_EQ(Footer(), "0 | <sprite=0> 0.00");
    EXPECT_TRUE(products->GetStoreCart()->entries.empty());
}

TEST_F(ShopScreenTest, BuyingTheCartNeedsTheDollarsThenOrdersTheBoxesAndReturnsToTheGame) {
    BuildComputer();
    SetTutorialStep(5);
    // Two boxes of 15 dollars each time (each case its own product: an entry keeps its amount).
    const struct {
        // Two boxes cost 30.00: 29.99 is one cent short and must be refused, while 100 pays and
        // leaves 70.
        float dollars;
        int productId;
        bool bought;
    } cases[] = {{29.99f, 3, false}, {100.0f, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dollars);
        // The link only appends, so entries of an earlier case would otherwise be counted in this
        // one.
        ordered.clear();
        ui->CurrentScreen = nullptr;
        SetDollars(c.dollars);
        OpenComputer();
        const std::string id = std::to_string(c.productId);
        Tap("Plus_" + id);
        Tap("AddToCart_" + id);
        // Capturing starts once the cart is filled, so the sounds of the Plus and add buttons stay
        // out of the counts below.
        engine::LogCapture log;
        Tap("BuyCartButton");
        Seconds(0.5);
        // At least one click is asked for, since more than one may sound on the way; the refusal
        // sound must come exactly once or not at all.
        EXPECT_GE(log.Count(UiSoundLine(UIClipType::CLICK)), 1);
        EXPECT_EQ(log.Count(UiSoundLine(UIClipType::WRONG)), c.bought ? 0 : 1);
        if (c.bought) {
            ASSERT_EQ(ordered.size(), 1u);
            EXPECT_EQ(ordered[0].productId, c.productId);
            EXPECT_EQ(ordered[0].amount, 2);
            EXPECT_FLOAT_EQ(saver->GetDollars(), 70.0f);
            EXPECT_EQ(ui->CurrentScreen.Get(), actionsScreen);
            EXPECT_FALSE(interaction->IsInputLocked());
            EXPECT_FALSE(shop->IsVisible()) << "the computer does not stay open over the game";
        } else {
            EXPECT_TRUE(ordered.empty());
            EXPECT_FLOAT_EQ(saver->GetDollars(), 29.99f);
            EXPECT_EQ(Footer(), "2 | <sprite=0> 30.00") << "the cart stays";
            EXPECT_TRUE(shop->IsVisible());
            EXPECT_TRUE(interaction->IsInputLocked());
            // The cart still holds two boxes of product 3 here. The next opening empties it, which
            // is why the second case orders product 4 alone. After a purchase there is nothing to
            // close, as the screen is already hidden.
            CloseComputer();
        }
    }
}

TEST_F(ShopScreenTest, FillingAGridAgainSetsItsHeightForWhatItHolds) {
    BuildComputer();
    shopfloor::ProductStoreView* view = shop->ProductStoreView.Get();
    engine::ui::RectTransform* content = view->ContentCotainer.Get();
    std::vector<ProductData*> ten;
    for (int id = 10; id < 20; ++id) {
        ten.push_back(Product(id, ShelfPlacingType::Rows4xColumns3xHeight1));
    }
    // The two products of the fixture and ten more: 12 entries, 4 rows of 3.
    shop->InitStoreProducts(ten);
    Frames(1);
    // Four rows and the three gaps between them: 80 + 1696 + 75 = 1851, plus whatever extra height
    // the view is set to. Twelve entries at three a row give the four rows.
    const float fourRows = 80.0f + 4 * 424.0f + 3 * 25.0f + view->extraHeight;
    EXPECT_FLOAT_EQ(content->sizeDelta.y, fourRows);
    // Twelve, not ten: a further fill adds to the entries that are already there.
    EXPECT_EQ(view->Entries().size(), 12u);
    // Opening refreshes the grid in place: no entries and no height are added.
    SetTutorialStep(5);
    OpenComputer();
    CloseComputer();
    // Opened a second time because growth that adds up with every opening would show here.
    OpenComputer();
    EXPECT_FLOAT_EQ(content->sizeDelta.y, fourRows);
    EXPECT_EQ(view->Entries().size(), 12u);
}

TEST_F(ShopScreenTest, InADesignerHouseTheToolInHandPicksTheDesigningTabs) {
    BuildComputer();
    SetTutorialStep(5);
    std::vector<DesignerTool*> tools;
    for (int id = 0; id < 5; ++id) {
        engine::GameObject* go = world->CreateGameObject("Tool" + std::to_string(id), player->transform());
        tools.push_back(go->AddComponent<ProbeDesignerTool>());
        // The id is all that sets the probes apart; the predicates below turn ids 0 to 3 into tool
        // kinds.
        tools.back()->id = id;
    }
    // These predicates decide what kind a tool is. Replacing them lets plain probes pass for real
    // tools; id 4 matches none of the four and so plays the unknown tool.
    PlayerObject::ToolKinds().hand = [](const DesignerTool* t) { return t->id == 0; };
    PlayerObject::ToolKinds().destroyWalls = [](const DesignerTool* t) { return t->id == 1; };
    PlayerObject::ToolKinds().paintRoller = [](const DesignerTool* t) { return t->id == 2; };
    PlayerObject::ToolKinds().changeFloors = [](const DesignerTool* t) { return t->id == 3; };
    const struct {
        const char* name;
        DesignerTool* tool;
        std::optional<int> designingSubTab; // none: the store tabs
    } cases[] = {
        {"hand", tools[0], ShopScreen::DesigningFurnitureSubTab},
        {"wall breaker", tools[1], ShopScreen::DesigningFurnitureSubTab},
        {"paint roller", tools[2], ShopScreen::DesigningPaintsSubTab},
        {"floor tool", tools[3], ShopScreen::DesigningFloorTexturesSubTab},
        {"unknown tool", tools[4], std::nullopt},
        {"no tool", nullptr, std::nullopt},
    };
    // With a house being designed, opening looks at the tool in hand. Without a recognised tool it
    // falls back to the store tabs.
    designer->whileDesigningHouse = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->currentDesignerTool = c.tool;
        // A fresh capture for each case, so the message counts belong to a single opening.
        engine::LogCapture log;
        OpenComputer();
        ASSERT_TRUE(shop->IsVisible());
        const std::vector<engine::ui::Toggle*> subTabs = shop->designingTogs->Toggles();
        if (c.designingSubTab) {
            const int k = *c.designingSubTab;
            for (int i = 0; i < 4; ++i) {
                // Tabs numbered below DesigningTab must be hidden, and that tab and those after it
                // shown; the same goes for the containers with those numbers.
                const bool shown = i >= ShopScreen::DesigningTab;
                EXPECT_EQ(shop->MainTabs[static_cast<size_t>(i)]->gameObject()->activeSelf(), shown) << i;
                EXPECT_EQ(shop->MainContainers[static_cast<size_t>(i)]->activeSelf(), shown) << i;
            }
            for (int i = 0; i < static_cast<int>(subTabs.size()); ++i) {
                // Exactly one sub-tab button stays visible. The hand and the wall breaker share
                // the furniture one.
                EXPECT_EQ(subTabs[static_cast<size_t>(i)]->gameObject()->activeSelf(), i == k) << i;
            }
            EXPECT_EQ(MainTab(), ShopScreen::DesigningTab);
            EXPECT_EQ(ActiveIndex(shop->designingTogs.Get()), k);
            EXPECT_EQ(log.Count("ShopScreen"), 0) << "a known tool says nothing";

        } else {
            // The two messages are added up so that one branch serves both "no tool" and "unknown
            // tool": exactly one of them must appear, once.
            EXPECT_EQ(log.Count("ShopScreen: no designer tool in hand, showing the store tabs") +
                          log.Count("ShopScreen: no designing tabs for the designer tool in hand, showing the store tabs"),
                      1);
            // The recognised tools ran first and hid the store tabs, so this also proves that the
            // fallback switches them on again. Moving these cases to the front would lose that.
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(shop->MainTabs[static_cast<size_t>(i)]->gameObject()->activeSelf()) << i;
                EXPECT_TRUE(shop->MainContainers[static_cast<size_t>(i)]->activeSelf()) << i;
            }
            for (engine::ui::Toggle* t : subTabs) {
                EXPECT_TRUE(t->gameObject()->activeSelf()) << "every designing sub-tab is back";
            }
            EXPECT_EQ(MainTab(), ShopScreen::ShopTab);
        }
        CloseComputer();
    }
}

// The products grid shows fewer rows than a dozen entries need: a player drags it up and orders
// from the last row. Each sweep starts on the grid as a finger would (an entry's panel, one of its
// buttons, which hands the drag on to the grid, or the grid's bare space right of the entries) and
// goes 60 px a step upward.
TEST_F(ShopScreenTest, DraggingTheProductsGridBringsItsLastRowIntoReach) {
    BuildComputer();
    std::vector<ProductData*> ten;
    for (int id = 10; id < 20; ++id) {
        ten.push_back(Product(id, ShelfPlacingType::Rows4xColumns3xHeight1));
    }
    // After butter and milk: 12 entries, 4 rows of 3 (3 4 10 | 11 12 13 | 14 15 16 | 17 18 19).
    shop->InitStoreProducts(ten);
    SetTutorialStep(5);
    // The products page has to be the one on display, or the grid would not be active when the
    // drags begin.
    shop->ForceShopTab(ShopScreen::ShopProductsSubTab);
    engine::ui::EventSystem& events = engine::ui::EventSystem::For(*world);
    // Gives the middle of the widget on the screen as it lies now, so it must be asked again after
    // each scroll. A missing widget gives (-1, -1).
    const auto centre = [](const std::string& name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? engine::ui::RectTransform::Of(go)->ScreenRect().center() : glm::vec2(-1.0f);
    };
    const struct {
        const char* start;
        // One start for each sweep, taken in order. Products 3, 11 and 14 lie in the first, second
        // and third row, so the start moves down the grid as the rows move up.
        std::vector<std::string> sweepsFrom;
        // For the bare space, 740 right of the centre of an 1800 px grid is 1640 from its left
        // edge, well past the 1390 px of the columns.
        glm::vec2 offset; // from the widget's centre
    } cases[] = {
        {"an entry's panel", {"ProductEntry_3", "ProductEntry_11", "ProductEntry_14"}, {0.0f, 0.0f}},
        {"an add-to-cart button", {"AddToCart_3", "AddToCart_11", "AddToCart_14"}, {0.0f, 0.0f}},
        // The grid is 1800 px wide, its three columns take 1390.
        {"the grid beside the entries", {"ProductsGrid", "ProductsGrid", "ProductsGrid"}, {740.0f, -240.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        OpenComputer(); // opens scrolled to the top with an empty cart
        ASSERT_TRUE(engine::GameObject::Find("ProductsGrid")->activeInHierarchy());
        // Below the rows shown, the last row's button is masked away: a tap there misses it.
        EXPECT_NE(events.RaycastTop(centre("AddToCart_17")), engine::GameObject::Find("AddToCart_17"));
        // Tapped all the same: the empty cart shows that clicks respect the mask just as the
        // raycast does.
        Tap("AddToCart_17");
        EXPECT_TRUE(products->GetStoreCart()->entries.empty());

        for (const std::string& from : c.sweepsFrom) {
            SCOPED_TRACE("sweep from " + from);
            const glm::vec2 down = centre(from) + c.offset;
            // If something else lay on top at this point, the drag would begin there and the case
            // would not test the start it names.
            ASSERT_EQ(events.RaycastTop(down), engine::GameObject::Find(from)) << "the sweep starts on the grid";
            events.InjectPointerDown(down);
            Frames(1);
            // Eight moves of 60 px, a frame apart, end 480 px above the start. The release comes
            // at that same point and so adds no movement.
            for (int step = 1; step <= 8; ++step) {
                events.InjectPointerMove(down + glm::vec2(0.0f, 60.0f * static_cast<float>(step)));
                Frames(1);
            }
            events.InjectPointerUp(down + glm::vec2(0.0f, 480.0f));
            // A click takes effect after the release animation, so a drag wrongly taken for a
            // click needs this time to reach the cart and be caught below.
            Seconds(0.2);
        }
        EXPECT_TRUE(products->GetStoreCart()->entries.empty()) << "a drag clicks nothing";
        const auto* scroll = shop->ProductStoreView->gameObject()->GetComponent<engine::ui::ScrollRect>();
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 0.001f) << "dragged to the bottom end";

        ASSERT_EQ(events.RaycastTop(centre("AddToCart_17")), engine::GameObject::Find("AddToCart_17"));
        Tap("AddToCart_17");
        const std::vector<CartEntry>& lines = products->GetStoreCart()->entries;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].productId, 17);
        EXPECT_EQ(lines[0].amount, 1);
        // Closing matters for the next case, which counts on an opening that resets both the
        // scroll position and the cart.
        CloseComputer();
    }
}

// Narrow screens (tablets) get the content scaled down; wide ones keep it.
TEST(ShopScreenScaleTest, TheContentIsScaledDownBelowTheWideRatio) {
    // There is no fixture here to do the set-up, so the content root is set before the template is
    // loaded.
    engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
    const struct {
        // The ratios are 1.6 and 1.33 for the scaled sizes, 1.78 and 2.17 for the others, so the
        // limit lies somewhere between 1.6 and 1.78.
        int width;
        int height;
        float scale;
    } cases[] = {{1600, 1000, 0.85f}, {2048, 1536, 0.85f}, {1920, 1080, 1.0f}, {2340, 1080, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The screen size is static and has to be in place before the screen is created and takes
        // its first frame, when the scale is read.
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        engine::World world;
        engine::Template* screenTemplate = engine::Resources::LoadTemplate("ui/ShopScreen");
        ASSERT_NE(screenTemplate, nullptr);
        auto* shop = engine::Instantiate(screenTemplate)->GetComponent<ShopScreen>();
        world.StepFrames(1, 0.02f);
        EXPECT_FLOAT_EQ(shop->ContentToScaleOnIpad->transform()->localScale().x, c.scale);
        EXPECT_FLOAT_EQ(shop->ContentToScaleOnIpad->transform()->localScale().y, c.scale);
        // Links are static as well; clearing them here keeps any made in this round from reaching
        // into the next one's world.
        CatalogueLinks::Clear();
    }
    // Gives tests that run later the default size again.
    engine::Screen::Reset();
}

} // namespace
} // namespace shopfloor::testing
