/*
 * Store and counter behaviour is checked through the calls that change it: queues, decoration
 * bonus, bought sections with their moving wall, the open sign and the status hint. Counters and
 * furniture are made in the creation batch of BuildLayout, and the tests then act on the running
 * store. Section tests share the saver's count of enlargements, from which the wall's place, the
 * shown upgrades and the section rules follow. A purchase works in two stages: count, event and
 * wall change at once, while the old wall's copy and the navigation rebuild need simulated
 * seconds. Some tests install hooks or write to the save, so the order of their steps is part of
 * what they check.
 */
#include "tests/store/layout/LayoutFixture.h"

#include <array>
#include <optional>

#include "engine/content/Registration.h"
#include "engine/content/TypeRegistry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "store/furniture/DecorationFurniture.h"
#include "store/layout/Checkout.h"
#include "store/layout/OpenShop.h"
#include "store/layout/SectionData.h"

namespace shopfloor::testing {
namespace {

// Clients are only passed around by the queue; these stand for them.
std::array<int, 8> clientTokens{};
// Returns the address of an int dressed up as a client. It may be stored and compared but not read
// through, since no client object lies behind it. The index has to be from 0 to 7.
StoreClient* Client(int i) { return reinterpret_cast<StoreClient*>(&clientTokens[static_cast<size_t>(i)]); }

// Builds a counter with its queue places as children, stretching back along -z: three places stand
// at -1, -2 and -3. It is called within the creation batch with the store's checkouts parent, so
// that the store lists the counter once the world is built.
Checkout* MakeCheckout(engine::World& world, engine::Transform* parent, const std::string& name, int places) {
    engine::GameObject* go = world.CreateGameObject(name, parent);
    auto* checkout = go->AddComponent<Checkout>();
    for (int i = 0; i < places; ++i) {
        engine::GameObject* place = world.CreateGameObject(name + "Place" + std::to_string(i), go->transform());
        place->transform()->SetLocalPosition({0.0f, 0.0f, -1.0f - static_cast<float>(i)});
        checkout->queuePositions.emplace_back(place->transform());
    }
    return checkout;
}

// ---- Checkout choice ------------------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    // Queue places of each counter in the case, not their total.
    int places;
    // One counter is built per entry, with that many clients put in its queue.
    std::vector<int> queueLengths;
    // The index of the chosen counter; none when no counter is offered.
    std::optional<int> chosen;
};

class CheckoutChoice : public LayoutTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The shortest queue is found first and its room is judged afterwards. A counter is refused once
// its queue is one short of its places: with 4 places, a queue of 3 is already too long. On equal
// lengths the earlier counter wins.
TEST_P(CheckoutChoice, TheFirstOfTheShortestQueuesUnlessItIsFull) {
    const ChoiceCase& c = GetParam();
    std::vector<Checkout*> counters;
    BuildLayout([&] {
        for (size_t i = 0; i < c.queueLengths.size(); ++i) {
            counters.push_back(MakeCheckout(*world, checkoutsParent, "Checkout" + std::to_string(i), c.places));
        }
    });
    // Shows that the store has found the counters under its parent; without that, the answers
    // below would say nothing about the choice.
    ASSERT_EQ(store->GetCheckouts().size(), counters.size());
    int token = 0;
    for (size_t i = 0; i < counters.size(); ++i) {
        for (int k = 0; k < c.queueLengths[i]; ++k) {
            // The running number gives each queued client its own token. The longest case uses
            // six, so the modulo does not hand the same client out twice.
            counters[i]->AddToQueue(Client(token++ % 8));
        }
    }
    // The position plays no part: the same answer from anywhere.
    for (glm::vec3 from : {glm::vec3(0.0f), glm::vec3(100.0f, 0.0f, -50.0f)}) {
        Checkout* best = store->GetBestCheckout(from);
        if (c.chosen) {
            EXPECT_EQ(best, counters[static_cast<size_t>(*c.chosen)]);
        } else {
            EXPECT_EQ(best, nullptr);
        }
    }
}

// Queues of 2 and 1 give the second counter. With 3 places, two queues of 2 give none, because 2
// is one short of 3. No counters at all also gives none.
INSTANTIATE_TEST_SUITE_P(LayoutTest, CheckoutChoice,
                         ::testing::Values(ChoiceCase{"FirstOfEqual", 4, {2, 2}, 0},
                                           ChoiceCase{"StrictlyShorterLater", 4, {2, 1}, 1},
                                           ChoiceCase{"ShortestLast", 4, {1, 3, 0}, 2},
                                           ChoiceCase{"AllButOnePlaceTaken", 4, {3, 3}, std::nullopt},
                                           ChoiceCase{"ShortestFullLongerFree", 3, {2, 2}, std::nullopt},
                                           ChoiceCase{"NoCounterAtAll", 4, {}, std::nullopt}),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, TheQueueClosesUpFromTheFrontAndOffersItsPlacesInOrder) {
    Checkout* counter = nullptr;
    BuildLayout([&] { counter = MakeCheckout(*world, checkoutsParent, "Checkout", 3); });
    std::vector<std::pair<StoreClient*, int>> moves;
    Checkout::MoveInQueueHook() = [&](StoreClient* c, int place) { moves.emplace_back(c, place); };

    // In an empty queue the next place is the checkout place itself; the queue position is the one
    // behind it.
    EXPECT_EQ(counter->GetNextQueuePosition(), counter->queuePositions[0].Get());
    EXPECT_EQ(counter->GetCheckoutPosition(), counter->queuePositions[0].Get());
    EXPECT_EQ(counter->GetQueuePosition(), counter->queuePositions[1].Get());
    for (int i = 0; i < 3; ++i) {
        counter->AddToQueue(Client(i));
    }
    EXPECT_EQ(counter->GetNextQueuePosition(), nullptr);
    EXPECT_TRUE(counter->IsQueueFull());
    EXPECT_TRUE(counter->HasMaxQueue());
    // Being in the queue is not enough to check out: the second client is refused just like one
    // who never joined.
    EXPECT_TRUE(counter->CheckCanCheckout(Client(0)));
    EXPECT_FALSE(counter->CheckCanCheckout(Client(1)));
    EXPECT_FALSE(counter->CheckCanCheckout(Client(5)));

    // A client that is not there changes nothing and moves nobody.
    counter->RemoveFromQueue(Client(5));
    EXPECT_TRUE(moves.empty());
    counter->RemoveFromQueue(Client(0));
    // With client 0 gone, client 1 moves to place 0 and client 2 to place 1, reported from front
    // to back. The freed place is the last one, index 2.
    EXPECT_EQ(moves, (std::vector<std::pair<StoreClient*, int>>{{Client(1), 0}, {Client(2), 1}}));
    EXPECT_TRUE(counter->CheckCanCheckout(Client(1)));
    EXPECT_EQ(counter->GetNextQueuePosition(), counter->queuePositions[2].Get());
    EXPECT_FALSE(counter->IsQueueFull());
    // Two of three places are taken: the queue is not full, yet the maximum is reported as
    // reached, the same one-short limit that the counter choice shows.
    EXPECT_TRUE(counter->HasMaxQueue());

    // The store takes a client out of every queue that holds it.
    store->RemoveFromCheckout(Client(2));
    EXPECT_FALSE(counter->ClientExist(Client(2)));
    EXPECT_EQ(counter->GetQueueLength(), 1);
    // The hook outlives this test and holds a reference to the local list, so it has to be cleared
    // before the list goes.
    Checkout::MoveInQueueHook() = nullptr;
}

// ---- Decoration bonus -------------------------------------------------------------------------------

struct BonusCase {
    std::vector<int> bonuses;
    // Whole percent after clamping; the multiplier is 1 plus a hundredth of it, so 15 gives 1.15.
    int percent;
    float multiplier;
};

class DecorationBonus : public LayoutTest, public ::testing::WithParamInterface<BonusCase> {};

// The sum is clamped and not the single pieces: 25 and -10 give 15, whereas clamping each piece
// first would give 20 + 0 = 20.
TEST_P(DecorationBonus, IsTheSumOfTheDecorationsClampedToZeroAndTwenty) {
    const BonusCase& c = GetParam();
    std::vector<DecorationFurniture*> pieces;
    BuildLayout([&] {
        for (size_t i = 0; i < c.bonuses.size(); ++i) {
            pieces.push_back(world->CreateGameObject("Decoration" + std::to_string(i))->AddComponent<DecorationFurniture>());
        }
    });
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The bonus is read from this data when the piece is registered, so it has to be set
        // before the next call. No box template is needed, as nothing is boxed here.
        pieces[i]->furnitureData = Item(100 + static_cast<int>(i), nullptr, c.bonuses[i]);
        store->AddNewFurnitureIfNeeded(pieces[i]);
        EXPECT_EQ(pieces[i]->transform()->parent(), decorationsParent);
    }
    EXPECT_EQ(store->DecorationsIncomeBonus(), c.percent);
    EXPECT_FLOAT_EQ(store->GetDecorationsIncomeBonusMultiplier(), c.multiplier);
    EXPECT_EQ(store->GetDecorations().size(), pieces.size());
}

