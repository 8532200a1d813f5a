/*
 * Checks the removable furniture of designer-job houses against shipped content: lookup, random
 * draws, layers, labels, long presses, authoring helpers and the manager's order result. The
 * fixture adds the manager to a fresh world, instantiates a house and steps frames until its
 * initialisation coroutine ends, so each test starts with a ready living room of three pieces.
 * Tests then call the room, piece, house or manager directly and read back ids, layers, texts or
 * counts. After an object is destroyed a frame is stepped before the code looks at it again.
 * Random draws reseed the engine's generator first, so a result repeats from run to run.
 */
#include "tests/services/GameWorldFixture.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobFurniture.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesigningOrder.h"
#include "designer/DesigningOrderResult.h"
#include "designer/FurnitureLabel.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/RoomSetting.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "store/furniture/Furniture.h"

namespace shopfloor::testing {
namespace {

// Stepping here uses this one frame length, so StepFrames(2, kFrame) moves the world on by about
// 0.033 seconds.
constexpr float kFrame = 1.0f / 60.0f;
using T = DesignerJobFurnitureTypes;

const char* const kHouses[] = {"designer/houses/House0.json", "designer/houses/House1.json"};
// Two settings per house, in house order: house h owns entries 2h and 2h + 1, so House1 starts at
// index 2. The sweep over both houses indexes by that rule, so a new entry must keep it.
const char* const kSettings[] = {"designer/houses/House0Setting0.json", "designer/houses/House0Setting1.json",
                                 "designer/houses/House1Setting0.json", "designer/houses/House1Setting1.json"};
const char* const kGroups[] = {"designer/substitutes/Carpets.json",  "designer/substitutes/Chandeliers.json",
                               "designer/substitutes/Couches.json",  "designer/substitutes/Fridges.json",
                               "designer/substitutes/Pictures.json", "designer/substitutes/Plants.json",
                               "designer/substitutes/Shelves.json"};

// Keeps the order and any repeats of its input, so comparing the result checks order as well as
// membership. The pointers are read without a null test and must be live pieces.
std::vector<int> Ids(const std::vector<DesignerJobFurniture*>& pieces) {
    std::vector<int> ids;
    for (const DesignerJobFurniture* piece : pieces) {
        ids.push_back(piece->Id);
    }
    return ids;
}

// A shipped house in a world with the designer-job manager, initialised as the job does.
class DesignerJobFurnitureTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        house = SpawnHouse(kHouses[0], kSettings[0]);
        // A fatal failure leaves SetUp at once and GoogleTest then skips the test body, so neither
        // the lookup below nor a test runs on a null house.
        ASSERT_NE(house, nullptr);
        // House0's living room: Couch 0, Plant 1, Chandelier 2.
        room = house->GetRoom(0, DesignerJobRoomType::LivingRoom);
        ASSERT_NE(room, nullptr);
        // Several tests index furniture[2] or expect exactly the ids 0, 1 and 2, so the count is
        // settled here first.
        ASSERT_EQ(room->furniture.size(), 3u);
    }

    // Instantiates a house, lets two frames pass, then runs InitializeAsync to its end on a
    // coroutine the house itself hosts. Returns null when the template gives no object. The
    // timeout check is an EXPECT because GoogleTest's fatal assertions need a void function; after
    // a timeout the house is still returned and the test is marked failed.
    DesignerJobHouse* SpawnHouse(const char* path, const char* settingPath) {
        engine::GameObject* root = engine::Instantiate(engine::Resources::LoadTemplate(path));
        if (!root) {
            return nullptr;
        }
        auto* spawned = root->GetComponent<DesignerJobHouse>();
        world->StepFrames(2, kFrame);
        const auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>(settingPath);
        bool done = false;
        // The lambda captures nothing on purpose of lifetime: a coroutine copies its parameters
        // into its own frame, while captures stay in the lambda object and may be gone when it
        // resumes.
        auto run = [](DesignerJobHouse* h, const DesignerHouseInitialSetting* s, bool* flag) -> engine::Routine {
            co_await h->InitializeAsync(s);
            *flag = true;
        };
        spawned->StartCoroutine(run(spawned, setting, &done));
        EXPECT_TRUE(world->StepUntil([&] { return done; }, 60, kFrame));
        return spawned;
    }

