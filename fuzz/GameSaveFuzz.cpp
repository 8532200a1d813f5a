// The game's save reads under random input. The first byte picks what the input is: a slot file
// (slot 1, the one the last-save preference names) or the cloud copy (beside a valid slot 1).
// Slot 0 holds a valid older save. Whatever the input, the load ends with a save loaded; a slot
// the reader refuses is never the one loaded, nor a cloud copy that is no JSON document.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/save/DataSaver.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameSaves.h"
#include "tests/support/GameFolders.h"

using shopfloor::DataSaver;
using shopfloor::fuzz::Check;

namespace {

constexpr float kFallbackDollars = 10.0f;

struct Game {
    shopfloor::testing::GameFolders folders{"fuzz"};
    std::unique_ptr<engine::World> world;
    DataSaver* saver = nullptr;
    std::string validSlot;
};

Game& TheGame() {
    // The engine's file writer is made first, so that it is destroyed after the game at exit: the
    // game's save system finishes its writes when its world goes.
    static const int writerFirst = engine::Files::PendingWrites();
    (void)writerFirst;
    static Game game;
    return game;
}

// Every read the game makes of a loaded save.
void ReadEverything(DataSaver& s) {
    s.GetDollars();
    s.GetPremium();
    s.GetCheckouts();
    s.GetExperience();
    s.GetStoreLevel();
    s.GetDayNumber();
    s.GetDayTime();
    s.GetOrdersDone();
    s.GetShopOpen();
    s.GetLastCloseTime();
    s.GetQuestsData();
    s.GetIncomeBonusData();
    s.HasMusicOff();
    s.GetRotationSensitivity();
    s.GetProductPrice(1);
    s.GetProductPrice(2);
    s.GetUnlockedLicenses();
    s.IsLicenseUnlocked(5);
    s.DecorationsToLoad();
    s.OtherFurnitureToLoad();
    s.LoadShelves();
    s.LoadCardboxes();
    s.LoadOrders();
    s.LoadActiveStoreServices();
    s.GetWarehouseProducts();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false); // a rejection line for nearly every input
    Game& game = TheGame();
    engine::Platform::SetNetworkReachable(true);
    engine::Clock::SetStart(engine::DateTime::FromParts(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    std::filesystem::create_directories(engine::Platform::DataDir());
    const auto older = shopfloor::fuzz::ValidSave(kFallbackDollars, 1);
    const auto newer = shopfloor::fuzz::ValidSave(55.0f, 5);
    Check(older && newer && older->SaveToFile(DataSaver::GetPath(0)), "the valid saves are written");
    game.validSlot = newer->Serialize();
    game.world = std::make_unique<engine::World>();
    game.saver = game.world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    Game& game = TheGame();
    DataSaver& saver = *game.saver;
    const bool cloud = (data[0] & 1) != 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    Check(engine::Files::WriteAllText(DataSaver::GetPath(1), cloud ? game.validSlot : input), "slot 1 is written");
    DataSaver::SetLastSaveIndex(1);
    saver.cloudSaveData = cloud ? input : std::string();
    saver.isCloudSaveLoaded = false;
    saver.LoadData(false);
    Check(saver.IsDataLoaded(), "a save is loaded whatever the input");
    ReadEverything(saver);
    if (cloud) {
        if (saver.isCloudSaveLoaded) {
            Check(nlohmann::json::accept(input), "a cloud copy that is no JSON document is refused");
            engine::SaveDatabase db;
            Check(db.ImportJson(input), "a cloud copy the import refuses is not loaded");
        }
    } else {
        engine::SaveDatabase db;
        if (!db.Deserialize(input)) {
            Check(saver.loadTryIndex != 1, "a slot the reader refuses is not loaded");
            Check(saver.GetDollars() == kFallbackDollars, "a refused slot falls back to the older valid slot");
        }
    }
    engine::Files::WaitForWrites();
    return 0;
}
