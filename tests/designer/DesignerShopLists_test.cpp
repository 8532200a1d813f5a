/*
 * Drives the shop screen's designing pages for paints, floors and furniture through taps, licence
 * unlocks, visits and language changes, and reads back which widgets are switched on. The fixture
 * fills a manager with its own records and instantiates the shipped screen inside the world build,
 * so the entries are made from those records. What an entry shows depends on the manager's chosen
 * colour or texture, on the visit flag and on the licence, so code that changes the first two must
 * refresh the entries afterwards. Entries of one kind share a class-wide list and a click event,
 * and paints and floors also share one licence subscription per kind, which has to end with the
 * last entry.
 */
#include "tests/store/computer/ComputerFixture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "core/ui/MainUIManager.h"
#include "designer/DesignFurnitureEntryUI.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/FloorTextureEntryUI.h"
#include "designer/FloorTextureListView.h"
#include "designer/FurnitureListView.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/FurnitureTypeTab.h"
#include "designer/PaintEntryUI.h"
#include "designer/PaintsListView.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "store/computer/ShopScreen.h"

namespace shopfloor::testing {
namespace {

// A missing part counts as not shown. Only the object's own switch is read, not its parents', so
// an entry's state can be checked while its page is closed.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeSelf(); }

// The shipped computer screen over a world build, with a designer-job manager of the test's own
// records: paints White and Red under the free licence 100, Navy under the locked licence 2;
// floors Oak under the free 200, Marble under the locked 3; decorations: a sofa and an armchair
// in two couch groups, a fern in a plant group, a lamp in none.
class DesignerShopListsTest : public ComputerTest {
public:
    void SetUp() override {
        ComputerTest::SetUp();
        // The callback runs as part of the build. The licences, groups and decorations must be set
        // here, because the pages are filled from them before BuildComputer returns.
        BuildComputer([&] {
            manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
            white = Paint(1, "PAINT_PURE_WHITE", 30.0f);
            // The one price with a fraction. It lets the label test show that 12.5 keeps its
            // decimal while whole prices such as 20 are written without one.
            red = Paint(2, "PAINT_BRICK_RED", 12.5f);
            navy = Paint(3, "PAINT_NAVY_BLUE", 40.0f);
            freePaints = Make<DesignerWallPaintsLicenseData>(100);
            freePaints->licensedProducts = {white, red};
            lockedPaints = Make<DesignerWallPaintsLicenseData>(2);
            lockedPaints->licensedProducts = {navy};
            manager->wallPaintsLicenses = {freePaints, lockedPaints};
            oak = Floor(11, "FLOOR_OAK_PARQUET", 20.0f);
            marble = Floor(12, "FLOOR_MARBLE_TILES", 55.0f);
            freeFloors = Make<DesignerFloorTextureLicenseData>(200);
            freeFloors->licensedProducts = {oak};
            lockedFloors = Make<DesignerFloorTextureLicenseData>(3);
            lockedFloors->licensedProducts = {marble};
            manager->floorTexturesLicenses = {freeFloors, lockedFloors};

            sofa = Decoration(21, "FURNITURE_TYPE_Couch");
            armchair = Decoration(22, "FURNITURE_TYPE_Chair");
            fern = Decoration(23, "FURNITURE_TYPE_Plant");
            lamp = Decoration(24, "FURNITURE_TYPE_Chandelier");
            auto* couches = Make<FurnitureSubstituteGroup>();
            couches->FurnitureType = DesignerJobFurnitureTypes::Couch;
            couches->Furniture = {sofa};
            auto* plants = Make<FurnitureSubstituteGroup>();
            plants->FurnitureType = DesignerJobFurnitureTypes::Plant;
            plants->Furniture = {fern};
            // The second couch group is kept apart from the first by the plants, so tabs can only
            // be merged by comparing types, not by looking at the neighbour.
            auto* moreCouches = Make<FurnitureSubstituteGroup>();
            moreCouches->FurnitureType = DesignerJobFurnitureTypes::Couch;
            moreCouches->Furniture = {armchair};
            manager->furnitureSubstituteGroups = {couches, plants, moreCouches};
            // The furniture page takes its pieces from this list and not from the groups, which is
            // how the lamp gets an entry without belonging to any group.
            furnitureManager->AllDecorationData = {sofa, armchair, fern, lamp};

            engine::Template* screenTemplate = engine::Resources::LoadTemplate("ui/ShopScreen");
            ASSERT_NE(screenTemplate, nullptr);
            shop = engine::Instantiate(screenTemplate)->GetComponent<ShopScreen>();
            // Handed to the main UI before the callback returns, so the rest of the build can find
            // the screen and fill its pages.
            ui->ShopScreen = shop;
        });
        // The assertion inside the callback leaves only the callback, so the result is checked
        // again here, where a failure ends the set-up and keeps the test body from running.
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(shop->PaintsColorsView && shop->FloorTexturesView && shop->FurnitureView);
    }

