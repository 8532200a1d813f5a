/*
 * Takes shipped designer houses through initialisation, then paints, presses and photographs their
 * rooms to check what changes and what has to stay. The fixture adds the manager and loads House0
 * without initialising it, so a test can alter walls or build its own setting before it calls
 * Initialize, which steps frames until the house's coroutine ends. From then on the manager holds
 * the chosen paint or floor texture, and a completed long press on a wall's or floor's
 * interactable part applies it and updates that part's record. PlayerChangedColor and
 * PlayerChangedTexture are static, so tests that listen to them remove their handler again. Log
 * captures open before the action they judge, because error lines are part of the expected
 * outcome.
 */
#include "tests/services/GameWorldFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "designer/ChangeRendererMaterialColor.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerDestructibleWall.h"
#include "designer/DesignerFloorSetting.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobHouse.h"
#include "designer/DesignerJobInteractablePart.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerJobRoom.h"
#include "designer/DesignerJobRoomFloor.h"
#include "designer/DesignerJobRoomPartOfWall.h"
#include "designer/DesignerJobRoomWall.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallSetting.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace shopfloor::testing {
namespace {

// Thirty of these make half a second, the time tests give a painted colour to show before they
// read it.
constexpr float kFrame = 1.0f / 60.0f;

// A shipped house template created in a world with the designer-job manager, as the job does.
class DesignerJobHouseTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
        LoadHouse("designer/houses/House0.json");
    }

    // Replaces the current house, stepping a frame so the old one is gone before the new one
    // appears. The first call, from SetUp, finds no house and skips that part. Room, wall and
    // floor pointers taken earlier belong to the old house and must be fetched again. The new
    // house is not initialised here.
    void LoadHouse(const char* path) {
        if (house) {
            engine::Destroy(house->gameObject());
            world->StepFrames(1, kFrame);
        }
        engine::GameObject* root = engine::Instantiate(engine::Resources::LoadTemplate(path));
        ASSERT_NE(root, nullptr);
        house = root->GetComponent<DesignerJobHouse>();
        ASSERT_NE(house, nullptr);
        world->StepFrames(2, kFrame);
    }

    // Looked up on each call instead of being stored, since LoadHouse can swap the house; null if
    // the house has no such room.
    DesignerJobRoom* LivingRoom() const { return house->GetRoom(0, DesignerJobRoomType::LivingRoom); }

    // Runs the house's initialisation to its end.
    void Initialize(const DesignerHouseInitialSetting* setting) {
        bool done = false;
        // The setting travels as a plain pointer, and some tests build theirs on the stack, so it
        // has to live until the coroutine ends. Inputs are parameters because a coroutine keeps
        // copies of those in its frame, unlike captures.
        auto run = [](DesignerJobHouse* h, const DesignerHouseInitialSetting* s, bool* flag) -> engine::Routine {
            co_await h->InitializeAsync(s);
            *flag = true;
        };
        house->StartCoroutine(run(house, setting, &done));
        ASSERT_TRUE(world->StepUntil([&] { return done; }, 60, kFrame));
    }

    // Keeps error lines only, in log order. An empty result therefore still allows warnings and
    // plain messages.
    static std::vector<std::string> Errors(const engine::LogCapture& log) {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : log.Lines()) {
            if (line.level == engine::LogLevel::Error) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    // Reads the colour the renderer draws with, which is not the same as the wall's ColorData
    // record: a temporary look changes the first and leaves the second. The slot must be a valid
    // material index of that renderer.
    static engine::Color ShownColor(engine::Component* part, int slot) {
        auto* renderer = part->GetComponent<engine::Renderer>();
        return renderer->materials()[static_cast<size_t>(slot)]->color();
    }

    DesignerJobManager* manager = nullptr;
    DesignerJobHouse* house = nullptr;
};