// Besides a plain sum, the cases cover no decoration at all, a sum of 35 cut to 20, a sum of -5
// raised to 0, and a negative piece that lowers a larger one.
INSTANTIATE_TEST_SUITE_P(LayoutTest, DecorationBonus,
                         ::testing::Values(BonusCase{{}, 0, 1.0f}, BonusCase{{5, 10}, 15, 1.15f},
                                           BonusCase{{20, 15}, 20, 1.2f}, BonusCase{{-5}, 0, 1.0f},
                                           BonusCase{{25, -10}, 15, 1.15f}));

// The store keeps the sum it worked out instead of reading the pieces on each query. Registering a
// known piece leaves that sum alone, while removing a decoration works it out anew from the data
// the remaining pieces hold by then.
TEST_F(LayoutTest, ARegisteredPieceIsLeftWhereItIsAndARemovedDecorationLowersTheBonus) {
    DecorationFurniture* lamp = nullptr;
    DecorationFurniture* plant = nullptr;
    Furniture* chair = nullptr;
    BuildLayout([&] {
        lamp = world->CreateGameObject("Lamp")->AddComponent<DecorationFurniture>();
        plant = world->CreateGameObject("Plant")->AddComponent<DecorationFurniture>();
        chair = world->CreateGameObject("Chair")->AddComponent<Furniture>();
    });
    lamp->furnitureData = Item(1, nullptr, 8);
    plant->furnitureData = Item(2, nullptr, 4);
    store->AddNewFurnitureIfNeeded(lamp);
    store->AddNewFurnitureIfNeeded(plant);
    store->AddNewFurnitureIfNeeded(chair);
    EXPECT_EQ(chair->transform()->parent(), otherParent);
    ASSERT_EQ(store->DecorationsIncomeBonus(), 12);

    // Moved elsewhere and registered again: neither its parent nor the bonus changes.
    engine::GameObject* elsewhere = world->CreateGameObject("Elsewhere");
    lamp->transform()->SetParent(elsewhere->transform(), true);
    // The new data with a bonus of 1 makes a recount visible: the total would become 5 instead of
    // staying 12.
    lamp->furnitureData = Item(3, nullptr, 1);
    store->AddNewFurnitureIfNeeded(lamp);
    EXPECT_EQ(lamp->transform()->parent(), elsewhere->transform());
    EXPECT_EQ(store->DecorationsIncomeBonus(), 12);
    EXPECT_EQ(store->decorationsFurniture.size(), 2u);

    store->RemoveFurniture(plant);
    // Only the lamp is left and its current bonus is 1. Subtracting the plant's 4 from the stored
    // 12 would have given 8, so the sum is built afresh.
    EXPECT_EQ(store->DecorationsIncomeBonus(), 1);
    store->RemoveFurniture(chair);
    EXPECT_TRUE(store->otherFurniture.empty());
    // Removing moves nothing.
    EXPECT_EQ(chair->transform()->parent(), otherParent);
}