    DesignerJobManager* manager = nullptr;
    DesignerJobHouse* house = nullptr;
    // Living room 0 of house, looked up after initialisation has run.
    DesignerJobRoom* room = nullptr;
};

// Every room an order can target offers at least three pieces the designing stage can swap, each
// found by a unique id, with its close-up camera and label; every group offers three products.
TEST_F(DesignerJobFurnitureTest, ShippedHousesOfferSwappablePiecesInEveryTargetRoom) {
    // Types covered by some substitute group. It has to be filled before the houses are walked,
    // because a piece counts as swappable by being found in here.
    std::set<T> groupTypes;
    for (const char* path : kGroups) {
        SCOPED_TRACE(path);
        const auto* group = engine::Resources::Load<FurnitureSubstituteGroup>(path);
        ASSERT_NE(group, nullptr);
        EXPECT_GE(group->Furniture.size(), 3u);
        std::set<int> productIds;
        for (const FurnitureData* product : group->Furniture) {
            ASSERT_NE(product, nullptr);
            // insert reports false for a value already present, so a group listing one product
            // twice fails here even when it has three entries.
            EXPECT_TRUE(productIds.insert(product->productId).second);
        }
        groupTypes.insert(group->FurnitureType);
    }
    for (int h = 0; h < 2; ++h) {
        // House0 comes ready from the fixture and House1 is spawned with its first setting. Both
        // settings of a house are then checked against that single instance, since the loop takes
        // only room ids, types and the target flag from them.
        DesignerJobHouse* shipped = h == 0 ? house : SpawnHouse(kHouses[1], kSettings[2]);
        ASSERT_NE(shipped, nullptr);
        // h = 0 visits settings 0 and 1, h = 1 visits 2 and 3.
        for (int s = 2 * h; s < 2 * h + 2; ++s) {
            const auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>(kSettings[s]);
            ASSERT_NE(setting, nullptr);
            for (const RoomSetting& rs : setting->RoomsSettings) {
                if (!rs.CanBeTarget) {
                    continue;
                }
                SCOPED_TRACE(std::string(kSettings[s]) + " room " + std::to_string(rs.RoomId));
                DesignerJobRoom* target = shipped->GetRoom(rs.RoomId, rs.RoomType);
                ASSERT_NE(target, nullptr);
                // Made anew for each room, so ids have to be unique within a room but may repeat
                // between rooms.
                std::set<int> ids;
                int swappable = 0;
                for (const auto& handle : target->furniture) {
                    DesignerJobFurniture* piece = handle.Get();
                    ASSERT_NE(piece, nullptr);
                    EXPECT_EQ(piece->RoomId, rs.RoomId);
                    EXPECT_TRUE(ids.insert(piece->Id).second) << "duplicate id " << piece->Id;
                    EXPECT_TRUE(piece->Camera) << piece->gameObject()->name;
                    EXPECT_TRUE(piece->furnitureLabel) << piece->gameObject()->name;
                    EXPECT_FALSE(piece->renderers.empty());
                    EXPECT_EQ(piece->DefaultAction(), ActionType::HOLD_TO_REMOVE);
                    // A piece of an ungrouped type still has to pass the checks above but adds
                    // nothing here: three pieces with one ungrouped type give 2, which is too few.
                    swappable += groupTypes.count(piece->FurnitureType) ? 1 : 0;
                }
                EXPECT_GE(swappable, 3);
            }
        }
    }
}

