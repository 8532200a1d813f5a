// The slot file form: a header (magic, format version, payload length, CRC-32 of the payload)
// and a payload of variable-length integers, raw little-endian float bits and a table of the
// names used, so the many records of one kind store their field names once. The length and the
// checksum catch a torn or altered file before anything is read; the reader still checks every
// count, index and kind, so no input can make it read out of bounds or recurse without end.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "engine/save/SaveDatabase.h"

namespace engine {
namespace {

constexpr char Magic[4] = {'S', 'F', 'S', 'V'};
constexpr uint32_t FormatVersion = 1;
// 20 bytes: the magic at 0, the version at 4, the length at 8, the checksum at 16. The payload
// starts at 20.
constexpr size_t HeaderSize = 4 + 4 + 8 + 4;
// Limits the reader's recursion. Records and lists count towards the same depth, and a top-level
// record is depth 0.
constexpr int MaxDepth = 32;
constexpr size_t SmallRecord = 16;

// CRC-32 (IEEE), eight bytes a step.
uint32_t Crc32(std::string_view data) {
    // Built once, on the first call. Table 0 is the usual one-byte table; table s gives the effect
    // of a byte followed by s zero bytes, which lets eight lookups be combined in one step.
    static const auto tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            for (size_t s = 1; s < 8; ++s) {
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
            }
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    size_t n = data.size();
    while (n >= 8) {
        // The running checksum is folded into the first four bytes. They are assembled by shifts,
        // so the result doesn't depend on the machine's byte order. The first byte has seven after
        // it and uses table 7; the last uses table 0.
        const uint32_t lo = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        crc = tables[7][lo & 0xFF] ^ tables[6][(lo >> 8) & 0xFF] ^ tables[5][(lo >> 16) & 0xFF] ^ tables[4][lo >> 24] ^
              tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
        p += 8;
        n -= 8;
    }
    // The zero to seven bytes left over go one at a time: 20 bytes take two wide steps and four
    // single ones.
    while (n-- > 0) {
        crc = tables[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Low byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}

// Builds the payload's body in out and gathers the names met on the way. Names are written as
// indices, so the body can't be read without the table that NameTable gives, and that must be
// taken after the last Name call.
class Writer {
public:
    std::string out;

    void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    // Zero still takes one byte, which the reader's minimum item sizes count on.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<char>((v & 0x7F) | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<char>(v));
    }
    // Interleaves the signs so that small negative numbers stay short: 0, -1, 1, -2 become 0, 1,
    // 2, 3. Values from -64 to 63 fit in one byte; plain two's complement would give every
    // negative number five.
    void I32(int32_t v) { Var((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31)); }
    void F32(float v) { PutU32(out, std::bit_cast<uint32_t>(v)); }
    void Str(std::string_view s) {
        Var(s.size());
        out.append(s);
    }
    void Name(const std::string& name) {
        // The next free index is offered and used only when the name is new: Count, Position,
        // Count are written as 0, 1, 0.
        auto [it, added] = names_.try_emplace(name, static_cast<uint32_t>(nameList_.size()));
        if (added) {
            // Map keys keep their address when the map grows, so the pointer stays good as further
            // names are added.
            nameList_.push_back(&it->first);
        }
        Var(it->second);
    }

    void Record(const SaveRecord& r) {
        Var(r.Size());
        for (const SaveRecord::Field& f : r.Fields()) {
            Name(f.name);
            Field(f.value);
        }
    }

    // The kinds a top-level value and a record field have in common.
    template <class T>
    static constexpr bool kShared = std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                                    std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                                    std::is_same_v<T, SaveRecord>;

    template <class T>
    void Shared(const T& v) {
        if constexpr (std::is_same_v<T, int32_t>) {
            I32(v);
        } else if constexpr (std::is_same_v<T, float>) {
            F32(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            U8(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::string>) {
            Str(v);
        } else {
            Record(v);
        }
    }

    void Field(const SaveField& f) {
        // The kind goes first, since the reader needs it to know how to read what follows.
        U8(static_cast<uint8_t>(f.Kind()));
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (kShared<T>) {
                    Shared(v);
                } else if constexpr (std::is_same_v<T, glm::vec3>) {
                    F32(v.x);
                    F32(v.y);
                    F32(v.z);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    // The same sign interleaving as I32, in 64 bits.
                    Var((static_cast<uint64_t>(v.ticks) << 1) ^ static_cast<uint64_t>(v.ticks >> 63));
                    U8(static_cast<uint8_t>(v.kind));
                } else {
                    Var(v.size());
                    // Each item carries its own kind byte, so a list may mix kinds and hold
                    // further lists or records.
                    for (const SaveField& item : v) {
                        Field(item);
                    }
                }
            },
            f.Value());
    }

    void Value(const SaveValue& value) {
        // The kind is the variant's index plus one, so reordering the alternatives of SaveValue
        // would change the meaning of files already written.
        U8(static_cast<uint8_t>(KindOf(value)));
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (kShared<T>) {
                    Shared(v);
                } else if constexpr (std::is_same_v<T, IntList>) {
                    Var(v.size());
                    for (int32_t i : v) {
                        I32(i);
                    }
                } else if constexpr (std::is_same_v<T, StringDictionary>) {
                    // The map iterates in key order, so equal dictionaries give equal bytes.
                    Var(v.size());
                    for (const auto& [k, s] : v) {
                        Str(k);
                        Str(s);
                    }
                }
            },
            value);
    }