TEST_F(DesignerJobHouseTest, RoomSettingsMatchRoomsByIdAndTypeTogether) {
    auto* shipped = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    ASSERT_NE(shipped, nullptr);
    const RoomSetting& living = shipped->RoomsSettings.at(0);
    struct Case {
        const char* what;
        int id;
        DesignerJobRoomType type;
        bool initialised;
    };
    // Each failing row spoils one half of the key and keeps the other, so a lookup by id alone or
    // by type alone would wrongly find the living room.
    const Case cases[] = {
        {"id and type", living.RoomId, living.RoomType, true},
        {"id only", living.RoomId, DesignerJobRoomType::Garage, false},
        {"type only", 42, living.RoomType, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesignerHouseInitialSetting setting;
        // Starts from the shipped living room's values, so id and type are the only things that
        // differ between rows.
        RoomSetting rs = living;
        rs.RoomId = c.id;
        rs.RoomType = c.type;
        setting.RoomsSettings = {rs};
        DesignerJobRoom* room = house->GetRoom(living.RoomId, living.RoomType);
        ASSERT_NE(room, nullptr);
        // The rows share one house and the first row fills this list. Emptied here, a positive
        // wall count afterwards can only come from this row's initialisation.
        room->properWalls.clear();
        engine::LogCapture log;
        Initialize(&setting);
        EXPECT_EQ(room->GetWallsCount() > 0, c.initialised);
        const std::vector<std::string> errors = Errors(log);
        if (c.initialised) {
            EXPECT_TRUE(errors.empty());
        } else {
            // One unmatched room setting gives exactly one error, and initialisation still runs to
            // its end.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "Not found proper room for room setting of Id " + std::to_string(c.id) + " and type " +
                                     DesignerJobRoomTypeName(c.type));
        }
    }
}

TEST_F(DesignerJobHouseTest, EmptyStartingListsLeaveTheLookAndSayWhy) {
    DesignerWallSetting walls;
    // The two halves lack their start values in different ways: the wall setting exists but is
    // empty, the floor setting is null. Each has to give one error, which makes the two expected
    // below.
    DesignerFloorSetting* floors = nullptr;
    DesignerHouseInitialSetting setting;
    RoomSetting rs;
    rs.RoomId = 0;
    rs.RoomType = DesignerJobRoomType::LivingRoom;
    rs.WallSetting = &walls;
    rs.FloorSetting = floors;
    setting.RoomsSettings = {rs};
    engine::LogCapture log;
    Initialize(&setting);
    DesignerJobRoom* room = house->GetRoom(0, DesignerJobRoomType::LivingRoom);
    ASSERT_NE(room, nullptr);
    // The walls are still gathered, so an absent starting look does not stop the rest of the
    // room's initialisation.
    EXPECT_GT(room->GetWallsCount(), 0);
    // Asked with null, this returns the walls whose record is not null, that is, those that were
    // given a colour after all.
    for (DesignerJobRoomWall* wall : room->GetNotDoneWalls(nullptr)) {
        ADD_FAILURE() << wall->name() << " took a colour from an empty list";
    }
    EXPECT_EQ(Errors(log).size(), 2u);
}

TEST_F(DesignerJobHouseTest, ShippedSettingsInitialiseEveryRoomOfBothHouses) {
    const struct {
        const char* house;
        const char* setting;
    } cases[] = {
        {"designer/houses/House0.json", "designer/houses/House0Setting0.json"},
        {"designer/houses/House0.json", "designer/houses/House0Setting1.json"},
        {"designer/houses/House1.json", "designer/houses/House1Setting0.json"},
        {"designer/houses/House1.json", "designer/houses/House1Setting1.json"},
    };
    // Seeded once ahead of the four cases, so the starting looks picked from the lists repeat from
    // run to run.
    engine::Random::InitState(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        engine::LogCapture log;
        // Loaded anew for each setting, even when the house is the same, so no case starts from
        // rooms another setting has initialised.
        LoadHouse(c.house);
        auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>(c.setting);
        ASSERT_NE(setting, nullptr);
        Initialize(setting);
        EXPECT_TRUE(Errors(log).empty()) << (Errors(log).empty() ? "" : Errors(log)[0]);
        // Together with the lookups below this catches a room no setting covers, which looking up
        // the settings alone would not show.
        ASSERT_EQ(house->rooms.size(), setting->RoomsSettings.size());
        for (const RoomSetting& rs : setting->RoomsSettings) {
            SCOPED_TRACE(rs.ToString());
            DesignerJobRoom* room = house->GetRoom(rs.RoomId, rs.RoomType);
            ASSERT_NE(room, nullptr);
            // The counts the order prices are the walls and floors the room really has.
            EXPECT_EQ(room->GetWallsCount(), rs.WallsCount);
            EXPECT_EQ(room->GetFloorsCount(), rs.FloorsCount);
            // Walks walls and not properWalls, so ignored walls need a starting colour as well.
            // The pick may be any entry of the list.
            for (const auto& wall : room->walls) {
                const auto& options = rs.WallSetting->InitialColorsData;
                EXPECT_NE(std::find(options.begin(), options.end(), wall->ColorData), options.end()) << wall->name();
            }
            for (const auto& floor : room->floors) {
                const auto& options = rs.FloorSetting->InitialTextureData;
                EXPECT_NE(std::find(options.begin(), options.end(), floor->TextureData), options.end()) << floor->name();
            }
            for (const DesignerJobRoom::CameraType camera :
                 {DesignerJobRoom::CameraType::General, DesignerJobRoom::CameraType::Walls, DesignerJobRoom::CameraType::Floor}) {
                EXPECT_NE(room->GetCamera(camera), nullptr);
            }
            EXPECT_NE(room->GetRoomTrigger(), nullptr);
            // Not each room has a breakable wall; where there is one, it starts switched off.
            if (room->HasWallToDestruct()) {
                EXPECT_FALSE(room->destructibleWall->gameObject()->activeSelf());
            }
        }
    }
}

