// The JSON form of the save (the cloud copy, the shipped initial save):
//   {"version": "1.0", "tables": [{"name": T, "entries": [{"name": E, "values": [
//       {"key": K, "<kind>": value}, ...]}]}]}
// with kinds int, float, bool, string, intList, stringDict and record; a record is a list of
// {"name": N, "<kind>": value} with kinds int, float, bool, string, vector3 ([x, y, z]),
// dateTime ({"ticks": n, "kind": 0-2}), record and list (a list of {"<kind>": value}).
// Floats are written as the shortest text of their exact value, so they read back to the same
// bits; NaN and the infinities, which JSON lacks, as the strings "NaN", "Infinity", "-Infinity".
//
// Saves are written often and can be large, so the text is written directly, and read through
// the JSON library's event parser into a flat node list rather than its document tree.
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/save/SaveDatabase.h"

namespace engine {
namespace {

// Record() accepts depths 0 to 32. A top-level record starts at 0, and a record or list nested
// inside it adds one, so depth 33 is refused before the recursion goes further.
constexpr int MaxDepth = 32;
// The largest field count for which Record() finds duplicates by asking the record itself. 16
// fields go through Find, while 17 build a hash set, whose setup pays off only for longer records.
constexpr size_t SmallRecord = 16;
// JSON nesting of the deepest valid save: the document, tables, entries and values, then two
// levels per nested record.
constexpr int MaxJsonDepth = 8 + 2 * (MaxDepth + 1);

// ---------------------------------------------------------------------------------------------
// Bytes that are not UTF-8. JSON text holds only characters, so such a byte b is written as the
// character U+10FF00 + b, and every such character is read back as its byte. A text that holds
// one of those 256 characters itself has its bytes marked the same way, so two different byte
// strings never export to the same text.

constexpr uint32_t ByteMarkBase = 0x10FF00;

// True when s[i] starts the UTF-8 form of a byte mark (F4 8F BC..BF xx).
bool IsByteMark(std::string_view s, size_t i) {
    // The length test comes first, so a mark cut off at the end of the text is treated as ordinary
    // bytes. The third byte must be BC to BF because its low two bits carry the top two bits of
    // the marked byte.
    return i + 3 < s.size() && static_cast<unsigned char>(s[i]) == 0xF4 &&
           static_cast<unsigned char>(s[i + 1]) == 0x8F && (static_cast<unsigned char>(s[i + 2]) & 0xFC) == 0xBC &&
           (static_cast<unsigned char>(s[i + 3]) & 0xC0) == 0x80;
}

// Encodes the mark as four UTF-8 bytes. Byte E9 gives U+10FFE9, written F4 8F BF A9: the last six
// bits of E9 (29) land in the fourth byte, its top two bits (3) in the third.
void AppendByteMark(std::string& out, unsigned char byte) {
    const uint32_t cp = ByteMarkBase + byte;
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

// The bytes the marks in a parsed text stand for.
void UnmarkBytes(std::string& text) {
    // A mark has to begin with F4, so a text without that byte needs no copy. This is the usual
    // case and keeps the cost per string to one scan.
    if (text.find('\xF4') == std::string::npos) {
        return;
    }
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (IsByteMark(text, i)) {
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            const auto b3 = static_cast<unsigned char>(text[i + 3]);
            // Joins the two low bits of the third byte with the six low bits of the fourth. For F4
            // 8F BF A9 that is C0 | 29 = E9, the byte AppendByteMark started from.
            plain.push_back(static_cast<char>(((b2 & 0x03) << 6) | (b3 & 0x3F)));
            i += 4;
        } else {
            // Anything that is not a whole mark passes through unchanged, including other
            // characters that begin with F4.
            plain.push_back(text[i++]);
        }
    }
    text = std::move(plain);
}

// ---------------------------------------------------------------------------------------------
// Writing

class JsonWriter {
public:
    std::string out;

    void Raw(std::string_view s) { out.append(s); }

