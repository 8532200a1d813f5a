/*
 * Holds the player's progress in one in-memory database and moves it between four rotating slot
 * files and an optional cloud copy. StartLoad may first wait for a cloud synchronization; LoadData
 * then takes the newest valid save or creates an initial one, and DataReady allows saving. The
 * setters change memory; the change reaches the disk through SaveData or, when needSave is set,
 * through the timed save in Update. SaveData queues a snapshot for the writer thread, and
 * SaveWritten moves the slot preference after the write succeeded. A counter inside each save
 * decides which of two is newer.
 */
#include "core/save/DataSaver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/CloudStore.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TextResources.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DataSaver>("DataSaver")
                              .Field("useCloudSave", &DataSaver::useCloudSave)
                              .Field("saveTimeout", &DataSaver::saveTimeout)
                              .Field("cloudSyncTimeout", &DataSaver::cloudSyncTimeout);
} // namespace

namespace {

constexpr const char* IncomeBonusKey = "INCOME_BONUS";
constexpr const char* QuestsKey = "QUESTS";
constexpr const char* SaveInfoKey = "SAVE_INFO";
// Kept in the save info record beside the stamp: one more on every save, so the newer of two
// saves is known whatever the clocks said when they were stamped. Saves made before it have none
// and count as 0.
constexpr const char* SaveCounterField = "SaveCounter";
constexpr int64_t MaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
// The low 62 bits hold the ticks, leaving the top two for the kind.
constexpr int64_t TicksMask = (int64_t{1} << 62) - 1;

engine::DateTime ToUtc(engine::DateTime t) {
    // Only local times are shifted: with an offset of 120 minutes, 14:00 local becomes 12:00 UTC.
    // A time of another kind keeps its ticks and is just marked as UTC.
    if (t.kind == engine::DateTimeKind::Local) {
        t.ticks -= engine::Clock::UtcOffsetMinutes() * 60 * engine::DateTime::TicksPerSecond;
    }
    t.kind = engine::DateTimeKind::Utc;
    return t;
}

// The packed 64-bit form of a date: its kind in the top two bits, its ticks below.
std::string PackDate(engine::DateTime t) {
    // A kind of 2 sets the sign bit, so the text can be a negative number; UnpackDate reads it
    // back as signed.
    return std::to_string((static_cast<int64_t>(t.kind) << 62) | (t.ticks & TicksMask));
}

bool UnpackDate(const std::string& text, engine::DateTime& out) {
    int64_t packed = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), packed);
    // The whole text must be one number; trailing characters or an overflow reject it. On each
    // failure `out` stays as it was.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return false;
    }
    // Shifted as unsigned, so a negative packed value brings no copies of its sign bit down.
    const auto kind = static_cast<int>((static_cast<uint64_t>(packed) >> 62) & 3);
    const int64_t ticks = packed & TicksMask;
    // Two bits can also hold 3, and 62 bits can hold more than MaxTicks; neither makes a date, so
    // both are refused.
    if (kind > 2 || ticks > MaxTicks) {
        return false;
    }
    out = engine::DateTime{ticks, static_cast<engine::DateTimeKind>(kind)};
    return true;
}

// Prices are kept as invariant text: the shortest form that reads back to the same float.
std::string PriceText(float price) {
    char buf[32];
    // 2.99f becomes "2.99", not the longer digits of its exact binary value; to_chars also ignores
    // the locale, so the point is never a comma.
    const auto r = std::to_chars(buf, buf + sizeof buf, price);
    return std::string(buf, r.ptr);
}

float ParsePrice(std::string_view text) {
    // from_chars takes neither leading blanks nor a plus sign, so both are cut off first: " +2.5 "
    // gives 2.5. Anything left over, as in "2.5x", gives 0, which the price readers also return
    // for an id without a price.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan" as numbers; the isfinite test keeps them out of the
    // prices.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return 0.0f;
    }
    return value;
}

const char* BoolText(bool v) { return v ? "True" : "False"; }

// Converts a stored record to its typed form and returns a copy, so changing the result does not
// change the save. Empty when no record is stored under the key.
template <class R>
std::optional<R> RecordAt(const engine::SaveDatabase& db, const std::string& table, const std::string& entry,
                          const std::string& key) {
    const engine::SaveRecord* stored = db.Get<engine::SaveRecord>(table, entry, key);
    if (!stored) {
        return std::nullopt;
    }
    R record{};
    engine::FromRecord(*stored, record);
    return record;
}

// The positions below `count` whose key (prefix + position, in plain decimal) holds a record, in
// order. Found from the names the entry holds, so a saved count far beyond them costs nothing.
std::vector<int> RecordPositions(const engine::SaveDatabase& db, const std::string& table, const std::string& entry,
                                 const std::string& prefix, int32_t count) {
    std::vector<int> positions;
    const std::vector<engine::SaveDatabase::Value>* values = db.Values(table, entry);
    // An entry that does not exist simply has no positions.
    if (!values) {
        return positions;
    }
    for (const engine::SaveDatabase::Value& v : *values) {
        if (!std::holds_alternative<engine::SaveRecord>(v.value) || !v.name.starts_with(prefix)) {
            continue;
        }
        const std::string_view digits = std::string_view(v.name).substr(prefix.size());
        int position = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), position);
        // The last test refuses spellings such as "07": the loaders build the key from the number,
        // so "07" would lead to the key of 7 and could load that record twice.
        if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || position < 0 ||
            position >= count || std::to_string(position) != digits) {
            continue;
        }
        positions.push_back(position);
    }
    // The names come in the entry's own order, but ForEachPosition needs ascending positions to
    // find the gaps.
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Calls `found` for each position in order and `missing(first, last)` for the gaps below count:
// one call per position of a short gap, one for the whole of a long one, so the calls stay in
// proportion to the records the save holds.
template <class Found, class Missing>
void ForEachPosition(const std::vector<int>& positions, int32_t count, Found&& found, Missing&& missing) {
    constexpr int64_t ShortGap = 16;
    // `end` is exclusive here, while `missing` gets an inclusive last position. An empty or
    // negative range calls nothing, so a negative count is harmless.
    auto gap = [&](int64_t first, int64_t end) {
        if (end - first > ShortGap) {
            missing(static_cast<int>(first), static_cast<int>(end - 1));
            return;
        }
        for (int64_t i = first; i < end; ++i) {
            missing(static_cast<int>(i), static_cast<int>(i));
        }
    };
    // With positions 0 and 3 and a count of 5 the calls are found 0, missing 1, missing 2, found
    // 3, missing 4. With no positions and a count of 1000 there is one call, missing 0 to 999.
    int64_t next = 0;
    for (const int position : positions) {
        gap(next, position);
        found(position);
        next = int64_t{position} + 1;
    }
    gap(next, count);
}

// How new a save is: its counter first, then its stamp.
struct SaveAge {
    int32_t counter = 0;
    engine::DateTime stamp;

    bool NewerThan(const SaveAge& other) const {
        // Counter 7 beats counter 5 even when its stamp is earlier; the stamps decide between
        // equal counters. Two equal ages are not newer than each other, so the save already held
        // is kept.
        return counter != other.counter ? counter > other.counter : stamp > other.stamp;
    }
};

SaveAge AgeOf(const engine::SaveDatabase& db, const std::string& table, const std::string& entry) {
    // A save without an info record keeps the counter 0 and the default stamp.
    SaveAge age;
    if (const engine::SaveRecord* info = db.Get<engine::SaveRecord>(table, entry, SaveInfoKey)) {
        age.stamp = engine::FromRecordOrDefault<SaveInfoDatabox>(*info).SaveTime;
        const engine::SaveField* counter = info->Find(SaveCounterField);
        const int32_t* value = counter ? counter->As<int32_t>() : nullptr;
        // A counter of another type or a negative one counts as 0, like a save that never had any.
        age.counter = value ? std::max(*value, 0) : 0;
    }
    return age;
}

