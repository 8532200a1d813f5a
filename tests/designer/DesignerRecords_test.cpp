/*
 * Checks designer records at two levels: small hand-built houses, rooms and licences whose lookups
 * are tried with hits, misses and empty lists, and the shipped content, which is walked to prove
 * that a new player can be given work. The random draws run from a fixed seed, hundreds of times,
 * and are compared as sets, so a missing result shows as well as an unwanted one. Where a manager
 * is used, its licence lists must be filled before Init, because the colours and textures read
 * afterwards come from those licences. The content root is shared by the whole process, so the
 * fixture that redirects it also puts it back.
 */
#include "tests/services/GameWorldFixture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerFloorSetting.h"
#include "designer/DesignerFloorTextureLicenseData.h"
#include "designer/DesignerHouseData.h"
#include "designer/DesignerHouseInitialSetting.h"
#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "designer/DesignerWallPaintsLicenseData.h"
#include "designer/DesignerWallSetting.h"
#include "designer/FurnitureSubstituteGroup.h"
#include "designer/RoomSetting.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace shopfloor::testing {
namespace {

using RT = DesignerJobRoomType;

// Leaves the wall and floor settings at their defaults. The lookup tests read only these three
// fields, and the ToString test sets the other two itself.
RoomSetting Room(int id, RT type, bool canBeTarget) {
    RoomSetting room;
    room.RoomId = id;
    room.RoomType = type;
    room.CanBeTarget = canBeTarget;
    return room;
}

// Counts by level and not by text, so a test can demand an exact number of errors without fixing
// their wording. Lines of other levels do not disturb the count.
int ErrorCount(const engine::LogCapture& log) {
    const auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; }));
}

// Two lookups treat CanBeTarget differently: the one by type ignores the flag, while the random
// one draws only from rooms that carry it.
TEST(DesignerHouseInitialSettingTest, TargetRoomLookupsHonourTypeAndTargetFlag) {
    DesignerHouseInitialSetting setting;
    // The house has two bedrooms, and the one that cannot be a target comes first. This order
    // separates the two lookups: by type the answer must be room 1, by random draw it must be room
    // 2.
    setting.RoomsSettings = {Room(0, RT::Hall, false), Room(1, RT::Bedroom, false), Room(2, RT::Bedroom, true),
                             Room(3, RT::Kitchen, true), Room(4, RT::LivingRoom, true)};

    // The first of the type, even when it cannot be a target.
    const RoomSetting* bedroom = setting.GetTargetRoomSetting(RT::Bedroom);
    ASSERT_NE(bedroom, nullptr);
    EXPECT_EQ(bedroom->RoomId, 1);
    EXPECT_EQ(setting.GetTargetRoomSetting(RT::Garage), nullptr);

    // The ids are the exact set of rooms that may come up. An empty set also means that each draw
    // returns null and logs an error.
    struct Case {
        const char* name;
        std::vector<RT> allowed;
        std::set<int> ids;
    };
    const Case cases[] = {
        {"one allowed type skips its non-target room", {RT::Bedroom}, {2}},
        {"two allowed types", {RT::Bedroom, RT::Kitchen}, {2, 3}},
        {"an allowed type with only a non-target room", {RT::Hall}, {}},
        {"an allowed type the house lacks", {RT::Garage}, {}},
        {"nothing allowed", {}, {}},
    };
    engine::Random::InitState(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        std::set<int> drawn;
        // With two candidates and even odds, the chance that one of them stays away for 200 draws
        // is 2 times 0.5 to the power of 200, so comparing whole sets is reliable.
        for (int i = 0; i < 200; ++i) {
            const RoomSetting* room = setting.GetRandomTargetRoomSetting(c.allowed);
            if (room) {
                drawn.insert(room->RoomId);
            }
        }
        EXPECT_EQ(drawn, c.ids);
        // One error line per failed draw: 200 for a row with no candidate, none for a row that has
        // one. The capture is made anew for each row, so counts do not carry over.
        EXPECT_EQ(ErrorCount(log), c.ids.empty() ? 200 : 0);
    }

    std::set<int> any;
    for (int i = 0; i < 300; ++i) {
        // The overload without types draws from the target rooms of every type. The result can be
        // dereferenced at once because three rooms in this list are targets.
        any.insert(setting.GetRandomTargetRoomSetting()->RoomId);
    }
    EXPECT_EQ(any, (std::set<int>{2, 3, 4}));

    DesignerHouseInitialSetting noTargets;
    // The list is not empty here, but its only room is no target, which must fail in the same way
    // as a type that is not found.
    noTargets.RoomsSettings = {Room(0, RT::Hall, false)};
    engine::LogCapture log;
    EXPECT_EQ(noTargets.GetRandomTargetRoomSetting(), nullptr);
    EXPECT_EQ(ErrorCount(log), 1);
}

