/*
 * Checks which save a start of the game picks, and how later saves move through the four slots,
 * the preference that names the last one, and the cloud copy. A test lays out slot files,
 * preference and cloud data, runs the load, and tells by the dollars which copy won: typically 10
 * to 40 for the slots, 50 for the cloud and 100 for the shipped save. NewWorld() stands for a
 * restart, since it keeps the folders but drops the saver's memory. Table tests empty the folders
 * between cases, and start each log capture after the setup so that only the load is judged. Disk
 * and cloud writes run on a writer thread, so some tests wait for it or hold it on purpose.
 */
#include "tests/core/DataSaverFixture.h"
#include "tests/support/SaveMutations.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <vector>


namespace shopfloor::testing {
namespace {

// The broken states fail at different stages: Torn and Unreadable are refused while the file is
// read, whereas NoDollars reads well and is refused for lacking a required value.
enum class Slot { Missing, Valid, Torn, Unreadable, NoDollars };

// Slot i, when valid, holds 10 * (i + 1) dollars; the shipped save holds 100.
void Prepare(int slot, Slot state) {
    // Built without a stamp or counter, so no prepared slot counts as newer than another and the
    // preference alone sets the order in which they are tried.
    const engine::SaveDatabase valid = DataSaverTest::Save(10.0f * static_cast<float>(slot + 1));
    const fs::path path = DataSaver::GetPath(slot);
    switch (state) {
    case Slot::Missing: break;
    case Slot::Valid: DataSaverTest::WriteSlot(slot, valid); break;
    case Slot::Torn: {
        const std::string bytes = valid.Serialize();
        // Half the bytes keep the start of a real save, which is why the load reports a torn file
        // here and "not a save file" for the text below.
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

// From the preferred slot the load steps down one slot at a time and wraps from 0 to 3. With a
// preference of 2, slot 2 missing and slot 1 without dollars, it rejects 2, then 1, and takes slot
// 0 with 10 dollars.
TEST_F(DataSaverTest, LoadWalksBackFromThePreferredSlot) {
    struct Case {
        const char* name;
        std::vector<Slot> slots;
        int preference;
        float dollars;
        // Kept in the order tried, so comparing the vectors checks the path of the walk and not
        // just its members. It stays empty on a first start, although every slot is missing then.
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
        // The last case's queued writes would land in the folders while they are being removed.
        engine::Files::WaitForWrites();
        fs::remove_all(folders->Root());
        NewWorld();
        // Set again for each case: with the network off, only the slots and the shipped save can
        // supply the dollars.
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
        // The log line and the event are both counted, because a load that rejected several slots
        // must still announce its data just once.
        EXPECT_EQ(log.Count("DATA SAVER OnDatabaseLoaded DataReady"), 1);
        EXPECT_EQ(loadedEvents, 1);
        EXPECT_TRUE(saver->IsDataLoaded());
        // No slot holds 100 dollars, so this amount means the shipped save was used. It goes to
        // slot 0 whatever the preference was, as in the case that starts from slot 1.
        if (c.dollars == 100.0f) {
            EXPECT_EQ(DataSaver::GetLastSaveIndex(), 0);
            EXPECT_EQ(SlotDollars(0), 100.0f) << "the shipped save is written to slot 0";
        }
    }
}

// The first start fills slot 0, so five saves land in 1, 2, 3, 0 and 1. The slots then hold 104,
// 105, 102 and 103 dollars, and the next run must pick the 105 in slot 1.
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
    // The capture also covers the load, so a count of five shows that writing the shipped save to
    // slot 0 does not log this line.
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
    // The newest slot was tried first and accepted, so nothing was rejected on the way.
    EXPECT_TRUE(saver->invalidPathIndices.empty());
}

// Both ways to a save are tried without a load: the direct call, and the timed one, which gets a
// mark and 40 seconds, more than its interval of 30.
TEST_F(DataSaverTest, NothingIsSavedBeforeTheDataIsLoaded) {
    saver->SaveData();
    saver->needSave = true;
    world->StepSeconds(40.0, 0.5f);
    EXPECT_FALSE(engine::Files::Exists(DataSaver::GetPath(1)));
    EXPECT_FALSE(engine::Files::Exists(DataSaver::GetPath(0)));
}

TEST_F(DataSaverTest, EverySaveIsStampedAndCopiedToTheCloud) {
    Load();
    // Moves the clock off its starting value, so a stamp taken at start-up would not match the
    // time of the save.
    world->StepSeconds(5.0, 0.5f);
    saver->IncreaseCheckouts();
    // No frame passes between the save and this reading, so the two times must be exactly equal.
    const engine::DateTime now = engine::Clock::UtcNow();
    // The load wrote the shipped save to slot 0, so the first save after it is in slot 1.
    auto slot = ReadSlot(1);
    ASSERT_TRUE(slot);
    const auto* stamp = slot->Get<engine::SaveRecord>("PlayerData", "Player", "SAVE_INFO");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(engine::FromRecordOrDefault<SaveInfoDatabox>(*stamp).SaveTime, now);
    EXPECT_EQ(engine::FromRecordOrDefault<SaveInfoDatabox>(*stamp).SaveTime.kind, engine::DateTimeKind::Utc);

    engine::SaveDatabase cloud;
    ASSERT_TRUE(cloud.ImportJson(engine::CloudStore::Get().GetString("SAVE_DATA")));
    // Compares the whole database after a trip through JSON, so a value lost or changed in the
    // export would show.
    EXPECT_EQ(cloud, saver->data);

    // Without a network (or with the cloud copy switched off) only the slot is written.
    engine::Platform::SetNetworkReachable(false);
    saver->IncreaseCheckouts();
    // The network comes back first, so that the switch below is the only thing that can hold back
    // the next cloud write.
    engine::Platform::SetNetworkReachable(true);
    saver->useCloudSave = false;
    saver->IncreaseCheckouts();
    ASSERT_TRUE(cloud.ImportJson(engine::CloudStore::Get().GetString("SAVE_DATA")));
    // Three checkouts were saved: the first to slot 1 and the cloud, the second and third to slots
    // 2 and 3 only. The cloud copy therefore stays at 1 while slot 3 holds 3.
    EXPECT_EQ(*cloud.Get<int32_t>("PlayerData", "Player", "Checkouts"), 1);
    EXPECT_EQ(SlotDollars(3), 100.0f);
    EXPECT_EQ(*ReadSlot(3)->Get<int32_t>("PlayerData", "Player", "Checkouts"), 3);
}

// The local save is from the 10th at noon with 10 dollars, the cloud copies hold 50. A tie or a
// missing stamp keeps the local save; with no local slot, even an unstamped copy is good enough.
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
    // Stamped a day later than the local save, so it would win on time and only the removed value
    // can cause its refusal.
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
        // The last case's queued writes would land in the folders while they are being removed.
        engine::Files::WaitForWrites();
        fs::remove_all(folders->Root());
        NewWorld();
        if (c.localSlot) {
            WriteSlot(0, Save(10.0f, At(10, 12)));
        }
        if (!c.cloud.empty()) {
            engine::CloudStore::Get().SetString("SAVE_DATA", c.cloud);
        }
        // The outcome belongs to the synchronisation that Load() runs, so it has to be in place
        // before that call. Never leaves the load to go on through its own time-out.
        engine::Platform::SetCloudSyncOutcome(c.sync, 2);
        engine::LogCapture log;
        Load();
        EXPECT_EQ(saver->GetDollars(), c.dollars);
        // Only the cloud copies hold 50 dollars, so the flag has to agree with the amount.
        EXPECT_EQ(saver->isCloudSaveLoaded, c.dollars == 50.0f);
        for (const char* line : c.lines) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        // Checked in both directions: the shipped save may be written only when neither a slot nor
        // the cloud gives a valid one.
        EXPECT_EQ(log.Contains("DATA SAVER CreateInitialSave"), c.initialSaveWritten);
        EXPECT_EQ(loadedEvents, 1) << "raised once, after the final choice";
    }
}

// The order matters on a device with damaged files: the shipped save must not be written before
// the cloud copy has had its chance, or a fresh game could replace real progress.
TEST_F(DataSaverTest, AllLocalSlotsBrokenTakesAValidCloudCopyWithoutTheInitialSave) {
    for (int i = 0; i < 4; ++i) {
        Prepare(i, Slot::Unreadable);
    }
    engine::CloudStore::Get().SetString("SAVE_DATA", Save(50.0f, At(1, 0)).ExportJson());
    engine::LogCapture log;
    Load();
    EXPECT_EQ(saver->GetDollars(), 50.0f);
    EXPECT_FALSE(log.Contains("DATA SAVER CreateInitialSave"));
    // All four slots were tried and refused, so the cloud copy won for want of a local save and
    // not by its date.
    EXPECT_EQ(saver->invalidPathIndices.size(), 4u);
}

TEST_F(DataSaverTest, ASaveCutShortBeforeTheRenameLosesNothing) {
    engine::Platform::SetNetworkReachable(false);
    Load();
    saver->IncreaseDollars(5.0f); // slot 1 now holds 105
    ASSERT_EQ(DataSaver::GetLastSaveIndex(), 1);

    // From here a write stops after the temporary file and before the rename, which leaves the
    // same files as a process that died at that point.
    engine::Platform::SetInterruptAtomicWrites(true);
    engine::LogCapture log;
    // Only the memory now holds 1105 dollars; slot 1 still has 105, and that is what the restart
    // below must find.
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
    // The preference is still 1, so this save goes to slot 2 again, the one whose write was cut
    // short.
    saver->IncreaseDollars(1.0f);
    EXPECT_EQ(SlotDollars(2), 106.0f) << "the leftover temporary file is simply replaced";
    EXPECT_FALSE(engine::Files::Exists(engine::Files::TempPathFor(DataSaver::GetPath(2))));
}

TEST_F(DataSaverTest, TheDiskWorkOfASaveRunsAfterTheCallAndThePreferenceFollowsTheSlot) {
    Load();
    saver->IncreaseDollars(5.0f);
    ASSERT_EQ(DataSaver::GetLastSaveIndex(), 1);
    engine::CloudStore& cloud = engine::CloudStore::Get();
    // The cloud text and the preferences file are kept as they stand before the writer is held, to
    // be compared later.
    const std::string cloudBefore = cloud.GetString("SAVE_DATA");
    const fs::path prefs = engine::Platform::DataPath(engine::Preferences::FileName);
    const std::string prefsBefore = *engine::Files::ReadAllText(prefs);

    // Hold the writer thread, then save: the call returns with nothing of it on the disk yet.
    std::promise<void> release;
    // Shared, because a lambda that captures a plain std::future could not be copied into the
    // queue's list of tasks.
    std::shared_future<void> gate = release.get_future().share();
    engine::Files::QueueWrites({[gate](std::string*) {
        gate.wait();
        return true;
    }});
    saver->IncreaseDollars(1000.0f);
    // The writer stays held until this thread releases it, so a check that waited for pending
    // writes would never return. That is why the disk is asked through std::filesystem here.
    EXPECT_FALSE(fs::exists(DataSaver::GetPath(2))) << "the slot is written on the writer thread";
    saver->IncreaseDollars(1.0f);
    EXPECT_FALSE(fs::exists(DataSaver::GetPath(3))) << "a second save queues behind the first";
    EXPECT_EQ(engine::Preferences::GetInt(DataSaver::LastSaveIndexKey), 1) << "the preference waits for its slot";
    {
        // Read with a plain stream for the same reason, in a block of its own so that the file is
        // closed before the writer may replace it.
        std::ifstream in(prefs);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), prefsBefore);
    }