// Loads one slot into `out` (left as it was when the slot is rejected, with one line saying why).
// A load that throws, whatever the cause, is a rejected slot: the walk goes on to the next.
bool LoadSlotInto(const DataSaver& saver, int index, engine::SaveDatabase& out) {
    const std::filesystem::path path = DataSaver::GetPath(index);
    // A slot never written is no fault, so it is passed over without a log line.
    if (!engine::Files::Exists(path)) {
        return false;
    }
    // Read into a database of its own: a file that fails halfway or lacks required values never
    // touches `out`.
    engine::SaveDatabase slot;
    std::string error;
    bool loaded = false;
    try {
        loaded = slot.LoadFromFile(path, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!loaded) {
        engine::Log::Error("Exception catch: " + error);
        return false;
    }
    std::string missing;
    if (!saver.HasRequiredDataForValidSave(slot, &missing)) {
        engine::Log::Warning(std::string("DATA SAVER ") + DataSaver::saveNames[static_cast<size_t>(index)] +
                             " lacks " + missing);
        return false;
    }
    out = std::move(slot);
    return true;
}

// The walk stops at the first valid slot from the preference back; the slots it did not reach may
// still hold a newer save (a stale preference), so each is read too and the newest kept. The
// preference is then set to the slot loaded.
void TakeNewestSlot(DataSaver& saver, int preferred) {
    SaveAge newest = AgeOf(saver.data, saver.tableName, saver.fieldName);
    // Fixed before the loop, because loadTryIndex changes whenever a newer slot is taken and the
    // steps must keep counting from the same place.
    const int walkEnd = saver.loadTryIndex;
    for (int step = 1; step < 4; ++step) {
        // Adding 4 keeps the remainder from going negative: from slot 1 the steps visit 0, 3 and
        // 2.
        const int index = (walkEnd - step + 4) % 4;
        const auto& tried = saver.invalidPathIndices;
        // Slots the first walk already rejected are not read and logged a second time.
        if (std::find(tried.begin(), tried.end(), index) != tried.end() ||
            !engine::Files::Exists(DataSaver::GetPath(index))) {
            continue;
        }
        engine::SaveDatabase other;
        if (!LoadSlotInto(saver, index, other)) {
            saver.invalidPathIndices.push_back(index);
            continue;
        }
        const SaveAge age = AgeOf(other, saver.tableName, saver.fieldName);
        // Strictly newer, so among equals the slot found first stays loaded.
        if (age.NewerThan(newest)) {
            newest = age;
            saver.data = std::move(other);
            saver.loadTryIndex = index;
        }
    }
    // A preference that was missing or out of range is passed as -1, which differs from each slot,
    // so it is repaired here too.
    if (saver.loadTryIndex != preferred) {
        const size_t loaded = static_cast<size_t>(saver.loadTryIndex);
        engine::Log::Warning(std::string("DATA SAVER : loading ") + DataSaver::saveNames[loaded] +
                             ", the newest valid save" +
                             (preferred >= 0 ? std::string(" (the preference named ") +
                                                   DataSaver::saveNames[static_cast<size_t>(preferred)] + ")"
                                             : std::string()));
        DataSaver::SetLastSaveIndex(saver.loadTryIndex);
    }
}

} // namespace

// ---- Frame ---------------------------------------------------------------------------------

void DataSaver::Update() {
    // Completed writes are dealt with before TimedSave looks at needSave, which SaveWritten sets
    // again after a failed write.
    engine::Files::RunCompletedWrites();
    // A synchronization that never answers counts as a failed one after cloudSyncTimeout, so the
    // load is not held up for good. An answer that still comes later is dropped by
    // cloudSyncCompleted_.
    if (waitingForSync_ && engine::Time::realtimeSinceStartup - syncStartTime_ >= cloudSyncTimeout) {
        engine::Log::Warning("DATA SAVER CLOUD SYNCHRONIZATION TIMED OUT");
        OnSynchronizeComplete(false);
    }
    TimedSave();
}

void DataSaver::OnDestroy() {
    // A quit leaves only completed saves behind, and no callback aimed at this saver.
    engine::Files::FinishWrites();
    // The subscribed lambda captures this object, so it must not outlive it in the store's event.
    if (cloud_ && cloudToken_) {
        cloud_->OnSynchronizeComplete.Remove(cloudToken_);
    }
    cloud_ = nullptr;
    cloudToken_ = 0;
}

// ---- Loading --------------------------------------------------------------------------------

void DataSaver::StartLoad() {
    // Without network or cloud saving the event below is raised at once with false, so whoever
    // waits for it can go on to LoadData.
    if (engine::Platform::IsNetworkReachable() && useCloudSave) {
        cloud_ = &engine::CloudStore::Get();
        // A second StartLoad keeps the existing subscription; another would call the handler twice
        // per result.
        if (!cloudToken_) {
            cloudToken_ = cloud_->OnSynchronizeComplete.Add([this](bool ok) { OnSynchronizeComplete(ok); });
        }
        // Set before Synchronize: if the answer came within that call, setting the flag afterwards
        // would leave the saver waiting for a result it already had.
        waitingForSync_ = true;
        syncStartTime_ = engine::Time::realtimeSinceStartup;
        cloud_->Synchronize();
        return;
    }
    e_OnCloudSaveInitialized.Raise(false);
}

void DataSaver::OnSynchronizeComplete(bool success) {
    // Saves synchronise too; only the first result matters to the load.
    if (cloudSyncCompleted_) {
        return;
    }
    waitingForSync_ = false;
    // After a failure cloudSaveData is left as it is; while it is empty, IsCloudSaveAvaliable says
    // no and the load uses the local slots.
    if (success) {
        cloudSaveData = engine::CloudStore::Get().GetString(CloudSaveKey);
    }
    engine::Log::Info(std::string("CLOUD SYNCHRONIZATION: ") + BoolText(success));
    // Set before the event is raised, so a further result arriving while the listeners run is
    // ignored.
    cloudSyncCompleted_ = true;
    e_OnCloudSaveInitialized.Raise(success);
}

void DataSaver::LoadData(bool forceNew) {
    // Queued saves must be on the disk before the slots are read, or the load could miss the
    // newest one.
    engine::Files::FinishWrites();
    const bool local = LoadLocalSave(forceNew);
    bool fromCloud = false;
    if (useCloudSave) {
        // Imported beside `data`, so the local save stays intact until the comparison has chosen
        // the cloud copy.
        engine::SaveDatabase cloud;
        if (TryLoadCloudSave(cloud)) {
            // For a forced new game the loadable cloud copy is removed instead of compared, or a
            // later start could bring the old progress back.
            if (forceNew) {
                engine::CloudStore::Get().Remove(CloudSaveKey);
            } else if (&GetLatestSave(local ? &data : nullptr, cloud) == &cloud) {
                // GetLatestSave returns a reference to one of its two arguments, so the choice is
                // read from the address.
                data = std::move(cloud);
                isCloudSaveLoaded = true;
                fromCloud = true;
            }
        }
    }
    // Reached when neither source gave a save, which includes each forced new game, as
    // LoadLocalSave then returns false.
    if (!local && !fromCloud) {
        CreateInitialSave();
    }
    DataReady();
}

bool DataSaver::LoadLocalSave(bool forceNew) {
    bool anySlot = false;
    for (int i = 0; i < 4; ++i) {
        saveFilePaths[static_cast<size_t>(i)] = GetPath(i);
        anySlot = anySlot || engine::Files::Exists(saveFilePaths[static_cast<size_t>(i)]);
    }
    // The rejected slots belong to one load; those of an earlier one would make TakeNewestSlot
    // skip files that may be valid by now.
    invalidPathIndices.clear();
    // A run killed mid-write leaves its temporary file behind; the next write of that slot
    // would replace it anyway, but it is nobody's save.
    for (int i = 0; i < 4; ++i) {
        engine::Files::Delete(engine::Files::TempPathFor(GetPath(i)));
    }
    // The temporary files are deleted before this return, so a forced new game starts without them
    // too.
    if (forceNew || !anySlot) {
        return false;
    }
    engine::Files::FinishWrites();
    // The preference is only where the walk starts: it can be stale, damaged or never written,
    // and the newest valid slot is the one loaded whatever it says.
    const int preferred = engine::Preferences::GetInt(LastSaveIndexKey, -1);
    const bool preferenceValid = preferred >= 0 && preferred < 4;
    if (!preferenceValid) {
        engine::Log::Warning("DATA SAVER : the last save preference is missing or out of range (" +
                             std::to_string(preferred) + "); loading the newest valid slot");
    }
    loadTryIndex = preferenceValid ? preferred : 0;
    // The second call runs only when the first slot is rejected, and goes backwards from it.
    isLocalSaveLoaded =
        TryStartLoadDatabase(loadTryIndex) || DecrementIndexAsInvalidAndTryNextLoad(loadTryIndex);
    if (isLocalSaveLoaded) {
        // Runs only after a slot was loaded, since it compares the others with what `data` holds.
        TakeNewestSlot(*this, preferenceValid ? preferred : -1);
    }
    return isLocalSaveLoaded;
}

