#include "engine/content/Resources.h"

#include "engine/core/ContentRoot.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentFile.h"
#include "engine/content/LayerNames.h"
#include "engine/content/Sprite.h"
#include "engine/content/Template.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct AssetEntry {
    std::unique_ptr<DataAsset> asset;
    bool failed = false;
};

struct State {
    std::filesystem::path root;
    bool rootSet = false;
    // Failed loads stay as entries (null or marked) so that a broken file reports itself once.
    std::unordered_map<std::string, std::unique_ptr<Template>> templates;
    std::unordered_set<std::string> templatesLoading;
    std::unordered_map<std::string, AssetEntry> assets;
    std::unordered_map<std::string, std::unique_ptr<TextAsset>> texts;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites;
    // Templates and data assets being read, each inside the one that refers to it.
    int loadDepth = 0;
};

State& Get() {
    static State state;
    return state;
}

// A file that refers to one that refers to another... is read recursively; a chain this long is
// a loop the cache cannot see or a hostile folder, and stops before the stack does.
constexpr int kMaxLoadDepth = 24;

bool TooDeep(const std::string& rel) {
    if (Get().loadDepth < kMaxLoadDepth) {
        return false;
    }
    Log::Error(rel + ": not loaded: templates and data assets refer to each other more than " +
               std::to_string(kMaxLoadDepth) + " files deep");
    return true;
}

// Counts one file being read inside another for as long as it lives.
class LoadDepthScope {
public:
    LoadDepthScope() { ++Get().loadDepth; }
    ~LoadDepthScope() { --Get().loadDepth; }
    LoadDepthScope(const LoadDepthScope&) = delete;
    LoadDepthScope& operator=(const LoadDepthScope&) = delete;
};

void ApplyLayers() {
    if (std::filesystem::exists(Get().root / "layers.json")) {
        LoadLayerNames("layers.json");
    }
}

// A content path: relative, '/'-separated, inside the root.
bool Normalize(std::string_view path, std::string& out) {
    const std::filesystem::path p = std::filesystem::path(std::string(path)).lexically_normal();
    if (path.empty() || p.is_absolute() || p.has_root_name() || p.empty() || *p.begin() == "..") {
        return false;
    }
    out = p.generic_string();
    return true;
}

void ReportEarlierFailure(const std::string& path) { Log::Error(path + ": failed to load earlier; not loaded"); }

} // namespace

void Resources::SetContentRoot(const std::filesystem::path& root) {
    State& s = Get();
    if (s.rootSet && s.root == root) {
        return; // what was loaded from it stays valid
    }
    UnloadAll();
    s.root = root;
    s.rootSet = true;
    engine::ContentRoot::Set(root);
    ApplyLayers();
}

const std::filesystem::path& Resources::ContentRoot() {
    State& s = Get();
    if (!s.rootSet) {
        s.root = engine::ContentRoot::Get();
        s.rootSet = true;
        ApplyLayers();
    }
    return s.root;
}

void Resources::UnloadAll() {
    State& s = Get();
    s.templates.clear();
    s.templatesLoading.clear();
    s.assets.clear();
    s.texts.clear();
    s.sprites.clear();
}

bool Resources::Locate(std::string_view path, std::initializer_list<const char*> extensions, std::string& rel) {
    if (!Normalize(path, rel)) {
        Log::Error("\"" + std::string(path) + "\" is not a content path (relative, inside the content folder)");
        return false;
    }
    const std::filesystem::path& root = ContentRoot();
    std::error_code ec;
    if (std::filesystem::is_regular_file(root / rel, ec)) {
        return true;
    }
    if (!std::filesystem::path(rel).has_extension()) {
        for (const char* ext : extensions) {
            if (std::filesystem::is_regular_file(root / (rel + ext), ec)) {
                rel += ext;
                return true;
            }
        }
    }
    Log::Error(rel + ": no such content file under " + root.string());
    return false;
}