TEST(DesignerHouseDataTest, InitialSettingsOutsideTheListAreNoneWithAnErrorLine) {
    DesignerHouseInitialSetting first;
    DesignerHouseInitialSetting second;
    DesignerHouseData house;
    house.id = 7;
    // Index 2 lies inside the list but holds nothing, so it passes a range check and still has to
    // be reported as missing.
    house.initialSettings = {&first, &second, nullptr};

    EXPECT_EQ(house.GetInitialSetting(0), &first);
    EXPECT_EQ(house.GetInitialSetting(1), &second);
    // The valid range is 0 to 2, so -1 and 3 sit just outside it and would reveal a bound that is
    // off by one.
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        engine::LogCapture log;
        EXPECT_EQ(house.GetInitialSetting(index), nullptr);
        EXPECT_EQ(ErrorCount(log), 1);
    }
    engine::LogCapture log;
    EXPECT_EQ(house.GetInitialSetting(2), nullptr) << "an empty entry";
    EXPECT_EQ(ErrorCount(log), 1);

    engine::Random::InitState(3);
    std::set<int> drawn;
    for (int i = 0; i < 300; ++i) {
        drawn.insert(house.GetRandomInitialSettingIndex());
    }
    // The draw covers empty entries too: index 2 comes up although GetInitialSetting(2) gives
    // null. A caller that uses a random index must therefore be ready for null.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));

    DesignerHouseData empty;
    // The capture still holds the error for the empty entry. Without the clear the count below
    // would be 3 instead of 2, one for the draw and one for the lookup.
    log.Clear();
    EXPECT_EQ(empty.GetRandomInitialSettingIndex(), -1);
    EXPECT_EQ(empty.GetInitialSetting(0), nullptr);
    EXPECT_EQ(ErrorCount(log), 2);
}

class RoomSettingTest : public GameWorldTest {};

TEST_F(RoomSettingTest, ToStringNamesTheRoomAndItsSettings) {
    DesignerWallSetting walls;
    DesignerFloorSetting floors;
    RoomSetting room = Room(3, RT::RoomWithKitchenette, true);
    room.WallSetting = &walls;
    room.FloorSetting = &floors;
    // Both settings are present but were not loaded from content, so the text after their labels
    // is empty. The loaded record below covers the case with names.
    EXPECT_EQ(room.ToString(), "RoomId: 3\nRoomType: RoomWithKitchenette\nCanBeTarget: True\nWallSetting: \nFloorSetting: ");

    // The same format on a shipped record. The expected text is tied to the first room of this
    // file, so changing that room or renaming its settings means changing the test.
    auto* loaded = engine::Resources::Load<DesignerHouseInitialSetting>("designer/houses/House0Setting0");
    ASSERT_NE(loaded, nullptr);
    ASSERT_FALSE(loaded->RoomsSettings.empty());
    EXPECT_EQ(loaded->RoomsSettings[0].ToString(),
              "RoomId: 0\nRoomType: LivingRoom\nCanBeTarget: True\nWallSetting: LivingWalls\nFloorSetting: WoodFloors");
}