    // Writes a quoted JSON string from arbitrary bytes. Names, keys and text values all pass
    // through here, so they share one escaping scheme, which NodeBuilder::Intern reverses for the
    // marks and the JSON parser for the backslash escapes.
    void String(std::string_view s) {
        out.push_back('"');
        size_t i = 0;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
                ++i;
            } else if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                switch (c) {
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    out.append("\\u00");
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                }
                ++i;
            } else if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                ++i;
            } else {
                const size_t n = Utf8Length(s, i);
                // A genuine mark character in the source must not be copied, or the import would
                // turn it into a single byte. Marking its lead byte leaves three continuation
                // bytes, which cannot start a sequence and so are marked in turn: 4 source bytes
                // become 16 written ones.
                if (n == 0 || IsByteMark(s, i)) {
                    AppendByteMark(out, c);
                    // Advances by a single byte, so a broken sequence does not swallow what
                    // follows. In E2 82 41 the first two bytes are marked one by one and the 41 is
                    // still written as a plain A.
                    ++i;
                } else {
                    out.append(s.substr(i, n));
                    i += n;
                }
            }
        }
        out.push_back('"');
    }

    void Int(int64_t v) {
        // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no
        // terminator, so the end of the text comes from r.ptr.
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }

    void Float(float v) {
        if (std::isnan(v)) {
            out.append("\"NaN\"");
        } else if (std::isinf(v)) {
            out.append(v > 0 ? "\"Infinity\"" : "\"-Infinity\"");
        } else {
            char buf[40];
            // Widening to double is exact, and the shortest text is chosen for that double, so
            // 0.1f is written as 0.10000000149011612. The reader parses a double and narrows it;
            // text chosen for the float alone would be rounded twice on that path.
            const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
            out.append(buf, r.ptr);
            // Keep it a JSON float, so "-0" stays negative zero.
            if (std::string_view(buf, r.ptr).find_first_of(".e") == std::string_view::npos) {
                // A whole value such as 3 becomes 3.0. Text like 1e+20 already has an exponent and
                // is left alone.
                out.append(".0");
            }
        }
    }

    void Bool(bool v) { out.append(v ? "true" : "false"); }

    // {"name":N, or {"key":K, or {
    void Open(const char* member, const std::string* name) {
        // Starts the object and leaves it open: the caller must write one tag and value and then
        // the closing brace. The comma after the name relies on that tag following. A null name is
        // for list items, which have none.
        out.push_back('{');
        if (name) {
            out.push_back('"');
            out.append(member);
            out.append("\":");
            String(*name);
            out.push_back(',');
        }
    }
    void Tag(const char* tag) {
        out.push_back('"');
        out.append(tag);
        out.append("\":");
    }

    // Fields are written in the order Fields() gives them, and the import appends them in text
    // order, so a round trip keeps that order.
    void Record(const SaveRecord& r) {
        out.push_back('[');
        bool first = true;
        for (const SaveRecord::Field& f : r.Fields()) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            Field(f.value, &f.name);
        }
        out.push_back(']');
    }

    // The kinds a top-level value and a record field have in common.
    template <class T>
    static constexpr bool kShared = std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                                    std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                                    std::is_same_v<T, SaveRecord>;

    // Writes the tag and value for the kinds both Field and Value support. The last branch takes
    // whatever is left to be a record, so callers must test kShared first, and a type added to
    // kShared needs its own branch here.
    template <class T>
    void Shared(const T& v) {
        if constexpr (std::is_same_v<T, int32_t>) {
            Tag("int");
            Int(v);
        } else if constexpr (std::is_same_v<T, float>) {
            Tag("float");
            Float(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            Tag("bool");
            Bool(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            Tag("string");
            String(v);
        } else {
            Tag("record");
            Record(v);
        }
    }

    // Writes one field or list item as a complete object. It recurses through Record for nested
    // records and through itself for lists, whose items pass a null name.
    void Field(const SaveField& f, const std::string* name) {
        Open("name", name);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (kShared<T>) {
                    Shared(v);
                } else if constexpr (std::is_same_v<T, glm::vec3>) {
                    Tag("vector3");
                    out.push_back('[');
                    // The components go through Float, so a NaN or infinite component is written
                    // as a string inside the array; the import reads them back with its own Float.
                    Float(v.x);
                    out.push_back(',');
                    Float(v.y);
                    out.push_back(',');
                    Float(v.z);
                    out.push_back(']');
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    Tag("dateTime");
                    out.append("{\"ticks\":");
                    Int(v.ticks);
                    out.append(",\"kind\":");
                    // Stored as a number, so the numeric values of DateTimeKind are part of the
                    // save format. The import accepts 0, 1 and 2.
                    Int(static_cast<int>(v.kind));
                    out.push_back('}');
                } else {
                    // Reached by any type the branches above do not name, which is then treated as
                    // a list. A new kind of field needs a branch before this one.
                    Tag("list");
                    out.push_back('[');
                    for (size_t i = 0; i < v.size(); ++i) {
                        if (i) {
                            out.push_back(',');
                        }
                        Field(v[i], nullptr);
                    }
                    out.push_back(']');
                }
            },
            f.Value());
        out.push_back('}');
    }

    // Writes one keyed value of an entry. There is no final branch, so a new SaveValue type
    // without one would leave the object with a key, a comma and no tag, which is not valid JSON.
    void Value(const std::string& key, const SaveValue& value) {
        Open("key", &key);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (kShared<T>) {
                    Shared(v);
                } else if constexpr (std::is_same_v<T, IntList>) {
                    Tag("intList");
                    out.push_back('[');
                    for (size_t i = 0; i < v.size(); ++i) {
                        if (i) {
                            out.push_back(',');
                        }
                        Int(v[i]);
                    }
                    out.push_back(']');
                } else if constexpr (std::is_same_v<T, StringDictionary>) {
                    Tag("stringDict");
                    out.push_back('{');
                    bool first = true;
                    for (const auto& [k, s] : v) {
                        if (!first) {
                            out.push_back(',');
                        }
                        first = false;
                        // Dictionary keys become JSON member names, so they need the same escaping
                        // and byte marks as the values.
                        String(k);
                        out.push_back(':');
                        String(s);
                    }
                    out.push_back('}');
                }
            },
            value);
        out.push_back('}');
    }