bool DataSaver::TryStartLoadDatabase(int index) { return LoadSlotInto(*this, index, data); }

bool DataSaver::DecrementIndexAsInvalidAndTryNextLoad(int invalidSaveIndex) {
    // From slot 2 the order is 1, 0, 3: the saves rotate upwards, so going down meets the more
    // recent ones first. After the fourth rejection no slot is left and the load has failed. Slots
    // without a file count as rejected too.
    while (true) {
        invalidPathIndices.push_back(invalidSaveIndex);
        if (invalidPathIndices.size() >= 4) {
            return false;
        }
        invalidSaveIndex = invalidSaveIndex - 1 < 0 ? 3 : invalidSaveIndex - 1;
        // Kept up to date on each step, as TakeNewestSlot takes it for the slot that was loaded.
        loadTryIndex = invalidSaveIndex;
        if (TryStartLoadDatabase(invalidSaveIndex)) {
            return true;
        }
    }
}

bool DataSaver::HasRequiredDataForValidSave(const engine::SaveDatabase& db, std::string* missing) const {
    auto has = [&](const std::string& key, bool isFloat) {
        // The type counts as well as the name: dollars must be stored as a float and the others as
        // 32-bit integers, or the save is refused.
        const bool ok = isFloat ? db.Get<float>(tableName, fieldName, key) != nullptr
                                : db.Get<int32_t>(tableName, fieldName, key) != nullptr;
        if (!ok && missing) {
            *missing = tableName + "/" + fieldName + "/" + key;
        }
        return ok;
    };
    // The chain stops at the first failure, so `missing` names one key even when several are
    // absent.
    return has(dollarsField, true) && has(premiumField, false) && has(checkoutsField, false) &&
           has(experienceField, false) && has(storeLevelField, false) && has(dayNumberField, false);
}

void DataSaver::CreateInitialSave() {
    engine::Log::Info("DATA SAVER CreateInitialSave");
    // The new game always goes to slot 0, so the next save will go to slot 1.
    SetLastSaveIndex(0);
    CreateInitialSaveFile(GetPath(0));
    std::string error;
    engine::SaveDatabase initial;
    // Read back from the file just written, so a new game goes through the same loading as a later
    // start.
    if (initial.LoadFromFile(GetPath(0), &error)) {
        data = std::move(initial);
    } else {
        engine::Log::Error("Exception catch: " + error);
        return;
    }
    // A new game over the slots of an old one (a forced new game) counts on from theirs, or the
    // next start would take the old game back as the newer save.
    int32_t oldCounter = 0;
    // Starts at 1, because slot 0 has just been overwritten. Slots that do not load leave the
    // counter alone.
    for (int i = 1; i < 4; ++i) {
        engine::SaveDatabase old;
        if (LoadSlotInto(*this, i, old)) {
            oldCounter = std::max(oldCounter, AgeOf(old, tableName, fieldName).counter);
        }
    }
    if (oldCounter > 0) {
        // The initial save may come without an info record; an empty one is added so there is
        // something to put the counter in.
        if (!data.Get<engine::SaveRecord>(tableName, fieldName, SaveInfoKey)) {
            PutRecord(tableName, fieldName, SaveInfoKey, SaveInfoDatabox{});
        }
        // Old slots with the counters 39, 40 and 41 give the new game 42. At the largest value the
        // counter stays, as one more would overflow.
        const int32_t counter = oldCounter < std::numeric_limits<int32_t>::max() ? oldCounter + 1 : oldCounter;
        data.Get<engine::SaveRecord>(tableName, fieldName, SaveInfoKey)->Set(SaveCounterField, counter);
        // Written again, because the file on the disk does not have the raised counter yet.
        if (!data.SaveToFile(GetPath(0), &error)) {
            engine::Log::Error("DATA SAVER : cannot write the initial save: " + error);
        }
    }
}

void DataSaver::CreateInitialSaveFile(const std::filesystem::path& path) {
    const std::optional<std::string> text = engine::TextResources::Load(InitialSaveResource);
    if (!text) {
        engine::Log::Error(std::string("DATA SAVER : the initial save \"") + InitialSaveResource +
                           "\" is missing from the content");
        return;
    }
    std::string error;
    // The resource's text is the save itself and goes to the slot unchanged; CreateInitialSave
    // checks it by loading it.
    if (!engine::Files::WriteAtomic(path, *text, &error)) {
        engine::Log::Error("DATA SAVER : cannot write the initial save: " + error);
    }
}

void DataSaver::DataReady() {
    engine::Log::Info("DATA SAVER OnDatabaseLoaded DataReady");
    // Missing values are reported once per load; another save may lack different ones, so the list
    // starts afresh.
    reportedMissing_.clear();
    // Set before the event, because SaveData does nothing while it is false and a listener may
    // want to save.
    dataLoaded = true;
    OnDataLoaded.Raise();
}

bool DataSaver::IsCloudSaveAvaliable() const {
    return engine::Platform::IsNetworkReachable() && !cloudSaveData.empty();
}