// A content folder of the test's own, for templates and scene parts that must be missing or wrong.
class DesignerContentFolderTest : public GameWorldTest {
protected:
    // The base set-up runs first because the new root is placed below its folders object. From the
    // last line on, relative paths given to Resources are looked up in this folder.
    void SetUp() override {
        GameWorldTest::SetUp();
        root = folders->Root() / "content";
        fs::create_directories(root);
        engine::Resources::SetContentRoot(root);
    }
    // The content root is static state and outlives the fixture. Without the reset, later tests in
    // the same process would search for the shipped content in this test's folder.
    void TearDown() override {
        engine::Resources::SetContentRoot(SHOPFLOOR_CONTENT_DIR);
        GameWorldTest::TearDown();
    }
    // An output stream does not create directories, and opening it would fail without a word, so
    // the parents are made first. The temporary stream closes at the end of its statement, so the
    // file is complete before anything loads it.
    void Write(const std::string& rel, const nlohmann::json& json) {
        const fs::path path = root / rel;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << json.dump(2);
    }
    fs::path root;
};

TEST_F(DesignerContentFolderTest, HouseTemplateIsLoadedOnFirstRequestAndKept) {
    Write("houses/Flat.json", {{"template", {{"name", "Flat"}}}});
    DesignerHouseData house;
    house.houseTemplatePath = "houses/Flat.json";
    const engine::Template* first = house.GetHouseTemplate();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsReady());
    // The same pointer at the second request shows that no second template was made, so a caller
    // may hold on to the first.
    EXPECT_EQ(house.GetHouseTemplate(), first);

    // A missing template is reported once, not at every request.
    DesignerHouseData missing;
    missing.houseTemplatePath = "houses/Gone.json";
    // A house with no path set goes through the same loop. Six requests give six nulls but only
    // two error lines in total.
    DesignerHouseData unset;
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(missing.GetHouseTemplate(), nullptr);
        EXPECT_EQ(unset.GetHouseTemplate(), nullptr);
    }
    EXPECT_EQ(ErrorCount(log), 2);
}

TEST_F(DesignerContentFolderTest, AWrongLicenceKindInTheManagersListsIsLeftOutAndTheRestStillWorks) {
    // Nothing is loaded until the manager is instantiated, so the files can be written in any
    // order. Each licence names its products by path, and the manager names its licences likewise.
    Write("paints/Red.json", {{"asset", "DesignerColorData"}, {"productId", 1}, {"localizationKey", "RED"}});
    Write("floors/Oak.json", {{"asset", "DesignerTextureData"}, {"productId", 2}, {"localizationKey", "OAK"}});
    Write("licenses/Paints.json", {{"asset", "DesignerWallPaintsLicenseData"}, {"productId", 10}, {"licensedProducts", {"paints/Red.json"}}});
    Write("licenses/Floors.json", {{"asset", "DesignerFloorTextureLicenseData"}, {"productId", 20}, {"licensedProducts", {"floors/Oak.json"}}});
    // Both lists name the same two files. The wrong kind therefore comes first among the paint
    // licences and last among the floor licences, which tests a bad entry both before and after a
    // good one.
    Write("Manager.json", {{"template",
                            {{"name", "DesignerJobManager"},
                             {"components",
                              {{{"type", "DesignerJobManager"},
                                {"wallPaintsLicenses", {"licenses/Floors.json", "licenses/Paints.json"}},
                                {"floorTexturesLicenses", {"licenses/Floors.json", "licenses/Paints.json"}}}}}}}});

    // The capture starts before the instantiation, so a complaint counts whether it is made while
    // the lists are read or during Init.
    engine::LogCapture log;
    engine::GameObject* object = engine::Instantiate(engine::Resources::LoadTemplate("Manager.json"));
    ASSERT_NE(object, nullptr);
    auto* manager = object->GetComponent<DesignerJobManager>();
    ASSERT_NE(manager, nullptr);
    manager->Init();

    // Loading a path again must give the object the licence already holds. That is why the
    // manager's lists can be compared by pointer.
    auto* red = engine::Resources::Load<DesignerColorData>("paints/Red.json");
    auto* oak = engine::Resources::Load<DesignerTextureData>("floors/Oak.json");
    EXPECT_EQ(manager->AllPaintColors, std::vector<DesignerColorData*>{red});
    EXPECT_EQ(manager->AllFloorTextures, std::vector<DesignerTextureData*>{oak});
    // A lower bound: two wrong entries need at least two lines, and further errors are accepted.
    EXPECT_GE(ErrorCount(log), 2) << "each wrong entry is named";
    // A wrong entry must be removed and not left behind as a null, because code that walks these
    // lists calls the licences directly, as the tests on the shipped content do.
    for (auto* license : manager->wallPaintsLicenses) {
        EXPECT_NE(license, nullptr);
    }
    for (auto* license : manager->floorTexturesLicenses) {
        EXPECT_NE(license, nullptr);
    }
}

