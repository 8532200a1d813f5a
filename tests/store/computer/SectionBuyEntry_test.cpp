/*
 * Builds a store with a movable wall and a row of sections for sale, then checks what the entries
 * show, when a purchase goes through and how the floor changes after it. A test calls
 * BuildSections first, then puts the bought sections, level and money it needs into the save, and
 * then calls Fill, which makes the entries that Entry reads. Ownership comes from one number in
 * the save: with n enlargements, sections 0 to n - 1 are owned and section n is the next on offer.
 * A purchase raises that number, and the entries on show have to follow it without another Fill.
 */
#include "tests/store/computer/ComputerFixture.h"

#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/ui/Text.h"
#include "store/computer/BuyableListView.h"
#include "store/computer/SectionBuyEntry.h"
#include "store/layout/SectionData.h"

namespace shopfloor::testing {
namespace {

// The sections page over a store whose wall stands across the floor at x = 2; each bought section
// moves it 3 along x. The sections need levels 0, 1, 2, ... and cost 100 each.
class SectionsPage : public ComputerTest {
public:
    void BuildSections(int count) {
        BuildComputer([&] {
            // Centred at a height of 1.5 and 3 tall, so the wall stands on the floor.
            wall = Solid("MovableWall", {2.0f, 1.5f, 0.0f}, {0.5f, 3.0f, 6.0f}, 12);
            engine::Transform* base = world->CreateGameObject("BaseWallPos")->transform();
            base->SetPosition({2.0f, 1.5f, 0.0f});
            engine::Transform* next = world->CreateGameObject("NextMovePos")->transform();
            // The distance from the base position, 5 - 2 = 3 along x, is the step the wall makes
            // for one section.
            next->SetPosition({5.0f, 1.5f, 0.0f});
            store->MovableWall = wall->transform();
            store->BaseWallPos = base;
            store->NextMovePos = next;
            for (int k = 0; k < count; ++k) {
                // The vector owns the sections, while the store and the list get raw pointers.
                // Growing the vector moves only the unique_ptrs, so the addresses already handed
                // out stay valid.
                sections.push_back(std::make_unique<SectionData>());
                sections.back()->sectionId = k;
                // Counted from 0 like the store level; the entry shows it as k + 1.
                sections.back()->requiredStoreLevel = k;
                sections.back()->price = 100.0f;
                store->AllSections.push_back(sections.back().get());
            }
            surface = world->CreateGameObject("NavSurface")->AddComponent<engine::NavMeshSurface>();
            surface->cellSize = 0.2f;
            surface->cellHeight = 0.1f;
            store->navMeshSurface = surface;
        });
        engine::GameObject* go = engine::ui::CreateUIObject("SectionsView", canvas->transform());
        engine::GameObject* content = engine::ui::CreateUIObject("SectionsContent", go->transform());
        engine::GameObject* entries = engine::ui::CreateUIObject("SectionsEntries", content->transform());
        auto* layout = entries->AddComponent<engine::ui::VerticalLayoutGroup>();
        layout->childControlHeight = false;
        layout->childControlWidth = false;
        list = go->AddComponent<BuyableListView>();
        list->ContentCotainer = engine::ui::RectTransform::Of(content);
        list->ProductParent = engine::ui::RectTransform::Of(entries);
        list->ProductEntryPrefab = engine::Resources::LoadTemplate("_Prefabs/UI/SectionEntry.json");
        ASSERT_NE(list->ProductEntryPrefab, nullptr);
    }
    // Passes the sections in id order, which is what lets Entry(k) stand for section k. It comes
    // after the save is prepared, so that the entries start from that state.
    void Fill() {
        std::vector<IBuyable*> items;
        for (auto& s : sections) {
            items.push_back(s.get());
        }
        list->Init(items);
    }
    // An index outside the filled list makes at() throw, and an entry of another type gives null.
    SectionBuyEntry* Entry(int k) const { return dynamic_cast<SectionBuyEntry*>(list->updatables.at(static_cast<size_t>(k))); }
    // True if the navigation mesh has a point within 0.3 of this spot on the floor. The point
    // found is dropped, as only its existence matters.
    static bool Walkable(float x, float z) {
        glm::vec3 hit;
        return engine::NavMesh::SamplePosition({x, 0.0f, z}, 0.3f, hit);
    }