TEST_F(DesignerJobHouseTest, InitialisingAgainDoesNotDoubleAnySubscription) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    Initialize(setting);
    DesignerJobRoomWall* wall = LivingRoom()->properWalls.at(0).Get();
    // Left at its default colour, since records are told apart by address here and not by what
    // they hold.
    DesignerColorData wanted;
    manager->SetWallPaintingColor(&wanted);
    int raised = 0;
    // The event is shared by all walls, so the handler counts only the pressed one. If the second
    // initialisation had subscribed again, one press would give 2.
    const auto token = DesignerJobRoomWall::PlayerChangedColor.Add([&](DesignerJobRoomWall* w) { raised += w == wall ? 1 : 0; });
    wall->interactablePart->LongClickCompleted();
    // The static event outlives this test while the handler refers to its locals, so it has to go
    // before they do.
    DesignerJobRoomWall::PlayerChangedColor.Remove(token);
    EXPECT_EQ(raised, 1);
    // One listener per trim; a doubled subscription would show as twice that number.
    EXPECT_EQ(wall->changeRendererMaterialColor->OnPartInteractionDone.Count(), wall->otherParts.size());
    EXPECT_EQ(wall->interactablePart->OnInteractionEvent.Count(), 2u); // the changer and the wall
}

TEST_F(DesignerJobHouseTest, PaintingRaisesAndLowersTheDoneCountAndOnlyTheWallsOwnTrimFollows) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    DesignerJobRoom* room = LivingRoom();
    ASSERT_NE(room, nullptr);
    DesignerColorData wanted;
    wanted.Color = {0.1f, 0.2f, 0.9f, 1.0f};
    DesignerColorData other;
    other.Color = {0.9f, 0.1f, 0.1f, 1.0f};
    DesignerJobRoomWall* wall = room->properWalls.at(0).Get();
    DesignerJobRoomWall* ignored = nullptr;
    for (const auto& w : room->walls) {
        if (w->Ignore) {
            ignored = w.Get();
        }
    }
    ASSERT_NE(ignored, nullptr);
    // Exactly one wall of this room is ignored, and the count leaves it out.
    EXPECT_EQ(room->GetWallsCount(), static_cast<int>(room->walls.size()) - 1);
    ASSERT_FALSE(wall->otherParts.empty());
    DesignerJobRoomPartOfWall* trim = wall->otherParts[0].Get();
    room->SetWallsInteractable(true);
    EXPECT_TRUE(wall->interactablePart->IsInteractableLayer());
    EXPECT_FALSE(ignored->interactablePart->IsInteractableLayer());

    // No wall can hold this new record yet, but the count is taken anyway so that the later checks
    // are about the change: up by one after painting, back again after repainting.
    const int before = room->GetDoneWallsCount(&wanted);
    manager->SetWallPaintingColor(&wanted);
    // Completes the press directly, without pointer input or hold time.
    wall->interactablePart->LongClickCompleted();
    world->StepFrames(30, kFrame);
    EXPECT_EQ(room->GetDoneWallsCount(&wanted), before + 1);
    EXPECT_EQ(ShownColor(trim, trim->materialIndex), wanted.Color);
    // The ignored wall shares nothing with the press: still its starting look and record.
    EXPECT_NE(ignored->ColorData, &wanted);

    // Done is worked out against the colour asked for and not stored as a flag. Repainting the
    // same wall therefore takes it out of the count for wanted and puts it into the count for
    // other.
    manager->SetWallPaintingColor(&other);
    wall->interactablePart->LongClickCompleted();
    world->StepFrames(30, kFrame);
    EXPECT_EQ(room->GetDoneWallsCount(&wanted), before);
    EXPECT_EQ(room->GetDoneWallsCount(&other), 1);
}

