#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace shopfloor::testing {

// The scripted runs start from fixture saves under tests/app/fixtures/<name>/save: the shipped first
// save past the first run (no welcome screen, no controls lesson) and at a tutorial step below the
// income-bonus offer, so no screen stands between a script and the store, plus what each test
// lays in it. Each is written by the game's own saver, and a test checks the file still is.
inline constexpr int kFixtureTutorialStep = 24;

inline std::filesystem::path FixturesDir() {
    return std::filesystem::path(SHOPFLOOR_CONTENT_DIR).parent_path() / "tests" / "app" / "fixtures";
}

// The fixture save with `boxes` lying in the store; `more` changes the save further before the
// world counts as built.
inline std::string FixtureSaveAsTheSaverWritesIt(const std::vector<CardboxDatabox>& boxes,
                                                 const std::function<void(DataSaver&)>& more = {}) {
    engine::World world;
    auto* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    saver->useCloudSave = false;
    saver->LoadData(true);
    // Set in place: the increments save at once, and a written save carries the wall clock.
    saver->data.Set(saver->tableName, saver->fieldName, saver->gameRunsField, int32_t{1});
    saver->data.Set(saver->tableName, saver->fieldName, saver->tutorialStepField, int32_t{kFixtureTutorialStep});
    if (more) {
        more(*saver);
    }
    saver->SetWorldBuilt(true);
    saver->SaveCardboxes(boxes, false);
    engine::Files::WaitForWrites();
    return saver->data.ExportJson();
}

// Fails when the fixture `name` is not `expected`, printing what to write there.
inline void ExpectFixtureSave(const std::string& name, const std::string& expected) {
    const std::filesystem::path path = FixturesDir() / name / "save";
    const auto fixture = engine::Files::ReadAllText(path);
    ASSERT_TRUE(fixture) << path;
    EXPECT_EQ(*fixture, expected) << "write this into " << path.string() << ":\n" << expected;
}

// A fresh data folder holding a copy of the fixture `name`.
inline void CopyFixtureTo(const std::string& name, const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    std::filesystem::copy_file(FixturesDir() / name / "save", dataDir / "save");
}

// What the game saved in dataDir, read as its next start reads it: `read` gets the loaded saver.
template <class Read>
auto ReadSavesWith(const std::filesystem::path& dataDir, Read read) {
    engine::Platform::SetDataDir(dataDir);
    engine::World world;
    auto* saver = world.CreateGameObject("DataSaver")->AddComponent<DataSaver>();
    saver->useCloudSave = false;
    saver->LoadData(false);
    return read(*saver);
}

} // namespace shopfloor::testing