    // The name table, in first-use order.
    std::string NameTable() const {
        // A second writer, used only for its encoding; it writes through Str, so it gathers no
        // names of its own.
        Writer w;
        w.Var(nameList_.size());
        for (const std::string* name : nameList_) {
            w.Str(*name);
        }
        return std::move(w.out);
    }

private:
    std::unordered_map<std::string, uint32_t> names_;
    // Points at the keys of names_, by index; a copied Writer would still point into the one it
    // was copied from.
    std::vector<const std::string*> nameList_;
};

// Decodes a payload with an error that sticks: after the first failure each read gives zero or an
// empty value without advancing, and the loops stop on Failed. Callers can therefore read several
// values in a row and check once, but must discard the result when Failed is true.
class Reader {
public:
    // The offset is where data begins in the file; it only makes error positions count from the
    // start of the file.
    explicit Reader(std::string_view data, size_t offset) : data_(data), offset_(offset) {}

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    bool AtEnd() const { return pos_ == data_.size(); }

    void Fail(std::string what) {
        // Only the first error is kept, as later ones follow from it.
        if (error_.empty()) {
            error_ = std::move(what) + " at byte " + std::to_string(pos_ + offset_);
        }
    }

    bool Need(size_t n) {
        // pos_ never passes the end, so the subtraction can't wrap, whereas pos_ + n could for a
        // huge n.
        if (Failed() || data_.size() - pos_ < n) {
            Fail("unexpected end of data");
            return false;
        }
        return true;
    }

