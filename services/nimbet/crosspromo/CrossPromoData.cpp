/*
 * Keeps the showings left for a promotion, and the two versions they were granted for, in the
 * preferences under keys built from the video's id. The constructor compares the stored versions
 * with the asset's and, when either is behind or cannot be read, writes the asset's limit and both
 * versions. Nothing is cached in the object, so objects made for the same id share one stored
 * state.
 */
#include "services/nimbet/crosspromo/CrossPromoData.h"

#include <optional>
#include <utility>

#include "engine/platform/Preferences.h"
#include "services/nimbet/WholeNumber.h"

namespace nimbet::CrossPromo {

namespace {

std::string ShowCounterKey(const std::string& id) { return "ShowCounter_" + id; }
std::string FileTimestampKey(const std::string& id) { return "FileTimestamp_" + id; }
std::string MetaTimestampKey(const std::string& id) { return "MetaTimestamp_" + id; }

// The stored decimal text as a number; absent when the key is missing or its text is no number.
std::optional<int64_t> ReadVersion(const std::string& key) {
    if (!engine::Preferences::HasKey(key)) {
        return std::nullopt;
    }
    return ParseWholeNumber<int64_t>(engine::Preferences::GetString(key));
}

} // namespace

CrossPromoData::CrossPromoData(Content::ContentAsset videoAsset) : VideoAsset(std::move(videoAsset)) {
    // First sight of the video, or a newer file or data version: a full set of showings.
    if (!StoredVersionsCurrent()) {
        SetShowCounter(VideoAsset.ShowLimit);
        SetFileTimestamp(VideoAsset.FileTimestamp);
        SetMetaTimestamp(VideoAsset.MetaTimestamp);
    }
}

bool CrossPromoData::StoredVersionsCurrent() const {
    if (!engine::Preferences::HasKey(ShowCounterKey(PrefId()))) {
        return false;
    }
    const std::optional<int64_t> file = ReadVersion(FileTimestampKey(PrefId()));
    const std::optional<int64_t> meta = ReadVersion(MetaTimestampKey(PrefId()));
    // Equal versions count as current: stored 5 and 7 against an asset with 5 and 7 keep the
    // counter, while an asset with 5 and 8 gets a full set again.
    return file && meta && *file >= VideoAsset.FileTimestamp && *meta >= VideoAsset.MetaTimestamp;
}

int CrossPromoData::ShowCounter() const { return engine::Preferences::GetInt(ShowCounterKey(PrefId()), 0); }
void CrossPromoData::SetShowCounter(int value) { engine::Preferences::SetInt(ShowCounterKey(PrefId()), value); }

int64_t CrossPromoData::FileTimestamp() const { return ReadVersion(FileTimestampKey(PrefId())).value_or(0); }
void CrossPromoData::SetFileTimestamp(int64_t value) {
    // Written as decimal text, the form ReadVersion parses back, so the 64-bit value is not
    // narrowed to the int used for the counter.
    engine::Preferences::SetString(FileTimestampKey(PrefId()), std::to_string(value));
}

int64_t CrossPromoData::MetaTimestamp() const { return ReadVersion(MetaTimestampKey(PrefId())).value_or(0); }
void CrossPromoData::SetMetaTimestamp(int64_t value) {
    engine::Preferences::SetString(MetaTimestampKey(PrefId()), std::to_string(value));
}

// There is no floor: a counter of 0 becomes -1, which the manager's test for more than 0 treats
// the same.
void CrossPromoData::RegisterShown() { SetShowCounter(ShowCounter() - 1); }

} // namespace nimbet::CrossPromo