TEST_F(DesignerJobFurnitureTest, PiecesAreFoundByIdInRoomOrder) {
    struct Case {
        const char* what;
        std::vector<int> ids;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"one", {1}, {1}},
        {"listed backwards come in room order", {2, 0}, {0, 2}},
        {"unknown ids are left out", {7, 1, -1}, {1}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison is order sensitive, so a lookup that followed the request {2, 0} instead
        // of the room's own list would fail.
        EXPECT_EQ(Ids(room->GetFurnitureWithIds(c.ids)), c.found);
    }
    ASSERT_NE(room->GetFurnitureWithId(2), nullptr);
    EXPECT_EQ(room->GetFurnitureWithId(2)->FurnitureType, T::Chandelier);
    // Ids run from 0 to 2 in this room, so 3 is the first one past the end, and the single lookup
    // answers it with null.
    EXPECT_EQ(room->GetFurnitureWithId(3), nullptr);
}

TEST_F(DesignerJobFurnitureTest, RandomPiecesKeepOnlyTheAskedTypesAndAreCapped) {
    struct Case {
        const char* what;
        // Picks the method under test and with it the meaning of types: true makes it a list of
        // what is allowed, false a list of what is left out.
        bool ofTypes;
        int count;
        std::vector<T> types;
        // The ids that may come out. The expected size is the smaller of count and the pool's
        // size: asking for 3 from {0, 2} gives 2, asking for 1 from {0, 1, 2} gives 1.
        std::set<int> pool;
        size_t size;
    };
    const Case cases[] = {
        {"of types, more asked than qualify", true, 3, {T::Couch, T::Chandelier}, {0, 2}, 2},
        {"of types, capped", true, 1, {T::Couch, T::Plant, T::Chandelier}, {0, 1, 2}, 1},
        {"of types, type absent", true, 3, {T::Fridge}, {}, 0},
        {"of types, no types", true, 3, {}, {}, 0},
        {"of types, count 0", true, 0, {T::Couch}, {}, 0},
        {"except types", false, 5, {T::Plant}, {0, 2}, 2},
        {"except nothing, capped", false, 2, {}, {0, 1, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Which pieces come out depends on the seed, so the rules on size, repeats and types are
        // tried on twenty draws per case.
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            engine::Random::InitState(seed);
            const std::vector<DesignerJobFurniture*> pieces =
                c.ofTypes ? room->GetRandomFurnitureOfTypes(c.count, c.types) : room->GetRandomFurniture(c.count, c.types);
            ASSERT_EQ(pieces.size(), c.size);
            const std::vector<int> ids = Ids(pieces);
            EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a piece drawn twice";
            for (int id : ids) {
                EXPECT_TRUE(c.pool.count(id)) << "piece " << id;
            }
        }
    }
    // The draw is a shuffle, not the room's order: over a few seeds every piece comes first.
    std::set<int> firsts;
    // Each draw asks for one piece with all three types allowed. A method that filtered in room
    // order and then cut the list would give 0 each time; an even shuffle leaves some piece out of
    // forty draws less than once in a million.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        firsts.insert(room->GetRandomFurnitureOfTypes(1, {T::Couch, T::Plant, T::Chandelier}).at(0)->Id);
    }
    EXPECT_EQ(firsts, (std::set<int>{0, 1, 2}));
}