bool DataSaver::TryLoadCloudSave(engine::SaveDatabase& cloud) {
    // Emptied at the start and again on each rejection, so the caller is never left with half an
    // import.
    cloud.Clear();
    if (!IsCloudSaveAvaliable()) {
        return false;
    }
    engine::Log::Info("DATA SAVER CLOUD SAVE DATA FOUND!");
    std::string error;
    bool imported = false;
    // An import that throws is treated like one that returns false: logged and refused, while the
    // local save can still load.
    try {
        imported = cloud.ImportJson(cloudSaveData, engine::SaveDatabase::JsonVersion, &error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!imported) {
        engine::Log::Error("DATA SAVER CLOUD SAVE DATA REJECTED: " + error);
        cloud.Clear();
        return false;
    }
    std::string missing;
    // The cloud copy must hold the same required values as a slot, so a damaged one cannot win by
    // its counter.
    if (!HasRequiredDataForValidSave(cloud, &missing)) {
        engine::Log::Error("DATA SAVER CLOUD SAVE DATA REJECTED: lacks " + missing);
        cloud.Clear();
        return false;
    }
    return true;
}

const engine::SaveDatabase& DataSaver::GetLatestSave(const engine::SaveDatabase* local,
                                                     const engine::SaveDatabase& cloud) {
    // The counters decide before the stamps: a clock set back, or a run whose clock ran ahead,
    // must not let an older cloud copy replace a newer local save.
    const SaveAge localAge = local ? AgeOf(*local, tableName, fieldName) : SaveAge{};
    const SaveAge cloudAge = AgeOf(cloud, tableName, fieldName);
    engine::Log::Info("LOCAL: " + localAge.stamp.ToIso8601() + " | CLOUD: " + cloudAge.stamp.ToIso8601());
    if (localAge.counter != 0 || cloudAge.counter != 0) {
        engine::Log::Info("DATA SAVER SAVE COUNTERS LOCAL: " + std::to_string(localAge.counter) +
                          " | CLOUD: " + std::to_string(cloudAge.counter));
    }
    // Without a local save the cloud copy is returned whatever its age. A tie keeps the local one:
    // local counter 12 wins against cloud counter 11 even with an earlier stamp, and equal
    // counters with equal stamps stay local.
    return local && !cloudAge.NewerThan(localAge) ? *local : cloud;
}

// ---- Saving ---------------------------------------------------------------------------------

int DataSaver::GetLastSaveIndex() {
    // The preference moves when its slot is on the disk: let every queued save get there first.
    engine::Files::FinishWrites();
    return StoredSaveIndex();
}

int DataSaver::StoredSaveIndex() {
    const int index = engine::Preferences::GetInt(LastSaveIndexKey, 0);
    // A damaged preference falls back to slot 0 instead of leading outside the four slots.
    return index >= 0 && index < 4 ? index : 0;
}

void DataSaver::SetLastSaveIndex(int index) { engine::Preferences::SetInt(LastSaveIndexKey, index); }

void DataSaver::IncrementSaveFileIndex() {
    // Goes round: slot 3 is followed by slot 0.
    const int next = GetLastSaveIndex() + 1;
    SetLastSaveIndex(next >= 4 ? 0 : next);
}

std::filesystem::path DataSaver::GetPath(int index) {
    // Clamped because the index goes straight into saveNames; an index of 7 gives the path of slot
    // 3.
    return engine::Platform::DataPath(saveNames[static_cast<size_t>(std::clamp(index, 0, 3))]);
}

void DataSaver::SaveData() {
    // Before the load `data` is not the player's progress, and writing it would put that in the
    // place of a real save.
    if (!dataLoaded) {
        return;
    }
    engine::Log::Warning("DATA SAVER : SAVE DATA");
    // The user id is carried over, because SetSaveInfo replaces the whole record.
    const SaveInfoDatabox previous = RecordAt<SaveInfoDatabox>(data, tableName, fieldName, SaveInfoKey).value_or(SaveInfoDatabox{});
    // Read before SetSaveInfo for the same reason: the new record is built from SaveInfoDatabox
    // and the counter kept beside it would be lost.
    const int32_t counter = AgeOf(data, tableName, fieldName).counter;
    SetSaveInfo(engine::Clock::UtcNow(), previous.UserId);
    // One more than the save this one grew from, so it counts as newer in later comparisons. At
    // the largest value it stays, and the stamps decide.
    data.Get<engine::SaveRecord>(tableName, fieldName, SaveInfoKey)
        ->Set(SaveCounterField, counter < std::numeric_limits<int32_t>::max() ? counter + 1 : counter);
    // Cleared here, as the changes made so far go into the bytes below; a change after this sets
    // the flag again for a later save.
    needSave = false;
    // The slot is written aside and renamed into place on the writer thread; the preference names
    // it only once that is done, so a save cut short leaves the previous newest slot as it was.
    // The cloud copy is made from the same bytes, off this thread, and only after the slot.
    const int next = ((queuedSaves_ > 0 ? queuedSaveIndex_ : StoredSaveIndex()) + 1) % 4;
    // A snapshot taken on this thread: what the game changes afterwards cannot mix into a write
    // still waiting in the queue.
    std::string bytes = data.Serialize();
    const bool toCloud = CloudSaveUsable();
    std::vector<engine::Files::QueuedStep> steps;
    if (toCloud) {
        // The slot step gets a copy of the bytes, because the cloud step moves the original into
        // its lambda.
        steps.push_back(engine::Files::AtomicWriteStep(GetPath(next), bytes));
        steps.push_back(engine::CloudStore::Get().SetStringStep(
            CloudSaveKey, [bytes = std::move(bytes)](std::string& json, std::string* error) {
                // The cloud text is made from a database rebuilt from the snapshot, so the writer
                // thread never reads the live `data`.
                engine::SaveDatabase copy;
                if (!copy.Deserialize(bytes, error)) {
                    return false;
                }
                json = copy.ExportJson();
                // A copy that would not load is never stored over one that does.
                engine::SaveDatabase back;
                if (!back.ImportJson(json, engine::SaveDatabase::JsonVersion, error) || back.ExportJson() != json) {
                    if (error && error->empty()) {
                        *error = "the cloud copy does not read back as written";
                    }
                    return false;
                }
                return true;
            }));
    } else {
        steps.push_back(engine::Files::AtomicWriteStep(GetPath(next), std::move(bytes)));
    }
    // Remembered because the preference still names the older slot while writes wait. With slot 1
    // stored, two saves in a row go to 2 and 3; going by the preference alone, both would go to 2.
    queuedSaveIndex_ = next;
    ++queuedSaves_;
    engine::Files::QueueWrites(std::move(steps), [this, next, toCloud](bool ok, const std::string& error) {
        SaveWritten(next, toCloud, ok, error);
    });
}

void DataSaver::SaveWritten(int index, bool toCloud, bool ok, const std::string& error) {
    // Counted down after success and failure alike; once it is 0 the next save takes its slot from
    // the preference again.
    --queuedSaves_;
    if (!ok) {
        engine::Log::Error("DATA SAVER : save not written: " + error);
        // The data is still in memory, so the flag makes a later timed save try again. The
        // preference did not move: if slot 2 failed after slot 1 and nothing else is queued, the
        // retry goes to 2 again.
        needSave = true;
        return;
    }
    // The next start begins its search at this slot, so the preference may name it only now that
    // it is written.
    SetLastSaveIndex(index);
    if (toCloud) {
        // Synchronizing waits until the cloud copy has been stored by its step.
        engine::CloudStore::Get().Synchronize();
    }
}

bool DataSaver::CloudSaveUsable() const {
    return useCloudSave && engine::Platform::IsNetworkReachable() && engine::CloudStore::Get().IsAvailable();
}

void DataSaver::HandleCloudSave(const std::string& json) {
    // Does nothing when the cloud cannot be used; unlike SaveData, it takes text that is already
    // made and stores it directly.
    if (!CloudSaveUsable()) {
        return;
    }
    engine::CloudStore& store = engine::CloudStore::Get();
    store.SetString(CloudSaveKey, json);
    store.Synchronize();
}

void DataSaver::TimedSave() {
    // Both must hold: something is marked as changed and saveTimeout has passed since the last
    // timed save. A burst of marks therefore costs one write.
    if (needSave && engine::Time::realtimeSinceStartup - lastSaveTime >= saveTimeout) {
        PerformTimedSave();
    }
}

void DataSaver::PerformTimedSave() {
    // Raised before the save, so listeners can still put their current state into `data` and have
    // it written with the rest.
    e_OnTimedSave.Raise();
    // Moved here and not in SaveData, so a save made directly clears needSave without restarting
    // the timed interval.
    lastSaveTime = engine::Time::realtimeSinceStartup;
    SaveData();
}

void DataSaver::SaveOrMark(bool force) {
    // With force the change is queued for writing now; without it, the change waits for the next
    // timed save or for whichever SaveData comes first.
    if (force) {
        SaveData();
    } else {
        needSave = true;
    }
}

void DataSaver::SetSaveInfo(engine::DateTime saveTime, const std::string& userId) {
    // Stored as UTC, so stamps made in different time zones can be compared.
    PutRecord(tableName, fieldName, SaveInfoKey, SaveInfoDatabox(ToUtc(saveTime), userId));
}

void DataSaver::ClearLocalSave() {
    // Deletes the files only: `data` and the preference stay, and a later SaveData writes a slot
    // again. A file that cannot be deleted is logged and the others are still tried.
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path path = GetPath(i);
        std::string error;
        if (engine::Files::Exists(path) && !engine::Files::Delete(path, &error)) {
            engine::Log::Error("Exception catch: " + error);
        }
    }
}

void DataSaver::ClearCloudSave() {
    engine::CloudStore& store = engine::CloudStore::Get();
    store.Remove(CloudSaveKey);
    // Synchronized after the removal, so the deletion reaches the cloud and not just the local
    // store.
    store.Synchronize([](bool) { engine::Log::Info("DATA SAVER SYNCHRONIZED DELETE"); });
}

// ---- Plain values ---------------------------------------------------------------------------

void DataSaver::ReportMissing(const std::string& table, const std::string& entry, const std::string& key) {
    const std::string path = table + "/" + entry + "/" + key;
    // The getters can run each frame, so a path already reported is not logged again until the
    // next load.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), path) == reportedMissing_.end()) {
        reportedMissing_.push_back(path);
        engine::Log::Error("DATA SAVER : the save has no " + path);
    }
}

// Reads a value from the player's entry. A missing one is reported and the fallback returned, but
// the fallback is not stored, so reading does not repair the save.
template <class T>
T DataSaver::ReadPlayer(const std::string& key, T fallback) {
    if (const T* v = data.Get<T>(tableName, fieldName, key)) {
        return *v;
    }
    ReportMissing(tableName, fieldName, key);
    return fallback;
}

// Changes a value that already exists: a key the save lacks is reported, not created. It neither
// saves nor sets needSave, so the caller decides when the change is written.
template <class T>
void DataSaver::SetPlayer(const std::string& key, T value) {
    if (!data.Set(tableName, fieldName, key, std::move(value))) {
        ReportMissing(tableName, fieldName, key);
    }
}