// The shipped designer content as the start scene lists it.
class ShippedDesignerContentTest : public GameWorldTest {
protected:
    // Reads only the scene's JSON and keeps the component's object; it does not build the scene.
    // Each test makes its own manager and loads the lists it needs by field name.
    void SetUp() override {
        GameWorldTest::SetUp();
        std::ifstream in(fs::path(SHOPFLOOR_CONTENT_DIR) / "scenes/Start.json");
        const auto scene = nlohmann::json::parse(in);
        for (const auto& object : scene.at("scene")) {
            if (object.value("name", "") != "DesignerJobManager") {
                continue;
            }
            for (const auto& component : object.at("components")) {
                if (component.value("type", "") == "DesignerJobManager") {
                    authored = component;
                }
            }
        }
        // The member starts as JSON null and becomes an object only when a match is found. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(authored.is_object()) << "no DesignerJobManager in the start scene";
    }
    // A missing field counts as an empty list. An asset that fails to load is still added as null,
    // so the list keeps the scene's length, and the failure is not fatal because a fatal one
    // cannot be used in a function that returns a value.
    template <class T>
    std::vector<T*> LoadList(const char* field) {
        std::vector<T*> list;
        for (const auto& path : authored.value(field, nlohmann::json::array())) {
            T* asset = engine::Resources::Load<T>(path.get<std::string>());
            EXPECT_NE(asset, nullptr) << path;
            list.push_back(asset);
        }
        return list;
    }
    nlohmann::json authored;
    DesignerJobManager* manager = nullptr;
};