TEST_F(DesignerJobFurnitureTest, InteractableAndIgnoreRayShareTheLayer) {
    // Reads the layers afresh on each call. It follows every handle in the room, so it can be used
    // only while all three pieces are alive.
    auto layers = [&] {
        std::vector<int> list;
        for (const auto& handle : room->furniture) {
            list.push_back(handle->gameObject()->layer());
        }
        return list;
    };
    EXPECT_EQ(layers(), (std::vector<int>{0, 0, 0}));
    room->SetAllFurnitureInteractable(true);
    EXPECT_EQ(layers(), (std::vector<int>{6, 6, 6}));
    room->SetAllFurnitureIgnoreRaycast(true);
    EXPECT_EQ(layers(), (std::vector<int>{2, 2, 2}));
    // One layer number carries both states, so the later call wins: ignoring rays replaced 6 by 2,
    // and ending that gives 0 rather than bringing 6 back. Interactability has to be asked for
    // again.
    room->SetAllFurnitureIgnoreRaycast(false);
    EXPECT_EQ(layers(), (std::vector<int>{0, 0, 0}));

    // Only the listed pieces; one destroyed since the list was made is skipped.
    std::vector<engine::Handle<DesignerJobFurniture>> targets{room->furniture[0], room->furniture[2]};
    engine::Destroy(room->furniture[2]->gameObject());
    world->StepFrames(1, kFrame);
    room->SetTargetFurnitureInteractable(true, targets);
    EXPECT_EQ(room->furniture[0]->gameObject()->layer(), 6);
    // Piece 1 is alive but not in the list, so it keeps layer 0.
    EXPECT_EQ(room->furniture[1]->gameObject()->layer(), 0);

    // The house switches the first room of the type only.
    house->SetRoomFurnitureInteractable(DesignerJobRoomType::Bedroom, true);
    DesignerJobRoom* bedroom = house->GetRoom(1, DesignerJobRoomType::Bedroom);
    ASSERT_NE(bedroom, nullptr);
    for (const auto& handle : bedroom->furniture) {
        EXPECT_EQ(handle->gameObject()->layer(), 6);
    }
    EXPECT_EQ(room->furniture[1]->gameObject()->layer(), 0);
    house->SetRoomFurnitureInteractable(DesignerJobRoomType::Garage, true); // no such room: nothing
}

TEST_F(DesignerJobFurnitureTest, LabelNamesTheTypeOnlyWhileThePieceIsAimedAt) {
    DesignerJobFurniture* couch = room->GetFurnitureWithId(0);
    ASSERT_NE(couch, nullptr);
    FurnitureLabel* label = couch->furnitureLabel.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->designerJobFurniture.Get(), couch);
    EXPECT_FALSE(label->gameObject()->activeSelf());

    // One call drives the outline and the label together. The stepped frame is followed by a check
    // of activeInHierarchy, which also needs the label's parents to be active.
    couch->ShowOutline(true);
    world->StepFrames(1, kFrame);
    EXPECT_TRUE(label->gameObject()->activeInHierarchy());
    ASSERT_TRUE(label->text);
    EXPECT_EQ(label->text->text, "Couch");
    EXPECT_EQ(couch->GetLocalizedName(), "Couch");

    couch->ShowOutline(false);
    EXPECT_FALSE(label->gameObject()->activeSelf());

    // The label is written each time it shows: a changed type reads anew.
    couch->FurnitureType = T::CoffeeTable;
    couch->ShowOutline(true);
    EXPECT_EQ(label->text->text, "Coffee table");
}

TEST_F(DesignerJobFurnitureTest, LabelAuthoredHiddenStillShowsOnFirstAim) {
    engine::GameObject* piece = world->CreateGameObject("Piece");
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    engine::GameObject* labelObject = world->CreateGameObject("Label");
    // Nothing hands the label to the piece. Being its child is the only link, so the parenting has
    // to be in place before Initialize runs.
    labelObject->transform()->SetParent(piece->transform(), false);
    // Switched off before FurnitureLabel is added, so the component starts out on an inactive
    // object and the first ShowOutline has to wake it.
    labelObject->SetActive(false);
    auto* text = labelObject->AddComponent<engine::ui::Text>();
    auto* label = labelObject->AddComponent<FurnitureLabel>();
    label->text = text;
    auto* furniture = piece->AddComponent<DesignerJobFurniture>();
    furniture->ToOutline = renderer;
    furniture->FurnitureType = T::Vase;
    // This piece belongs to no room, so it is initialised by hand, after its renderer and type
    // have been set.
    furniture->Initialize();
    world->StepFrames(1, kFrame);
    // Without a camera child the piece has no close-up.
    EXPECT_FALSE(furniture->Camera);

    furniture->ShowOutline(true);
    EXPECT_TRUE(labelObject->activeSelf());
    EXPECT_EQ(text->text, "Vase");
}

