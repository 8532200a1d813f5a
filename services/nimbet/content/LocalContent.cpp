/*
 * Keeps the content items in memory and mirrors them to one binary file. The constructor loads the
 * file through ReadCacheFile, which accepts it whole or not at all; each changing method edits the
 * list and then calls Save, which serialises everything with WriteCacheFile. RecordSize,
 * WriteCacheFile and ReadRecord describe the same layout and have to change together. The size
 * bound is tested before an asset is stored or updated and again on loading, so an oversized
 * change is refused while the old list is still intact.
 */
#include "services/nimbet/content/LocalContent.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <utility>

#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "services/nimbet/Logger.h"
#include "services/nimbet/NimbetEndpoints.h"
#include "services/nimbet/NimbetSettings.h"

namespace nimbet::Content {

namespace {

// The fixed-width part of a record: three text lengths, the type, the presence byte, the two
// versions, the show limit and the end of validity.
constexpr size_t FixedRecordBytes = 4 + 4 + 4 + 1 + 8 + 8 + 4 + 4 + 8;
// The magic, the version and the record count: 8 + 4 + 4 = 16 bytes.
constexpr size_t HeaderBytes = LocalContent::Magic.size() + 4 + 4;

const char* TypeName(Config::ContentType type) {
    switch (type) {
    case Config::ContentType::Unknown:
        return "Unknown";
    case Config::ContentType::Image:
        return "Image";
    case Config::ContentType::Gif:
        return "Gif";
    case Config::ContentType::Video:
        return "Video";
    }
    return "Unknown";
}

// The 8 is the length stored before the bytes, written only when they are present. An id of 3
// characters, a path of 5, no url and 10 bytes of data take 45 + 3 + 5 + 0 + 18 = 71 bytes.
size_t RecordSize(const ContentAsset& asset) {
    return FixedRecordBytes + asset.Id.size() + asset.FilePath.size() + asset.TargetUrl.size() +
           (asset.Bytes ? 8 + asset.Bytes->size() : 0);
}

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

// Shifting puts the lowest byte first whatever the machine's own byte order: 0x0102 is written as
// 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// With the length in front, a text needs no terminator and may hold any byte, zero included.
void PutText(std::string& out, const std::string& text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Reads the file front to back; every read checks what is left first.
class Reader {
public:
    // The reader keeps only a view, so the bytes must outlive it. `why` may be null, and then the
    // messages are dropped.
    Reader(std::string_view in, std::string* why) : in_(in), why_(why) {}

    size_t Left() const { return in_.size() - pos_; }
    size_t Pos() const { return pos_; }

    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const std::string& what) {
        if (why_) {
            *why_ = what;
        }
        return false;
    }

    bool U8(uint8_t& v, const char* what) {
        uint64_t raw = 0;
        if (!Fixed(raw, 1, what)) {
            return false;
        }
        v = static_cast<uint8_t>(raw);
        return true;
    }
    bool U32(uint32_t& v, const char* what) {
        uint64_t raw = 0;
        if (!Fixed(raw, 4, what)) {
            return false;
        }
        v = static_cast<uint32_t>(raw);
        return true;
    }
    // Undoes the cast to unsigned made on writing: FF FF FF FF comes back as -1.
    bool I32(int& v, const char* what) {
        uint32_t raw = 0;
        if (!U32(raw, what)) {
            return false;
        }
        v = static_cast<int32_t>(raw);
        return true;
    }
    bool I64(int64_t& v, const char* what) {
        uint64_t raw = 0;
        if (!Fixed(raw, 8, what)) {
            return false;
        }
        v = static_cast<int64_t>(raw);
        return true;
    }

    bool Text(std::string& text, const char* what) {
        uint32_t length = 0;
        if (!U32(length, what)) {
            return false;
        }
        // Compared with what is left rather than by adding to the position, so a huge length
        // cannot wrap around. Nothing is allocated before this passes.
        if (length > Left()) {
            return Fail(std::string(what) + " of " + std::to_string(length) + " bytes runs past the end of the file (" +
                        std::to_string(Left()) + " bytes left)");
        }
        text.assign(in_.substr(pos_, length));
        pos_ += length;
        return true;
    }

    bool Blob(std::optional<std::vector<uint8_t>>& bytes) {
        uint8_t present = 0;
        if (!U8(present, "the bytes' presence flag")) {
            return false;
        }
        // The writer produces only 0 and 1, so another value means the data is damaged or the
        // reader is out of step with the fields.
        if (present > 1) {
            return Fail("the bytes' presence flag is " + std::to_string(present) + ", not 0 or 1");
        }
        // Absent bytes have no length after the flag. Present but empty bytes do, with the value
        // 0, so the two stay distinct through a save and a load.
        if (present == 0) {
            bytes.reset();
            return true;
        }
        uint64_t length = 0;
        if (!Fixed(length, 8, "the bytes' length")) {
            return false;
        }
        // Passing this check also means the length fits size_t, which the cast further down
        // depends on.
        if (length > Left()) {
            return Fail("the bytes of " + std::to_string(length) + " run past the end of the file (" +
                        std::to_string(Left()) + " bytes left)");
        }
        const auto* first = reinterpret_cast<const uint8_t*>(in_.data() + pos_);
        bytes.emplace(first, first + length);
        pos_ += static_cast<size_t>(length);
        return true;
    }

private:
    // The one place where fixed-width values are read. The position moves only on success, so it
    // never passes the end and Left() cannot underflow.
    bool Fixed(uint64_t& v, size_t width, const char* what) {
        if (Left() < width) {
            return Fail(std::string(what) + " is cut short at byte " + std::to_string(pos_));
        }
        v = 0;
        for (size_t i = 0; i < width; ++i) {
            // The byte is made unsigned to prevent sign extension, and widened to 64 bits because
            // the shift goes up to 56.
            v |= uint64_t{static_cast<unsigned char>(in_[pos_ + i])} << (8 * i);
        }
        pos_ += width;
        return true;
    }

    std::string_view in_;
    size_t pos_ = 0;
    std::string* why_;
};

// Reads the fields in the order WriteCacheFile puts them; the first failure stops the chain and
// its message is the one kept.
bool ReadRecord(Reader& reader, ContentAsset& asset) {
    int type = 0;
    if (!reader.Text(asset.Id, "the id") || !reader.I32(type, "the type")) {
        return false;
    }
    // Checked before the cast to the enum. Unknown and Video serve as the ends of the range, so a
    // type added after Video would be refused until this bound is moved.
    if (type < static_cast<int>(Config::ContentType::Unknown) || type > static_cast<int>(Config::ContentType::Video)) {
        return reader.Fail("the type " + std::to_string(type) + " of asset '" + asset.Id + "' is not a content type");
    }
    asset.Type = static_cast<Config::ContentType>(type);
    return reader.Text(asset.FilePath, "the file path") && reader.Blob(asset.Bytes) &&
           reader.I64(asset.FileTimestamp, "the file timestamp") && reader.I64(asset.MetaTimestamp, "the meta timestamp") &&
           reader.Text(asset.TargetUrl, "the target url") && reader.I32(asset.ShowLimit, "the show limit") &&
           reader.I64(asset.ValidTo, "the end of validity");
}

// Sets both results together; either pointer may be null.
void SetWhy(std::string* why, bool* foreign, const std::string& what, bool isForeign) {
    if (why) {
        *why = what;
    }
    if (foreign) {
        *foreign = isForeign;
    }
}

std::string BoundText(size_t size) {
    return std::to_string(size) + " bytes, more than the content cache's bound of " +
           std::to_string(NimbetEndpoints::CacheMaxBytes) + " bytes";
}

} // namespace

LocalContent::LocalContent() { Load(); }

std::filesystem::path LocalContent::FilePath() { return engine::Platform::DataPath(NimbetSettings::LocalAssetsFileName); }

size_t LocalContent::FileSize(const std::vector<ContentAsset>& assets) {
    size_t size = HeaderBytes;
    for (const ContentAsset& asset : assets) {
        size += RecordSize(asset);
    }
    return size;
}

std::string LocalContent::WriteCacheFile(const std::vector<ContentAsset>& assets) {
    std::string out;
    // FileSize gives the exact final length, so appending needs no further allocation.
    out.reserve(FileSize(assets));
    out += Magic;
    PutU32(out, FormatVersion);
    PutU32(out, static_cast<uint32_t>(assets.size()));
    // This order is the file format. A change to it also needs a new FormatVersion, or older files
    // would be read with the wrong layout.
    for (const ContentAsset& asset : assets) {
        PutText(out, asset.Id);
        PutU32(out, static_cast<uint32_t>(asset.Type));
        PutText(out, asset.FilePath);
        PutU8(out, asset.Bytes ? 1 : 0);
        if (asset.Bytes) {
            PutU64(out, asset.Bytes->size());
            out.append(reinterpret_cast<const char*>(asset.Bytes->data()), asset.Bytes->size());
        }
        PutU64(out, static_cast<uint64_t>(asset.FileTimestamp));
        PutU64(out, static_cast<uint64_t>(asset.MetaTimestamp));
        PutText(out, asset.TargetUrl);
        PutU32(out, static_cast<uint32_t>(asset.ShowLimit));
        PutU64(out, static_cast<uint64_t>(asset.ValidTo));
    }
    return out;
}

// The checks go from cheap to costly: size, magic, version, record count, records, leftover bytes.
// Only a wrong magic or version sets `foreign`; a file cut off inside the version counts as
// damaged.
std::optional<std::vector<ContentAsset>> LocalContent::ReadCacheFile(std::string_view bytes, std::string* why,
                                                                    bool* foreign) {
    SetWhy(why, foreign, "", false);
    if (bytes.size() > NimbetEndpoints::CacheMaxBytes) {
        SetWhy(why, foreign, "the file holds " + BoundText(bytes.size()), false);
        return std::nullopt;
    }
    // substr shortens its range to what exists, so a file with fewer bytes than the magic simply
    // fails the comparison.
    if (bytes.substr(0, Magic.size()) != Magic) {
        SetWhy(why, foreign, "it does not begin as a content cache file", true);
        return std::nullopt;
    }
    // The reader starts after the magic, so the byte positions in its messages count from there.
    Reader reader(bytes.substr(Magic.size()), why);
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.U32(version, "the format version")) {
        return std::nullopt;
    }
    if (version != FormatVersion) {
        SetWhy(why, foreign, "its format version " + std::to_string(version) + " is not " + std::to_string(FormatVersion),
               true);
        return std::nullopt;
    }
    if (!reader.U32(count, "the record count")) {
        return std::nullopt;
    }
    // Each record takes at least 45 bytes, so with 100 bytes left a count of 3 is refused, as 100
    // / 45 is 2. This keeps a damaged count from sizing the vector below, and dividing avoids an
    // overflow that multiplying could cause.
    if (count > reader.Left() / FixedRecordBytes) {
        reader.Fail("its record count " + std::to_string(count) + " is more than its " + std::to_string(reader.Left()) +
                    " bytes can hold");
        return std::nullopt;
    }
    std::vector<ContentAsset> assets(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadRecord(reader, assets[i])) {
            // The reader has already stored the reason; this puts the record's index, counted from
            // 0, in front of it.
            if (why) {
                *why = "record " + std::to_string(i) + ": " + *why;
            }
            return std::nullopt;
        }
    }
    // Bytes left over mean that the count and the contents disagree, so the whole file is refused.
    if (reader.Left() != 0) {
        reader.Fail(std::to_string(reader.Left()) + " bytes follow the last record");
        return std::nullopt;
    }
    return assets;
}

