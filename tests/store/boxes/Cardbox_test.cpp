/*
 * Takes a product box through its life: filling, opening and closing, stocking a shelf, being
 * binned, and being sent back from a no-box volume. Scene objects are mostly made in the callback
 * given to BuildBoxStore, and the boxes are filled and driven once it has returned. Hiding,
 * shrinking and the flight to a shelf spot need time, so the tests step the world with Frames or
 * Seconds before looking at those results. Tests that build one store per case call NewWorld
 * first, so each case starts with its own objects.
 */
#include <gtest/gtest.h>

#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "core/FurnitureManager.h"
#include "core/catalogue/ProductLicenseData.h"
#include "engine/core/Log.h"
#include "store/boxes/CardboxProhibitTrigger.h"
#include "tutorial/TutorialManager.h"
#include "tests/store/boxes/BoxFixture.h"

namespace shopfloor::testing {
namespace {

// The turn that leads from a to b is inverse(a) * b, and its angle in degrees is returned. It
// carries no direction, so callers compare it with a small upper bound.
float Angle(const glm::quat& a, const glm::quat& b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

// The box ends up with the smaller of the number asked for and its spots: 7 products for 4 spots
// gives 4, 3 for 5 gives 3, and 0 leaves it empty with its product data still set.
TEST_F(BoxTest, InitHoldsAtMostOneProductPerSpotEachHiddenInItsSpot) {
    struct Case {
        int number, spots;
        bool ownRotation;
        int expected;
    };
    for (const Case c : {Case{3, 5, false, 3}, Case{7, 4, false, 4}, Case{4, 4, true, 4}, Case{0, 3, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.number << " products, " << c.spots << " spots");
        NewWorld();
        ProductData* pd = nullptr;
        Cardbox* box = nullptr;
        BuildBoxStore([&] {
            pd = BoxedProduct(1);
            box = Box(c.spots);
            box->productUseSpotRotation = c.ownRotation;
        });
        box->Init(pd, c.number, true);
        // An assertion that stops the test, because the loop below indexes products and spots up
        // to the expected count and would read past the end of a shorter list.
        ASSERT_EQ(box->GetProductsNumber(), c.expected);
        EXPECT_EQ(box->HasProducts(), c.expected > 0);
        EXPECT_EQ(box->GetProductData(), pd);
        EXPECT_TRUE(box->Persistent());
        for (int i = 0; i < c.expected; ++i) {
            ShopProduct* sp = box->products[static_cast<size_t>(i)].Get();
            engine::Transform* spot = box->spots[static_cast<size_t>(i)].Get();
            EXPECT_EQ(sp->MySpot(), spot);
            EXPECT_EQ(sp->transform()->parent(), spot);
            EXPECT_EQ(sp->GetLocation(), ShopProduct::Location::InCardbox);
            EXPECT_FALSE(sp->gameObject()->activeSelf()) << "hidden while the box is closed";
            EXPECT_FALSE(sp->Collider()->enabled());
            // With productUseSpotRotation each product is compared with its own spot; without it
            // they are all compared with the first spot, so they face one way however the others
            // are turned.
            const engine::Transform* turnLike = c.ownRotation ? spot : box->spots.front().Get();
            EXPECT_LT(Angle(sp->transform()->rotation(), turnLike->rotation()), 0.1f);
        }
    }
}

// The count taken from the template must agree with the count on a box spawned from it. The box is
// spawned with 0 products, so the number compared is that of spots, not of contents.
TEST_F(BoxTest, ABoxTemplatesSpotsAreReadFromItsFile) {
    BuildBoxStore();
    ProductData* pd = BoxedProduct(1);
    CardboxGeneral* spawned = environment->SpawnCardbox(pd->CardboxPrefab(), pd, 0);
    auto* box = dynamic_cast<Cardbox*>(spawned);
    ASSERT_TRUE(box);
    EXPECT_EQ(Cardbox::SpotsOfTemplate(pd->CardboxPrefab()), std::optional<int>(box->GetSpotsNumber()));
    EXPECT_GT(box->GetSpotsNumber(), 0);
    // No value, rather than 0, marks a template without product spots. The catalogue test below
    // relies on this difference: such a template sets no limit on the box number.
    EXPECT_EQ(Cardbox::SpotsOfTemplate(engine::Resources::Load<engine::Template>(kFurnitureBoxTemplate)), std::nullopt)
        << "a furniture box holds no product spots";
    EXPECT_EQ(Cardbox::SpotsOfTemplate(nullptr), std::nullopt);
}

// With n spots in the template, a boxNumber of n + 10 is lowered to n and reported once, while
// exactly n passes unchanged and unreported.
TEST_F(BoxTest, ABoxNumberAboveTheBoxTemplatesSpotsIsRejectedWhenTheCatalogueLoads) {
    engine::Template* boxTemplate = engine::Resources::Load<engine::Template>(kBoxTemplate);
    ASSERT_TRUE(boxTemplate);
    const std::optional<int> spotCount = Cardbox::SpotsOfTemplate(boxTemplate);
    ASSERT_TRUE(spotCount);
    struct Case {
        int id;
        const char* madeFrom;
        int boxNumber, expected;
        bool reported;
    };
    const int n = *spotCount;
    // The limits are built from the count just read, so they follow the template if its spots
    // change. The fixed 12 has to stay at or below n, or its row would be cut as well. The last
    // two rows keep n + 10 because neither a furniture box nor a missing template gives a spot
    // count.
    const std::vector<Case> cases{{21, kBoxTemplate, n + 10, n, true},
                                  {22, kBoxTemplate, n, n, false},
                                  {23, kBoxTemplate, 12, 12, false},
                                  {24, kFurnitureBoxTemplate, n + 10, n + 10, false},
                                  {25, nullptr, n + 10, n + 10, false}};
    std::vector<ProductData*> made;
    // Capturing starts before the store is built, since the reports are written while
    // BuildBoxStore runs.
    engine::LogCapture log;
    BuildBoxStore([&] {
        auto& licence = Own<ProductLicenseData>();
        for (const Case& c : cases) {
            ProductData* pd = Product(c.id, ShelfPlacingType::Rows5xColumns4xHeight1);
            pd->cardboxPrefab = c.madeFrom ? engine::Resources::Load<engine::Template>(c.madeFrom) : nullptr;
            pd->boxNumber = c.boxNumber;
            licence.licensedProducts.push_back(pd);
            made.push_back(pd);
        }
        products->LicensedProducts = {&licence};
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(made[i]->boxNumber, c.expected);
        const std::string line = "product " + std::to_string(c.id) + " has boxNumber";
        EXPECT_EQ(log.Count(line), c.reported ? 1 : 0);
    }
    ASSERT_EQ(log.Count(boxTemplate->Path() + " has " + std::to_string(n) + " spots"), 1) << "names the template";
    // A delivered box of the rejected product holds everything its box number says.
    auto* box = dynamic_cast<Cardbox*>(environment->SpawnSingleCardbox(made[0]));
    ASSERT_TRUE(box);
    // By now made[0] has its lowered boxNumber of n, so filling loses nothing. With n + 10 the box
    // would still hold only n and the two numbers would differ.
    EXPECT_EQ(box->GetProductsNumber(), made[0]->boxNumber);
}

// Close starts its clip at once but hides the products 0.5 s later, and Open within that time
// cancels the hide.
TEST_F(BoxTest, ClosingHidesHalfASecondLaterAndReopeningInTimeKeepsProductsShown) {
    ProductData* pd = nullptr;
    Cardbox* box = nullptr;
    BuildBoxStore([&] {
        pd = BoxedProduct(1);
        box = Box(4);
    });
    box->Init(pd, 3, true);
    // Counts the products whose own object is active, which is how the box shows or hides them.
    auto shown = [&] {
        int n = 0;
        for (ShopProduct* sp : box->Products()) {
            n += sp->gameObject()->activeSelf() ? 1 : 0;
        }
        return n;
    };
    box->Open();
    EXPECT_TRUE(box->IsOpened());
    EXPECT_TRUE(box->Animation->IsPlaying("Open"));
    EXPECT_EQ(shown(), 3) << "opening shows at once";

    box->Close();
    EXPECT_TRUE(box->Animation->IsPlaying("Close"));
    Seconds(0.3);
    EXPECT_EQ(shown(), 3);
    // Reopened 0.3 s after closing. The 0.5 s that follow end 0.8 s after the close, well past the
    // moment the hide was due, so a hide left pending would show up here.
    box->Open();
    Seconds(0.5);
    EXPECT_EQ(shown(), 3) << "the pending hide was cancelled";

    box->Close();
    // The two waits bracket the delay: at 0.45 s all three are still shown, at 0.55 s none is.
    Seconds(0.45);
    EXPECT_EQ(shown(), 3);
    Seconds(0.1);
    EXPECT_EQ(shown(), 0);

    // Closing a closed box does nothing (no clip, no new hide).
    box->Animation->Stop();
    // The closing clip was stopped just before, so a playing animation afterwards could only come
    // from this second call.
    box->Close();
    EXPECT_FALSE(box->Animation->isPlaying());
}

// CanBeTrashed needs three things at once: no products inside, not in the hands, and not already
// on its way to the bin. Each is broken in turn before and after the one moment when it holds.
TEST_F(BoxTest, OnlyALooseEmptyBoxIsTrashedShrinkingWithoutCollidersAndGoneAfterTheWindow) {
    ProductData* pd = nullptr;
    Cardbox* full = nullptr;
    Cardbox* empty = nullptr;
    BuildBoxStore([&] {
        pd = BoxedProduct(1);
        full = Box(2, {1, 0.3f, -2}, "ProductCardbox Full");
        empty = Box(2);
    });
    full->Init(pd, 2, true);
    empty->Init(pd, 0, true);
    Frames(2);
    EXPECT_FALSE(full->CanBeTrashed()) << "holds products";

    empty->Grab(true);
    Frames(2);
    EXPECT_FALSE(empty->CanBeTrashed()) << "carried";
    interaction->LeaveGrabbed(empty);
    Frames(1);
    ASSERT_TRUE(empty->CanBeTrashed());

    // A handle turns false once its object is destroyed, so it can still be asked at the end, when
    // the raw box pointer must no longer be used.
    engine::Handle<engine::GameObject> go = empty->gameObject();
    empty->TrashIt(nullptr);
    EXPECT_TRUE(empty->IsBeingTrashed()) << "the environment must not save it from now on";
    EXPECT_FALSE(empty->CanBeTrashed()) << "a box on its way to the bin is not trashed twice";
    Frames(1);
    EXPECT_TRUE(go->GetComponentsInChildren<engine::Collider>(true).empty()) << "colliders go at once";
    // Sampled about halfway through the 0.2 s shrink, when the object must still exist but be
    // visibly smaller. The next wait brings the total to at least 0.25 s, past its end.
    Seconds(0.1);
    ASSERT_TRUE(go);
    EXPECT_LT(go->transform()->localScale().x, 0.9f);
    Seconds(0.15);
    EXPECT_FALSE(go) << "destroyed after 0.2 s";
    EXPECT_FALSE(full->IsBeingTrashed());
}

// The hint and the action list are asked for again after each change of state, and the lists are
// compared whole, so the order of the actions counts too.
TEST_F(BoxTest, InfoAndActionsFollowTheBoxState) {
    ProductData* pd = nullptr;
    Cardbox* box = nullptr;
    Cupboard* unit = nullptr;
    BuildBoxStore([&] {
        pd = BoxedProduct(1);
        box = Box(4);
        unit = Unit("Unit", {0, 0, 3}, {{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
    });
    // A single product, so that one placement empties the box and brings up the last state.
    box->Init(pd, 1, true);
    box->Grab(true);
    Frames(2);
    EXPECT_EQ(box->GetInfo(interaction), L("HINT_OPEN_THE_BOX"));
    auto types = [&] {
        std::vector<ActionType> list;
        for (const ActionData* a : box->GetAvailableActions(interaction)) {
            list.push_back(a->actionType);
        }
        return list;
    };
    EXPECT_EQ(types(), (std::vector<ActionType>{ActionType::OPEN, ActionType::THROW}));
    box->Open();
    EXPECT_EQ(box->GetInfo(interaction), pd->GetDestinationLabel());
    EXPECT_EQ(types(), (std::vector<ActionType>{ActionType::CLOSE, ActionType::THROW}));
    // Set by hand in place of the player's aim. PLACE joins the list only when the box is open,
    // has a product and a shelf is current.
    interaction->CurrentShelf = unit->Shelves().front();
    EXPECT_EQ(types(), (std::vector<ActionType>{ActionType::PLACE, ActionType::CLOSE, ActionType::THROW}));

    ShopProduct* placed = box->PlaceItem(unit->Shelves().front());
    ASSERT_TRUE(placed);
    // The shelf is still current and has room for three more, so PLACE disappears here because the
    // box is empty.
    EXPECT_EQ(box->GetInfo(interaction), L("HINT_THROW_THE_BOX_TO_TRASH"));
    EXPECT_EQ(types(), (std::vector<ActionType>{ActionType::CLOSE, ActionType::THROW})) << "nothing left to place";
}

// One refusal per setup, each in a new world. An empty box gives the plain hint; the other
// refusals start with WrongColorPrefix. A full shelf has the prefix but no sound, so the two don't
// always go together.
TEST_F(BoxTest, StockingRefusalsComeInTheirOrderWithTheWrongSoundOnlyForKindAndType) {
    enum class Setup { Empty, FullShelf, OtherStorageNamed, OtherStorageUnnamed, OtherProductOnShelf, Fits };
    struct Case {
        Setup setup;
        std::string expected; // empty: no refusal
        int sounds;
    };
    const std::string wrong = tutorial::TutorialManager::WrongColorPrefix;
    // Lives outside the loop because each case's manager keeps a pointer to it.
    FurnitureData fridge;
    fridge.furnitureName = "FURNITURE_FRIDGE";
    fridge.storageType = StorageType::Fridge;
    const std::vector<Case> cases = {
        {Setup::Empty, L("HINT_NO_MORE_PRODUCTS"), 0},
        {Setup::FullShelf, wrong + L("HINT_NO_MORE_SPACE"), 0},
        {Setup::OtherStorageNamed,
         wrong + LocalizationManager::GetLocalizedString("HINT_CANNOT_PLACE", L("FURNITURE_FRIDGE")), 1},
        {Setup::OtherStorageUnnamed, wrong + LocalizationManager::GetLocalizedString("HINT_CANNOT_PLACE", "CoffeeRobot"),
         1},
        {Setup::OtherProductOnShelf, wrong + L("HINT_MUST_BE_SAME"), 1},
        {Setup::Fits, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.setup));
        NewWorld();
        Cardbox* box = nullptr;
        Cupboard* unit = nullptr;
        FurnitureManager* manager = nullptr;
        BuildBoxStore([&] {
            box = Box(4);
            unit = Unit("Unit", {0, 0, 3}, {{{{ShelfPlacingType::Rows5xColumns4xHeight1, 2}}}});
            manager = world->CreateGameObject("FurnitureManager")->AddComponent<FurnitureManager>();
        });
        // The fridge is the only furniture known, so a fridge product is refused with the
        // furniture's localized name, while a CoffeeRobot product finds no entry and is refused
        // with the storage type's own name.
        manager->AllFurnitureData = {&fridge};
        Shelf* shelf = unit->Shelves().front();
        ProductData* apples = BoxedProduct(1);
        ProductData* boxed = apples;
        switch (c.setup) {
        case Setup::Empty: boxed = nullptr; break;
        // The shelf has room for 2, so two stocked products fill it. They are the same kind as the
        // boxed one, which leaves space as the only reason to refuse.
        case Setup::FullShelf:
            Stock(shelf, apples);
            Stock(shelf, apples);
            break;
        case Setup::OtherStorageNamed: boxed = BoxedProduct(2, ShelfPlacingType::Rows5xColumns4xHeight1, StorageType::Fridge); break;
        case Setup::OtherStorageUnnamed:
            boxed = BoxedProduct(2, ShelfPlacingType::Rows5xColumns4xHeight1, StorageType::CoffeeRobot);
            break;
        case Setup::OtherProductOnShelf:
            Stock(shelf, BoxedProduct(3));
            break;
        case Setup::Fits: break;
        }
        // The empty setup still passes product data, with a count of 0, so the box knows its
        // product but has none to give.
        box->Init(boxed ? boxed : apples, boxed ? 2 : 0, true);
        box->Open();
        // Started after Init and Open, so that only sounds made by the refusal itself are counted.
        engine::LogCapture log;
        const std::optional<std::string> refusal = box->GetCanPlaceInfo(shelf);
        EXPECT_EQ(refusal.value_or(""), c.expected);
        EXPECT_EQ(SoundsPlayed(log), c.sounds);
        // PlaceItem is called in spite of the refusal: it must return null and leave the shelf's
        // list as long as it was.
        if (c.setup == Setup::Empty || c.setup == Setup::FullShelf) {
            const size_t onShelf = shelf->Products().size();
            EXPECT_EQ(box->PlaceItem(shelf), nullptr) << "nothing to place or nowhere to put it";
            EXPECT_EQ(shelf->Products().size(), onShelf);
        }
    }
}

TEST_F(BoxTest, PlacingPutsTheFirstProductOnTheShelfOutOfTheHandsLayer) {
    ProductData* pd = nullptr;
    Cardbox* box = nullptr;
    Cupboard* unit = nullptr;
    BuildBoxStore([&] {
        pd = BoxedProduct(1);
        box = Box(4);
        unit = Unit("Unit", {0, 0, 3}, {{{{ShelfPlacingType::Rows5xColumns4xHeight1, 4}}}});
    });
    box->Init(pd, 3, true);
    box->Grab(true);
    Frames(2);
    box->Open();
    Shelf* shelf = unit->Shelves().front();
    const int tool = engine::LayerMask::NameToLayer("Tool");
    // NameToLayer gives -1 for an unknown name, which would make the layer checks below
    // meaningless.
    ASSERT_GE(tool, 0);
    ShopProduct* first = box->Products().front();
    // Moved to the hands' layer while in the box, without being listed (a product whose layer was
    // changed by anything else): it still leaves that layer on the shelf.
    first->gameObject()->SetLayer(tool);
    // A layer belongs to one object and is not passed down to its children, so each renderer's
    // object is moved too and checked again after placing.
    for (engine::Renderer* r : first->GetComponentsInChildren<engine::Renderer>(true)) {
        r->gameObject()->SetLayer(tool);
    }
    Cupboard* raisedUnit = nullptr;
    ShopProduct* raisedProduct = nullptr;
    GameManager::OnPlaceProductOnCupboard.Add([&](Cupboard* c, ShopProduct* p) {
        raisedUnit = c;
        raisedProduct = p;
    });
    ShopProduct* placed = box->PlaceItem(shelf);
    ASSERT_EQ(placed, first);
    EXPECT_EQ(box->GetProductsNumber(), 2);
    EXPECT_EQ(shelf->Products().size(), 1u);
    EXPECT_EQ(placed->GetLocation(), ShopProduct::Location::OnShelf);
    EXPECT_EQ(placed->transform()->parent(), shelf->productSpots.front().Get());
    EXPECT_TRUE(placed->Collider()->enabled());
    EXPECT_EQ(raisedUnit, unit);
    EXPECT_EQ(raisedProduct, placed);
    EXPECT_NE(placed->gameObject()->layer(), tool);
    for (engine::Renderer* r : placed->GetComponentsInChildren<engine::Renderer>(true)) {
        EXPECT_NE(r->gameObject()->layer(), tool) << r->gameObject()->name;
    }
    // The list of objects whose layer was changed for the hands must not keep any part of the
    // placed product. Entries are tested for being alive before their parents are followed.
    for (const auto& [go, layer] : interaction->grabbedObjectChangedLayer) {
        EXPECT_FALSE(go.Get() && go->transform()->parent() && go->GetComponentInParent<ShopProduct>() == placed);
    }
    // The product is parented to its spot at once but travels there over time, so its position is
    // compared only after the jump has ended.
    Seconds(0.6);
    EXPECT_LT(glm::distance(placed->transform()->position(), shelf->productSpots.front()->position()), 1e-3f);
}

// The box adds height to the shelf's jump only when it is low: at 0.2 it adds 0.5 to 0.1, giving
// 0.6. At 1.2 and 2.0 it adds nothing, and the result is the shelf's own 0.1 or 0.3.
TEST_F(BoxTest, TheJumpFromABoxNeverGetsANegativeBoxTerm) {
    struct Case {
        float boxY, shelfJump, expected;
    };
    ProductData* pd = nullptr;
    Cardbox* box = nullptr;
    BuildBoxStore([&] {
        pd = BoxedProduct(1);
        box = Box(1);
    });
    for (const Case c : {Case{0.2f, 0.1f, 0.6f}, Case{1.2f, 0.1f, 0.1f}, Case{2.0f, 0.3f, 0.3f}}) {
        box->transform()->SetPosition({0, c.boxY, 0});
        EXPECT_NEAR(box->JumpHeightTo(c.shelfJump), c.expected, 1e-5f) << c.boxY;
    }
}

TEST_F(BoxTest, AStrayBoxIsPutBackAtTheSafeAreaButNotTheOneInTheHands) {
    Cardbox* stray = nullptr;
    Cardbox* carried = nullptr;
    engine::GameObject* ball = nullptr;
    BuildBoxStore([&] {
        engine::GameObject* zone = world->CreateGameObject("NoBoxZone");
        zone->transform()->SetPosition({0, 0.5f, 8});
        auto* volume = zone->AddComponent<engine::BoxCollider>();
        volume->SetSize({2, 1, 2});
        volume->SetIsTrigger(true);
        zone->AddComponent<CardboxProhibitTrigger>();
        stray = Box(1, {0, 3, 8}, "ProductCardbox Stray");
        carried = Box(1, {3, 0.3f, -2});
        // A body with a collider but no box component, dropped into the same volume to show that
        // the trigger acts on boxes only.
        ball = world->CreateGameObject("Ball");
        ball->transform()->SetPosition({0.8f, 3, 8});
        ball->AddComponent<engine::Rigidbody>();
        ball->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    });
    carried->Grab(true);
    Frames(2);
    engine::LogCapture log;
    // The carried box is moved through the volume; the loose one falls into it.
    carried->transform()->SetParent(nullptr, true);
    carried->transform()->SetPosition({-0.5f, 0.5f, 8});
    Seconds(1.5);
    EXPECT_EQ(log.Count("cardbox 'ProductCardbox Stray' in CardboxProhibitTrigger 'NoBoxZone'"), 1);
    // The closing quote right after the name matters: it keeps the stray box's line, which starts
    // with the same word, from being counted here.
    EXPECT_EQ(log.Count("cardbox 'ProductCardbox' in"), 0) << "the box in the hands is left alone";
    EXPECT_LT(glm::distance(stray->transform()->position(), glm::vec3(5, 1, 5)), 1.0f);
    // The safe area lies at z 5 and the volume starts at z 7, so a ball still beyond 7 was not
    // sent there.
    EXPECT_GT(ball->transform()->position().z, 7.0f) << "no box, no move";
}

} // namespace
} // namespace shopfloor::testing
