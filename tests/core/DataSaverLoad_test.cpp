#include "tests/core/DataSaverFixture.h"

#include <fstream>
#include <future>
#include <iterator>
#include <vector>

namespace shopfloor::testing {
namespace {

enum class Slot { Missing, Valid, Torn, Unreadable, NoDollars };

// Slot i, when valid, holds 10 * (i + 1) dollars; the shipped save holds 100.
void Prepare(int slot, Slot state) {
    const engine::SaveDatabase valid = DataSaverTest::Save(10.0f * static_cast<float>(slot + 1));
    const fs::path path = DataSaver::GetPath(slot);
    switch (state) {
    case Slot::Missing: break;
    case Slot::Valid: DataSaverTest::WriteSlot(slot, valid); break;
    case Slot::Torn: {
        const std::string bytes = valid.Serialize();
        ASSERT_TRUE(engine::Files::WriteAllText(path, bytes.substr(0, bytes.size() / 2)));
        break;
    }
    case Slot::Unreadable: ASSERT_TRUE(engine::Files::WriteAllText(path, "\x01\x02 not a save")); break;
    case Slot::NoDollars: {
        engine::SaveDatabase db = valid;
        db.Remove("PlayerData", "Player", "Dollars");
        DataSaverTest::WriteSlot(slot, db);
        break;
    }
    }
}

TEST_F(DataSaverTest, LoadWalksBackFromThePreferredSlot) {
    struct Case {
        const char* name;
        std::vector<Slot> slots;
        int preference;
        float dollars;
        std::vector<int> rejected;
        std::vector<const char*> lines;
    };
    const Slot M = Slot::Missing, V = Slot::Valid, T = Slot::Torn, U = Slot::Unreadable, N = Slot::NoDollars;
    const std::vector<Case> cases = {
        {"preferred slot valid", {V, V, V, V}, 2, 30.0f, {}, {}},
        {"missing, then no dollars, then valid", {V, N, M, M}, 2, 10.0f, {2, 1},
         {"DATA SAVER save_1 lacks PlayerData/Player/Dollars"}},
        {"wraps from slot 0 to slot 3", {M, M, M, V}, 0, 40.0f, {0}, {}},
        {"torn slot", {V, T, M, M}, 1, 10.0f, {1}, {"Exception catch: save file is torn"}},
        {"unreadable slot", {M, M, V, U}, 3, 30.0f, {3}, {"Exception catch: not a save file"}},
        {"every slot rejected: the shipped save", {U, N, T, U}, 1, 100.0f, {1, 0, 3, 2},
         {"DATA SAVER CreateInitialSave"}},
        {"first start", {M, M, M, M}, 0, 100.0f, {}, {"DATA SAVER CreateInitialSave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folders->Root());
        NewWorld();
        engine::Platform::SetNetworkReachable(false);
        for (int i = 0; i < 4; ++i) {
            Prepare(i, c.slots[static_cast<size_t>(i)]);
        }
        DataSaver::SetLastSaveIndex(c.preference);
        engine::LogCapture log;
        Load();
        EXPECT_EQ(saver->GetDollars(), c.dollars);
        EXPECT_EQ(saver->invalidPathIndices, c.rejected);
        for (const char* line : c.lines) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        EXPECT_EQ(log.Count("DATA SAVER OnDatabaseLoaded DataReady"), 1);
        EXPECT_EQ(loadedEvents, 1);
        EXPECT_TRUE(saver->IsDataLoaded());
        if (c.dollars == 100.0f) {
            EXPECT_EQ(DataSaver::GetLastSaveIndex(), 0);
            EXPECT_EQ(SlotDollars(0), 100.0f) << "the shipped save is written to slot 0";
        }
    }
}

TEST_F(DataSaverTest, FirstStartThenSavesGoRoundTheRing) {
    engine::Platform::SetNetworkReachable(false);
    engine::LogCapture log;
    Load();
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), 0);
    EXPECT_TRUE(engine::Files::Exists(DataSaver::GetPath(0)));
    for (int expected : {1, 2, 3, 0, 1}) {
        saver->IncreaseDollars(1.0f);
        EXPECT_EQ(DataSaver::GetLastSaveIndex(), expected);
        EXPECT_EQ(SlotDollars(expected), saver->GetDollars());
    }
    EXPECT_EQ(log.Count("DATA SAVER : SAVE DATA"), 5);
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text == "DATA SAVER : SAVE DATA") {
            EXPECT_EQ(line.level, engine::LogLevel::Warning);
        }
    }