void LocalContent::Load() {
    // Cleared first, so each early return below leaves an empty cache.
    _assets.clear();
    const std::filesystem::path path = FilePath();
    // No file is a normal state and is not logged.
    if (!engine::Files::Exists(path)) {
        return;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Logger::Error("Couldn't deserialize local content: " + path.string() + ": " + ec.message());
        return;
    }
    // Checked before reading, so an oversized file is never taken into memory.
    if (size > NimbetEndpoints::CacheMaxBytes) {
        Logger::Error("Couldn't deserialize local content: " + path.string() + ": the file holds " +
                      BoundText(static_cast<size_t>(size)));
        return;
    }
    std::string error;
    const std::optional<std::string> bytes = engine::Files::ReadAllText(path, &error);
    if (!bytes) {
        Logger::Error("Couldn't deserialize local content: " + error);
        return;
    }
    std::string why;
    bool foreign = false;
    // The size bound is tested again in here, this time on the bytes that were actually read.
    std::optional<std::vector<ContentAsset>> assets = ReadCacheFile(*bytes, &why, &foreign);
    if (!assets) {
        if (foreign) {
            Logger::Error("Couldn't load assets from " + path.string() + " (" + why + ")");
        } else {
            Logger::Error("Couldn't deserialize local content: " + path.string() + ": " + why);
        }
        return;
    }
    // Taken over only after the whole file has been read, so the list never holds part of a
    // damaged file.
    _assets = std::move(*assets);
    Logger::Info("Loaded " + std::to_string(_assets.size()) + " assets from " + path.string());
    for (const ContentAsset& asset : _assets) {
        Logger::Info("Asset id: " + asset.Id);
        Logger::Info(std::string("Asset type: ") + TypeName(asset.Type));
        Logger::Info("Asset file path: " + asset.FilePath);
        Logger::Info("Asset bytes count: " + std::to_string(asset.Bytes ? asset.Bytes->size() : 0));
        Logger::Info("Asset timestamp: " + std::to_string(asset.FileTimestamp));
        Logger::Info("Asset target url: " + asset.TargetUrl);
        Logger::Info("Asset show limit: " + std::to_string(asset.ShowLimit));
    }
}