    // Creates a record that the fixture owns and returns a plain pointer to it, valid until the
    // fixture is destroyed. For a type not derived from GeneralProduct the id is ignored and the
    // assignment is not compiled, so such a type needs no productId.
    template <class T>
    T* Make(int id = 0) {
        auto owned = std::make_unique<T>();
        if constexpr (std::is_base_of_v<GeneralProduct, T>) {
            owned->productId = id;
        }
        // Taken before the move, which empties the owner. The record stays at its address on the
        // heap when the vector grows.
        T* raw = owned.get();
        assets.push_back(std::move(owned));
        return raw;
    }
    // The record belongs to no licence until a test or the set-up lists it in one. All records
    // borrow one shipped picture, which these tests do not examine.
    DesignerColorData* Paint(int id, const char* key, float price) {
        auto* c = Make<DesignerColorData>(id);
        c->localizationKey = key;
        c->unitPrice = price;
        c->spritePathName = "Products/Butter";
        return c;
    }
    DesignerTextureData* Floor(int id, const char* key, float price) {
        auto* t = Make<DesignerTextureData>(id);
        t->localizationKey = key;
        t->unitPrice = price;
        t->spritePathName = "Products/Butter";
        return t;
    }
    // Furniture carries its name key in furnitureName, not in localizationKey as the paints and
    // floors do.
    FurnitureData* Decoration(int id, const char* nameKey) {
        auto* f = Make<FurnitureData>(id);
        f->furnitureName = nameKey;
        f->unitPrice = 150.0f;
        f->spritePathName = "Products/Butter";
        return f;
    }

    // Finds an entry by its record's pointer and skips handles whose entry has been destroyed.
    // When there is none it marks the test as failed and returns null, since a fatal assertion
    // cannot be used in a function that returns a value.
    PaintEntryUI* PaintEntry(const DesignerColorData* c) const {
        for (const auto& e : shop->PaintsColorsView->paintsList) {
            if (e && e->colorData == c) {
                return e.Get();
            }
        }
        ADD_FAILURE() << "no paint entry " << c->ProductId();
        return nullptr;
    }
    // Works as PaintEntry does, over the floor page's list.
    FloorTextureEntryUI* FloorEntry(const DesignerTextureData* t) const {
        for (const auto& e : shop->FloorTexturesView->texturesList) {
            if (e && e->textureData == t) {
                return e.Get();
            }
        }
        ADD_FAILURE() << "no floor entry " << t->ProductId();
        return nullptr;
    }
    // Filtering switches entries off but leaves them in the list, so the active ones are picked
    // out here, in page order.
    std::vector<FurnitureData*> ShownFurniture() const {
        std::vector<FurnitureData*> shown;
        for (const auto& e : shop->FurnitureView->list) {
            if (e && e->gameObject()->activeSelf()) {
                shown.push_back(e->FurnitureData);
            }
        }
        return shown;
    }

    // A visit's start and end as the manager makes them: the choice is cleared at the start.
    void StartVisit() {
        // The flag and the cleared choice must be in place before the refresh, because the entries
        // read both when they redraw.
        manager->whileDesigningHouse = true;
        manager->SetWallPaintingColor(nullptr);
        manager->SetFloorChangeTexture(nullptr);
        manager->RefreshShopUI();
    }
    // The choice is left alone, so an entry that was selected keeps its mark after the visit.
    void EndVisit() {
        manager->whileDesigningHouse = false;
        manager->RefreshShopUI();
    }