    // The next run loads the newest of the four.
    NewWorld();
    engine::Platform::SetNetworkReachable(false);
    Load();
    EXPECT_EQ(saver->GetDollars(), 105.0f);
    EXPECT_TRUE(saver->invalidPathIndices.empty());
}

TEST_F(DataSaverTest, NothingIsSavedBeforeTheDataIsLoaded) {
    saver->SaveData();
    saver->needSave = true;
    world->StepSeconds(40.0, 0.5f);
    EXPECT_FALSE(engine::Files::Exists(DataSaver::GetPath(1)));
    EXPECT_FALSE(engine::Files::Exists(DataSaver::GetPath(0)));
}

TEST_F(DataSaverTest, EverySaveIsStampedAndCopiedToTheCloud) {
    Load();
    world->StepSeconds(5.0, 0.5f);
    saver->IncreaseCheckouts();
    const engine::DateTime now = engine::Clock::UtcNow();
    auto slot = ReadSlot(1);
    ASSERT_TRUE(slot);
    const auto* stamp = slot->Get<engine::SaveRecord>("PlayerData", "Player", "SAVE_INFO");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(engine::FromRecordOrDefault<SaveInfoDatabox>(*stamp).SaveTime, now);
    EXPECT_EQ(engine::FromRecordOrDefault<SaveInfoDatabox>(*stamp).SaveTime.kind, engine::DateTimeKind::Utc);

    engine::SaveDatabase cloud;
    ASSERT_TRUE(cloud.ImportJson(engine::CloudStore::Get().GetString("SAVE_DATA")));
    EXPECT_EQ(cloud, saver->data);

    // Without a network (or with the cloud copy switched off) only the slot is written.
    engine::Platform::SetNetworkReachable(false);
    saver->IncreaseCheckouts();
    engine::Platform::SetNetworkReachable(true);
    saver->useCloudSave = false;
    saver->IncreaseCheckouts();
    ASSERT_TRUE(cloud.ImportJson(engine::CloudStore::Get().GetString("SAVE_DATA")));
    EXPECT_EQ(*cloud.Get<int32_t>("PlayerData", "Player", "Checkouts"), 1);
    EXPECT_EQ(SlotDollars(3), 100.0f);
    EXPECT_EQ(*ReadSlot(3)->Get<int32_t>("PlayerData", "Player", "Checkouts"), 3);
}