TEST_F(ShippedDesignerContentTest, TheFreeStarterLicencesGiveEveryTargetRoomAnOrder) {
    LoadSavedGame();
    manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
    manager->wallPaintsLicenses = LoadList<DesignerWallPaintsLicenseData>("wallPaintsLicenses");
    manager->floorTexturesLicenses = LoadList<DesignerFloorTextureLicenseData>("floorTexturesLicenses");
    manager->furnitureSubstituteGroups = LoadList<FurnitureSubstituteGroup>("furnitureSubstituteGroups");
    const auto houses = LoadList<DesignerHouseData>("houses");
    // Made after the lists are loaded, so the zero below speaks for Init alone.
    engine::LogCapture log;
    manager->Init();
    EXPECT_EQ(ErrorCount(log), 0);
    // Only what a new player can take for nothing on the first day.
    int free = 0;
    // The two lists hold different licence types. Copying them by iterator converts each pointer
    // to the common base, so one loop can serve both.
    std::vector<LicenseData*> licenses(manager->wallPaintsLicenses.begin(), manager->wallPaintsLicenses.end());
    licenses.insert(licenses.end(), manager->floorTexturesLicenses.begin(), manager->floorTexturesLicenses.end());
    for (LicenseData* license : licenses) {
        if (license->GetPrice() == 0.0f && license->RequiredStoreLevel() == 0) {
            license->SetUnlocked();
            ++free;
        }
    }
    // A room needs both a colour and a texture, hence two. The count alone does not prove one of
    // each kind; the checks on the target rooms below do.
    EXPECT_GE(free, 2);

    // These minimums concern the whole catalogue, locked records included. Eight colours in only
    // four shades would pass the first check and fail the second.
    std::set<ColorShade> shades;
    for (const DesignerColorData* color : manager->AllPaintColors) {
        shades.insert(color->ColorShade);
    }
    EXPECT_GE(manager->AllPaintColors.size(), 8u);
    EXPECT_GE(shades.size(), 5u);
    EXPECT_GE(manager->AllFloorTextures.size(), 4u);
    EXPECT_GE(manager->GetUnlockedWallPaintsLicensesCount(), 1);

    // The lambda is called on the spot so that the finished set can be const. It maps two names
    // itself and takes the rest as Garage, so it has to change along with the scene's list.
    const std::set<RT> firstOrderTypes = [&] {
        std::set<RT> types;
        for (const auto& name : authored.at("allowedFirstOrderRoomTypes")) {
            types.insert(name == "Bedroom" ? RT::Bedroom : name == "LivingRoom" ? RT::LivingRoom : RT::Garage);
        }
        return types;
    }();
    ASSERT_FALSE(firstOrderTypes.empty());

    ASSERT_GE(houses.size(), 2u);
    std::set<int> ids;
    for (DesignerHouseData* house : houses) {
        ASSERT_NE(house, nullptr);
        SCOPED_TRACE("house " + std::to_string(house->ID()));
        ids.insert(house->ID());
        ASSERT_FALSE(house->initialSettings.empty());
        for (const DesignerHouseInitialSetting* setting : house->initialSettings) {
            ASSERT_NE(setting, nullptr);
            SCOPED_TRACE(setting->AssetPath());
            // Both are reset for each initial setting, so a good setting cannot make up for a poor
            // one in the same house.
            std::set<RT> types;
            bool firstOrderPossible = false;
            for (const RoomSetting& room : setting->RoomsSettings) {
                SCOPED_TRACE(room.ToString());
                types.insert(room.RoomType);
                // Fatal, because the lines below dereference both settings.
                ASSERT_NE(room.WallSetting, nullptr);
                ASSERT_NE(room.FloorSetting, nullptr);
                // Equal bounds are allowed and give a fixed reward.
                EXPECT_LE(room.BaseRewardRange.x, room.BaseRewardRange.y);
                EXPECT_GT(room.WallsCount, 0);
                EXPECT_GT(room.FloorsCount, 0);
                // The house must still look like a house before the work.
                EXPECT_FALSE(room.WallSetting->InitialColorsData.empty());
                EXPECT_FALSE(room.FloorSetting->InitialTextureData.empty());
                // A room that can never be the target needs an initial look but no options, so the
                // remaining checks skip it.
                if (!room.CanBeTarget) {
                    continue;
                }
                firstOrderPossible = firstOrderPossible || firstOrderTypes.count(room.RoomType) > 0;
                const auto& targetColors = room.WallSetting->TargetColorsData;
                const auto& targetTextures = room.FloorSetting->TargetTextureData;
                // At least one wall option and one floor option must belong to a licence unlocked
                // above, or the room could not be ordered on the first day. Null options are
                // passed over here.
                EXPECT_TRUE(std::any_of(targetColors.begin(), targetColors.end(), [](auto* c) { return c && c->IsUnlocked(); }));
                EXPECT_TRUE(std::any_of(targetTextures.begin(), targetTextures.end(), [](auto* t) { return t && t->IsUnlocked(); }));
                // An initial look that no option can take.
                for (const DesignerColorData* color : room.WallSetting->InitialColorsData) {
                    // Compared by pointer, so this finds the same record in both lists, not two
                    // records that merely look alike.
                    EXPECT_EQ(std::count(targetColors.begin(), targetColors.end(), color), 0) << color->AssetPath();
                }
                for (const DesignerTextureData* texture : room.FloorSetting->InitialTextureData) {
                    EXPECT_EQ(std::count(targetTextures.begin(), targetTextures.end(), texture), 0) << texture->AssetPath();
                }
            }
            // Two bedrooms count once; the house needs four different types.
            EXPECT_GE(types.size(), 4u);
            EXPECT_TRUE(firstOrderPossible) << "a first order must find a room in every initial setting";
        }
    }
    EXPECT_EQ(ids.size(), houses.size()) << "house ids are unique";
}