private:
    // Length of the well-formed UTF-8 sequence at s[i], or 0.
    static size_t Utf8Length(std::string_view s, size_t i) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
        // A stray continuation byte, 80 to BF, matches none of the ranges and gives 0.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07;
        } else {
            return 0;
        }
        // A sequence cut off by the end of the text counts as malformed, and this must be known
        // before the loop reads its later bytes.
        if (i + n > s.size()) {
            return 0;
        }
        for (size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return 0;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms spell a character in more bytes than it needs: E0 80 AF decodes to 2F,
        // which is below 800. Two-byte forms need no test, since the lead byte range already
        // excludes them.
        const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
        // Rejects surrogate halves, such as ED A0 80 (D800), and values past the end of Unicode,
        // such as F4 90 80 80 (110000). Their bytes are then marked one at a time by String.
        const bool invalid = cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        return overlong || invalid ? 0 : n;
    }
};

// ---------------------------------------------------------------------------------------------
// Reading: the event parser fills a flat list of nodes; the importer then walks it.

constexpr uint32_t None = std::numeric_limits<uint32_t>::max();

// One JSON value in the flat list. Links are indexes, not pointers, so they survive growth of the
// vector. An object or array chains its children from first through next; last is kept so that
// appending needs no walk.
struct Node {
    // The type decides which payload field is meaningful: flag, i, u, d or text. The others keep
    // their defaults.
    enum Type : uint8_t { Null, Bool, Int, Unsigned, Float, String, Object, Array } type = Null;
    bool flag = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    uint32_t text = None; // index into the strings
    // None for array elements and for the document itself, so it must not be used as an index
    // unless the parent is known to be an object.
    uint32_t key = None;  // member name in an object
    uint32_t first = None;
    uint32_t last = None;
    uint32_t next = None;
};

// Receives the parser's events in text order and appends a node for each value, so the document is
// node 0 and a container comes before its contents. A handler that returns false ends the parse.
class NodeBuilder {
public:
    using json = nlohmann::json;

    std::vector<Node> nodes;
    std::vector<std::string> strings;
    std::string error;