TEST_F(DesignerJobHouseTest, GeneralCameraTakesANonEmptyRoomPicture) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    DesignerJobRoom* room = house->GetRoom(0, DesignerJobRoomType::LivingRoom);
    ASSERT_NE(room, nullptr);
    // The general camera is switched on before the picture is taken from the room.
    room->SetCameraActive(DesignerJobRoom::CameraType::General, true);
    std::shared_ptr<engine::Texture2D> picture = room->GetRoomPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->width(), 0);
    EXPECT_GT(picture->height(), 0);
    // The walls and floor are seen, not only the background.
    const engine::Color background = room->generalCamera->backgroundColor;
    int seen = 0;
    // Samples every eighth pixel each way, so a 64 by 64 picture would need 64 reads. A single
    // sample that differs from the background is enough.
    for (int y = 0; y < picture->height(); y += 8) {
        for (int x = 0; x < picture->width(); x += 8) {
            seen += picture->GetPixel(x, y) == background ? 0 : 1;
        }
    }
    EXPECT_GT(seen, 0);
}

TEST_F(DesignerJobHouseTest, AnIgnoredWallsTrimDoesNotFollowAChangerItShares) {
    DesignerJobRoom* room = LivingRoom();
    DesignerJobRoomWall* wall = nullptr;
    DesignerJobRoomWall* ignored = nullptr;
    for (const auto& w : room->walls) {
        if (w->Ignore) {
            ignored = w.Get();
        } else if (!wall) {
            wall = w.Get();
        }
    }
    ASSERT_NE(ignored, nullptr);
    ASSERT_NE(wall, nullptr);
    // The ignored wall is drawn by the proper wall's changer and has a trim of its own.
    ignored->changeRendererMaterialColor = wall->changeRendererMaterialColor;
    engine::GameObject* trimObject = engine::Instantiate(wall->otherParts.at(0)->gameObject(), ignored->transform());
    auto* trim = trimObject->GetComponent<DesignerJobRoomPartOfWall>();
    ignored->otherParts = {trim};
    world->StepFrames(1, kFrame);
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    // Read after initialisation, so a starting colour applied there is not mistaken for a reaction
    // to the press.
    const engine::Color start = ShownColor(trim, trim->materialIndex);
    DesignerColorData wanted;
    wanted.Color = {0.2f, 0.7f, 0.3f, 1.0f};
    manager->SetWallPaintingColor(&wanted);
    wall->interactablePart->LongClickCompleted();
    world->StepFrames(30, kFrame);
    // Shows that the paint did reach the proper wall's trim, so the unchanged colour below means
    // the other trim did not follow, not that nothing was painted.
    EXPECT_EQ(ShownColor(wall->otherParts.at(0).Get(), 0), wanted.Color);
    EXPECT_EQ(ShownColor(trim, trim->materialIndex), start);
}