// ---- Sections and the wall ------------------------------------------------------------------------------

class SectionsTest : public LayoutTest {
public:
    // A floor-standing wall across the store at x = 2; each section moves it 3 along x.
    void BuildStore(int authoredSections) {
        // Sets up wall, markers, sections, upgrades, house and navigation surface before the store
        // starts, so that the start-up can place the wall and build the walkway from them.
        BuildLayout([&] {
            wall = Solid("MovableWall", {2.0f, 1.5f, 0.0f}, {0.5f, 3.0f, 6.0f}, 12);
            base = world->CreateGameObject("BaseWallPos")->transform();
            base->SetPosition({2.0f, 1.5f, 0.0f});
            next = world->CreateGameObject("NextMovePos")->transform();
            // The distance between the two markers is the step for one section, here 3 along x, so
            // the wall stands at 2, 5 and 8 for zero, one and two sections.
            next->SetPosition({5.0f, 1.5f, 0.0f});
            store->MovableWall = wall->transform();
            store->BaseWallPos = base;
            store->NextMovePos = next;
            for (int k = 0; k < authoredSections; ++k) {
                sections.push_back(std::make_unique<SectionData>());
                sections.back()->sectionId = k;
                sections.back()->requiredStoreLevel = 0;
                // The store gets a plain pointer, and the fixture keeps the section alive in its
                // own list.
                store->AllSections.push_back(sections.back().get());
                upgrades.push_back(world->CreateGameObject("Upgrade" + std::to_string(k)));
                // Upgrades start hidden; the store shows one more for each section counted.
                upgrades.back()->SetActive(false);
                store->storeUpgrades.emplace_back(upgrades.back());
            }
            house = world->CreateGameObject("House");
            store->houseToInactive = house;
            // From two bought sections on the house is hidden; with one it is still shown.
            store->levelToInactiveHouse = 2;
            surface = world->CreateGameObject("NavSurface")->AddComponent<engine::NavMeshSurface>();
            surface->cellSize = 0.2f;
            surface->cellHeight = 0.1f;
            store->navMeshSurface = surface;
        });
    }

