#pragma once
#include <optional>

#include "core/save/DataSaver.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/save/SaveDatabase.h"

namespace shopfloor::testing {

// Start-up as the game manager runs it: the cloud synchronisation (the stand-in answers within a
// few frames of `world`), then the load. False, with nothing loaded, when it never answered.
inline bool SynchroniseAndLoad(engine::World& world, DataSaver& saver, float frame = 0.02f) {
    bool initialized = false;
    // The listener goes once it has heard: a later load must not write to this frame.
    const auto token = saver.e_OnCloudSaveInitialized.Add([&](bool) { initialized = true; });
    saver.StartLoad();
    const bool heard = world.StepUntil([&] { return initialized; }, 2000, frame);
    saver.e_OnCloudSaveInitialized.Remove(token);
    if (heard) {
        saver.LoadData(false);
    }
    return heard;
}

// The slot file written last, once every pending write is done; none when it cannot be read.
inline std::optional<engine::SaveDatabase> LastSlot() {
    engine::Files::WaitForWrites();
    engine::SaveDatabase db;
    if (!db.LoadFromFile(DataSaver::GetPath(DataSaver::GetLastSaveIndex()))) {
        return std::nullopt;
    }
    return db;
}

} // namespace shopfloor::testing