namespace {
bool ReadAll(const std::string& rel, std::string& text) {
    std::ifstream in(Resources::ContentRoot() / rel, std::ios::binary);
    if (!in) {
        Log::Error(rel + ": cannot be read");
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}
} // namespace

bool Resources::ReadFile(std::string_view path, std::initializer_list<const char*> extensions, std::string& normalized,
                         std::string& text) {
    return Locate(path, extensions, normalized) && ReadAll(normalized, text);
}

namespace {

// Far above any authored file (the deepest ships at about 20), and low enough that the readers
// that walk a document recursively stay well inside the stack.
constexpr size_t kMaxJsonDepth = 128;

// A first pass over the text, without building it: finds how deep it nests and which field holds
// a value the parser refuses (a number past a double), so the error line can name the field.
class JsonShapeCheck {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(number_integer_t) { return Value(); }
    bool number_unsigned(number_unsigned_t) { return Value(); }
    bool number_float(number_float_t, const string_t&) { return Value(); }
    bool string(string_t&) { return Value(); }
    bool binary(binary_t&) { return Value(); }
    bool start_object(size_t) { return Open(false); }
    bool start_array(size_t) { return Open(true); }
    bool key(string_t& name) {
        frames_.back().key = name;
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(size_t, const std::string&, const Json::exception& e) {
        if (dynamic_cast<const Json::parse_error*>(&e)) {
            error_ = std::string("not valid JSON: ") + e.what();
        } else {
            error_ = Where(true) + Message(e);
        }
        return false;
    }

    const std::string& Error() const { return error_; }

private:
    struct Frame {
        bool array = false;
        size_t items = 0; // array entries begun so far
        std::string key;  // the object entry being read
    };

    bool Value() {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().items;
        }
        return true;
    }
    bool Open(bool array) {
        if (frames_.size() >= kMaxJsonDepth) {
            error_ = Where(true) + "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        Value();
        frames_.push_back(Frame{array, 0, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }

    // The field being read, written as the loaders write it ("tiers[1].price"); pending when the
    // value at the innermost level has not begun.
    std::string Where(bool pending) const {
        std::string path;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.array) {
                const bool last = i + 1 == frames_.size();
                const size_t index = last && pending ? f.items : f.items - 1;
                path += "[" + std::to_string(index) + "]";
            } else if (!f.key.empty()) {
                path += (path.empty() ? "" : ".") + f.key;
            }
        }
        return path.empty() ? std::string() : "field \"" + path + "\": ";
    }
    // The parser's message without its "[json.exception...] " prefix.
    static std::string Message(const Json::exception& e) {
        const std::string what = e.what();
        const size_t end = what.find("] ");
        return end == std::string::npos ? what : what.substr(end + 2);
    }

    std::vector<Frame> frames_;
    std::string error_;
};

} // namespace

bool Resources::ReadJson(std::string_view path, std::string& normalized, Json& doc) {
    std::string text;
    if (!ReadFile(path, {".json"}, normalized, text)) {
        return false;
    }
    JsonShapeCheck check;
    if (!Json::sax_parse(text, &check)) {
        Log::Error(normalized + ": " + (check.Error().empty() ? std::string("not valid JSON") : check.Error()));
        return false;
    }
    try {
        doc = Json::parse(text);
        return true;
    } catch (const Json::exception& e) { // the check above lets none through; kept as the last guard
        Log::Error(normalized + ": not valid JSON: " + e.what());
        return false;
    }
}

Template* Resources::LoadTemplate(std::string_view path) {
    State& s = Get();
    std::string rel;
    if (!Locate(path, {".json"}, rel)) {
        return nullptr;
    }
    auto it = s.templates.find(rel);
    if (it != s.templates.end()) {
        Template* t = it->second.get();
        if (t && (t->IsReady() || s.templatesLoading.count(rel))) {
            return t;
        }
        ReportEarlierFailure(rel);
        return nullptr;
    }
    if (TooDeep(rel)) {
        return nullptr; // not remembered: read from a shallower file it may load
    }
    LoadDepthScope depth;
    Json doc;
    std::string read;
    if (!ReadJson(rel, read, doc)) {
        s.templates[rel] = nullptr;
        return nullptr;
    }
    // In the cache before it is read, so that a template can refer to itself.
    auto& slot = s.templates[rel];
    slot = std::make_unique<Template>(rel);
    Template* t = slot.get();
    s.templatesLoading.insert(rel);
    auto file = ContentFile::Prepare(doc, rel, ContentFile::Kind::Template);
    s.templatesLoading.erase(rel);
    if (!file) {
        // Kept (not ready) rather than freed: files read meanwhile may hold the pointer.
        return nullptr;
    }
    t->SetFile(std::move(file));
    return t;
}

DataAsset* Resources::LoadDataAsset(std::string_view path) {
    State& s = Get();
    std::string rel;
    if (!Locate(path, {".json"}, rel)) {
        return nullptr;
    }
    auto it = s.assets.find(rel);
    if (it != s.assets.end()) {
        if (it->second.failed) {
            ReportEarlierFailure(rel);
            return nullptr;
        }
        return it->second.asset.get();
    }
    if (TooDeep(rel)) {
        return nullptr; // not remembered: read from a shallower file it may load
    }
    LoadDepthScope depth;
    Json doc;
    std::string read;
    if (!ReadJson(rel, read, doc)) {
        s.assets[rel].failed = true;
        return nullptr;
    }
    PrepareContext ctx(rel, nullptr);
    const TypeInfo* type = nullptr;
    if (!doc.is_object() || !doc.contains("asset") || !doc["asset"].is_string()) {
        ctx.Error("expected an object with an \"asset\" entry naming its type");
    } else {
        const std::string& name = doc["asset"].get_ref<const std::string&>();
        type = TypeRegistry::Find(name);
        if (!type || type->Kind() != TypeKind::DataAsset) {
            ctx.Error("unknown data asset type \"" + name + "\"");
            type = nullptr;
        } else if (!type->CanCreate()) {
            ctx.Error("\"" + name + "\" is abstract and cannot be created");
            type = nullptr;
        }
    }
    if (!type) {
        s.assets[rel].failed = true;
        return nullptr;
    }
    // In the cache before its fields are read, so that assets can refer to each other.
    auto owned = type->CreateDataAsset();
    DataAsset* asset = owned.get();
    asset->path_ = rel;
    s.assets[rel].asset = std::move(owned);
    std::vector<PreparedField> fields;
    if (!content_detail::PrepareFields(doc, *type, {"asset"}, ctx, fields) || ctx.Errors() > 0) {
        // Kept rather than freed: assets read meanwhile may hold the pointer.
        s.assets[rel].failed = true;
        return nullptr;
    }
    void* self = type->Self(*asset);
    for (const PreparedField& f : fields) {
        f.field->Apply(self, *f.value, content_detail::NoBuild());
    }
    return asset;
}

TextAsset* Resources::LoadText(std::string_view path) {
    State& s = Get();
    std::string rel;
    if (!Locate(path, {".txt", ".json"}, rel)) {
        return nullptr;
    }
    auto& slot = s.texts[rel];
    if (!slot) {
        std::string text;
        if (!ReadAll(rel, text)) {
            s.texts.erase(rel);
            return nullptr;
        }
        slot = std::make_unique<TextAsset>(TextAsset{rel, std::move(text)});
    }
    return slot.get();
}

Sprite* Resources::LoadSprite(std::string_view path) {
    State& s = Get();
    std::string rel;
    if (!Locate(path, {".png", ".jpg"}, rel)) {
        return nullptr;
    }
    auto it = s.sprites.find(rel);
    if (it != s.sprites.end()) {
        if (!it->second) {
            ReportEarlierFailure(rel);
        }
        return it->second.get();
    }
    std::string bytes;
    Sprite sprite;
    if (!ReadAll(rel, bytes) || !content_detail::ReadImageSize(rel, bytes, sprite.width, sprite.height)) {
        s.sprites[rel] = nullptr;
        return nullptr;
    }
    sprite.path = rel;
    auto& slot = s.sprites[rel];
    slot = std::make_unique<Sprite>(std::move(sprite));
    return slot.get();
}

void Resources::ReportWrongType(const DataAsset& asset, const std::type_info& wanted) {
    const TypeInfo* got = TypeRegistry::Find(std::type_index(typeid(asset)));
    const TypeInfo* want = TypeRegistry::Find(std::type_index(wanted));
    Log::Error(asset.AssetPath() + ": is a " + (got ? got->Name() : "?") + ", not a " +
               (want ? want->Name() : std::string(wanted.name())));
}

} // namespace engine