    // Raises the saved count directly, past the store's own purchase check. That is how a case can
    // have more sections bought than exist, and why the store has to be told to update afterwards.
    void Buy(int times) {
        for (int i = 0; i < times; ++i) {
            saver->IncreaseStoreEnlargements();
        }
    }

    // The surface walkable near the floor point (closer than the half width the wall takes).
    static bool Walkable(float x, float z) {
        glm::vec3 hit;
        return engine::NavMesh::SamplePosition({x, 0.0f, z}, 0.3f, hit);
    }

    engine::GameObject* wall = nullptr;
    engine::Transform* base = nullptr;
    engine::Transform* next = nullptr;
    engine::GameObject* house = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    // Owns the sections that the store refers to.
    std::vector<std::unique_ptr<SectionData>> sections;
    std::vector<engine::GameObject*> upgrades;
};

struct WallCase {
    int authored;
    int bought;
    glm::vec3 wallAt;
    int upgradesShown;
    bool houseShown;
};

class WallPlace : public SectionsTest, public ::testing::WithParamInterface<WallCase> {};

// The wall stands at the base marker plus the step times the smaller of bought and existing
// sections. Five bought with two authored give 2 + 2 * 3 = 8, and no upgrade beyond the list is
// touched.
TEST_P(WallPlace, StandsAStepFurtherForEveryBoughtSection) {
    const WallCase& c = GetParam();
    BuildStore(c.authored);
    Buy(c.bought);
    // The count was changed behind the store's back, so this call is what brings the wall, the
    // upgrades and the house in line with it.
    store->UpdateSize(true, false);
    EXPECT_EQ(wall->transform()->position(), c.wallAt);
    for (int k = 0; k < c.authored; ++k) {
        EXPECT_EQ(upgrades[static_cast<size_t>(k)]->activeSelf(), k < c.upgradesShown) << k;
    }
    EXPECT_EQ(house->activeSelf(), c.houseShown);
}