TEST_F(DataSaverTest, CloudCopyIsTakenOnlyWhenValidAndStrictlyNewer) {
    struct Case {
        const char* name;
        bool localSlot; // slot 0 holds 10 dollars, stamped on the 10th, 12:00
        std::string cloud; // JSON under SAVE_DATA, or empty for none
        engine::CloudSyncOutcome sync;
        float dollars;
        std::vector<const char*> lines;
        bool initialSaveWritten;
    };
    const std::string newer = Save(50.0f, At(11, 12)).ExportJson();
    const std::string older = Save(50.0f, At(9, 12)).ExportJson();
    const std::string sameTime = Save(50.0f, At(10, 12)).ExportJson();
    const std::string unstamped = Save(50.0f).ExportJson();
    engine::SaveDatabase noPremium = Save(50.0f, At(11, 12));
    noPremium.Remove("PlayerData", "Player", "Premium");
    const auto S = engine::CloudSyncOutcome::Success;
    const std::vector<Case> cases = {
        {"no cloud copy", true, "", S, 10.0f, {"CLOUD SYNCHRONIZATION: True"}, false},
        {"newer cloud copy", true, newer, S, 50.0f,
         {"DATA SAVER CLOUD SAVE DATA FOUND!",
          "LOCAL: 2026-05-10T12:00:00.0000000Z | CLOUD: 2026-05-11T12:00:00.0000000Z"},
         false},
        {"older cloud copy", true, older, S, 10.0f, {"LOCAL: 2026-05-10T12:00:00.0000000Z"}, false},
        {"same time keeps the local save", true, sameTime, S, 10.0f, {}, false},
        {"unstamped cloud copy", true, unstamped, S, 10.0f, {"CLOUD: 0001-01-01T00:00:00.0000000"}, false},
        {"broken cloud copy", true, newer.substr(0, newer.size() / 2), S, 10.0f,
         {"DATA SAVER CLOUD SAVE DATA REJECTED: not JSON"}, false},
        {"cloud copy lacking a required value", true, noPremium.ExportJson(), S, 10.0f,
         {"DATA SAVER CLOUD SAVE DATA REJECTED: lacks PlayerData/Player/Premium"}, false},
        {"failed synchronisation", true, newer, engine::CloudSyncOutcome::Failure, 10.0f,
         {"CLOUD SYNCHRONIZATION: False"}, false},
        {"synchronisation that never ends", true, newer, engine::CloudSyncOutcome::Never, 10.0f,
         {"DATA SAVER CLOUD SYNCHRONIZATION TIMED OUT", "CLOUD SYNCHRONIZATION: False"}, false},
        {"a new device restores the cloud copy", false, unstamped, S, 50.0f, {}, false},
        {"a new device with a broken cloud copy", false, "{", S, 100.0f, {"DATA SAVER CreateInitialSave"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folders->Root());
        NewWorld();
        if (c.localSlot) {
            WriteSlot(0, Save(10.0f, At(10, 12)));
        }
        if (!c.cloud.empty()) {
            engine::CloudStore::Get().SetString("SAVE_DATA", c.cloud);
        }
        engine::Platform::SetCloudSyncOutcome(c.sync, 2);
        engine::LogCapture log;
        Load();
        EXPECT_EQ(saver->GetDollars(), c.dollars);
        EXPECT_EQ(saver->isCloudSaveLoaded, c.dollars == 50.0f);
        for (const char* line : c.lines) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        EXPECT_EQ(log.Contains("DATA SAVER CreateInitialSave"), c.initialSaveWritten);
        EXPECT_EQ(loadedEvents, 1) << "raised once, after the final choice";
    }
}

TEST_F(DataSaverTest, AllLocalSlotsBrokenTakesAValidCloudCopyWithoutTheInitialSave) {
    for (int i = 0; i < 4; ++i) {
        Prepare(i, Slot::Unreadable);
    }
    engine::CloudStore::Get().SetString("SAVE_DATA", Save(50.0f, At(1, 0)).ExportJson());
    engine::LogCapture log;
    Load();
    EXPECT_EQ(saver->GetDollars(), 50.0f);
    EXPECT_FALSE(log.Contains("DATA SAVER CreateInitialSave"));
    EXPECT_EQ(saver->invalidPathIndices.size(), 4u);
}

TEST_F(DataSaverTest, ASaveCutShortBeforeTheRenameLosesNothing) {
    engine::Platform::SetNetworkReachable(false);
    Load();
    saver->IncreaseDollars(5.0f); // slot 1 now holds 105
    ASSERT_EQ(DataSaver::GetLastSaveIndex(), 1);

    engine::Platform::SetInterruptAtomicWrites(true);
    engine::LogCapture log;
    saver->IncreaseDollars(1000.0f);
    engine::Platform::SetInterruptAtomicWrites(false);
    EXPECT_TRUE(log.Contains("DATA SAVER : save not written"));
    EXPECT_EQ(DataSaver::GetLastSaveIndex(), 1) << "the preference moves only after the rename";
    EXPECT_FALSE(engine::Files::Exists(DataSaver::GetPath(2)));
    EXPECT_TRUE(engine::Files::Exists(engine::Files::TempPathFor(DataSaver::GetPath(2))));
    EXPECT_TRUE(saver->needSave) << "the timed save tries again";

    // The process dies here: the next run finds the last complete save.
    NewWorld();
    engine::Platform::SetNetworkReachable(false);
    Load();
    EXPECT_EQ(saver->GetDollars(), 105.0f);
    EXPECT_TRUE(saver->invalidPathIndices.empty());
    saver->IncreaseDollars(1.0f);
    EXPECT_EQ(SlotDollars(2), 106.0f) << "the leftover temporary file is simply replaced";
    EXPECT_FALSE(engine::Files::Exists(engine::Files::TempPathFor(DataSaver::GetPath(2))));
}

TEST_F(DataSaverTest, TheDiskWorkOfASaveRunsAfterTheCallAndThePreferenceFollowsTheSlot) {
    Load();
    saver->IncreaseDollars(5.0f);
    ASSERT_EQ(DataSaver::GetLastSaveIndex(), 1);
    engine::CloudStore& cloud = engine::CloudStore::Get();
    const std::string cloudBefore = cloud.GetString("SAVE_DATA");
    const fs::path prefs = engine::Platform::DataPath(engine::Preferences::FileName);
    const std::string prefsBefore = *engine::Files::ReadAllText(prefs);

    // Hold the writer thread, then save: the call returns with nothing of it on the disk yet.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    engine::Files::QueueWrites({[gate](std::string*) {
        gate.wait();
        return true;
    }});
    saver->IncreaseDollars(1000.0f);
    EXPECT_FALSE(fs::exists(DataSaver::GetPath(2))) << "the slot is written on the writer thread";
    saver->IncreaseDollars(1.0f);
    EXPECT_FALSE(fs::exists(DataSaver::GetPath(3))) << "a second save queues behind the first";
    EXPECT_EQ(engine::Preferences::GetInt(DataSaver::LastSaveIndexKey), 1) << "the preference waits for its slot";
    {
        std::ifstream in(prefs);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), prefsBefore);
    }

    release.set_value();
    world->Step(0.02f); // the frame takes the outcome in once the writer is done
    engine::Files::WaitForWrites();
    world->Step(0.02f);
    EXPECT_EQ(engine::Preferences::GetInt(DataSaver::LastSaveIndexKey), 3);
    EXPECT_EQ(SlotDollars(2), 1105.0f);
    EXPECT_EQ(SlotDollars(3), 1106.0f);
    engine::SaveDatabase copy;
    ASSERT_TRUE(copy.ImportJson(cloud.GetString("SAVE_DATA")));
    EXPECT_NE(cloud.GetString("SAVE_DATA"), cloudBefore);
    EXPECT_EQ(copy, saver->data) << "the cloud copy made on the writer thread is the saved data";

    // A new run reads what the writer left.
    NewWorld();
    Load();
    EXPECT_EQ(saver->GetDollars(), 1106.0f);
    EXPECT_EQ(engine::Files::PendingWrites(), 0);
}