    // Finds the widget by its object name, which is why the entries carry their record's id in
    // theirs. The page must be open and settled first, so callers show the sub-tab and wait half a
    // second. A failed assertion leaves only this helper; the calling test goes on.
    void Tap(const std::string& widget) {
        engine::GameObject* go = engine::GameObject::Find(widget);
        ASSERT_NE(go, nullptr) << widget;
        engine::ui::EventSystem::For(*world).InjectTapOn(go);
        // A button clicks once its release animation has played.
        Seconds(0.2);
    }

    DesignerJobManager* manager = nullptr;
    ShopScreen* shop = nullptr;
    DesignerColorData* white = nullptr;
    DesignerColorData* red = nullptr;
    DesignerColorData* navy = nullptr;
    DesignerWallPaintsLicenseData* freePaints = nullptr;
    DesignerWallPaintsLicenseData* lockedPaints = nullptr;
    DesignerTextureData* oak = nullptr;
    DesignerTextureData* marble = nullptr;
    DesignerFloorTextureLicenseData* freeFloors = nullptr;
    DesignerFloorTextureLicenseData* lockedFloors = nullptr;
    FurnitureData* sofa = nullptr;
    FurnitureData* armchair = nullptr;
    FurnitureData* fern = nullptr;
    FurnitureData* lamp = nullptr;
    // Keeps the records alive for the whole test, because the licences, groups and lists refer to
    // them by plain pointer.
    std::vector<std::unique_ptr<engine::DataAsset>> assets;
};

TEST_F(DesignerShopListsTest, TheWorldBuildFillsTheDesigningPagesOnceInCatalogueOrder) {
    std::vector<DesignerColorData*> paints;
    for (const auto& e : shop->PaintsColorsView->paintsList) {
        paints.push_back(e->colorData);
    }
    // Catalogue order means the order of the licences, then that of the products within each:
    // white and red from the first, navy from the second.
    EXPECT_EQ(paints, (std::vector<DesignerColorData*>{white, red, navy}));
    std::vector<DesignerTextureData*> floors;
    for (const auto& e : shop->FloorTexturesView->texturesList) {
        floors.push_back(e->textureData);
    }
    EXPECT_EQ(floors, (std::vector<DesignerTextureData*>{oak, marble}));
    std::vector<FurnitureData*> furniture;
    for (const auto& e : shop->FurnitureView->list) {
        furniture.push_back(e->FurnitureData);
    }
    EXPECT_EQ(furniture, (std::vector<FurnitureData*>{sofa, armchair, fern, lamp}));
    // Each class-wide list has exactly one entry per record. A second fill would double the paints
    // from 3 to 6.
    EXPECT_EQ(PaintEntryUI::entries.size(), 3u);
    EXPECT_EQ(FloorTextureEntryUI::entries.size(), 2u);
    EXPECT_EQ(DesignFurnitureEntryUI::entries.size(), 4u);
    // The tabs made at run time are not kept in this member; they are reached through SpawnedTabs.
    EXPECT_TRUE(shop->FurnitureView->tabs.empty());

    // Named after their record, so a script can tap them.
    EXPECT_EQ(PaintEntry(red)->gameObject()->name, "PaintEntry_2");
    EXPECT_EQ(PaintEntry(red)->Button->gameObject()->name, "PaintEntryButton_2");
    EXPECT_EQ(FloorEntry(oak)->Button->gameObject()->name, "FloorTextureEntryButton_11");
    // Index 3 is the lamp, record 24.
    EXPECT_EQ(shop->FurnitureView->list[3]->Button->gameObject()->name, "DesignFurnitureEntryButton_24");

    // The texts of one entry of each kind.
    PaintEntryUI* redEntry = PaintEntry(red);
    EXPECT_EQ(redEntry->ProductName->text, "Brick red");
    EXPECT_EQ(redEntry->UsePriceLabel->text, "Use price:");
    EXPECT_EQ(redEntry->UsePriceValueLabel->text, "12.5 <sprite=0>");
    // A floor entry puts label and price into one text, while paint and furniture entries use a
    // separate text for each.
    EXPECT_EQ(FloorEntry(oak)->UsePriceLabel->text, "Use price: 20 <sprite=0>");
    DesignFurnitureEntryUI* sofaEntry = shop->FurnitureView->list[0].Get();
    EXPECT_EQ(sofaEntry->ProductName->text, "Couch");
    EXPECT_EQ(sofaEntry->PriceLabel->text, "Price");
    EXPECT_EQ(sofaEntry->PriceValueLabel->text, "150 <sprite=0>");
}

// Each row is applied in order to the same lists and refreshes only as the game would, so a row
// also checks what the one before it leaves behind: the start of a visit clears the choice and
// must clear the old "selected" mark with it.
TEST_F(DesignerShopListsTest, PaintAndFloorEntriesFollowLicenceChoiceAndVisit) {
    // Returns the action instead of performing it, because the table is built before its first row
    // runs. The two records are captured by value, since the parameters are gone by the time the
    // action is called.
    auto choose = [&](DesignerColorData* paint, DesignerTextureData* floor) {
        return [this, paint, floor] {
            manager->SetWallPaintingColor(paint);
            manager->SetFloorChangeTexture(floor);
            // As a click on an entry refreshes its kind.
            PaintEntryUI::RefreshEntries();
            FloorTextureEntryUI::RefreshEntries();
        };
    };
    struct Row {
        const char* what;
        std::function<void()> action;
        // Per paint white, red, navy / floor oak, marble: 'S' selected, 'B' button, 'L' locked, '-' price only.
        std::string paints;
        std::string floors;
    };
    // Outside a visit there are no buttons, so in the second row white shows only its price while
    // red is marked. The start of the visit clears the choice and turns red from S to B. Choosing
    // white then frees red again, and at the end white keeps its S while red drops from B to a
    // plain price. Navy and marble stay L throughout, as their licences are never unlocked here.
    const Row rows[] = {
        {"no visit, nothing chosen", [] {}, "--L", "-L"},
        {"no visit, red and oak left chosen", choose(red, oak), "-SL", "SL"},
        {"a visit starts", [&] { StartVisit(); }, "BBL", "BL"},
        {"during the visit white and oak are chosen", choose(white, oak), "SBL", "SL"},
        {"the visit ends", [&] { EndVisit(); }, "S-L", "SL"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.action();

        auto state = [](const auto* entry) {
            const bool selected = Shown(entry->SelectedText.Get());
            const bool button = Shown(entry->Button.Get());
            const bool locked = Shown(entry->RequiredLicenseText.Get());
            // At most one of the three may be on; none of them means that only the price shows.
            // The order of the choices below matters only if this check has already failed.
            EXPECT_LE(int{selected} + int{button} + int{locked}, 1) << "one state at a time";
            return selected ? 'S' : button ? 'B' : locked ? 'L' : '-';
        };
        std::string paints;
        // The order has to match the letters in the rows.
        for (DesignerColorData* c : {white, red, navy}) {
            paints += state(PaintEntry(c));
        }
        std::string floors;
        for (DesignerTextureData* t : {oak, marble}) {
            floors += state(FloorEntry(t));
        }
        EXPECT_EQ(paints, row.paints);
        EXPECT_EQ(floors, row.floors);
    }
    // Licence numbers are shown from 1.
    EXPECT_EQ(PaintEntry(navy)->RequiredLicenseText->text, "Requires license 3");
    EXPECT_EQ(FloorEntry(marble)->RequiredLicenseText->text, "Requires license 4");
    EXPECT_EQ(PaintEntry(white)->SelectedText->text, "Selected");
}

TEST_F(DesignerShopListsTest, AClickDuringAVisitMarksTheNewChoiceAndFreesTheOldOne) {
    // The manager takes the clicked colour during a visit; here the test stands in for it.
    std::vector<DesignerColorData*> clicked;
    // The handler only records the click and sets the choice. It calls no refresh, so the marks
    // checked after the tap depend on the entry's own handling of the click.
    PaintEntryUI::OnClickEvent.Add([&](DesignerColorData* c) {
        clicked.push_back(c);
        manager->SetWallPaintingColor(c);
    });
    std::vector<DesignerTextureData*> clickedFloors;
    FloorTextureEntryUI::OnClickEvent.Add([&](DesignerTextureData* t) {
        clickedFloors.push_back(t);
        manager->SetFloorChangeTexture(t);
    });
    StartVisit();
    // Set after the visit has started, because the start clears the choice. No click is involved,
    // so the entries have to be refreshed by hand before red is tapped.
    manager->SetWallPaintingColor(white);
    PaintEntryUI::RefreshEntries();
    shop->ShowDesigning(ShopScreen::DesigningPaintsSubTab);
    Seconds(0.5);

    Tap("PaintEntryButton_2");
    // Comparing the whole list also proves that one tap raised the event just once.
    EXPECT_EQ(clicked, std::vector<DesignerColorData*>{red});
    EXPECT_TRUE(Shown(PaintEntry(red)->SelectedText.Get()));
    EXPECT_FALSE(Shown(PaintEntry(red)->Button.Get()));
    // White was chosen before, so its mark must go and its button return without white being
    // touched.
    EXPECT_FALSE(Shown(PaintEntry(white)->SelectedText.Get()));
    EXPECT_TRUE(Shown(PaintEntry(white)->Button.Get()));

    shop->ShowDesigning(ShopScreen::DesigningFloorTexturesSubTab);
    Seconds(0.5);
    Tap("FloorTextureEntryButton_11");
    EXPECT_EQ(clickedFloors, std::vector<DesignerTextureData*>{oak});
    EXPECT_TRUE(Shown(FloorEntry(oak)->SelectedText.Get()));
    EXPECT_FALSE(Shown(FloorEntry(oak)->Button.Get()));
}

TEST_F(DesignerShopListsTest, BuyingALicenceUnlocksItsEntriesThroughOneSubscriptionPerKind) {
    // However many entries listen, each kind holds one subscription.
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 1u);
    EXPECT_EQ(manager->OnNewFloorTextureLicenseBought.Count(), 1u);
    // A visit must be running, because outside one an unlocked entry shows just its price and the
    // button could not prove anything.
    StartVisit();
    ASSERT_TRUE(Shown(PaintEntry(navy)->RequiredLicenseText.Get()));
    ASSERT_FALSE(Shown(PaintEntry(navy)->Button.Get()));

    // No refresh is called after the unlock. The entries have to learn of it through the manager's
    // event.
    lockedPaints->Unlock();
    EXPECT_FALSE(Shown(PaintEntry(navy)->RequiredLicenseText.Get()));
    EXPECT_TRUE(Shown(PaintEntry(navy)->Button.Get()));
    EXPECT_TRUE(Shown(FloorEntry(marble)->RequiredLicenseText.Get())) << "a paint licence leaves the floors alone";

    // The floors have their own event, so they are unlocked and checked separately.
    lockedFloors->Unlock();
    EXPECT_FALSE(Shown(FloorEntry(marble)->RequiredLicenseText.Get()));
    EXPECT_TRUE(Shown(FloorEntry(marble)->Button.Get()));
}

TEST_F(DesignerShopListsTest, ARecordWithNoLicenceShowsLockedWithoutACrash) {
    // Both records are made after the world build and listed in no licence, so entries for them
    // have to be created by hand below.
    auto* orphan = Paint(9, "PAINT_LAVENDER", 10.0f);
    auto* bareFloor = Floor(19, "FLOOR_GREY_TILES", 10.0f);
    // During a visit an entry that was wrongly taken as unlocked would show its button, which the
    // last check would catch.
    StartVisit();
    // Must exist before the two Init calls, since the messages counted below may be logged there.
    engine::LogCapture log;
    engine::GameObject* paintGo =
        engine::Instantiate(engine::Resources::LoadTemplate("_Prefabs/UI/PaintEntry.json"), shop->PaintsColorsView->ProductParent->transform());
    auto* paintEntry = paintGo->GetComponent<PaintEntryUI>();
    paintEntry->Init(orphan);
    engine::GameObject* floorGo = engine::Instantiate(engine::Resources::LoadTemplate("_Prefabs/UI/FloorTextureEntry.json"),
                                                      shop->FloorTexturesView->ProductParent->transform());
    auto* floorEntry = floorGo->GetComponent<FloorTextureEntryUI>();
    floorEntry->Init(bareFloor);
    // Another pass over the paint entries must not report the missing licence again; the count
    // stays at 1.
    PaintEntryUI::RefreshEntries();

    EXPECT_EQ(log.Count("PaintEntryUI 'PaintEntry_9': colour 9 has no licence; it shows as locked"), 1);
    EXPECT_EQ(log.Count("FloorTextureEntryUI 'FloorTextureEntry_19': texture 19 has no licence; it shows as locked"), 1);
    // The two entry classes are walked through a common base, and the casts tell which one is at
    // hand: exactly one of p and f is set.
    for (auto* entry : std::vector<engine::Behaviour*>{paintEntry, floorEntry}) {
        auto* p = dynamic_cast<PaintEntryUI*>(entry);
        auto* f = dynamic_cast<FloorTextureEntryUI*>(entry);
        engine::ui::Text* line = p ? p->RequiredLicenseText.Get() : f->RequiredLicenseText.Get();
        EXPECT_TRUE(Shown(line));
        // Without a licence there is no number to add, so the text ends after the word.
        EXPECT_EQ(line->text, "Requires license");
        EXPECT_FALSE(Shown(p ? static_cast<engine::Component*>(p->Button.Get()) : f->Button.Get()));
    }
}

TEST_F(DesignerShopListsTest, DestroyedEntriesLeaveTheClassWideLists) {
    engine::Destroy(PaintEntry(red)->gameObject());
    engine::Destroy(FloorEntry(oak)->gameObject());
    engine::Destroy(shop->FurnitureView->list[1]->gameObject());
    // A frame is run before the lists are read, so that the destruction has taken place by then.
    Frames(1);
    // One entry of each kind is gone: 3 paints become 2, 2 floors become 1, and 4 pieces of
    // furniture become 3.
    EXPECT_EQ(PaintEntryUI::entries.size(), 2u);
    EXPECT_EQ(FloorTextureEntryUI::entries.size(), 1u);
    EXPECT_EQ(DesignFurnitureEntryUI::entries.size(), 3u);
    for (const auto& e : PaintEntryUI::entries) {
        EXPECT_TRUE(e) << "no dead entry stays listed";
    }
    // The rest still refresh and unlock.
    StartVisit();
    // The subscription is shared, so losing one paint entry must not cut off the others: navy
    // still has to react.
    lockedPaints->Unlock();
    EXPECT_TRUE(Shown(PaintEntry(navy)->Button.Get()));

    // With the last entry of a kind gone, so is its licence subscription.
    engine::Destroy(shop->gameObject());
    Frames(1);
    EXPECT_TRUE(PaintEntryUI::entries.empty());
    EXPECT_TRUE(FloorTextureEntryUI::entries.empty());
    EXPECT_TRUE(DesignFurnitureEntryUI::entries.empty());
    EXPECT_EQ(manager->OnNewWallPaintsLicenseBought.Count(), 0u);
    EXPECT_EQ(manager->OnNewFloorTextureLicenseBought.Count(), 0u);
    // With no entries left, an unlock and a status change must pass without touching a destroyed
    // one.
    lockedFloors->Unlock();
    PaintEntryUI::RefreshEntriesOnDesignerJobStatusChanged();
}

TEST_F(DesignerShopListsTest, FurnitureTabsFilterByTypeOneTabPerType) {
    FurnitureListView* view = shop->FurnitureView.Get();
    std::vector<std::string> labels;
    for (const auto& tab : view->SpawnedTabs()) {
        labels.push_back(tab->text->text);
    }
    // The tab for everything comes first, then one tab per type in the order in which the types
    // first appear. Without merging there would be a fourth tab, again named Couch.
    EXPECT_EQ(labels, (std::vector<std::string>{"All", "Couch", "Plant"})) << "two couch groups give one tab";
    FurnitureTypeTab* all = view->SpawnedTabs()[0].Get();
    FurnitureTypeTab* couches = view->SpawnedTabs()[1].Get();
    // The page opens unfiltered, with the first tab already selected before anything is tapped.
    EXPECT_EQ(view->selectedTab.Get(), all);
    EXPECT_EQ(ShownFurniture(), (std::vector<FurnitureData*>{sofa, armchair, fern, lamp}));
    // Colours are compared with the tab's own settings and not with fixed values, so restyling the
    // shipped tab does not break the test.
    EXPECT_EQ(all->text->color, all->selectedTextColor);
    EXPECT_EQ(all->background->color, all->selectedBackgroundColor);
    EXPECT_EQ(couches->background->color, couches->notSelectedBackgroundColor);

    shop->ShowDesigning(ShopScreen::DesigningFurnitureSubTab);
    Seconds(0.5);
    // The steps build on each other: each tap starts from the tab the previous step selected. The
    // couch tab must gather the pieces of both couch groups.
    struct Step {
        const char* tab;
        std::vector<FurnitureData*> shown;
    };
    const Step steps[] = {
        {"FurnitureTypeTab_FURNITURE_TYPE_Couch", {sofa, armchair}},
        {"FurnitureTypeTab_FURNITURE_TYPE_Couch", {sofa, armchair}}, // the selected tab again: nothing changes
        {"FurnitureTypeTab_FURNITURE_TYPE_Plant", {fern}},
        {"FurnitureTypeTab_UI_ALL", {sofa, armchair, fern, lamp}}, // the lamp has no group: only here
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tab);
        Tap(step.tab);
        EXPECT_EQ(ShownFurniture(), step.shown);
        // Selecting a tab has to release the old one, so exactly one may be marked. Each
        // background must agree with that tab's flag.
        int selected = 0;
        for (const auto& tab : view->SpawnedTabs()) {
            selected += tab->selected ? 1 : 0;
            EXPECT_EQ(tab->background->color, tab->selected ? tab->selectedBackgroundColor : tab->notSelectedBackgroundColor);
        }
        EXPECT_EQ(selected, 1);
        // The view keeps its own reference to the selected tab, which must match the flags counted
        // above.
        EXPECT_EQ(view->selectedTab->gameObject()->name, step.tab);
    }
}

TEST_F(DesignerShopListsTest, FurnitureEntriesOfferThePieceOnlyDuringAVisit) {
    std::vector<FurnitureData*> offered;
    DesignFurnitureEntryUI::OnClickEvent.Add([&](FurnitureData* f) { offered.push_back(f); });
    // One letter per piece in page order, B where the button is shown. Furniture has no licence
    // state, so all four are expected to change together, the lamp without a group included.
    auto buttons = [&] {
        std::string shown;
        for (const auto& e : shop->FurnitureView->list) {
            shown += Shown(e->Button.Get()) ? 'B' : '-';
        }
        return shown;
    };
    EXPECT_EQ(buttons(), "----");
    StartVisit();
    EXPECT_EQ(buttons(), "BBBB");
    shop->ShowDesigning(ShopScreen::DesigningFurnitureSubTab);
    Seconds(0.5);
    Tap("DesignFurnitureEntryButton_23");
    // The tapped button ends in 23, the fern's id, and the event must hand over that very record
    // once.
    EXPECT_EQ(offered, std::vector<FurnitureData*>{fern});
    EndVisit();
    EXPECT_EQ(buttons(), "----");
}

TEST_F(DesignerShopListsTest, ALanguageChangeRewritesEntriesAndTabs) {
    // Fatal, because with the old language still active all the texts below would be compared with
    // the wrong one. No refresh follows, so the entries and tabs must rewrite themselves on the
    // change.
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("de"));
    EXPECT_EQ(PaintEntry(red)->UsePriceLabel->text, "Preis pro Einsatz:");
    EXPECT_EQ(FloorEntry(oak)->UsePriceLabel->text, "Preis pro Einsatz: 20 <sprite=0>");
    EXPECT_EQ(shop->FurnitureView->list[0]->PriceLabel->text, "Preis");
    EXPECT_EQ(shop->FurnitureView->SpawnedTabs()[0]->text->text, "Alle");
    // This word is the same in both languages, so the line shows that the tab still has a proper
    // text, not that it was rewritten.
    EXPECT_EQ(shop->FurnitureView->SpawnedTabs()[1]->text->text, "Couch");
    // Switching back shows that the texts follow each change of language, not just the first.
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("en"));
    EXPECT_EQ(shop->FurnitureView->SpawnedTabs()[0]->text->text, "All");
}

} // namespace
} // namespace shopfloor::testing