    release.set_value();
    world->Step(0.02f); // the frame takes the outcome in once the writer is done
    // The first frame may come while the writer is still busy. Waiting and then stepping once more
    // makes sure a frame has seen the finished writes.
    engine::Files::WaitForWrites();
    world->Step(0.02f);
    EXPECT_EQ(engine::Preferences::GetInt(DataSaver::LastSaveIndexKey), 3);
    // The second save raised the dollars to 1106 before slot 2 was written, yet slot 2 must hold
    // 1105: each queued save keeps the data as it was at its own call.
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
    // The restart must leave nothing queued behind it.
    EXPECT_EQ(engine::Files::PendingWrites(), 0);
}

// A change is only marked here, and the write waits until 30 seconds have passed since the last
// one. Marks made early are thus gathered into one save.
TEST_F(DataSaverTest, TimedSaveWritesMarkedChangesAtMostEveryThirtySeconds) {
    engine::Platform::SetNetworkReachable(false);
    Load();
    int timedSaves = 0;
    saver->e_OnTimedSave.Add([&] { ++timedSaves; });
    engine::LogCapture log;
    // Runs past the interval with nothing marked, which also means the next mark finds the wait
    // already over.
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
    // At most 200 frames of half a second, or 100 seconds, so a save that never comes ends the
    // wait and fails the count below.
    world->StepUntil([&] { return log.Count("DATA SAVER : SAVE DATA") == 2; }, 200, 0.5f);
    EXPECT_EQ(log.Count("DATA SAVER : SAVE DATA"), 2);
    // The small tolerance absorbs rounding in the summed frame times. The upper bound allows one
    // frame of 0.5 s beyond the 30, since a save can happen only on a frame.
    EXPECT_GE(engine::Time::realtimeSinceStartup - firstSave, 30.0 - 1e-6);
    EXPECT_LT(engine::Time::realtimeSinceStartup - firstSave, 30.6);
    const auto slot = ReadSlot(DataSaver::GetLastSaveIndex());
    ASSERT_TRUE(slot && slot->Get<int32_t>("Decoration", "Decoration", "DecorationNumber"));
    // Both decorations must be in the file, which shows that the second timed save carried the
    // change made after the first.
    EXPECT_EQ(*slot->Get<int32_t>("Decoration", "Decoration", "DecorationNumber"), 2);
}