// Replaces the whole record or adds it when there is none. Fields that were stored beside those of
// R are lost, so a caller that needs them must read them first.
template <class R>
void DataSaver::PutRecord(const std::string& table, const std::string& entry, const std::string& key,
                          const R& record) {
    engine::SaveRecord value = engine::ToRecord(record);
    if (!data.Set(table, entry, key, value)) {
        data.Add(table, entry, key, std::move(value));
    }
}

float DataSaver::GetDollars() { return ReadPlayer<float>(dollarsField, 0.0f); }
int DataSaver::GetPremium() { return ReadPlayer<int32_t>(premiumField, 0); }
int DataSaver::GetCheckouts() { return ReadPlayer<int32_t>(checkoutsField, 0); }
int DataSaver::GetExperience() { return ReadPlayer<int32_t>(experienceField, 0); }
int DataSaver::GetStoreLevel() { return ReadPlayer<int32_t>(storeLevelField, 0); }
int DataSaver::GetTutorialStep() { return ReadPlayer<int32_t>(tutorialStepField, 0); }
int DataSaver::GetGameRuns() { return ReadPlayer<int32_t>(gameRunsField, 0); }
int DataSaver::GetReviewAsks() { return ReadPlayer<int32_t>(reviewAsksField, 0); }
int DataSaver::GetStoreEnlargements() { return ReadPlayer<int32_t>(storeEnlargementsField, 0); }
int DataSaver::GetDayNumber() { return ReadPlayer<int32_t>(dayNumberField, 0); }
bool DataSaver::GetShopOpen() { return ReadPlayer<bool>(shopOpenedField, false); }
float DataSaver::GetDayTime() { return ReadPlayer<float>(dayTimeField, 0.0f); }

int DataSaver::GetOrdersDone() {
    // The count lies in an entry named like its table, apart from the player's values, so
    // ReadPlayer cannot fetch it.
    if (const int32_t* v = data.Get<int32_t>(ordersTable, ordersTable, doneOrdersKey)) {
        return *v;
    }
    ReportMissing(ordersTable, ordersTable, doneOrdersKey);
    return 0;
}

int DataSaver::GetDoneDesignsCount() {
    // A save without this count is normal: it reads as 0 without a report, and
    // IncreaseDoneDesignsOrdersCount adds the key.
    const int32_t* v = data.Get<int32_t>(tableName, fieldName, doneDesignsCountField);
    return v ? *v : 0;
}

int DataSaver::GetConversionValue() {
    // Reading creates the value when it is missing, so the next save contains it.
    return data.GetOrCreate<int32_t>(tableName, fieldName, conversionValueField, 0);
}

IncomeBonusDatabox DataSaver::GetIncomeBonusData() {
    // Without a stored bonus a default one is returned, and nothing is created or reported.
    return RecordAt<IncomeBonusDatabox>(data, tableName, fieldName, IncomeBonusKey).value_or(IncomeBonusDatabox{});
}

const QuestDatabox DataSaver::GetQuestsData() {
    // Like the conversion value, the quests are created on the first read, here as a default
    // record.
    const engine::SaveRecord& stored =
        data.GetOrCreate<engine::SaveRecord>(tableName, fieldName, QuestsKey, engine::ToRecord(QuestDatabox{}));
    return engine::FromRecordOrDefault<QuestDatabox>(stored);
}

SettingsDatabox DataSaver::Settings() {
    // The first read also creates the settings record, which SetSetting needs to find.
    const engine::SaveRecord& stored =
        data.GetOrCreate<engine::SaveRecord>(tableName, fieldName, settingsField, engine::ToRecord(SettingsDatabox{}));
    SettingsDatabox settings;
    engine::FromRecord(stored, settings);
    return settings;
}

bool DataSaver::HasMusicOff() { return Settings().MusicOff; }
bool DataSaver::HasSoundOff() { return Settings().SfxOff; }
bool DataSaver::HasDoubleJoystick() { return Settings().DoubleJoystick; }
bool DataSaver::HasLowerResolution() { return Settings().LowerResolution; }
float DataSaver::GetRotationSensitivity() { return Settings().RotationSensitivity; }

void DataSaver::SetSetting(const char* field, engine::SaveField value) {
    // Changes one field inside the stored record and leaves the other settings alone. Only memory
    // changes; the setting is written with the next save.
    engine::SaveRecord* stored = data.Get<engine::SaveRecord>(tableName, fieldName, settingsField);
    if (!stored) {
        ReportMissing(tableName, fieldName, settingsField);
        return;
    }
    stored->Set(field, std::move(value));
}

void DataSaver::SetMusicOff(bool off) { SetSetting("MusicOff", off); }
void DataSaver::SetSfxOff(bool off) { SetSetting("SfxOff", off); }
void DataSaver::SetDoubleJoystick(bool on) { SetSetting("DoubleJoystick", on); }
void DataSaver::SetLowerResolution(bool on) { SetSetting("LowerResolution", on); }
void DataSaver::SetRotationSensitivity(float sensitivity) { SetSetting("RotationSensitivity", sensitivity); }

engine::DateTime DataSaver::GetLastCloseTime() {
    const std::string* text = data.Get<std::string>(tableName, fieldName, lastCloseTimeField);
    engine::DateTime saved;
    // A missing or unreadable time is taken as now, so the time away comes out as about nothing
    // rather than as centuries.
    if (!text || !UnpackDate(*text, saved)) {
        return engine::Clock::UtcNow();
    }
    return ToUtc(saved);
}

// Puts the time into memory only; it is kept if a save follows.
void DataSaver::SaveExitTime() { SetPlayer(lastCloseTimeField, PackDate(engine::Clock::UtcNow())); }

void DataSaver::IncreasePlayerInt(const std::string& key, int by, bool save) {
    // The change is made through the pointer. The sum is formed in 64 bits and clamped, so
    // 2147483647 plus 1 stays 2147483647 instead of turning negative. A missing key is reported,
    // and then nothing is saved either.
    int32_t* v = data.Get<int32_t>(tableName, fieldName, key);
    if (!v) {
        ReportMissing(tableName, fieldName, key);
        return;
    }
    *v = static_cast<int32_t>(std::clamp<int64_t>(int64_t{*v} + by, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
    if (save) {
        SaveData();
    }
}

void DataSaver::IncreaseCheckouts() { IncreasePlayerInt(checkoutsField, 1, true); }
void DataSaver::IncreaseStoreLevel() { IncreasePlayerInt(storeLevelField, 1, true); }
void DataSaver::IncreaseTutorialStep() { IncreasePlayerInt(tutorialStepField, 1, true); }
void DataSaver::IncreaseGameRuns() { IncreasePlayerInt(gameRunsField, 1, true); }
void DataSaver::IncreaseStoreEnlargements() { IncreasePlayerInt(storeEnlargementsField, 1, true); }
// Unlike its neighbours this one does not save and does not set needSave, so the new count waits
// for a save started by something else.
void DataSaver::IncreaseReviewAsks() { IncreasePlayerInt(reviewAsksField, 1, false); }
void DataSaver::IncreaseExperience(bool save) { IncreasePlayerInt(experienceField, 1, save); }
void DataSaver::IncreaseExperience(int value, bool save) { IncreasePlayerInt(experienceField, value, save); }

void DataSaver::IncreaseDoneDesignsOrdersCount() {
    const int count = GetDoneDesignsCount();
    const int next = count < std::numeric_limits<int32_t>::max() ? count + 1 : count;
    // Set fails when the key does not exist yet, and then the first count is added.
    if (!data.Set(tableName, fieldName, doneDesignsCountField, int32_t{next})) {
        data.Add(tableName, fieldName, doneDesignsCountField, int32_t{next});
    }
}

void DataSaver::IncreaseOrders(int count, bool save) {
    // Works like IncreasePlayerInt, but on the orders table. With save false the caller must write
    // itself, as the cart does to get payment, queue and count into one save.
    int32_t* v = data.Get<int32_t>(ordersTable, ordersTable, doneOrdersKey);
    if (!v) {
        ReportMissing(ordersTable, ordersTable, doneOrdersKey);
        return;
    }
    *v = static_cast<int32_t>(std::clamp<int64_t>(int64_t{*v} + count, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
    if (save) {
        SaveData();
    }
}

void DataSaver::IncreaseDollars(float add) {
    // A negative change is allowed but stops at 0: 5 dollars and a change of -8 leave 0, not -3.
    SetPlayer(dollarsField, std::max(0.0f, GetDollars() + add));
    SaveData();
}

void DataSaver::DecreaseDollars(float amount, bool save) {
    const float left = GetDollars() - amount;
    // Spending more than there is leaves 0 and is not refused, so callers test HasEnoughMoney
    // first.
    SetPlayer(dollarsField, left <= 0.0f ? 0.0f : left);
    // Without the save the payment is in memory only, which lets the caller write it together with
    // what was bought.
    if (save) {
        SaveData();
    }
}

void DataSaver::IncreasePremium(int add) {
    // Premium currency never goes below 0, whatever the sign of the change.
    const int64_t sum = int64_t{GetPremium()} + add;
    SetPlayer(premiumField, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max())));
    SaveData();
}

void DataSaver::DecreasePremium(int amount, bool save) {
    // Taken in 64 bits, so a negative amount, which adds currency, cannot overflow; the result is
    // held between 0 and the largest 32-bit value.
    const int64_t left = int64_t{GetPremium()} - amount;
    SetPlayer(premiumField, static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max())));
    if (save) {
        SaveData();
    }
}