TEST_F(DesignerJobFurnitureTest, DisableRendererHidesEveryListedRenderer) {
    DesignerJobFurniture* plant = room->GetFurnitureWithId(1);
    ASSERT_NE(plant, nullptr);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(plant->renderers.empty());
    plant->DisableRenderer();
    for (const auto& handle : plant->renderers) {
        EXPECT_FALSE(handle->enabled());
    }
    // A neighbour's renderer stays on, so the switch works on one piece and not on the room.
    EXPECT_TRUE(room->GetFurnitureWithId(0)->renderers.at(0)->enabled());
}

TEST_F(DesignerJobFurnitureTest, CompletedHoldReportsThePieceAndEndsTheHold) {
    DesignerJobFurniture* couch = room->GetFurnitureWithId(0);
    std::vector<std::string> calls;
    // The three handlers write to one shared list, which makes the order between different events
    // visible.
    couch->OnInteractionEvent.Add([&](DesignerJobFurniture* piece) { calls.push_back("removed " + std::to_string(piece->Id)); });
    couch->OnLongClickStartEvent.Add([&] { calls.push_back("start"); });
    couch->OnLongClickEndEvent.Add([&] { calls.push_back("end"); });

    // The first press is given up after 0.2 seconds and yields start and end with no removal. The
    // second one completes, and its removal is reported before the end.
    couch->OnStartLongClickCheck();
    couch->LongClickEndBeforeFire(0.2f);
    couch->OnStartLongClickCheck();
    couch->HandleLongClick();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "end", "start", "removed 0", "end"}));

    couch->CanInteract = false;
    EXPECT_FALSE(couch->SupportsLongClick());
}

TEST_F(DesignerJobFurnitureTest, AuthoringFillsTheRoomsPiecesAndNumbersThem) {
    std::vector<DesignerJobFurniture*> before;
    for (const auto& handle : room->furniture) {
        before.push_back(handle.Get());
    }
    // The list now reads 9, 1, 4. Finding the parts must still give the old order, which sorting
    // by id would turn into 1, 4, 9; renumbering by position then makes it 0, 1, 2.
    before[0]->Id = 9;
    before[2]->Id = 4;
    // Emptied so that the search has to rebuild the list; otherwise a call that did nothing would
    // pass.
    room->furniture.clear();
    room->FindAllParts();
    std::vector<DesignerJobFurniture*> after;
    for (const auto& handle : room->furniture) {
        after.push_back(handle.Get());
    }
    EXPECT_EQ(after, before);
    room->UpdateFurnitureIds();
    EXPECT_EQ(Ids(after), (std::vector<int>{0, 1, 2}));

    before[0]->GetAllRenderers();
    EXPECT_EQ(before[0]->renderers.size(), before[0]->GetComponentsInChildren<engine::Renderer>(true).size());
}