TEST_F(DataSaverTest, ClearingRemovesEverySlotAndTheCloudCopy) {
    Load();
    // Makes sure there is a cloud copy to delete, so that its absence later means something.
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

// The cloud copy is a day newer than slot 0 and would win an ordinary load. A forced start must
// pass over both and also delete the copy, or the next start would bring the old game back.
TEST_F(DataSaverTest, ForcedNewGameDropsTheCloudCopy) {
    WriteSlot(0, Save(10.0f, At(10, 12)));
    engine::CloudStore::Get().SetString("SAVE_DATA", Save(50.0f, At(11, 12)).ExportJson());
    // The fixture's Load() has no forced variant, so its two stages are called by hand, with a few
    // frames in between for the synchronisation.
    saver->StartLoad();
    world->StepFrames(3, 0.02f);
    saver->LoadData(true);
    EXPECT_EQ(saver->GetDollars(), 100.0f);
    EXPECT_FALSE(engine::CloudStore::Get().HasKey("SAVE_DATA"));
    EXPECT_EQ(loadedEvents, 1);
}

} // namespace
} // namespace shopfloor::testing

namespace shopfloor::testing {
namespace {

// A valid save stamped at `stamp` with save counter `counter` (none when negative).
engine::SaveDatabase Counted(float dollars, engine::DateTime stamp, int counter) {
    engine::SaveDatabase db = DataSaverTest::Save(dollars, stamp);
    // A negative counter leaves the SAVE_INFO record as Save() made it. The record is sure to
    // exist, because a stamp is always passed on.
    if (counter >= 0) {
        db.Get<engine::SaveRecord>("PlayerData", "Player", "SAVE_INFO")->Set("SaveCounter", int32_t{counter});
    }
    return db;
}

// Gives -1 when the record, the field or the expected integer type is absent, so a caller can
// compare the result without checking for null.
int32_t CounterOf(const engine::SaveDatabase& db) {
    const auto* info = db.Get<engine::SaveRecord>("PlayerData", "Player", "SAVE_INFO");
    const engine::SaveField* counter = info ? info->Find("SaveCounter") : nullptr;
    return counter && counter->As<int32_t>() ? *counter->As<int32_t>() : -1;
}

TEST_F(DataSaverTest, TheSaveCounterDecidesBetweenTheLocalSaveAndTheCloudCopyBeforeTheClocks) {
    struct Case {
        const char* name;
        engine::SaveDatabase local; // slot 0 holds 10 dollars
        engine::SaveDatabase cloud; // the cloud copy 50
        float dollars;
    };
    // Where the counters differ, the stamps point the other way: with 5 against 4 the local save
    // wins although the cloud copy is dated ten days later. A save with a counter also beats one
    // without, and stamps matter only when the counters cannot decide.
    const std::vector<Case> cases = {
        {"a clock that ran ahead stamped the older cloud copy later", Counted(10.0f, At(10, 12), 5),
         Counted(50.0f, At(20, 12), 4), 10.0f},
        {"a clock set back stamped the newer cloud copy earlier", Counted(10.0f, At(10, 12), 5),
         Counted(50.0f, At(9, 12), 6), 50.0f},
        {"a cloud copy from before the counter loses to a counted save", Counted(10.0f, At(10, 12), 1),
         Counted(50.0f, At(11, 12), -1), 10.0f},
        {"equal counters: the later stamp", Counted(10.0f, At(10, 12), 5), Counted(50.0f, At(11, 12), 5), 50.0f},
        {"equal counters and stamps keep the local save", Counted(10.0f, At(10, 12), 5),
         Counted(50.0f, At(10, 12), 5), 10.0f},
        {"neither counted: the later stamp", Counted(10.0f, At(10, 12), -1), Counted(50.0f, At(11, 12), -1), 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's queued writes would land in the folders while they are being removed.
        engine::Files::WaitForWrites();
        fs::remove_all(folders->Root());
        NewWorld();
        WriteSlot(0, c.local);
        DataSaver::SetLastSaveIndex(0);
        engine::CloudStore::Get().SetString("SAVE_DATA", c.cloud.ExportJson());
        Load();
        EXPECT_EQ(saver->GetDollars(), c.dollars);
    }
}

TEST_F(DataSaverTest, ANewerRunIsNotUndoneByAnOlderCloudCopyWhenTheClockWasSetBack) {
    // Run 1, its clock well ahead: the save reaches the slot and the cloud.
    engine::Clock::SetStart(engine::DateTime::FromParts(2026, 9, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    Load();
    saver->IncreaseDollars(1.0f);
    const int32_t first = CounterOf(saver->data);
    EXPECT_GE(first, 1);

    // Run 2, the clock set back; its cloud write never lands.
    NewWorld();
    Load();
    EXPECT_EQ(saver->GetDollars(), 101.0f);
    // Cut off only after the load, so this run has still compared itself with the cloud before its
    // own writes stop reaching it.
    engine::Platform::SetCloudAvailable(false);
    saver->IncreaseDollars(1.0f);
    saver->IncreaseDollars(1.0f);
    // Each save raises the counter by one, so the local save is now two ahead of the copy left in
    // the cloud.
    EXPECT_EQ(CounterOf(saver->data), first + 2);
    engine::Platform::SetCloudAvailable(true);

    // Run 3 and the ones after it load run 2's save, not the older cloud copy.
    for (int run = 3; run <= 4; ++run) {
        // The start is repeated because loading must not itself change the slots or counters in a
        // way that lets the cloud copy win next time.
        SCOPED_TRACE(run);
        NewWorld();
        engine::LogCapture log;
        Load();
        // 101 dollars from the first run and two single increases from the second.
        EXPECT_EQ(saver->GetDollars(), 103.0f);
        EXPECT_FALSE(saver->isCloudSaveLoaded);
        EXPECT_TRUE(log.Contains("DATA SAVER SAVE COUNTERS LOCAL: " + std::to_string(first + 2) +
                                 " | CLOUD: " + std::to_string(first)));
    }
}

TEST_F(DataSaverTest, TheLoadTakesTheNewestValidSlotWhateverThePreferenceSays) {
    struct Case {
        const char* name;
        // Slot i holds 10 * (i + 1) dollars with these counters (-1: no counter; -2: no slot).
        std::array<int, 4> counters;
        // Run after the slots are written and before the load, to put the preference into the
        // state that the case needs.
        std::function<void()> preference;
        float dollars;
        std::vector<std::string> lines;
    };
    auto set = [](int value) { return [value] { engine::Preferences::SetInt(DataSaver::LastSaveIndexKey, value); }; };
    // Replaces the whole preferences file, for contents SetInt cannot produce: text in place of a
    // number, broken JSON, or 4294967296, which is 2 to the power 32 and would become a
    // valid-looking 0 if cut to 32 bits.
    auto raw = [](std::string text) {
        return [text] {
            ASSERT_TRUE(engine::Files::WriteAllText(engine::Platform::DataPath(engine::Preferences::FileName), text));
        };
    };
    const std::string outOfRange = "DATA SAVER : the last save preference is missing or out of range";
    // With counters 1, 2, 7 and 6 the highest is in slot 2, so 30 dollars are loaded even when the
    // preference names slot 1. The preference is then only something to report on, not what
    // decides.
    const std::vector<Case> cases = {
        {"a stale preference names an older slot", {1, 2, 7, 6}, set(1), 30.0f,
         {"DATA SAVER : loading save_2, the newest valid save (the preference named save_1)"}},
        {"the preferred slot is the newest", {1, 2, 7, 6}, set(2), 30.0f, {}},
        {"a preference out of range", {1, 9, 7, 6}, set(7), 20.0f, {outOfRange + " (7)"}},
        {"a negative preference", {1, 9, 7, 6}, set(-3), 20.0f, {outOfRange + " (-3)"}},
        {"a preference beyond an int", {1, 2, 7, 9}, raw(R"({"DataSaver.LastSaveIndexKey": 4294967296})"), 40.0f,
         {outOfRange + " (-1)"}},
        {"a preference of the wrong kind", {1, 2, 7, 9}, raw(R"({"DataSaver.LastSaveIndexKey": "2"})"), 40.0f,
         {outOfRange}},
        {"unreadable preferences", {9, 2, 7, 6}, raw("{ not json"), 10.0f, {outOfRange, "is unreadable"}},
        {"no preference at all", {1, 2, -2, 9}, [] {}, 40.0f, {outOfRange}},
        {"the newest slot is broken: the next newest", {1, 2, 7, -3}, set(3), 30.0f,
         {"DATA SAVER : loading save_2, the newest valid save (the preference named save_3)"}},
        {"saves from before the counter: the later stamp", {-1, -1, -1, -1}, set(0), 40.0f,
         {"DATA SAVER : loading save_3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh folders each time, so the preferences are read from the disk again.
        world.reset();
        // The world goes first because its saver works on these folders. The emplace destroys the
        // old folders before it makes the new ones.
        folders.emplace("datasaver");
        NewWorld();
        engine::Platform::SetNetworkReachable(false);
        for (int i = 0; i < 4; ++i) {
            const int counter = c.counters[static_cast<size_t>(i)];
            // The value -3 stands for a file that exists but holds no save, unlike -2, where no
            // file is written.
            if (counter == -3) {
                ASSERT_TRUE(engine::Files::WriteAllText(DataSaver::GetPath(i), "broken"));
            } else if (counter != -2) {
                // The stamps rise by a day with each slot, so slot 3 is the latest by date.
                // Counters such as 7 in slot 2 and 6 in slot 3 therefore show that the counter
                // comes first.
                WriteSlot(i, Counted(10.0f * static_cast<float>(i + 1), At(10 + i, 12), counter));
            }
        }
        c.preference();
        engine::LogCapture log;
        Load();
        EXPECT_EQ(saver->GetDollars(), c.dollars);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        // Turns the dollars back into a slot number: 30 / 10 - 1 is slot 2.
        const int loaded = static_cast<int>(c.dollars / 10.0f) - 1;
        EXPECT_EQ(DataSaver::GetLastSaveIndex(), loaded) << "the preference names the slot loaded";
        saver->IncreaseDollars(1.0f);
        // After slot 3 the remainder gives 0, so the oldest place in the ring is used next and the
        // save just loaded is not overwritten.
        EXPECT_EQ(DataSaver::GetLastSaveIndex(), (loaded + 1) % 4) << "the next save goes to the slot after it";
    }
}

TEST_F(DataSaverTest, TheCloudCopyOfASaveWithNamesThatAreNotUtf8LoadsOnTheNextDevice) {
    Load();
    // Two names a byte apart, neither of them UTF-8: one name in the copy would refuse it.
    saver->data.Add("PlayerData", "Player", "Note\xFF", std::string("first"));
    saver->data.Add("PlayerData", "Player", "Note\xFE", std::string("second"));
    saver->IncreaseDollars(1.0f);
    // The slot files are deleted below and the cloud copy is needed there, so both have to be
    // written by now.
    engine::Files::FinishWrites();
    // A copy, since NewWorld() destroys the saver that owns the data.
    const engine::SaveDatabase saved = saver->data;

    // A new device: no slots, only the cloud copy.
    for (int i = 0; i < 4; ++i) {
        // Slots 2 and 3 were never written in this test; fs::remove returns false for them and
        // does not throw.
        fs::remove(DataSaver::GetPath(i));
    }
    NewWorld();
    engine::LogCapture log;
    Load();
    EXPECT_FALSE(log.Contains("DATA SAVER CLOUD SAVE DATA REJECTED"));
    EXPECT_TRUE(saver->isCloudSaveLoaded);
    // Full equality means both odd names came back, still distinct and with their own values.
    EXPECT_EQ(saver->data, saved);
}

// The old slots carry counters 40 and 41, which would beat a new game that began counting from
// scratch. The restart must find the new game both straight after the forced start and after its
// first save.
TEST_F(DataSaverTest, AForcedNewGameIsNotTakenBackByTheOldGamesSlots) {
    engine::Platform::SetNetworkReachable(false);
    WriteSlot(2, Counted(10.0f, At(10, 12), 40));
    WriteSlot(3, Counted(20.0f, At(11, 12), 41));
    DataSaver::SetLastSaveIndex(3);
    saver->StartLoad();
    saver->LoadData(true);
    EXPECT_EQ(saver->GetDollars(), 100.0f);
    for (const bool played : {false, true}) {
        SCOPED_TRACE(played ? "after a save of the new game" : "before the new game saved");
        if (played) {
            // Acts on the world that the first pass reloaded, so the 101 dollars also show that
            // the reloaded game can save over the old one.
            saver->IncreaseDollars(1.0f);
        }
        NewWorld();
        engine::Platform::SetNetworkReachable(false);
        Load();
        // The old game would show as 10 or 20 dollars.
        EXPECT_EQ(saver->GetDollars(), played ? 101.0f : 100.0f);
    }
}

TEST_F(DataSaverTest, ASlotWhoseLoadThrowsFallsThroughToTheNextSlotAndTheCloudCopy) {
    if (Sanitized) {
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
    }
    // A valid slot too large for the memory the run has left: reading it throws.
    engine::SaveDatabase large = Save(70.0f, At(20, 0));
    // 100 MiB of text, more than the 64 MiB that the child process is allowed below, so reading
    // this slot must run out of memory.
    large.Add("PlayerData", "Player", "Ballast", std::string(size_t{100} << 20, 'x'));
    struct Case {
        const char* name;
        bool olderSlot;
        float dollars;
    };
    // In this style the child starts the test program afresh instead of going on from a bare fork,
    // which suits a process that has a writer thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : {Case{"to the older slot", true, 10.0f}, Case{"to the cloud copy", false, 50.0f}}) {
        SCOPED_TRACE(c.name);
        // The last case's queued writes would land in the folders while they are being removed.
        engine::Files::WaitForWrites();
        fs::remove_all(folders->Root());
        NewWorld();
        if (c.olderSlot) {
            // Has no stamp, while the large save is dated the 20th, so slot 1 is tried first and
            // this one is reached only by falling through.
            WriteSlot(0, Save(10.0f));
        }
        WriteSlot(1, large);
        DataSaver::SetLastSaveIndex(1);
        engine::CloudStore::Get().SetString("SAVE_DATA", Save(50.0f, At(1, 0)).ExportJson());
        // Offline when the older slot should answer, so the 50 dollars in the cloud cannot take
        // its place.
        engine::Platform::SetNetworkReachable(!c.olderSlot);
        engine::Files::FinishWrites();
        // The child exits with 0 only if the expected dollars were loaded, the exception was
        // logged and slot 1 was the first to be rejected. A crash or an uncaught exception would
        // end it differently and fail the test.
        EXPECT_EXIT(
            {
                LimitMemory(uint64_t{64} << 20);
                engine::LogCapture log;
                Load();
                const bool fellThrough = saver->GetDollars() == c.dollars && log.Contains("Exception catch: ") &&
                                         saver->invalidPathIndices.front() == 1;
                // The child re-ran the test from its start, so these folders are its own; _Exit
                // skips the fixture that would remove them.
                engine::Files::WaitForWrites();
                std::error_code ignored;
                fs::remove_all(folders->Root(), ignored);
                std::_Exit(fellThrough ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace shopfloor::testing