// No licence is unlocked here, since names and pictures must exist for locked records as well.
TEST_F(ShippedDesignerContentTest, NamesAreShownTextAndEveryRecordHasItsPicture) {
    manager = world->CreateGameObject("DesignerJobManager")->AddComponent<DesignerJobManager>();
    manager->wallPaintsLicenses = LoadList<DesignerWallPaintsLicenseData>("wallPaintsLicenses");
    manager->floorTexturesLicenses = LoadList<DesignerFloorTextureLicenseData>("floorTexturesLicenses");
    manager->furnitureSubstituteGroups = LoadList<FurnitureSubstituteGroup>("furnitureSubstituteGroups");
    manager->Init();

    std::vector<GeneralProduct*> records(manager->AllPaintColors.begin(), manager->AllPaintColors.end());
    records.insert(records.end(), manager->AllFloorTextures.begin(), manager->AllFloorTextures.end());
    // The keys are taken from the typed lists, because the records below are held as base
    // pointers. The asset path links the two.
    std::map<std::string, std::string> keys;
    for (auto* color : manager->AllPaintColors) {
        keys[color->AssetPath()] = color->localizationKey;
    }
    for (auto* texture : manager->AllFloorTextures) {
        keys[texture->AssetPath()] = texture->localizationKey;
        EXPECT_TRUE(fs::exists(fs::path(SHOPFLOOR_CONTENT_DIR) / texture->texturePath)) << texture->texturePath;
    }
    for (GeneralProduct* record : records) {
        SCOPED_TRACE(record->AssetPath());
        const std::string name = record->GetName();
        EXPECT_FALSE(name.empty());
        // A lookup that hands back the key when it finds no text would pass the check for an empty
        // name, so the key itself is compared too.
        EXPECT_NE(name, keys[record->AssetPath()]) << "the name is the shown text, not its key";
        EXPECT_NE(record->ProductSprite(), nullptr);
    }
    std::vector<LicenseData*> licenses(manager->wallPaintsLicenses.begin(), manager->wallPaintsLicenses.end());
    licenses.insert(licenses.end(), manager->floorTexturesLicenses.begin(), manager->floorTexturesLicenses.end());
    for (LicenseData* license : licenses) {
        SCOPED_TRACE(license->AssetPath());
        EXPECT_NE(license->ProductSprite(), nullptr);
        // Unlike a colour or a texture, a licence returns its key from GetName, so the text has to
        // be looked up before the two can be compared.
        EXPECT_NE(LocalizationManager::GetLocalizedString(license->GetName()), license->GetName()) << "a licence's name is a key";
    }

    std::set<DesignerJobFurnitureTypes> types;
    for (FurnitureSubstituteGroup* group : manager->furnitureSubstituteGroups) {
        // The insertion reports false when the type is already there, so a second group of the
        // same type fails here.
        EXPECT_TRUE(types.insert(group->FurnitureType).second) << "one group per furniture type";
        EXPECT_FALSE(group->Furniture.empty());
        for (FurnitureData* furniture : group->Furniture) {
            ASSERT_NE(furniture, nullptr);
            // Group and piece must point at each other. A piece listed in two groups fails for one
            // of them, as it can point back to only one.
            EXPECT_EQ(furniture->furnitureSubstituteGroup, group);
        }
    }
}

} // namespace
} // namespace shopfloor::testing