TEST_F(DesignerJobFurnitureTest, CurrentOrderResultNeedsOrderAndHouseAndCountsTheVisitsFurniture) {
    const auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>(kSettings[0]);
    ASSERT_NE(setting, nullptr);
    auto order = std::make_shared<DesigningOrder>();
    // The order points into the loaded setting instead of holding a copy, so the setting and its
    // room list must stay in place while the order is used.
    order->RoomSetting = &setting->RoomsSettings.at(0);

    EXPECT_EQ(manager->GetCurrentDesigningOrderResult(), nullptr) << "neither";
    manager->currentDesigningOrder = order;
    EXPECT_EQ(manager->GetCurrentDesigningOrderResult(), nullptr) << "no house";
    manager->currentDesigningOrder = nullptr;
    manager->currentDesigningHouse = house;
    EXPECT_EQ(manager->GetCurrentDesigningOrderResult(), nullptr) << "no order";
    manager->currentDesigningOrder = order;

    // Two old pieces to remove, one removed; two sofas and a rug to place, three sofas placed.
    manager->furnitureToRemove = {room->furniture[0], room->furniture[1]};
    // Removal is counted by this flag: the piece's object still stands, and the result reads 1 of
    // 2.
    room->furniture[1]->Removed = true;
    auto* sofa = engine::Resources::Load<FurnitureData>("catalogue/decorations/Sofa.json");
    auto* rug = engine::Resources::Load<FurnitureData>("catalogue/decorations/RoundRug.json");
    ASSERT_NE(sofa, nullptr);
    ASSERT_NE(rug, nullptr);
    manager->furnitureToPlace = {sofa, rug, sofa};
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* placed = engine::Instantiate(engine::Resources::LoadTemplate("_Prefabs/Decorations/Sofa.json"));
        ASSERT_NE(placed, nullptr);
        auto* piece = placed->GetComponent<Furniture>();
        ASSERT_NE(piece, nullptr);
        // Compares addresses: the prefab has to carry the very record loaded from the catalogue,
        // so that the placed sofas match the entries in furnitureToPlace.
        ASSERT_EQ(piece->FurnitureData(), sofa);
        manager->placedFurniture.emplace_back(piece);
    }
    world->StepFrames(1, kFrame);

    const std::shared_ptr<DesigningOrderResult> result = manager->GetCurrentDesigningOrderResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->RoomId, 0);
    EXPECT_EQ(result->RemovedFurniture, 1);
    EXPECT_EQ(result->TotalToRemoveFurniture, 2);
    // The list asks for two sofas and one rug. Three placed sofas give 2 of 3, so the third one
    // adds nothing to the count.
    EXPECT_EQ(result->PlacedFurniture, 2) << "extra sofas make up for no rug";
    EXPECT_EQ(result->TotalToPlaceFurniture, 3);
    EXPECT_GT(result->TotalWalls, 0);
    // The living room's breakable wall, standing and then broken.
    EXPECT_TRUE(result->HadWallToDestroy);
    EXPECT_FALSE(result->WallToDestroyDone);
    // The wall is activated before it is broken, as its object is inactive after initialisation.
    // Its new state is then read from a second result.
    room->ActiveDestructibleWall(nullptr);
    room->destructibleWall->DestroyWall();
    const std::shared_ptr<DesigningOrderResult> broken = manager->GetCurrentDesigningOrderResult();
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->WallToDestroyDone);
    // A fresh result each call.
    EXPECT_NE(broken, result);

    engine::Destroy(house->gameObject());
    world->StepFrames(1, kFrame);
    // The manager's house reference was never cleared, yet a destroyed house has to count as no
    // house.
    EXPECT_EQ(manager->GetCurrentDesigningOrderResult(), nullptr) << "house destroyed";
}

TEST_F(DesignerJobFurnitureTest, OrderDiagnosticsLogOnlyWithAnOrder) {
    {
        // The inner scope ends this capture before the next one opens, so the no-order message
        // stays out of the later checks.
        engine::LogCapture log;
        manager->LogCurrentOrderEstimatedTaskCosts();
        manager->DebugCurrentOrder();
        EXPECT_TRUE(log.Contains("DesignerJobManager: no current order"));
    }
    const auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>(kSettings[0]);
    auto order = std::make_shared<DesigningOrder>();
    order->RoomSetting = &setting->RoomsSettings.at(0);
    order->Reward = 1250.0f;
    // Adding a cost does not feed the estimate: 10 is added for PaintWalls here, while the
    // estimate line at the end still reads 0.
    order->AddCost(DesignerTaskTypes::PaintWalls, 10.0f);
    manager->currentDesigningOrder = order;
    engine::LogCapture log;
    manager->DebugCurrentOrder();
    EXPECT_TRUE(log.Contains("room LivingRoom 0")) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("reward 1250"));

    // Drops the lines of DebugCurrentOrder, which would otherwise be counted as task lines below.
    log.Clear();
    manager->LogCurrentOrderEstimatedTaskCosts();
    const std::vector<std::string> lines = log.Texts();
    EXPECT_EQ(lines.size(), order->EstimatedCostsPerTask().size()) << "one line per task";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PaintWalls: 0"), lines.end()) << ::testing::PrintToString(lines);
}

} // namespace
} // namespace shopfloor::testing