    engine::GameObject* wall = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    std::vector<std::unique_ptr<SectionData>> sections;
    BuyableListView* list = nullptr;
};

// ---- What the entries show ------------------------------------------------------------------------------

struct SectionShown {
    bool owned;
    bool levelGreen;
    // Whether the section before this one is owned; the first section has none before it and
    // counts as met.
    bool sectionGreen;
};

TEST_F(SectionsPage, TwoBoughtOfFourOwnTheFirstTwoAndOfferTheThirdOnceItsLevelIsReached) {
    BuildSections(4);
    saver->IncreaseStoreEnlargements();
    saver->IncreaseStoreEnlargements();
    SetStoreLevel(1);
    Fill();
    ASSERT_EQ(list->updatables.size(), 4u);

    // Two are bought and the store is at level 1. Section 2 needs level 2, so its level is red,
    // but section 1 is owned, so its other requirement is green. Section 3 fails both: it needs
    // level 3, and section 2 is not owned.
    const std::vector<SectionShown> expected = {
        {true, true, true}, {true, true, true}, {false, false, true}, {false, false, false}};
    for (int k = 0; k < 4; ++k) {
        SectionBuyEntry* e = Entry(k);
        const SectionShown& x = expected[static_cast<size_t>(k)];
        EXPECT_EQ(e->owned->activeSelf(), x.owned) << k;
        EXPECT_EQ(e->notOwned->activeSelf(), !x.owned) << k;
        // Looks at the whole hierarchy, so a price whose parent is switched off counts as hidden
        // too.
        EXPECT_EQ(e->Price->gameObject()->activeInHierarchy(), !x.owned) << k;
        EXPECT_EQ(e->RequiredLevel->color, x.levelGreen ? e->ownedColor : e->notOwnedColor) << k;
        EXPECT_EQ(e->RequiredSection->color, x.sectionGreen ? e->ownedColor : e->notOwnedColor) << k;
        EXPECT_EQ(e->SectionName->text, LocalizationManager::GetLocalizedString("UI_SECTION") + " " + std::to_string(k + 1));
        EXPECT_EQ(e->RequiredLevel->text,
                  LocalizationManager::GetLocalizedString("UI_REQUIRED_STORE_LEVEL") + " " + std::to_string(k + 1));
        // The section before it, counted from 1; none before the first.
        EXPECT_EQ(e->RequiredSection->text,
                  k == 0 ? "" : LocalizationManager::GetLocalizedString("UI_REQUIRED_SECTION") + " " + std::to_string(k));
        EXPECT_EQ(e->Price->text, "<sprite=0> 100");
        EXPECT_EQ(e->Description->text, LocalizationManager::GetLocalizedString("UI_EXPANDS"));
        EXPECT_EQ(e->gameObject()->name, "SectionEntry_" + std::to_string(k));
    }
    // Owning the section before is not enough: the level, 1 against the 2 needed, still holds it
    // back. The level-up below removes that last obstacle.
    EXPECT_FALSE(sections[2]->IsAvailable());
    gm->HackStoreLevel(); // 2: section 2's level turns green at once
    EXPECT_EQ(Entry(2)->RequiredLevel->color, Entry(2)->ownedColor);
    EXPECT_TRUE(sections[2]->IsAvailable());
}

// Section 3 is watched across the purchase without a refill. Its own level 3 is still above the
// store's 2, so only its section requirement is met afterwards.
TEST_F(SectionsPage, BuyingSectionTwoMakesThreeAndTurnsSectionThreesRequirementGreenAtOnce) {
    BuildSections(4);
    saver->IncreaseStoreEnlargements();
    saver->IncreaseStoreEnlargements();
    SetStoreLevel(2);
    SetDollars(250.0f);
    Fill();
    ASSERT_EQ(Entry(3)->RequiredSection->color, Entry(3)->notOwnedColor);

    ForgetClip();
    ASSERT_TRUE(TapWidget("BuySection_2"));
    EXPECT_EQ(saver->GetStoreEnlargements(), 3);
    // 250 less the price of 100.
    EXPECT_FLOAT_EQ(saver->GetDollars(), 150.0f);
    EXPECT_EQ(PlayingClip(), static_cast<int>(UIClipType::NOTIFICATION));
    EXPECT_EQ(Entry(3)->RequiredSection->color, Entry(3)->ownedColor);
    EXPECT_TRUE(Entry(2)->owned->activeSelf());
    EXPECT_FALSE(Entry(2)->notOwned->activeSelf());
}

// ---- Buying ------------------------------------------------------------------------------------------------

struct SectionBuyCase {
    const char* name;
    // Sections owned before the attempt; they are the first ones, as ownership is a count.
    int bought;
    int storeLevel;
    float dollars;
    // Counted from 0, so with one section bought the next is 1.
    int sectionToBuy;
    // -1: no clip.
    int clip;
    int boughtAfter;
    bool logsOwned;
};

class SectionBuy : public SectionsPage, public ::testing::WithParamInterface<SectionBuyCase> {};

TEST_P(SectionBuy, ChargesOnlyForTheNextSectionWithinReach) {
    const SectionBuyCase& c = GetParam();
    BuildSections(3);
    for (int i = 0; i < c.bought; ++i) {
        saver->IncreaseStoreEnlargements();
    }
    SetStoreLevel(c.storeLevel);
    SetDollars(c.dollars);
    Fill();
    ForgetClip();
    engine::LogCapture log;
    // Called directly instead of by a tap, because an owned section has no button to press and its
    // refusal has to be tested too.
    Entry(c.sectionToBuy)->BuySection();
    // Derived from the expected count, which ties the two together: money may leave only if a
    // section is gained.
    const bool charged = c.boughtAfter > c.bought;
    EXPECT_EQ(saver->GetStoreEnlargements(), c.boughtAfter);
    EXPECT_FLOAT_EQ(saver->GetDollars(), charged ? c.dollars - 100.0f : c.dollars);
    EXPECT_EQ(PlayingClip(), c.clip);
    EXPECT_EQ(log.Count("is owned already; nothing is charged"), c.logsOwned ? 1 : 0);
}

// The first case has exactly the price, 100, and ends with 0. Being one dollar short plays the
// WRONG clip, but a level too low or a missing earlier section gives no sound. In
// AnEarlierOneMissing nothing is bought, so section 0 is next and section 2 is refused despite
// ample level and money. In the last case all three are bought and no next section exists.
INSTANTIATE_TEST_SUITE_P(
    SectionsPage, SectionBuy,
    ::testing::Values(SectionBuyCase{"TheNextOne", 1, 1, 100.0f, 1, static_cast<int>(UIClipType::NOTIFICATION), 2, false},
                      SectionBuyCase{"TooLittleMoney", 1, 1, 99.0f, 1, static_cast<int>(UIClipType::WRONG), 1, false},
                      SectionBuyCase{"LevelTooLowIsSilent", 1, 0, 500.0f, 1, -1, 1, false},
                      SectionBuyCase{"AnEarlierOneMissingIsSilent", 0, 5, 500.0f, 2, -1, 0, false},
                      SectionBuyCase{"AnOwnedOneIsNotChargedAgain", 2, 5, 500.0f, 1, -1, 2, true},
                      SectionBuyCase{"TheLastOwnedOneIsNotChargedAgain", 3, 5, 500.0f, 2, -1, 3, true}),
    [](const ::testing::TestParamInfo<SectionBuyCase>& info) { return std::string(info.param.name); });

TEST_F(SectionsPage, AnOwnedSectionOffersNoBuyButton) {
    BuildSections(2);
    saver->IncreaseStoreEnlargements();
    Fill();
    EXPECT_FALSE(TapWidget("BuySection_0"));
    // The button of the unowned section is still found, so the failed tap above is not due to a
    // page without buttons.
    EXPECT_NE(Widget("BuySection_1"), nullptr);
}

// ---- The store grows --------------------------------------------------------------------------------------

TEST_F(SectionsPage, ABoughtSectionMovesTheWallAndTheWalkwayFollows) {
    BuildSections(2);
    SetDollars(500.0f);
    Fill();
    // Asserts the state before the purchase: a mesh exists, the wall blocks x = 2 and the ground
    // at x = 5 is open. Without this the reversed results at the end would prove nothing.
    ASSERT_TRUE(surface->hasNavMesh());
    ASSERT_FALSE(Walkable(2.0f, 0.0f));
    ASSERT_TRUE(Walkable(5.0f, 0.0f));

    engine::LogCapture log;
    ASSERT_TRUE(TapWidget("BuySection_0"));
    // The wall's position changes with the purchase itself, before any time passes; only the mesh
    // lags behind.
    EXPECT_EQ(wall->transform()->position(), glm::vec3(5.0f, 1.5f, 0.0f));
    Seconds(3.0); // the old wall sinks, then the walkway is rebuilt
    // The capture started after the first mesh was built, so the one line counted is the rebuild.
    EXPECT_EQ(log.Count("Navigation surface 'NavSurface' built"), 1);
    EXPECT_TRUE(Walkable(2.0f, 0.0f));
    EXPECT_FALSE(Walkable(5.0f, 0.0f));
    EXPECT_FLOAT_EQ(saver->GetDollars(), 400.0f);
}

TEST_F(SectionsPage, ChangingTheLanguageRewritesTheTexts) {
    BuildSections(2);
    Fill();
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("de"));
    EXPECT_EQ(Entry(1)->SectionName->text, "Bereich 2");
    // The entry at index 1 is section 2 to the player and names the one before it, counted from 1.
    EXPECT_EQ(Entry(1)->RequiredSection->text, "Benötigt Bereich 1");
    EXPECT_EQ(Entry(1)->RequiredLevel->text, "Benötigt Ladenstufe 2");
    ASSERT_TRUE(engine::Localization::Current().SetSelectedLocale("en"));
    EXPECT_EQ(Entry(1)->SectionName->text, "Section 2");
}

TEST_F(SectionsPage, RefreshingTheListScrollsToTheTopOnlyWhenAskedTo) {
    BuildSections(2);
    Fill();
    // Puts the page in a scrolled position by hand; a plain refresh has to leave it there, and
    // only the one with the flag set brings it back to 0.
    list->ContentCotainer->anchoredPosition.y = 300.0f;
    list->UpdateState();
    EXPECT_FLOAT_EQ(list->ContentCotainer->anchoredPosition.y, 300.0f);
    list->ResetScrollY = true;
    list->UpdateState();
    EXPECT_FLOAT_EQ(list->ContentCotainer->anchoredPosition.y, 0.0f);
}

} // namespace
} // namespace shopfloor::testing