    bool null() { return Add(Node{}); }
    bool boolean(bool v) {
        Node n;
        n.type = Node::Bool;
        n.flag = v;
        return Add(n);
    }
    bool number_integer(json::number_integer_t v) {
        Node n;
        n.type = Node::Int;
        n.i = v;
        return Add(n);
    }
    bool number_unsigned(json::number_unsigned_t v) {
        Node n;
        n.type = Node::Unsigned;
        n.u = v;
        return Add(n);
    }
    // Numbers with a fraction or exponent arrive here, and so do whole numbers too large for 64
    // bits. Importer::Int refuses them even when the value is whole, such as 1.0.
    bool number_float(json::number_float_t v, const json::string_t&) {
        Node n;
        n.type = Node::Float;
        n.d = v;
        return Add(n);
    }
    bool string(json::string_t& v) {
        Node n;
        n.type = Node::String;
        n.text = Intern(v);
        return Add(n);
    }
    bool binary(json::binary_t&) { return Fail("binary data"); }
    bool start_object(std::size_t) { return Open(Node::Object); }
    bool key(json::string_t& v) {
        // Held until the member's value arrives: the next Add, scalar or container, takes it.
        pendingKey_ = Intern(v);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Node::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return Fail(std::string("not JSON text: ") + e.what());
    }

private:
    uint32_t Intern(json::string_t& v) {
        // Marks are resolved here for member names and text values alike, so the importer compares
        // and stores plain bytes throughout.
        UnmarkBytes(v);
        // Repeated texts get a slot of their own; nothing is shared. The string is moved out of
        // the parser's buffer to save a copy.
        strings.push_back(std::move(v));
        return static_cast<uint32_t>(strings.size() - 1);
    }
    bool Fail(std::string what) {
        if (error.empty()) {
            error = std::move(what);
        }
        return false;
    }
    bool Add(Node n) {
        n.key = pendingKey_;
        // Cleared at once, so the elements of an array do not inherit the name of the array that
        // holds them.
        pendingKey_ = None;
        const auto index = static_cast<uint32_t>(nodes.size());
        if (!open_.empty()) {
            // This reference is valid only until the push_back below, which may move the nodes, so
            // all linking is done first. For [5,7] at node 0, the 5 sets first and last to 1; the
            // 7 then sets node 1's next to 2 and last to 2.
            Node& parent = nodes[open_.back()];
            if (parent.last == None) {
                parent.first = index;
            } else {
                nodes[parent.last].next = index;
            }
            parent.last = index;
        }
        nodes.push_back(n);
        return true;
    }
    bool Open(Node::Type type) {
        // The limit comes to 8 + 2 * 33 = 74 open containers, and the 75th is refused. The extra
        // pair beyond 32 nested records leaves room for a field object and the array or object of
        // its vector3 or dateTime.
        if (open_.size() >= MaxJsonDepth) {
            return Fail("JSON nested too deeply");
        }
        Node n;
        n.type = type;
        // The container must be added before it goes on the stack, so that it is linked to its
        // parent and not to itself.
        Add(n);
        open_.push_back(static_cast<uint32_t>(nodes.size() - 1));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    // Indexes of the containers still open, outermost first; the last one is the parent of the
    // next value.
    std::vector<uint32_t> open_;
    uint32_t pendingKey_ = None;
};

// Where a value sits, for messages only: spelled out only when something is wrong, so the import
// does not pay for a path per field.
struct Path {
    // Points into the frame of the calling function, so a Path is good only for the duration of
    // the call it is passed to and must not be stored.
    const Path* parent = nullptr;
    const std::string* name = nullptr; // null: an item of a list
    std::string Str() const {
        if (!parent) {
            return name ? *name : std::string();
        }
        // Builds the text from the outermost name inward. Field x of a record in the list items
        // under key K reads T/E/K.items[].x; the position within the list is not given.
        return parent->Str() + (name ? "." + *name : "[]");
    }
};

// Every shape is checked; the first problem is kept and the import stops.
class Importer {
public:
    // Keeps references to the builder's vectors, which must outlive the importer and stay
    // unchanged, since pointers and views into the strings are handed out.
    Importer(const std::vector<Node>& nodes, const std::vector<std::string>& strings)
        : nodes_(nodes), strings_(strings) {}

    std::string error;

    const Node& At(uint32_t i) const { return nodes_[i]; }
    const std::string& Text(uint32_t i) const { return strings_[i]; }

    template <class F>
    void Children(uint32_t parent, F&& f) const {
        for (uint32_t c = nodes_[parent].first; c != None; c = nodes_[c].next) {
            f(c);
        }
    }
    size_t ChildCount(uint32_t parent) const {
        size_t n = 0;
        Children(parent, [&](uint32_t) { ++n; });
        return n;
    }