INSTANTIATE_TEST_SUITE_P(LayoutTest, WallPlace,
                         ::testing::Values(WallCase{3, 0, {2.0f, 1.5f, 0.0f}, 0, true},
                                           WallCase{3, 1, {5.0f, 1.5f, 0.0f}, 1, true},
                                           WallCase{3, 2, {8.0f, 1.5f, 0.0f}, 2, false},
                                           // A save counting more sections than exist: the last one.
                                           WallCase{2, 5, {8.0f, 1.5f, 0.0f}, 2, false}));

// The purchase is followed along its timeline. At 0 s the real wall jumps and a copy stays at the
// old place; at 1.9 s the copy has not moved; by 2.7 s it has sunk; by 2.9 s it is gone and the
// walkway is rebuilt. Until then the navigation mesh still describes the old wall.
TEST_F(SectionsTest, ABoughtSectionMovesTheWallAtOnceSinksItsCopyAndRebuildsTheWalkwayLater) {
    BuildStore(2);
    // Built by the start-up.
    ASSERT_TRUE(surface->hasNavMesh());
    ASSERT_FALSE(Walkable(2.0f, 0.0f));
    ASSERT_TRUE(Walkable(5.0f, 0.0f));
    int bought = 0;
    store->OnNewSectionBought.Add([&] { ++bought; });
    // Opened after the start-up build of the surface, so that build is not counted below.
    engine::LogCapture log;

    ASSERT_TRUE(store->CanBuySection(sections[0].get()));
    store->OnHotelUpgradeBought();
    EXPECT_EQ(saver->GetStoreEnlargements(), 1);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(wall->transform()->position(), glm::vec3(5.0f, 1.5f, 0.0f));
    EXPECT_TRUE(upgrades[0]->activeSelf());
    engine::GameObject* copy = nullptr;
    // The copy is recognised by a name that contains the wall's, with the wall itself ruled out by
    // address. Returning true keeps the visit going through the remaining objects.
    world->VisitObjects(false, [&](const engine::GameObject& go) {
        if (&go != wall && go.name.find("MovableWall") != std::string::npos) {
            copy = const_cast<engine::GameObject*>(&go);
        }
        return true;
    });
    ASSERT_NE(copy, nullptr);
    // The copy is destroyed during the test. The handle turns false when that happens, where the
    // plain pointer would be left dangling.
    engine::Handle<engine::GameObject> copyHandle(copy);
    EXPECT_EQ(copy->transform()->position(), glm::vec3(2.0f, 1.5f, 0.0f));

    Seconds(1.9);
    EXPECT_FLOAT_EQ(copyHandle->transform()->position().y, 1.5f); // still waiting to sink
    Seconds(0.8);                                                  // 2.7 s
    ASSERT_TRUE(copyHandle);
    // Sinking 3.5 takes the centre from 1.5 to -2. The wall is 3 high, so its top ends at -0.5,
    // below the floor.
    EXPECT_NEAR(copyHandle->transform()->position().y, 1.5f - 3.5f, 1e-3f);
    EXPECT_EQ(log.Count("Navigation surface 'NavSurface' built"), 0);
    EXPECT_FALSE(Walkable(2.0f, 0.0f)); // the walkway still has the wall where it was

    Seconds(0.2); // past 2.8 s
    EXPECT_FALSE(copyHandle);
    EXPECT_EQ(log.Count("Navigation surface 'NavSurface' built"), 1);
    EXPECT_TRUE(Walkable(2.0f, 0.0f));
    // The two places have changed roles: x = 2 is free and the wall now blocks x = 5.
    EXPECT_FALSE(Walkable(5.0f, 0.0f));
    // The longer wait shows that one purchase brings one rebuild and not a repeating one.
    Seconds(3.0);
    EXPECT_EQ(log.Count("Navigation surface 'NavSurface' built"), 1);
}