TEST_F(DesignerJobHouseTest, LayersFollowInteractabilityAndFurniturePlacement) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    DesignerJobRoom* room = LivingRoom();
    DesignerJobRoomWall* wall = nullptr;
    DesignerJobRoomWall* ignored = nullptr;
    for (const auto& w : room->walls) {
        if (w->Ignore) {
            ignored = w.Get();
        } else if (!wall) {
            wall = w.Get();
        }
    }
    ASSERT_NE(ignored, nullptr);
    DesignerJobRoomFloor* floor = room->floors.at(0).Get();
    struct Case {
        const char* what;
        std::function<void()> act;
        int wallLayer, ignoredLayer, floorLayer;
    };
    // The rows build on each other and must stay in this order: floors become interactable while
    // the wall still has 6 from the row before. Carrying furniture moves walls to 12 and floors to
    // 11. Once it is placed they return to 0 and not to 6, so interactability has to be switched
    // on again. The ignored wall stays at 0 throughout, even when asked directly.
    const Case cases[] = {
        {"parts start on the default layer", [] {}, 0, 0, 0},
        {"walls interactable", [&] { room->SetWallsInteractable(true); }, 6, 0, 0},
        {"floors interactable", [&] { room->SetFloorsInteractable(true); }, 6, 0, 6},
        {"carrying furniture", [&] {
             house->SetAllWallsForFurniture(true);
             house->SetAllFloorsForFurniture(true);
         }, 12, 0, 11},
        {"furniture placed", [&] {
             house->SetAllWallsForFurniture(false);
             house->SetAllFloorsForFurniture(false);
         }, 0, 0, 0},
        {"an ignored wall asked directly", [&] { ignored->SetInteractable(true); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(wall->interactablePart->gameObject()->layer(), c.wallLayer);
        EXPECT_EQ(ignored->interactablePart->gameObject()->layer(), c.ignoredLayer);
        EXPECT_EQ(floor->interactablePart->gameObject()->layer(), c.floorLayer);
        // A trim never takes the interaction layer; it accepts furniture with its wall.
        EXPECT_EQ(wall->otherParts.at(0)->gameObject()->layer(), c.wallLayer == 12 ? 12 : 0);
    }
}

TEST_F(DesignerJobHouseTest, ALongPressCompletesOnlyWhenHeldInPlace) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    DesignerJobRoomWall* wall = LivingRoom()->properWalls.at(0).Get();
    DesignerJobInteractablePart* part = wall->interactablePart.Get();
    DesignerColorData wanted;
    manager->SetWallPaintingColor(&wanted);
    engine::InputSystem& input = engine::InputSystem::Of(*world);
    std::vector<std::string> events;
    part->OnLongClickStartEvent.Add([&] { events.emplace_back("start"); });
    part->OnInteractionEvent.Add([&](int) { events.emplace_back("interaction"); });
    part->OnLongClickEndEvent.Add([&] { events.emplace_back("end"); });
    // The press is handed to the part by a direct call, so this point need not lie over the wall;
    // it is the start from which movement is measured.
    const glm::vec2 at{400.0f, 300.0f};
    struct Case {
        const char* what;
        std::function<void()> during;
        // Runs after the hold time has passed. In the first two rows it breaks the press off at
        // half a second, before it completes; in the last row the press has already completed by
        // then.
        float holdSeconds;
        std::vector<std::string> events;
        bool painted;
    };
    const Case cases[] = {
        {"released early", [&] { input.PointerUp(at); }, 0.5f, {"start", "end"}, false},
        {"moved away", [&] { input.PointerMove(at + glm::vec2(100.0f, 0.0f)); }, 0.5f, {"start", "end"}, false},
        {"held in place", [] {}, Interactable::longClickTime + 0.2f, {"start", "interaction", "end"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handlers stay subscribed for all rows, so the list is emptied for each one. The
        // record is reset as well, otherwise the paint of an earlier row could pass for this
        // one's.
        events.clear();
        wall->ColorData = nullptr;
        input.PointerMove(at);
        input.PointerDown(at);
        // The pointer is already down when the part starts to watch the press; the frame lets the
        // input system take it in.
        world->StepFrames(1, kFrame);
        part->OnInteraction(nullptr);
        world->StepSeconds(c.holdSeconds, kFrame);
        c.during();
        world->StepFrames(3, kFrame);
        // Sent in each row so that no press is carried over into the next one; in the first row
        // the pointer is up already.
        input.PointerUp(at);
        world->StepFrames(3, kFrame);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(wall->ColorData == &wanted, c.painted);
        // However the press ended, the part must stop checking it, or the state would leak into
        // the next press.
        EXPECT_FALSE(part->checkingLongClick);
    }
}

TEST_F(DesignerJobHouseTest, APressWithoutAChosenPaintAsksForOneAndChangesNothing) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    DesignerJobRoomWall* wall = LivingRoom()->properWalls.at(0).Get();
    DesignerJobInteractablePart* part = wall->interactablePart.Get();
    DesignerColorData* before = wall->ColorData;
    int asked = 0;
    part->OnCantNotInteractBecauseOfTool.Add([&] { ++asked; });
    engine::LogCapture log;
    // No paint was given to the manager, so the part refuses although it can be interacted with.
    // The logged line keeps the two apart: canBeInteracted is True while toolCanWork is False.
    EXPECT_FALSE(part->IsReadyForInteraction(nullptr));
    part->OnCanNotInteract();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wall->ColorData, before);
    bool logged = false;
    // Searches all captured lines, so other messages around the expected one do no harm.
    for (const engine::LogLine& line : log.Lines()) {
        logged |= line.text == part->name() + " can not interact, canBeInteracted: True, isReadyForInteraction: False, "
                                              "toolCanWork: False";
    }
    EXPECT_TRUE(logged);
}