    // The member of an object with that name and type, or None.
    uint32_t Member(uint32_t object, std::string_view name, Node::Type type) const {
        // Lets callers pass a node of any type and treat a wrong shape as a missing member. It
        // also protects the loop, because array elements have no key to look up.
        if (nodes_[object].type != Node::Object) {
            return None;
        }
        for (uint32_t c = nodes_[object].first; c != None; c = nodes_[c].next) {
            if (strings_[nodes_[c].key] == name) {
                // The first member with the name decides. If its type is wrong the answer is None,
                // even when a later member of the same name would fit.
                return nodes_[c].type == type ? c : None;
            }
        }
        return None;
    }
    // Has no type check of its own, so the caller must already know that the node is an object.
    uint32_t MemberAny(uint32_t object, std::string_view name) const {
        for (uint32_t c = nodes_[object].first; c != None; c = nodes_[c].next) {
            if (strings_[nodes_[c].key] == name) {
                return c;
            }
        }
        return None;
    }
    // A whole number that fits in 64 signed bits (the parser reads non-negative ones as unsigned).
    bool Integer(uint32_t j, int64_t& out) const {
        // Accepting None lets a lookup result be passed straight in, so a missing member and one
        // that is not a whole number fail alike.
        if (j == None) {
            return false;
        }
        const Node& n = nodes_[j];
        if (n.type == Node::Int) {
            out = n.i;
            return true;
        }
        // Unsigned values from 9223372036854775808 up have no signed equivalent and are refused
        // instead of wrapping to negative.
        if (n.type == Node::Unsigned && n.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            out = static_cast<int64_t>(n.u);
            return true;
        }
        return false;
    }
    const std::string* MemberText(uint32_t object, std::string_view name) const {
        const uint32_t m = Member(object, name, Node::String);
        return m == None ? nullptr : &strings_[nodes_[m].text];
    }

    // Returns false so that a failing step can report and return in one statement. Callers pass
    // the false upwards, and the message from the deepest point is the one that remains.
    bool Fail(const std::string& what) {
        if (error.empty()) {
            error = what;
        }
        return false;
    }

    // These two report nothing themselves: the caller names the place only when they fail.
    bool Int(uint32_t j, int32_t& out) const {
        int64_t v = 0;
        // Checked in 64 bits before narrowing: 2147483647 passes and 2147483648 fails.
        if (Integer(j, v) && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(v);
            return true;
        }
        return false;
    }

    // Null on success, else what is wrong.
    const char* Float(uint32_t j, float& out) const {
        const Node& n = nodes_[j];
        double d = 0;
        if (n.type == Node::Float) {
            d = n.d;
        } else if (n.type == Node::Int) {
            // Whole numbers are accepted as floats, so a value edited by hand as 3 loads the same
            // as 3.0.
            d = static_cast<double>(n.i);
        } else if (n.type == Node::Unsigned) {
            d = static_cast<double>(n.u);
        } else if (n.type == Node::String && strings_[n.text] == "NaN") {
            out = std::numeric_limits<float>::quiet_NaN();
            return nullptr;
        } else if (n.type == Node::String && strings_[n.text] == "Infinity") {
            out = std::numeric_limits<float>::infinity();
            return nullptr;
        } else if (n.type == Node::String && strings_[n.text] == "-Infinity") {
            out = -std::numeric_limits<float>::infinity();
            return nullptr;
        } else {
            return "not a float";
        }
        // Must come before the cast, because converting a double outside the float range is
        // undefined. Infinities are therefore accepted only in their string form.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            return "float out of range";
        }
        out = static_cast<float>(d);
        return nullptr;
    }

    // The one kind tag of a value object (any member other than the name member).
    uint32_t Tagged(uint32_t j, std::string_view nameMember, std::string_view& tag, const Path& where) {
        if (nodes_[j].type != Node::Object) {
            Fail(where.Str() + ": not an object");
            return None;
        }
        uint32_t found = None;
        for (uint32_t c = nodes_[j].first; c != None; c = nodes_[c].next) {
            const std::string& key = strings_[nodes_[c].key];
            if (key == nameMember) {
                continue;
            }
            // An unknown extra member counts as a second kind, so {"name":"a","int":1,"note":"x"}
            // is refused. The name may stand before or after the value.
            if (found != None) {
                Fail(where.Str() + ": more than one kind");
                return None;
            }
            // A view into the string list, which does not change during the import, so the tag
            // stays valid after this call returns.
            tag = key;
            found = c;
        }
        if (found == None) {
            Fail(where.Str() + ": no value");
        }
        return found;
    }