TEST_F(SectionsTest, ASectionBoughtTwiceIsRefusedAndTheWallStopsAtTheLastAuthoredSection) {
    BuildStore(1);
    int bought = 0;
    store->OnNewSectionBought.Add([&] { ++bought; });
    SectionData* only = sections[0].get();
    EXPECT_TRUE(only->IsAvailable());
    EXPECT_TRUE(store->CanBuySection(only));
    store->OnHotelUpgradeBought();
    // Long enough for the delayed rebuild of the first purchase to finish, so its log line cannot
    // fall into the capture opened for the second.
    Seconds(3.0);
    ASSERT_EQ(saver->GetStoreEnlargements(), 1);
    EXPECT_TRUE(only->IsUnlocked());
    // Still "available" by its own rule; the store knows it is owned.
    EXPECT_TRUE(only->IsAvailable());
    // CanBuySection adds the ownership check that IsAvailable leaves out, so a purchase has to be
    // decided by the store's answer.
    EXPECT_FALSE(store->CanBuySection(only));

    engine::LogCapture log;
    store->OnHotelUpgradeBought();
    Seconds(3.0);
    // A refused purchase leaves no trace: the count, the event and the wall stay as they were, and
    // no rebuild is started.
    EXPECT_EQ(saver->GetStoreEnlargements(), 1);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(wall->transform()->position(), glm::vec3(5.0f, 1.5f, 0.0f));
    EXPECT_TRUE(log.Contains("every section is bought already"));
    EXPECT_EQ(log.Count("Navigation surface"), 0);
}

// The first four fields are the section and the state of the save; the flags are the answers
// expected from the section.
struct SectionRuleCase {
    int sectionId;
    int requiredLevel;
    int bought;
    int storeLevel;
    bool unlocked, enoughLevel, enoughSection, available;
};

class SectionRules : public LayoutTest, public ::testing::WithParamInterface<SectionRuleCase> {};

// The section is not listed in the store, so its answers come from its own fields and the save. It
// is unlocked when its id is below the bought count, next in order when its id is at most that
// count, and available when both level and order allow it.
TEST_P(SectionRules, OwnedLevelAndOrderAsTheSaveStands) {
    const SectionRuleCase& c = GetParam();
    BuildLayout();
    for (int i = 0; i < c.bought; ++i) {
        saver->IncreaseStoreEnlargements();
    }
    for (int i = 0; i < c.storeLevel; ++i) {
        saver->IncreaseStoreLevel();
    }
    SectionData section;
    section.sectionId = c.sectionId;
    section.requiredStoreLevel = c.requiredLevel;
    EXPECT_EQ(section.IsUnlocked(), c.unlocked);
    EXPECT_EQ(section.HasEnoughLevel(), c.enoughLevel);
    EXPECT_EQ(section.HasEnoughSection(), c.enoughSection);
    EXPECT_EQ(section.IsAvailable(), c.available);
    // No price is set on the section, so this is what a section answers by default, the same for
    // both ids used in the cases.
    EXPECT_FLOAT_EQ(section.GetPrice(), 750.0f);
}

// Levels 5 and 4 against a requirement of 5 bracket the level rule. Section 1 with none and then
// one bought brackets the order rule. The last case is owned and still available, because
// availability does not ask about ownership.
INSTANTIATE_TEST_SUITE_P(LayoutTest, SectionRules,
                         ::testing::Values(SectionRuleCase{0, 5, 0, 5, false, true, true, true},
                                           SectionRuleCase{0, 5, 0, 4, false, false, true, false},
                                           SectionRuleCase{1, 0, 0, 0, false, true, false, false},
                                           SectionRuleCase{1, 0, 1, 0, false, true, true, true},
                                           SectionRuleCase{0, 0, 1, 0, true, true, true, true}));