// Hands out a copy, so later changes to the cache don't reach the caller. On a miss `asset` is
// reset, and nothing from an earlier lookup remains in it.
bool LocalContent::GetAsset(const std::string& id, ContentAsset& asset) const {
    const auto it = std::find_if(_assets.begin(), _assets.end(), [&](const ContentAsset& a) { return a.Id == id; });
    if (it == _assets.end()) {
        Logger::Error("Couldn't find an asset: " + id);
        asset = ContentAsset{};
        return false;
    }
    asset = *it;
    return true;
}

void LocalContent::SaveAsset(const ContentAsset& asset) {
    Logger::Info("Saving: " + asset.Id);
    const auto it = std::find_if(_assets.begin(), _assets.end(), [&](const ContentAsset& a) { return a.Id == asset.Id; });
    // The size the file would have afterwards: replacing a record of 120 bytes with one of 150 in
    // a file of 500 gives 500 + 150 - 120 = 530. Adding before subtracting keeps the unsigned sum
    // from going below zero.
    const size_t size = FileSize(_assets) + RecordSize(asset) - (it != _assets.end() ? RecordSize(*it) : 0);
    if (size > NimbetEndpoints::CacheMaxBytes) {
        Logger::Error("Couldn't store asset " + asset.Id + ": the content cache would hold " + BoundText(size));
        // Returns before the list is touched, so an earlier asset with this id stays in use.
        return;
    }
    if (it != _assets.end()) {
        *it = asset;
    } else {
        _assets.push_back(asset);
    }
    Save();
}