TEST_F(DataSaverTest, TimedSaveWritesMarkedChangesAtMostEveryThirtySeconds) {
    engine::Platform::SetNetworkReachable(false);
    Load();
    int timedSaves = 0;
    saver->e_OnTimedSave.Add([&] { ++timedSaves; });
    engine::LogCapture log;
    world->StepSeconds(31.0, 0.5f);
    EXPECT_EQ(log.Count("DATA SAVER : SAVE DATA"), 0) << "nothing marked";

    saver->SaveDecoration(DecorationDatabox(-1, 3, {1, 0, 1}, {0, 90, 0}), false);
    EXPECT_TRUE(saver->needSave);
    world->Step(0.5f);
    EXPECT_EQ(log.Count("DATA SAVER : SAVE DATA"), 1) << "after a quiet 30 s the next frame writes";
    EXPECT_EQ(timedSaves, 1);
    EXPECT_FALSE(saver->needSave);
    const double firstSave = engine::Time::realtimeSinceStartup;

    saver->SaveDecoration(DecorationDatabox(-1, 4, {2, 0, 1}, {0, 0, 0}), false);
    world->StepUntil([&] { return log.Count("DATA SAVER : SAVE DATA") == 2; }, 200, 0.5f);
    EXPECT_EQ(log.Count("DATA SAVER : SAVE DATA"), 2);
    EXPECT_GE(engine::Time::realtimeSinceStartup - firstSave, 30.0 - 1e-6);
    EXPECT_LT(engine::Time::realtimeSinceStartup - firstSave, 30.6);
    const auto slot = ReadSlot(DataSaver::GetLastSaveIndex());
    ASSERT_TRUE(slot && slot->Get<int32_t>("Decoration", "Decoration", "DecorationNumber"));
    EXPECT_EQ(*slot->Get<int32_t>("Decoration", "Decoration", "DecorationNumber"), 2);
}

TEST_F(DataSaverTest, ClearingRemovesEverySlotAndTheCloudCopy) {
    Load();
    saver->IncreaseCheckouts();
    ASSERT_TRUE(engine::CloudStore::Get().HasKey("SAVE_DATA"));
    engine::LogCapture log;
    DataSaver::ClearLocalSave();
    DataSaver::ClearCloudSave();
    world->Step(0.02f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(engine::Files::Exists(DataSaver::GetPath(i)));
    }
    EXPECT_FALSE(engine::CloudStore::Get().HasKey("SAVE_DATA"));
    EXPECT_TRUE(log.Contains("DATA SAVER SYNCHRONIZED DELETE"));
}

TEST_F(DataSaverTest, ForcedNewGameDropsTheCloudCopy) {
    WriteSlot(0, Save(10.0f, At(10, 12)));
    engine::CloudStore::Get().SetString("SAVE_DATA", Save(50.0f, At(11, 12)).ExportJson());
    saver->StartLoad();
    world->StepFrames(3, 0.02f);
    saver->LoadData(true);
    EXPECT_EQ(saver->GetDollars(), 100.0f);
    EXPECT_FALSE(engine::CloudStore::Get().HasKey("SAVE_DATA"));
    EXPECT_EQ(loadedEvents, 1);
}

} // namespace
} // namespace shopfloor::testing
