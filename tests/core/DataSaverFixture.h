#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/save/DataSaver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/CloudStore.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "tests/support/GameFolders.h"
#include "tests/support/LoadSave.h"

namespace shopfloor::testing {

namespace fs = std::filesystem;

// A world with a data saver over fresh data and cloud folders, the shipped content and a fixed
// wall clock.
class DataSaverTest : public ::testing::Test {
public:
    void SetUp() override {
        folders.emplace("datasaver");
        NewWorld();
    }

    void TearDown() override {
        DataSaver::OnDataLoaded.Clear();
        world.reset();
        folders.reset();
    }

    // A new run of the game: a new world and data saver over the same folders.
    void NewWorld() {
        DataSaver::OnDataLoaded.Clear();
        saver = nullptr;
        world.reset();
        world = std::make_unique<engine::World>();
        engine::Clock::SetStart(engine::DateTime::FromParts(2026, 6, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        engine::Clock::SetUtcOffsetMinutes(120);
        saver = world->CreateGameObject("DataSaver")->AddComponent<DataSaver>();
        loadedEvents = 0;
        DataSaver::OnDataLoaded.Add([this] { ++loadedEvents; });
    }

    // Start-up as the game manager runs it: synchronise (or not), then load.
    void Load() {
        ASSERT_TRUE(SynchroniseAndLoad(*world, *saver));
    }

    // A valid save whose dollars tell which copy it is; stamped when `stamp` is given.
    static engine::SaveDatabase Save(float dollars, std::optional<engine::DateTime> stamp = std::nullopt) {
        engine::SaveDatabase db;
        db.LoadFromText(*engine::Files::ReadAllText(fs::path(SHOPFLOOR_CONTENT_DIR) / "save.json"));
        db.Set("PlayerData", "Player", "Dollars", dollars);
        if (stamp) {
            db.Add("PlayerData", "Player", "SAVE_INFO", engine::ToRecord(SaveInfoDatabox(*stamp, "")));
        }
        return db;
    }

    static void WriteSlot(int slot, const engine::SaveDatabase& db) {
        ASSERT_TRUE(db.SaveToFile(DataSaver::GetPath(slot)));
    }

    static engine::DateTime At(int day, int hour) {
        return engine::DateTime::FromParts(2026, 5, day, hour, 0, 0, engine::DateTimeKind::Utc);
    }

    // What a slot file holds now.
    static std::optional<engine::SaveDatabase> ReadSlot(int slot) {
        engine::SaveDatabase db;
        if (!db.LoadFromFile(DataSaver::GetPath(slot))) {
            return std::nullopt;
        }
        return db;
    }
    static float SlotDollars(int slot) {
        auto db = ReadSlot(slot);
        return db && db->Get<float>("PlayerData", "Player", "Dollars") ? *db->Get<float>("PlayerData", "Player", "Dollars")
                                                                       : -1.0f;
    }

    std::optional<GameFolders> folders;
    std::unique_ptr<engine::World> world;
    DataSaver* saver = nullptr;
    int loadedEvents = 0;
};

} // namespace shopfloor::testing