    // Fills out with the fields of an array node and calls Field for the values, which calls back
    // here for nested records. On failure out may hold some fields already, so callers read into a
    // local record and discard it.
    bool Record(uint32_t j, SaveRecord& out, int depth, const Path& where) {
        if (depth > MaxDepth) {
            return Fail(where.Str() + ": records nested too deeply");
        }
        if (nodes_[j].type != Node::Array) {
            return Fail(where.Str() + ": a record is a list of fields");
        }
        const size_t count = ChildCount(j);
        out.Reserve(count);
        // A record of many fields checks its names in a set, so its load stays linear.
        std::unordered_set<std::string_view> names;
        if (count > SmallRecord) {
            names.reserve(count);
        }
        for (uint32_t c = nodes_[j].first; c != None; c = nodes_[c].next) {
            const std::string* name = MemberText(c, "name");
            if (!name) {
                return Fail(where.Str() + ": a field without a name");
            }
            // Runs before the field is appended, so Find sees just the earlier fields. In the set,
            // insert reports false for a name already there; its views refer to the parsed strings
            // and not to the record.
            if (count > SmallRecord ? !names.insert(*name).second : out.Find(*name) != nullptr) {
                return Fail(where.Str() + ": duplicate field \"" + *name + "\"");
            }
            SaveField field;
            // The fields keep the record's own depth; it rises only when Field enters another
            // record or list. The temporary Path lives until this call returns, which is as long
            // as it is needed.
            if (!Field(c, "name", field, depth, Path{&where, name})) {
                return false;
            }
            out.Append(*name, std::move(field));
        }
        return true;
    }

    bool Field(uint32_t j, std::string_view nameMember, SaveField& out, int depth, const Path& here) {
        // Deferred in a lambda so that the path text is built only on a failure.
        auto at = [&] { return here.Str(); };
        std::string_view tag;
        const uint32_t v = Tagged(j, nameMember, tag, here);
        if (v == None) {
            return false;
        }
        const Node& n = nodes_[v];
        if (tag == "int") {
            int32_t i = 0;
            if (!Int(v, i)) {
                return Fail(at() + ": not a 32-bit integer");
            }
            out = SaveField(i);
        } else if (tag == "float") {
            float f = 0;
            if (const char* wrong = Float(v, f)) {
                return Fail(at() + ": " + wrong);
            }
            out = SaveField(f);
        } else if (tag == "bool") {
            if (n.type != Node::Bool) {
                return Fail(at() + ": not a flag");
            }
            out = SaveField(n.flag);
        } else if (tag == "string") {
            if (n.type != Node::String) {
                return Fail(at() + ": not a text");
            }
            out = SaveField(strings_[n.text]);
        } else if (tag == "vector3") {
            // The count is checked first because the loop below writes to xyz without a bounds
            // test.
            if (n.type != Node::Array || ChildCount(v) != 3) {
                return Fail(at() + ": not three floats");
            }
            float xyz[3] = {};
            int k = 0;
            const char* wrong = nullptr;
            Children(v, [&](uint32_t c) {
                // After the first bad component the rest are skipped, so the message describes the
                // first problem.
                if (!wrong) {
                    wrong = Float(c, xyz[k++]);
                }
            });
            if (wrong) {
                return Fail(at() + ": " + wrong);
            }
            out = SaveField(glm::vec3(xyz[0], xyz[1], xyz[2]));
        } else if (tag == "dateTime") {
            int64_t ticks = 0, kind = 0;
            // The object test must stay in front, as MemberAny relies on it. The kind is limited
            // to 0 to 2 before it is cast to the enum.
            if (n.type != Node::Object || !Integer(MemberAny(v, "ticks"), ticks) ||
                !Integer(MemberAny(v, "kind"), kind) || kind < 0 || kind > 2) {
                return Fail(at() + ": not a date");
            }
            out = SaveField(DateTime{ticks, static_cast<DateTimeKind>(kind)});
        } else if (tag == "record") {
            SaveRecord r;
            // No depth test here, since Record makes it on entry. The same path is passed on, as
            // the record has no name beyond that of its field.
            if (!Record(v, r, depth + 1, here)) {
                return false;
            }
            out = SaveField(std::move(r));
        } else if (tag == "list") {
            if (n.type != Node::Array) {
                return Fail(at() + ": not a list");
            }
            // Lists do not go through Record, so they need their own test. Without it, lists
            // within lists could nest past the limit for records.
            if (depth + 1 > MaxDepth) {
                return Fail(at() + ": lists nested too deeply");
            }
            SaveList list;
            list.reserve(ChildCount(v));
            for (uint32_t c = n.first; c != None; c = nodes_[c].next) {
                SaveField f;
                if (!Field(c, {}, f, depth + 1, Path{&here, nullptr})) {
                    return false;
                }
                list.push_back(std::move(f));
            }
            out = SaveField(std::move(list));
        } else {
            return Fail(at() + ": unknown kind \"" + std::string(tag) + "\"");
        }
        return true;
    }