TEST_F(DesignerJobHouseTest, MissingInputsEndWithAnErrorLineAndNothingDone) {
    DesignerJobRoom* room = LivingRoom();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string error;
    };
    // A null record and an unknown id end in the same error text. The third row casts 7 to a
    // camera kind that does not exist and has to get null back.
    const Case cases[] = {
        {"no furniture record", [&] { house->SpawnFurnitureCardbox(nullptr); }, "parameter furnitureData is null"},
        {"unknown furniture id", [&] { house->SpawnFurnitureCardbox(987654); }, "parameter furnitureData is null"},
        {"camera outside the kinds", [&] { EXPECT_EQ(room->GetCamera(static_cast<DesignerJobRoom::CameraType>(7)), nullptr); },
         "GetCamera: camera type 7 is not implemented"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        c.act();
        // Compares the whole list, so a second error would fail the row just as an absent one
        // would.
        EXPECT_EQ(Errors(log), std::vector<std::string>{c.error});
    }
    // Checked once after the loop: neither refused call may have left a box at the spawn point.
    EXPECT_TRUE(house->cardboxSpawnPoint->children().empty());
}

TEST_F(DesignerJobHouseTest, TemporaryLooksChangeNoRecordAndSkipTheIgnoredWall) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0.json");
    Initialize(setting);
    DesignerJobRoom* room = LivingRoom();
    std::vector<DesignerColorData*> colours;
    DesignerJobRoomWall* ignored = nullptr;
    for (const auto& w : room->walls) {
        // Stored by position, so colours[i] belongs to walls[i] in the loop below.
        colours.push_back(w->ColorData);
        if (w->Ignore) {
            ignored = w.Get();
        }
    }
    ASSERT_NE(ignored, nullptr);
    const engine::Color ignoredLook = ShownColor(ignored, ignored->interactablePart->Index());
    const engine::Color temp{0.3f, 0.3f, 0.8f, 1.0f};
    room->SetAllWallsColorTemp(temp);
    for (size_t i = 0; i < room->walls.size(); ++i) {
        DesignerJobRoomWall* w = room->walls[i].Get();
        EXPECT_EQ(w->ColorData, colours[i]) << w->name();
        // One comparison covers both sides: a proper wall has to show the temporary colour and the
        // ignored one must not.
        EXPECT_EQ(ShownColor(w, w->interactablePart->Index()) == temp, !w->Ignore) << w->name();
    }
    EXPECT_EQ(ShownColor(ignored, ignored->interactablePart->Index()), ignoredLook);
    DesignerJobRoomFloor* floor = room->floors.at(0).Get();
    // Records are compared by address, so a temporary texture that replaced the floor's record
    // would show up here.
    DesignerTextureData* floorRecord = floor->TextureData;
    room->SetAllFloorsTextureTemp(std::make_shared<engine::Texture2D>(4, 4));
    EXPECT_EQ(floor->TextureData, floorRecord);
}

TEST_F(DesignerJobHouseTest, AFloorChangedByHandCountsAsDoneAndIsAnnounced) {
    auto* setting = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House1Setting0.json");
    LoadHouse("designer/houses/House1.json");
    Initialize(setting);
    DesignerJobRoom* room = house->GetRoom(0, DesignerJobRoomType::RoomWithKitchenette);
    ASSERT_NE(room, nullptr);
    // Two floors are needed: one is changed and the other has to stay on the not-done list.
    ASSERT_EQ(room->GetFloorsCount(), 2);
    DesignerTextureData wanted;
    manager->SetFloorChangeTexture(&wanted);
    std::vector<DesignerJobRoomFloor*> announced;
    // Collects the floors themselves, so the comparison below catches a second announcement as
    // well as a wrong floor.
    const auto token = DesignerJobRoomFloor::PlayerChangedTexture.Add([&](DesignerJobRoomFloor* f) { announced.push_back(f); });
    DesignerJobRoomFloor* floor = room->floors.at(1).Get();
    floor->interactablePart->LongClickCompleted();
    // Removed before the vector the handler writes to goes out of scope, as the event is static.
    DesignerJobRoomFloor::PlayerChangedTexture.Remove(token);
    EXPECT_EQ(announced, std::vector<DesignerJobRoomFloor*>{floor});
    EXPECT_EQ(room->GetDoneFloorsCount(&wanted), 1);
    // The two queries complement each other: with one of two floors done, the list holds exactly
    // the untouched one.
    EXPECT_EQ(room->GetNotDoneFloors(&wanted), std::vector<DesignerJobRoomFloor*>{room->floors.at(0).Get()});
}

} // namespace
} // namespace shopfloor::testing