// The exact amount is enough: a price of 20 with 20 dollars passes.
bool DataSaver::HasEnoughMoney(float amount) { return amount <= GetDollars(); }

// The shop and day setters change memory without marking it, so a caller that needs them on the
// disk must save afterwards.
void DataSaver::SetShopOpen(bool open) { SetPlayer(shopOpenedField, open); }
void DataSaver::SetDayTime(float seconds) { SetPlayer(dayTimeField, seconds); }
void DataSaver::SetDayNumber(int day) { SetPlayer(dayNumberField, int32_t{day}); }

void DataSaver::SetIncomeBonus(engine::DateTime endDate, float percentage) {
    // The end is stored as UTC, so changing the device's time zone neither lengthens nor shortens
    // the bonus.
    PutRecord(tableName, fieldName, IncomeBonusKey, IncomeBonusDatabox(ToUtc(endDate), percentage));
}

void DataSaver::SetQuestsData(const QuestDatabox& quests) { PutRecord(tableName, fieldName, QuestsKey, quests); }

void DataSaver::SetConversionValue(int value, bool save) {
    // GetOrCreate returns a reference into the save, so the assignment works for a new value as
    // well as for an existing one.
    data.GetOrCreate<int32_t>(tableName, fieldName, conversionValueField, 0) = value;
    if (save) {
        SaveData();
    }
}

// ---- Prices and unlocks ---------------------------------------------------------------------

float DataSaver::GetPrice(const std::string& dictionary, int id) {
    const engine::StringDictionary* prices = data.Get<engine::StringDictionary>(tableName, fieldName, dictionary);
    // Both failures give 0, but only a missing dictionary is reported; an id without a price is an
    // ordinary case.
    if (!prices) {
        ReportMissing(tableName, fieldName, dictionary);
        return 0.0f;
    }
    auto it = prices->find(std::to_string(id));
    return it == prices->end() ? 0.0f : ParsePrice(it->second);
}

void DataSaver::SetPrice(const std::string& dictionary, int id, float price) {
    engine::StringDictionary* prices = data.Get<engine::StringDictionary>(tableName, fieldName, dictionary);
    // Without the dictionary nothing is stored or saved. Otherwise the price is added or
    // overwritten under the id as decimal text, the form GetPrice looks up.
    if (!prices) {
        ReportMissing(tableName, fieldName, dictionary);
        return;
    }
    (*prices)[std::to_string(id)] = PriceText(price);
    SaveData();
}

float DataSaver::GetProductPrice(int productId) { return GetPrice(productPricesField, productId); }
void DataSaver::SetProductPrice(int productId, float price) { SetPrice(productPricesField, productId, price); }
float DataSaver::GetHairstylePrice(int hairstyleId) { return GetPrice(hairstylesPricesField, hairstyleId); }
void DataSaver::SetHairstylePrice(int hairstyleId, float price) {
    SetPrice(hairstylesPricesField, hairstyleId, price);
}

bool DataSaver::IsUnlocked(const std::string& list, int id) {
    const engine::IntList* ids = data.Get<engine::IntList>(tableName, fieldName, list);
    // Without its list everything counts as locked.
    if (!ids) {
        ReportMissing(tableName, fieldName, list);
        return false;
    }
    return std::find(ids->begin(), ids->end(), id) != ids->end();
}

void DataSaver::SetUnlocked(const std::string& list, int id) {
    engine::IntList* ids = data.Get<engine::IntList>(tableName, fieldName, list);
    if (!ids) {
        ReportMissing(tableName, fieldName, list);
        return;
    }
    // An id is kept once: unlocking 4 twice leaves a single 4. The save below runs in both cases.
    if (std::find(ids->begin(), ids->end(), id) == ids->end()) {
        ids->push_back(id);
    }
    SaveData();
}

std::vector<int> DataSaver::GetUnlocked(const std::string& list) {
    const engine::IntList* ids = data.Get<engine::IntList>(tableName, fieldName, list);
    if (!ids) {
        ReportMissing(tableName, fieldName, list);
        return {};
    }
    // A copy, so the caller can keep it while later unlocks change the saved list.
    return std::vector<int>(ids->begin(), ids->end());
}

// Each kind of licence has a list of its own, so product licence 3 and hairstyle licence 3 are
// unlocked independently.
bool DataSaver::IsLicenseUnlocked(int id) { return IsUnlocked(licensesField, id); }
void DataSaver::SetLicenseUnlocked(int id) { SetUnlocked(licensesField, id); }
std::vector<int> DataSaver::GetUnlockedLicenses() { return GetUnlocked(licensesField); }
bool DataSaver::IsHairstylesLicenseUnlocked(int id) { return IsUnlocked(hairstylesLicensesField, id); }
void DataSaver::SetHairstylesLicenseUnlocked(int id) { SetUnlocked(hairstylesLicensesField, id); }
std::vector<int> DataSaver::GetUnlockedHairstylesLicenses() { return GetUnlocked(hairstylesLicensesField); }
bool DataSaver::IsWallPaintsLicenseUnlocked(int id) { return IsUnlocked(wallPaintsLicensesField, id); }
void DataSaver::SetWallPaintsLicenseUnlocked(int id) { SetUnlocked(wallPaintsLicensesField, id); }
std::vector<int> DataSaver::GetUnlockedWallPaintsLicenses() { return GetUnlocked(wallPaintsLicensesField); }
bool DataSaver::IsFloorTexturesLicenseUnlocked(int id) { return IsUnlocked(floorTexturesLicensesField, id); }
void DataSaver::SetFloorTexturesLicenseUnlocked(int id) { SetUnlocked(floorTexturesLicensesField, id); }
std::vector<int> DataSaver::GetUnlockedFloorTextureLicenses() { return GetUnlocked(floorTexturesLicensesField); }

// ---- Placed furniture -----------------------------------------------------------------------

template <class R>
int DataSaver::SaveSlotted(SlotTable slots, R record, bool refreshType, bool force) {
    int32_t* count = data.Get<int32_t>(slots.table, slots.table, slots.countKey);
    // Without the count no new slot can be given, so nothing is saved and the piece keeps the
    // index it came with.
    if (!count) {
        ReportMissing(slots.table, slots.table, slots.countKey);
        return record.FurnitureIndex;
    }
    // A piece not saved before brings a negative index and gets a new slot; otherwise the index
    // names the record to update.
    int slot = record.FurnitureIndex;
    engine::SaveRecord* stored =
        slot >= 0 ? data.Get<engine::SaveRecord>(slots.table, slots.table, slots.prefix + std::to_string(slot)) : nullptr;
    if (slot >= 0 && !stored) {
        // A piece whose slot has no record (it was renumbered away) is saved afresh rather than lost.
        engine::Log::Warning("DATA SAVER : " + slots.prefix + std::to_string(slot) +
                             " has no record; the piece takes a new slot");
    }
    if (stored) {
        // The stored record is updated rather than replaced, so what is not set below survives.
        // That includes the type id, unless refreshType asks for the new one.
        R existing = engine::FromRecordOrDefault<R>(*stored);
        existing.FurnitureIndex = slot;
        existing.FurniturePosition = record.FurniturePosition;
        existing.FurnitureRotation = record.FurnitureRotation;
        if (refreshType) {
            existing.FurnitureTypeId = record.FurnitureTypeId;
        }
        // Only shelves have product lines; for the other record types this branch is not compiled.
        // The stored lines are replaced as a whole, so sold-out products disappear.
        if constexpr (std::is_same_v<R, ShelfDatabox>) {
            existing.Products = std::move(record.Products);
        }
        *stored = engine::ToRecord(existing);
    } else {
        // The count is also the next free number: with a count of 3 the piece gets slot 3 and the
        // count becomes 4.
        slot = *count;
        record.FurnitureIndex = slot;
        *count = slot + 1;
        const std::string key = slots.prefix + std::to_string(slot);
        // Compares addresses, not texts: it asks whether the caller passed this very member, so
        // the lines are logged for other furniture only.
        if (&slots.table == &otherFurnitureTable) {
            engine::Log::Info("otherFurnitureNumber: " + otherFurnitureNumberKey);
            engine::Log::Info("key: " + key);
        }
        PutRecord(slots.table, slots.table, key, record);
    }
    SaveOrMark(force);
    // The live piece must keep this number; saved again with a negative index, it would become a
    // second record.
    return slot;
}