    // Reads one keyed value of an entry into out. It is the top of the recursion: where becomes
    // the root of the error path, and a record starts at depth 0.
    bool Value(uint32_t j, SaveValue& out, const std::string& where) {
        const Path here{nullptr, &where};
        std::string_view tag;
        const uint32_t v = Tagged(j, "key", tag, here);
        if (v == None) {
            return false;
        }
        const Node& n = nodes_[v];
        if (tag == "int") {
            int32_t i = 0;
            if (!Int(v, i)) {
                return Fail(where + ": not a 32-bit integer");
            }
            out = i;
        } else if (tag == "float") {
            float f = 0;
            if (const char* wrong = Float(v, f)) {
                return Fail(where + ": " + wrong);
            }
            out = f;
        } else if (tag == "bool") {
            if (n.type != Node::Bool) {
                return Fail(where + ": not a flag");
            }
            out = n.flag;
        } else if (tag == "string") {
            if (n.type != Node::String) {
                return Fail(where + ": not a text");
            }
            out = strings_[n.text];
        } else if (tag == "intList") {
            if (n.type != Node::Array) {
                return Fail(where + ": not a list of integers");
            }
            IntList list;
            list.reserve(ChildCount(v));
            for (uint32_t c = n.first; c != None; c = nodes_[c].next) {
                int32_t i = 0;
                if (!Int(c, i)) {
                    return Fail(where + ": not a 32-bit integer");
                }
                list.push_back(i);
            }
            out = std::move(list);
        } else if (tag == "stringDict") {
            if (n.type != Node::Object) {
                return Fail(where + ": not a dictionary");
            }
            StringDictionary dict;
            for (uint32_t c = n.first; c != None; c = nodes_[c].next) {
                const std::string& key = strings_[nodes_[c].key];
                if (nodes_[c].type != Node::String) {
                    return Fail(where + ": dictionary value of \"" + key + "\" is not a text");
                }
                // A key that occurs twice is not an error here, and the later text replaces the
                // earlier one. Duplicate fields, keys, entries and tables, by contrast, stop the
                // import.
                dict.insert_or_assign(key, strings_[nodes_[c].text]);
            }
            out = std::move(dict);
        } else if (tag == "record") {
            SaveRecord r;
            if (!Record(v, r, 0, here)) {
                return false;
            }
            out = std::move(r);
        } else {
            // The kinds vector3, dateTime and list also end here, because they exist only for
            // fields within a record.
            return Fail(where + ": unknown kind \"" + std::string(tag) + "\"");
        }
        return true;
    }

private:
    const std::vector<Node>& nodes_;
    const std::vector<std::string>& strings_;
};

} // namespace