    uint8_t U8() { return Need(1) ? static_cast<uint8_t>(data_[pos_++]) : 0; }
    uint32_t U32() {
        if (!Need(4)) {
            return 0;
        }
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | static_cast<unsigned char>(data_[pos_ + static_cast<size_t>(i)]);
        }
        pos_ += 4;
        return v;
    }
    uint64_t U64() {
        // Two statements, because the low half must be read first and the operands of one
        // expression have no fixed order.
        const uint64_t lo = U32();
        return lo | (static_cast<uint64_t>(U32()) << 32);
    }
    // Ten bytes of seven bits cover 64 bits. A number whose last permitted byte still asks for
    // more is refused.
    uint64_t Var(int maxBytes = 10) {
        uint64_t v = 0;
        for (int i = 0; i < maxBytes; ++i) {
            if (!Need(1)) {
                return 0;
            }
            const uint8_t b = static_cast<uint8_t>(data_[pos_++]);
            v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) {
                return v;
            }
        }
        Fail("bad variable-length number");
        return 0;
    }
    int32_t I32() {
        // Five bytes can carry 35 bits, hence the range check after it.
        const uint64_t z = Var(5);
        if (z > 0xFFFFFFFFu) {
            Fail("integer out of range");
            return 0;
        }
        const auto u = static_cast<uint32_t>(z);
        // Undoes the writer's interleaving: 5 gives 2 with all bits flipped, which is -3.
        return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
    }
    float F32() { return std::bit_cast<float>(U32()); }
    bool Bool() {
        const uint8_t b = U8();
        if (b > 1) {
            Fail("bad flag");
        }
        return b == 1;
    }
    // A count of items that take at least minSize bytes each: never more than what is left.
    size_t Count(size_t minSize) {
        const uint64_t n = Var();
        // Dividing avoids the overflow that n * minSize could have. With 10 bytes left and items
        // of at least 3, a count of 4 is refused. A failure gives 0, so the caller's loop doesn't
        // run.
        if (!Failed() && n > (data_.size() - pos_) / minSize) {
            Fail("count beyond the end of data");
        }
        return Failed() ? 0 : static_cast<size_t>(n);
    }
    std::string Str() {
        const size_t n = Count(1);
        if (Failed()) {
            return {};
        }
        std::string s(data_.substr(pos_, n));
        pos_ += n;
        return s;
    }

    // Nothing is reserved from a claimed count: a count is only checked against the bytes left,
    // and reserving for it before the items are read would let a small file claim gigabytes.
    void ReadNames() {
        // Must run before any Name call. Name returns references into names_, so the list may not
        // grow afterwards.
        const size_t n = Count(1);
        for (size_t i = 0; i < n && !Failed(); ++i) {
            names_.push_back(Str());
        }
    }
    const std::string& Name(uint64_t* index = nullptr) {
        // Gives a failed lookup something that outlives the call to refer to.
        static const std::string none;
        const uint64_t i = Var();
        if (!Failed() && i >= names_.size()) {
            Fail("bad name index");
        }
        if (index) {
            *index = i;
        }
        return Failed() ? none : names_[static_cast<size_t>(i)];
    }

    SaveRecord Record(int depth) {
        SaveRecord r;
        if (depth > MaxDepth) {
            Fail("records nested too deeply");
            return r;
        }
        // A field takes at least a byte of name index and a byte of kind.
        const size_t n = Count(2);
        // A small record looks for a duplicate name among the fields before it; a large one
        // sorts the name indices once its fields are read, so it loads in n log n, not n squared.
        const bool small = n <= SmallRecord;
        // Stays empty for a small record, so the sort and the search after the loop then find
        // nothing.
        std::vector<uint64_t> indices;
        for (size_t i = 0; i < n && !Failed(); ++i) {
            uint64_t index = 0;
            const std::string& name = Name(&index);
            if (small && r.Find(name)) {
                Fail("duplicate field \"" + name + "\"");
            }
            if (!small) {
                indices.push_back(index);
            }
            SaveField value = Field(depth);
            r.Append(name, std::move(value));
        }
        // Sorting brings equal indices together: 4, 7, 4 becomes 4, 4, 7, and the neighbouring
        // pair gives the duplicate.
        std::sort(indices.begin(), indices.end());
        const auto twice = std::adjacent_find(indices.begin(), indices.end());
        if (!Failed() && twice != indices.end()) {
            Fail("duplicate field \"" + names_[static_cast<size_t>(*twice)] + "\"");
        }
        return r;
    }

    // The depth is that of the record or list holding this field; nested ones are read one deeper.
    // Each known kind returns from its case, so a byte that matches none reaches the failure at
    // the end.
    SaveField Field(int depth) {
        switch (static_cast<SaveFieldKind>(U8())) {
        case SaveFieldKind::Int: return SaveField(I32());
        case SaveFieldKind::Float: return SaveField(F32());
        case SaveFieldKind::Bool: return SaveField(Bool());
        case SaveFieldKind::String: return SaveField(Str());
        case SaveFieldKind::Vector3: {
            glm::vec3 v;
            // Separate statements keep the x, y, z order in which they were written.
            v.x = F32();
            v.y = F32();
            v.z = F32();
            return SaveField(v);
        }
        case SaveFieldKind::DateTime: {
            const uint64_t z = Var();
            DateTime t;
            t.ticks = static_cast<int64_t>((z >> 1) ^ (0 - (z & 1)));
            const uint8_t kind = U8();
            if (kind > 2) {
                Fail("bad date kind");
            }
            t.kind = static_cast<DateTimeKind>(kind);
            return SaveField(t);
        }
        case SaveFieldKind::Record: return SaveField(Record(depth + 1));
        case SaveFieldKind::List: {
            // Checked here because a list recurses through Field alone, past the check in Record.
            if (depth + 1 > MaxDepth) {
                Fail("lists nested too deeply");
                return SaveField(SaveList{});
            }
            const size_t n = Count(2);
            SaveList list;
            for (size_t i = 0; i < n && !Failed(); ++i) {
                list.push_back(Field(depth + 1));
            }
            return SaveField(std::move(list));
        }
        }
        Fail("unknown field kind");
        return SaveField();
    }

    SaveValue Value() {
        switch (static_cast<SaveValueKind>(U8())) {
        case SaveValueKind::Int: return I32();
        case SaveValueKind::Float: return F32();
        case SaveValueKind::Bool: return Bool();
        case SaveValueKind::String: return Str();
        case SaveValueKind::IntList: {
            const size_t n = Count(1);
            IntList list;
            // Count has bounded n by the bytes left, so this takes at most four bytes of memory
            // for each of them.
            list.reserve(n);
            for (size_t i = 0; i < n && !Failed(); ++i) {
                list.push_back(I32());
            }
            return list;
        }
        case SaveValueKind::StringDictionary: {
            const size_t n = Count(2);
            StringDictionary dict;
            for (size_t i = 0; i < n && !Failed(); ++i) {
                std::string key = Str();
                std::string text = Str();
                // emplace keeps the first text for a repeated key and reports it, so the load
                // fails instead of dropping one.
                if (!dict.emplace(std::move(key), std::move(text)).second) {
                    Fail("duplicate dictionary key");
                }
            }
            return dict;
        }
        case SaveValueKind::Record: return Record(0);
        }
        Fail("unknown value kind");
        return int32_t{0};
    }