TEST_F(LayoutTest, ASectionIsNamedFromOne) {
    BuildLayout();
    SectionData section;
    // Ids count from zero, so id 2 is shown as 3. The prefix is fetched from the same text source,
    // which keeps the test independent of the language.
    section.sectionId = 2;
    EXPECT_EQ(section.GetName(), LocalizationManager::GetLocalizedString("UI_SECTION") + " 3");
}

// ---- Open flag and sign -------------------------------------------------------------------------------

class Counter : public engine::Behaviour {
public:
    // Number of times a bound event has called Hit since the component was made.
    int hits = 0;
    void Hit() { ++hits; }
};
// Makes the type and its method known to the registry by name; HitOf depends on this entry when it
// looks the method up.
const auto counterRegistration = engine::RegisterComponent<Counter>("LayoutTestCounter").Method("Hit", &Counter::Hit);

// Builds by hand a binding of target and method, so that an event on the sign can call the
// counter. The type has to be registered first, since the lookup result is used without a check.
engine::CallbackBinding HitOf(Counter* counter) {
    engine::CallbackBinding binding;
    binding.target = counter;
    binding.method = engine::TypeRegistry::Find<Counter>()->FindMethod("Hit");
    return binding;
}

// Each tap has to reach four places: the store's flag, the plates of the sign, the bound events
// and the save file. The sign's default action then offers the opposite change, which lets the
// same tap close the store again.
TEST_F(LayoutTest, TappingTheSignTwiceOpensAndClosesTheStoreAndWritesEachChange) {
    OpenShop* sign = nullptr;
    PlateModel* opened = nullptr;
    PlateModel* closed = nullptr;
    Counter* opens = nullptr;
    Counter* closes = nullptr;
    BuildLayout([&] {
        // The solid body on the interaction layer is what the player's aim hits; the two plates
        // hang below it as children.
        sign = Solid("Sign", {0.0f, 1.6f, 2.0f}, {0.6f, 0.3f, 0.05f}, InteractionSystem::InteractionLayer)
                   ->AddComponent<OpenShop>();
        opened = world->CreateGameObject("Opened", sign->transform())->AddComponent<PlateModel>();
        closed = world->CreateGameObject("Closed", sign->transform())->AddComponent<PlateModel>();
        opened->toOutline = opened->gameObject()->AddComponent<engine::MeshRenderer>();
        closed->toOutline = closed->gameObject()->AddComponent<engine::MeshRenderer>();
        sign->innerModelOpened = opened;
        sign->innerModelClosed = closed;
        sign->defaultAction = ActionType::OPEN_SHOP;
        opens = world->CreateGameObject("Opens")->AddComponent<Counter>();
        closes = world->CreateGameObject("Closes")->AddComponent<Counter>();
        sign->OnOpen.Add(HitOf(opens));
        sign->OnClose.Add(HitOf(closes));
        store->OpenBadge = sign;
    });
    // Taken from the interaction system once the world is built. It is the action the sign offers
    // while the store is open.
    sign->closeAction = interaction->GetAction(ActionType::CLOSE);
    ASSERT_NE(sign->closeAction, nullptr);
    // Gives the action as a number, with -1 when the sign offers none, so a missing action fails
    // the comparison instead of being read through a null pointer.
    auto defaultAction = [&] {
        const ActionData* a = sign->GetDefaultAction(interaction);
        return a ? static_cast<int>(a->actionType) : -1;
    };
    // The save said closed: the sign shows it at load.
    ASSERT_FALSE(store->IsOpen());
    // Leaves the plates time to reach their final scale before they are compared exactly.
    Seconds(0.5);
    EXPECT_EQ(closed->transform()->localScale(), glm::vec3(1.0f));
    // A hidden plate is shrunk in x and z and keeps its height scale of 1, so it is not inactive
    // but has no width or depth.
    EXPECT_EQ(opened->transform()->localScale(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Showing the closed state at load already calls the close event once, so the later tap brings
    // this count to 2 and not to 1.
    ASSERT_EQ(closes->hits, 1);
    EXPECT_EQ(defaultAction(), static_cast<int>(ActionType::OPEN_SHOP));

    LookAt(sign->transform()->position());
    Frames(2);
    // The tap acts on whatever the player aims at, so the aim is settled before it is used.
    ASSERT_EQ(interaction->CurrentToInteract(), sign);
    engine::LogCapture log;
    Tap();
    Seconds(0.5);
    EXPECT_TRUE(store->IsOpen());
    EXPECT_TRUE(env->IsSupermarketOpen());
    EXPECT_TRUE(log.Contains("Open interaction "));
    EXPECT_EQ(opens->hits, 1);
    EXPECT_EQ(opened->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(closed->transform()->localScale(), glm::vec3(0.0f, 1.0f, 0.0f));
    // The outline follows the plate that is showing; the other would outline a shape shrunk to
    // nothing.
    EXPECT_EQ(sign->ToOutline.Get(), opened->toOutline.Get());
    EXPECT_EQ(defaultAction(), static_cast<int>(ActionType::CLOSE));
    // The change is on disk at once, not riding along with a later save.
    engine::Files::WaitForWrites();
    {
        engine::SaveDatabase db;
        ASSERT_TRUE(db.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex())));
        // Read from a database loaded freshly from the file, so a flag changed just in memory
        // would not pass.
        EXPECT_EQ(*db.Get<bool>("PlayerData", "Player", "ShopOpened"), true);
    }

    Frames(2);
    Tap();
    Seconds(0.5);
    EXPECT_FALSE(store->IsOpen());
    EXPECT_EQ(opens->hits, 1);
    EXPECT_EQ(closes->hits, 2);
    // Writes may still be under way when the tap returns; reading the file earlier could find the
    // state from before the second tap.
    engine::Files::WaitForWrites();
    engine::SaveDatabase db;
    ASSERT_TRUE(db.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex())));
    EXPECT_EQ(*db.Get<bool>("PlayerData", "Player", "ShopOpened"), false);
}

} // namespace
} // namespace shopfloor::testing