int DataSaver::SaveDecoration(const DecorationDatabox& piece, bool force) {
    return SaveSlotted({decorationTable, decorationNumberKey, decorationKey}, piece, false, force);
}

int DataSaver::SaveOtherFurniture(const FurnitureDatabox& piece, bool force) {
    return SaveSlotted({otherFurnitureTable, otherFurnitureNumberKey, otherFurnitureKey}, piece, true, force);
}

int DataSaver::SaveShelf(const ShelfDatabox& cupboard, bool force) {
    // Built anew with empty product lines, so that only lines with stock are added: counts of 4, 0
    // and 2 save two lines.
    ShelfDatabox record(cupboard.FurnitureIndex, cupboard.FurnitureTypeId, cupboard.FurniturePosition.x,
                        cupboard.FurniturePosition.y, cupboard.FurniturePosition.z, cupboard.FurnitureRotation.x,
                        cupboard.FurnitureRotation.y, cupboard.FurnitureRotation.z);
    for (const ShelfDatabox::ShelfProduct& line : cupboard.Products) {
        if (line.productCount > 0) {
            record.Products.push_back(line);
        }
    }
    return SaveSlotted({shelvesTable, shelvesNumberKey, shelfKey}, std::move(record), false, force);
}

bool DataSaver::RemoveSlotted(SlotTable slots, int furnitureId, const Renumber& renumber) {
    const std::string removedKey = slots.prefix + std::to_string(furnitureId);
    int32_t* count = data.Get<int32_t>(slots.table, slots.table, slots.countKey);
    // Nothing is stored under this number, so there is nothing to remove and nothing is written.
    if (furnitureId < 0 || !data.Exists(slots.table, slots.table, removedKey)) {
        return false;
    }
    if (!count) {
        ReportMissing(slots.table, slots.table, slots.countKey);
        return false;
    }
    data.Remove(slots.table, slots.table, removedKey);
    // Later records move down into the lowest free slot, each together with its live piece; a
    // record whose piece is not found stays where it is, so no piece is left holding a slot
    // that now belongs to another record.
    std::vector<int> freeSlots{furnitureId};
    // The highest slot still holding a record; -1 means none, which makes the final count 0.
    int highest = -1;
    // Covers the removed slot even if the saved count was too small to include it.
    const int oldCount = std::max<int>(*count, furnitureId + 1);
    // With slots 0 to 3 and slot 1 removed, 2 moves to 1 and 3 to 2, and the count becomes 3. If
    // the piece of slot 2 is not found, 2 stays, 3 moves to 1, and the count is 3 again.
    for (int slot = 0; slot < oldCount; ++slot) {
        const std::string key = slots.prefix + std::to_string(slot);
        engine::SaveRecord* stored = data.Get<engine::SaveRecord>(slots.table, slots.table, key);
        // Slots up to the removed one never move; they only matter for the count.
        if (slot <= furnitureId) {
            highest = stored ? slot : highest;
            continue;
        }
        if (!stored) {
            freeSlots.push_back(slot);
            continue;
        }
        // Slots are added to the list in ascending order, so the front is the lowest free one.
        const int target = freeSlots.front();
        // The live piece is told its new number before its record moves. With no callback or a
        // refusal the record stays, and the target remains free for a later one.
        if (!renumber || !renumber(slot, target)) {
            highest = slot;
            continue;
        }
        // Taken out before the key is removed, because `stored` points into the database and is no
        // longer valid after that.
        engine::SaveRecord moved = std::move(*stored);
        // The index inside the record must match the number in its key, as the loaded piece saves
        // itself under that index.
        moved.Set("FurnitureIndex", int32_t{target});
        data.Remove(slots.table, slots.table, key);
        data.Add(slots.table, slots.table, slots.prefix + std::to_string(target), std::move(moved));
        freeSlots.erase(freeSlots.begin());
        // The slot just left is free now and may take the next record.
        freeSlots.push_back(slot);
        highest = std::max(highest, target);
    }
    // The count covers every slot still holding a record.
    *data.Get<int32_t>(slots.table, slots.table, slots.countKey) = highest + 1;
    SaveData();
    return true;
}

bool DataSaver::RemoveDecoration(int furnitureId, bool /*force: always saved at once*/, const Renumber& renumber) {
    return RemoveSlotted({decorationTable, decorationNumberKey, decorationKey}, furnitureId, renumber);
}

bool DataSaver::RemoveOtherFurniture(int furnitureId, bool /*force: always saved at once*/, const Renumber& renumber) {
    return RemoveSlotted({otherFurnitureTable, otherFurnitureNumberKey, otherFurnitureKey}, furnitureId, renumber);
}

bool DataSaver::RemoveShelf(int furnitureId, bool /*force: always saved at once*/, const Renumber& renumber) {
    return RemoveSlotted({shelvesTable, shelvesNumberKey, shelfKey}, furnitureId, renumber);
}

// Reads the records of one furniture table in slot order. A missing count gives an empty list,
// reported only where the caller says the count is required, as for shelves.
template <class R>
std::vector<R> DataSaver::SlottedToLoad(SlotTable slots, bool countRequired) {
    std::vector<R> records;
    const int32_t* count = data.Get<int32_t>(slots.table, slots.table, slots.countKey);
    if (!count) {
        if (countRequired) {
            ReportMissing(slots.table, slots.table, slots.countKey);
        }
        return records;
    }
    // A slot without its record (a count ahead of its records, or a gap a removal left) is
    // skipped: the other pieces still load.
    ForEachPosition(
        RecordPositions(data, slots.table, slots.table, slots.prefix, *count), *count,
        [&](int slot) {
            // The positions come from names that do hold a record, so the optional always has a
            // value here.
            records.push_back(*RecordAt<R>(data, slots.table, slots.table, slots.prefix + std::to_string(slot)));
        },
        [&](int first, int last) {
            engine::Log::Warning("DATA SAVER : " + slots.table +
                                 (first == last ? " holds no record in slot " + std::to_string(first)
                                                : " holds no records in slots " + std::to_string(first) + " to " +
                                                      std::to_string(last)) +
                                 "; skipped");
        });
    return records;
}

std::vector<DecorationDatabox> DataSaver::DecorationsToLoad() {
    return SlottedToLoad<DecorationDatabox>({decorationTable, decorationNumberKey, decorationKey}, false);
}

std::vector<FurnitureDatabox> DataSaver::OtherFurnitureToLoad() {
    return SlottedToLoad<FurnitureDatabox>({otherFurnitureTable, otherFurnitureNumberKey, otherFurnitureKey}, false);
}

std::vector<ShelfDatabox> DataSaver::LoadShelves() {
    return SlottedToLoad<ShelfDatabox>({shelvesTable, shelvesNumberKey, shelfKey}, true);
}

// ---- Rewritten lists ------------------------------------------------------------------------

bool DataSaver::LiveListsMaySave(const char* what) {
    // These lists are rewritten as a whole from what the caller passes. Before the world is built
    // that could be an empty list, which would wipe the saved records.
    if (!worldBuilt_) {
        engine::Log::Warning(std::string("DATA SAVER : ") + what + " not saved before the world is built");
    }
    return worldBuilt_;
}