void LocalContent::UpdateAssetMetadata(const Config::ContentEntry& entry) {
    const auto it =
        std::find_if(_assets.begin(), _assets.end(), [&](const ContentAsset& a) { return a.Id == entry.Name; });
    if (it == _assets.end()) {
        return;
    }
    // Built without bytes, so the cached ones need not be copied just to measure the result.
    ContentAsset updated = CreateContentAsset(entry, std::nullopt);
    updated.Id = it->Id;
    // The old record's size includes its bytes while the new one's doesn't, so they are added
    // back. With a file of 500, a new record of 80 and an old one of 120 holding 50 bytes: 500 +
    // 80 - 120 + 58 = 518.
    const size_t size = FileSize(_assets) + RecordSize(updated) - RecordSize(*it) +
                        (it->Bytes ? 8 + it->Bytes->size() : 0);
    if (size > NimbetEndpoints::CacheMaxBytes) {
        Logger::Error("Couldn't update asset " + entry.Name + ": the content cache would hold " + BoundText(size));
        return;
    }
    // Moved only after the size check, because a refused update must leave the cached asset its
    // bytes.
    updated.Bytes = std::move(it->Bytes);
    *it = std::move(updated);
    Save();
}

void LocalContent::UpdateAssetsExistance(const std::optional<std::vector<Config::ContentEntry>>& entries) {
    if (!entries) {
        _assets.clear();
    } else {
        // Goes backwards because erasing shifts only the items behind `i`, which have been checked
        // already. With an empty list the test fails at once, before the index could wrap.
        for (size_t i = _assets.size(); i-- > 0;) {
            const bool listed = std::any_of(entries->begin(), entries->end(),
                                            [&](const Config::ContentEntry& e) { return e.Name == _assets[i].Id; });
            if (!listed) {
                _assets.erase(_assets.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    // Runs even when nothing was dropped, so the file is rewritten on each call.
    Save();
}

// The methods above ignore the result: after a failed write the session goes on with the list in
// memory, and the next Save writes all of it again.
bool LocalContent::Save() {
    const std::filesystem::path path = FilePath();
    std::string error;
    if (!engine::Files::WriteAtomic(path, WriteCacheFile(_assets), &error)) {
        Logger::Error("Couldn't save local content to " + path.string() + ": " + error);
        return false;
    }
    return true;
}

} // namespace nimbet::Content