namespace shopfloor::testing {
namespace {

// The hint is asked again after each change: the open flag decides first, and for an open store it
// matters whether anything is left to check out.
TEST_F(LayoutTest, TheStatusHintReadsTheOpenFlagTheShelvesAndTheQueues) {
    Checkout* counter = nullptr;
    BuildLayout([&] { counter = MakeCheckout(*world, checkoutsParent, "Checkout", 3); });
    for (int i = 0; i < 10; ++i) {
        saver->IncreaseTutorialStep();
    }
    EXPECT_EQ(gm->StoreStatusHintKey(true), std::optional<std::string>("HINT_STORE_CLOSED"));
    env->SetSupermarketOpen(true);
    // Open with empty shelves and nobody queuing: everything is sold.
    EXPECT_EQ(gm->StoreStatusHintKey(true), std::optional<std::string>("HINT_ALL_PRODUCTS_SOLD"));
    // One waiting client is enough to turn the sold-out hint into the open one, though the shelves
    // are still empty.
    counter->AddToQueue(Client(0));
    EXPECT_EQ(gm->StoreStatusHintKey(true), std::optional<std::string>("HINT_STORE_OPEN"));
    // With false passed in the same situation there is no hint at all, so the argument can silence
    // a hint that the store's state would give.
    EXPECT_EQ(gm->StoreStatusHintKey(false), std::nullopt);
}

} // namespace
} // namespace shopfloor::testing