// Replaces a saved list: the old records go, the count is written as countWrite says, and the new
// records are numbered from 0. Before the world is built it does nothing, not even set needSave.
template <class R>
void DataSaver::SaveList(const char* what, ListTable list, const std::vector<R>& records, CountWrite countWrite,
                         bool force) {
    if (!LiveListsMaySave(what)) {
        return;
    }
    // Removed as a whole, or a shorter list would leave old records behind: of 5 saved and 3 new
    // ones, numbers 3 and 4 would remain.
    data.RemoveEntry(list.table, list.listEntry);
    const auto number = static_cast<int32_t>(records.size());
    switch (countWrite) {
    // For a list whose count was in the entry just removed, so there is nothing to set.
    case CountWrite::Add:
        data.Add(list.table, list.table, list.countKey, number);
        break;
    case CountWrite::SetOrReport:
        if (!data.Set(list.table, list.table, list.countKey, number)) {
            ReportMissing(list.table, list.table, list.countKey);
        }
        break;
    // For a list a save may not have yet: the first save adds its count.
    case CountWrite::SetOrAdd:
        if (!data.Set(list.table, list.table, list.countKey, number)) {
            data.Add(list.table, list.table, list.countKey, number);
        }
        break;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        data.Add(list.table, list.listEntry, list.prefix + std::to_string(i), engine::ToRecord(records[i]));
    }
    SaveOrMark(force);
}

// Counterpart of SaveList: returns the records in order and skips the missing ones, so the result
// can be shorter than the count. The flags in `reports` choose whether a missing count and missing
// records are logged.
template <class R>
std::vector<R> DataSaver::ListToLoad(ListTable list, ListReports reports) {
    std::vector<R> records;
    const int32_t* count = data.Get<int32_t>(list.table, list.table, list.countKey);
    if (!count) {
        if (reports.missingCount) {
            ReportMissing(list.table, list.table, list.countKey);
        }
        return records;
    }
    // Reported once per run like every missing value, through a set: a list of many missing
    // records must not search the reports once per record.
    std::unordered_set<std::string> reported(reportedMissing_.begin(), reportedMissing_.end());
    auto report = [&](const std::string& path) {
        if (reported.insert(path).second) {
            // Also put into the shared list, so that later reads do not report the same path
            // again.
            reportedMissing_.push_back(path);
            engine::Log::Error("DATA SAVER : the save has no " + path);
        }
    };
    const std::string where = list.table + "/" + list.listEntry + "/" + list.prefix;
    ForEachPosition(
        RecordPositions(data, list.table, list.listEntry, list.prefix, *count), *count,
        [&](int i) { records.push_back(*RecordAt<R>(data, list.table, list.listEntry, list.prefix + std::to_string(i))); },
        [&](int first, int last) {
            if (reports.missingRecord) {
                // A long gap is one report, its path ending in the first number, then " to " and
                // the last key.
                report(where + std::to_string(first) +
                       (first == last ? std::string() : " to " + list.prefix + std::to_string(last)));
            }
        });
    return records;
}

// The cardbox records share the entry of their count, so clearing the list clears the count too.
void DataSaver::SaveCardboxes(const std::vector<CardboxDatabox>& cardboxes, bool force) {
    SaveList("cardboxes", {cardboxTable, cardboxNumberKey, cardboxTable, cardboxKEy}, cardboxes, CountWrite::Add,
             force);
}

std::vector<CardboxDatabox> DataSaver::LoadCardboxes() {
    return ListToLoad<CardboxDatabox>({cardboxTable, cardboxNumberKey, cardboxTable, cardboxKEy}, {true, true});
}

void DataSaver::SaveOrders(const std::vector<CartEntryRecord>& entries, bool force) {
    // The current orders are cleared in their own entry, while the counts are kept under the
    // table's name; so the number of orders done survives each rewrite.
    SaveList("orders", {ordersTable, currentOrdersKey, ordersListEntry, orderKey}, entries, CountWrite::SetOrReport,
             force);
}

std::vector<CartEntryRecord> DataSaver::LoadOrders() {
    return ListToLoad<CartEntryRecord>({ordersTable, currentOrdersKey, ordersListEntry, orderKey}, {true, true});
}

void DataSaver::SaveActiveStoreServices(const std::vector<ActiveStoreServiceDatabox>& records, bool force) {
    SaveList("active store services",
             {storeServicesTable, activeStoreServicesNumberKey, activeStoreServicesListEntry, activeStoreServiceKey},
             records, CountWrite::SetOrAdd, force);
}

std::vector<ActiveStoreServiceDatabox> DataSaver::LoadActiveStoreServices() {
    return ListToLoad<ActiveStoreServiceDatabox>(
        {storeServicesTable, activeStoreServicesNumberKey, activeStoreServicesListEntry, activeStoreServiceKey},
        {false, false});
}

// ---- Warehouse ------------------------------------------------------------------------------

void DataSaver::CheckIfWarehouseTableExistsElseCreateNew() {
    // A table without entries, or none at all, is created here. The getters come through here as
    // well, so merely reading the warehouse can add the table.
    if (data.EntryNames(warehouseTable).empty()) {
        data.AddTable(warehouseTable);
    }
}

std::vector<WarehouseProductDatabox> DataSaver::GetWarehouseLines(const std::string& entry) {
    CheckIfWarehouseTableExistsElseCreateNew();
    std::vector<WarehouseProductDatabox> lines;
    if (const auto* values = data.Values(warehouseTable, entry)) {
        // Each record of the entry is a line whatever its key says; values of other types are
        // passed over.
        for (const auto& v : *values) {
            if (const auto* record = std::get_if<engine::SaveRecord>(&v.value)) {
                lines.push_back(engine::FromRecordOrDefault<WarehouseProductDatabox>(*record));
            }
        }
    }
    return lines;
}

void DataSaver::AddWarehouseLine(const std::string& entry, const std::string& prefix, int id, int count) {
    int old = 0;
    for (const WarehouseProductDatabox& line : GetWarehouseLines(entry)) {
        if (line.ProductId == id) {
            old = line.ProductCount;
            break;
        }
    }
    // The key is built from the id, so an id has one line: 12 in stock and 5 more are stored as
    // 17, and an unknown id starts from 0.
    PutRecord(warehouseTable, entry, prefix + std::to_string(id), WarehouseProductDatabox(id, old + count));
}

void DataSaver::RemoveWarehouseLine(const std::string& entry, const std::string& prefix, int id, int count) {
    const std::vector<WarehouseProductDatabox> lines = GetWarehouseLines(entry);
    auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.ProductId == id; });
    // Removing something the warehouse does not hold changes nothing.
    if (line == lines.end()) {
        return;
    }
    const std::string key = prefix + std::to_string(id);
    // A line that would reach 0 or less is removed, so no line is stored with an empty or negative
    // count: 5 in stock less 8 leaves no line.
    if (line->ProductCount - count <= 0) {
        data.Remove(warehouseTable, entry, key);
    } else {
        PutRecord(warehouseTable, entry, key, WarehouseProductDatabox(id, line->ProductCount - count));
    }
}

std::vector<WarehouseProductDatabox> DataSaver::GetWarehouseProducts() {
    return GetWarehouseLines(warehouseProductsEntry);
}

std::vector<WarehouseProductDatabox> DataSaver::GetWarehouseFurniture() {
    return GetWarehouseLines(warehouseFurnitureEntry);
}

// Like the other warehouse changes, this one stays in memory and does not set needSave; the caller
// has to start the save.
void DataSaver::AddWarehouseProduct(int id, int count) {
    AddWarehouseLine(warehouseProductsEntry, warehouseProductKey, id, count);
}

void DataSaver::AddWarehouseFurniture(int id, int count) {
    AddWarehouseLine(warehouseFurnitureEntry, warehouseFurnitureKey, id, count);
}

void DataSaver::RemoveWarehouseProduct(int id, int count) {
    RemoveWarehouseLine(warehouseProductsEntry, warehouseProductKey, id, count);
}

void DataSaver::RemoveWarehouseFurniture(int id, int count) {
    RemoveWarehouseLine(warehouseFurnitureEntry, warehouseFurnitureKey, id, count);
}

} // namespace shopfloor