std::string SaveDatabase::ExportJson() const {
    JsonWriter w;
    // Starts with 256 KiB so that the early growth steps, with their copies, are skipped; larger
    // saves still grow the buffer.
    w.out.reserve(256 * 1024);
    w.Raw("{\"version\":");
    w.String(JsonVersion);
    w.Raw(",\"tables\":[");
    for (size_t ti = 0; ti < Tables().size(); ++ti) {
        const Table& t = Tables()[ti];
        // The first item gets a line break without a comma, the later ones both. Tables, entries
        // and values each begin a line, and the parser ignores these breaks.
        w.Raw(ti ? ",\n{\"name\":" : "\n{\"name\":");
        w.String(t.name);
        w.Raw(",\"entries\":[");
        for (size_t ei = 0; ei < t.entries.Items().size(); ++ei) {
            const Entry& e = t.entries.Items()[ei];
            w.Raw(ei ? ",\n{\"name\":" : "\n{\"name\":");
            w.String(e.name);
            w.Raw(",\"values\":[");
            for (size_t vi = 0; vi < e.values.Items().size(); ++vi) {
                w.Raw(vi ? ",\n" : "\n");
                w.Value(e.values.Items()[vi].name, e.values.Items()[vi].value);
            }
            w.Raw("]}");
        }
        w.Raw("]}");
    }
    w.Raw("]}\n");
    // The text is a member of a local object, so without the move it would be copied on return.
    return std::move(w.out);
}

bool SaveDatabase::ImportJson(std::string_view text, std::string_view version, std::string* error) {
    auto fail = [&](const std::string& what) {
        // Callers that do not want a message may pass a null pointer.
        if (error) {
            *error = what;
        }
        return false;
    };
    NodeBuilder builder;
    // A guess of one node per eight bytes of text. It affects speed only, since the vector grows
    // when the guess is too low.
    builder.nodes.reserve(text.size() / 8);
    // The parser requires the whole text to be one document, so anything but whitespace after the
    // closing brace is an error.
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed || builder.nodes.empty()) {
        return fail(builder.error.empty() ? "not JSON text" : builder.error);
    }
    Importer in(builder.nodes, builder.strings);
    // Node 0 is the document. If it is not an object, the lookup gives null and the import fails
    // with the version message.
    const std::string* docVersion = in.MemberText(0, "version");
    // Compared as text against the version the caller asks for, so "1.0" and "1.00" differ.
    if (!docVersion || *docVersion != version) {
        return fail("JSON save of another version (expected \"" + std::string(version) + "\")");
    }
    const uint32_t tables = in.Member(0, "tables", Node::Array);
    if (tables == None) {
        return fail("JSON save without tables");
    }
    // Everything is read into a separate database, so a failure at any point leaves the current
    // contents untouched.
    SaveDatabase loaded;
    for (uint32_t t = in.At(tables).first; t != None; t = in.At(t).next) {
        const std::string* tn = in.MemberText(t, "name");
        const uint32_t entries = in.Member(t, "entries", Node::Array);
        // Other members of the document, a table or an entry are ignored, unlike those of a value
        // or field, where Tagged treats them as a second kind.
        if (!tn || entries == None) {
            return fail("a table without a name or entries");
        }
        if (loaded.TableExists(*tn)) {
            return fail("duplicate table \"" + *tn + "\"");
        }
        // The reference is used until this table is complete; the next table is appended only
        // after that, so it does not matter if the append moves the earlier ones.
        Table& table = loaded.tables_.Append(Table{*tn, {}});
        for (uint32_t e = in.At(entries).first; e != None; e = in.At(e).next) {
            const std::string* en = in.MemberText(e, "name");
            const uint32_t values = in.Member(e, "values", Node::Array);
            if (!en || values == None) {
                return fail(*tn + ": an entry without a name or values");
            }
            if (table.entries.Find(*en)) {
                return fail(*tn + ": duplicate entry \"" + *en + "\"");
            }
            Entry& entry = table.entries.Append(Entry{*en, {}});
            entry.values.Reserve(in.ChildCount(values));
            for (uint32_t v = in.At(values).first; v != None; v = in.At(v).next) {
                const std::string* key = in.MemberText(v, "key");
                if (!key) {
                    return fail(*tn + "/" + *en + ": a value without a key");
                }
                // Built for each value even when nothing fails, as it is the root name of the
                // error path. The paths below it are spelled out only on failure.
                const std::string where = *tn + "/" + *en + "/" + *key;
                if (entry.values.Find(*key)) {
                    return fail(where + ": duplicate key");
                }
                SaveValue value;
                if (!in.Value(v, value, where)) {
                    // Value has already recorded a message with the full path, so it is passed on
                    // as it is.
                    return fail(in.error);
                }
                entry.values.Append(Value{*key, std::move(value)});
            }
        }
    }
    *this = std::move(loaded);
    // Reached only once the whole text has been accepted; the move just before it replaces the old
    // contents, so tables absent from the text are gone.
    return true;
}

} // namespace engine