private:
    std::string_view data_;
    size_t offset_;
    size_t pos_ = 0;
    std::string error_;
    std::vector<std::string> names_;
};

} // namespace

// The body is encoded first because the name table is complete only then, yet the table goes
// before it in the file, where the reader needs it first.
std::string SaveDatabase::Serialize() const {
    Writer w;
    w.out.reserve(64 * 1024);
    w.Var(Tables().size());
    for (const Table& t : Tables()) {
        w.Name(t.name);
        w.Var(t.entries.Items().size());
        for (const Entry& e : t.entries.Items()) {
            w.Name(e.name);
            w.Var(e.values.Items().size());
            for (const Value& v : e.values.Items()) {
                w.Name(v.name);
                w.Value(v.value);
            }
        }
    }
    const std::string names = w.NameTable();
    std::string out;
    out.reserve(HeaderSize + names.size() + w.out.size());
    out.append(Magic, 4);
    PutU32(out, FormatVersion);
    const uint64_t length = names.size() + w.out.size();
    PutU32(out, static_cast<uint32_t>(length));
    PutU32(out, static_cast<uint32_t>(length >> 32));
    PutU32(out, 0); // the checksum, filled in below
    out += names;
    out += w.out;
    // Covers the names and the body but not the header, whose other fields Deserialize compares on
    // their own.
    const uint32_t crc = Crc32(std::string_view(out).substr(HeaderSize));
    for (size_t i = 0; i < 4; ++i) {
        out[HeaderSize - 4 + i] = static_cast<char>(crc >> (8 * i));
    }
    return out;
}

// Checks the header, the length and the checksum, then decodes into a separate database that
// replaces this one only at the very end. Any failure before that leaves this one unchanged and,
// when error is given, puts the reason there.
bool SaveDatabase::Deserialize(std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) {
            *error = what;
        }
        return false;
    };
    // The size is tested first, so the comparison and the header reads below stay within the
    // bytes.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, 4) != 0) {
        return fail("not a save file");
    }
    // Starts after the magic, so its 16 bytes are exactly the three fields read here and can't run
    // out.
    Reader header(bytes.substr(4, HeaderSize - 4), 4);
    const uint32_t version = header.U32();
    const uint64_t length = header.U64();
    const uint32_t crc = header.U32();
    if (version != FormatVersion) {
        return fail("unknown save format version " + std::to_string(version));
    }
    const std::string_view payload = bytes.substr(HeaderSize);
    // Extra bytes are refused as well as missing ones.
    if (length != payload.size()) {
        return fail("save file is torn: " + std::to_string(payload.size()) + " of " + std::to_string(length) +
                    " bytes");
    }
    if (Crc32(payload) != crc) {
        return fail("save file checksum mismatch");
    }

    Reader r(payload, HeaderSize);
    r.ReadNames();
    SaveDatabase loaded;
    // A table takes at least a name index and an entry count, one byte each; an entry likewise.
    const size_t tables = r.Count(2);
    for (size_t ti = 0; ti < tables && !r.Failed(); ++ti) {
        const std::string& tableName = r.Name();
        if (loaded.TableExists(tableName)) {
            r.Fail("duplicate table \"" + tableName + "\"");
            break;
        }
        // The reference stays good through this pass, as only the table's own entries grow until
        // the next table is appended.
        Table& table = loaded.tables_.Append(Table{tableName, {}});
        const size_t entries = r.Count(2);
        for (size_t ei = 0; ei < entries && !r.Failed(); ++ei) {
            const std::string& entryName = r.Name();
            if (table.entries.Find(entryName)) {
                r.Fail("duplicate entry \"" + entryName + "\"");
                break;
            }
            Entry& entry = table.entries.Append(Entry{entryName, {}});
            // A value takes at least three bytes: name index, kind and one byte of data.
            const size_t values = r.Count(3);
            for (size_t vi = 0; vi < values && !r.Failed(); ++vi) {
                const std::string& key = r.Name();
                if (entry.values.Find(key)) {
                    r.Fail("duplicate key \"" + key + "\"");
                    break;
                }
                SaveValue value = r.Value();
                entry.values.Append(Value{key, std::move(value)});
            }
        }
    }
    // A matching checksum doesn't prove that the counts use up the payload, so bytes left over
    // also fail the load.
    if (!r.Failed() && !r.AtEnd()) {
        r.Fail("trailing data");
    }
    if (r.Failed()) {
        return fail(r.Error());
    }
    *this = std::move(loaded);
    return true;
}

} // namespace engine
