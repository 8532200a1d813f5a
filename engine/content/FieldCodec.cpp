/*
 * Decodes JSON values into engine types for the field codecs and for ContentFile, and checks them
 * on the way. The readers share one pattern: they report a problem to the PrepareContext and
 * return false or null, so the caller can carry on and collect further errors. Object references
 * are resolved to indices through the context's FileIndex, which has to be complete by then, while
 * assets are loaded through Resources. PrepareFields ties this together by matching JSON keys to
 * registered fields and letting each field's codec prepare its value, and PrepareRecord does the
 * same for nested records.
 */
#include "engine/content/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Transform.h"

namespace engine::content_detail {
namespace {

// Words the actual type for error messages. Signed and unsigned integers share a text because the
// JSON library stores non-negative literals as unsigned, a difference the author of a file cannot
// see.
const char* KindName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    // The parser goes by notation, so 2.0 lands here as well and is refused where an integer is
    // expected.
    case Json::value_t::number_float:
        return "a number with a fraction";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// Six significant digits are enough for a message: the largest float prints as 3.40282e+38. The
// longest such text fits the buffer easily.
std::string FormatLimit(double limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", limit);
    return text;
}

// Returns false in every case, so that a reader can report and fail in one return statement.
bool Expected(const char* what, const Json& j, PrepareContext& ctx) {
    ctx.Error(std::string("expected ") + what + ", got " + KindName(j));
    return false;
}

// Falls back to the compiler's own name for an unregistered type, which may be hard to read but
// still identifies it.
std::string TypeName(const std::type_info& type) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
    return info ? info->Name() : std::string(type.name());
}

} // namespace

bool IsNull(const Json& j) { return j.is_null(); }

bool ReadBool(const Json& j, bool& out, PrepareContext& ctx) {
    if (!j.is_boolean()) {
        return Expected("true or false", j, ctx);
    }
    out = j.get<bool>();
    return true;
}

// Both bounds are inclusive, and out is written only on success.
bool ReadInteger(const Json& j, int64_t min, int64_t max, int64_t& out, PrepareContext& ctx) {
    if (!j.is_number_integer()) {
        return Expected("an integer", j, ctx);
    }
    // Has to come before the signed read, where a value above the int64_t range would wrap:
    // 18446744073709551615 would turn into -1 and pass whenever min is negative.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(max)) {
        ctx.Error("integer out of range");
        return false;
    }
    const int64_t v = j.get<int64_t>();
    if (v < min || v > max) {
        ctx.Error("integer " + std::to_string(v) + " out of range " + std::to_string(min) + ".." + std::to_string(max));
        return false;
    }
    out = v;
    return true;
}

// With the largest double as limit, only infinities and NaN are left to refuse.
bool ReadNumber(const Json& j, double& out, PrepareContext& ctx) {
    return ReadNumber(j, std::numeric_limits<double>::max(), out, ctx);
}

bool ReadNumber(const Json& j, double limit, double& out, PrepareContext& ctx) {
    if (!j.is_number()) {
        return Expected("a number", j, ctx);
    }
    const double v = j.get<double>();
    // NaN compares false with everything, so the limit test alone would let it through. The limit
    // applies to the magnitude, hence to both signs.
    if (!std::isfinite(v) || std::fabs(v) > limit) {
        ctx.Error("number " + j.dump() + " out of range (at most " + FormatLimit(limit) + " either side of 0)");
        return false;
    }
    out = v;
    return true;
}

bool ReadString(const Json& j, std::string& out, PrepareContext& ctx) {
    if (!j.is_string()) {
        return Expected("a string", j, ctx);
    }
    out = j.get<std::string>();
    return true;
}

namespace {
// Reads an array whose length lies between minCount and maxCount, and stores that length in count.
// The buffer needs room for maxCount floats. A failure part way leaves the earlier elements
// written, so out must not be used after false.
bool ReadNumbers(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& count, PrepareContext& ctx) {
    const std::string what = minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                                                  : "an array of " + std::to_string(minCount) + " or " +
                                                        std::to_string(maxCount) + " numbers";
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        if (j.is_array()) {
            ctx.Error("expected " + what + ", got " + std::to_string(j.size()));
            return false;
        }
        return Expected(what.c_str(), j, ctx);
    }
    for (size_t i = 0; i < j.size(); ++i) {
        double v = 0.0;
        if (!j[i].is_number()) {
            // Reported before the item scope opens, so the message describes the whole array; a
            // range error below is located at the element instead.
            return Expected(what.c_str(), j, ctx);
        }
        auto scope = ctx.Item(i);
        // The limit keeps the narrowing cast in range: 1e39 is a fine double but too large for a
        // float, and is refused here.
        if (!ReadNumber(j[i], static_cast<double>(std::numeric_limits<float>::max()), v, ctx)) {
            return false;
        }
        out[i] = static_cast<float>(v);
    }
    count = j.size();
    return true;
}
} // namespace

// Demands exactly count numbers. ContentFile passes the address of a vector's x, relying on x, y
// and z lying next to each other in memory.
bool ReadFloats(const Json& j, float* out, int count, PrepareContext& ctx) {
    size_t n = 0;
    return ReadNumbers(j, out, static_cast<size_t>(count), static_cast<size_t>(count), n, ctx);
}

// The length selects the notation: three numbers are Euler angles, four are a quaternion in the
// order x, y, z, w. A quaternion need not have unit length, as it is normalized here: [0, 3, 0, 4]
// has length 5 and becomes y 0.6 and w 0.8.
bool ReadQuat(const Json& j, glm::quat& out, PrepareContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ReadNumbers(j, v, 3, 4, n, ctx)) {
        return false;
    }
    if (n == 3) {
        out = Transform::Euler(glm::vec3(v[0], v[1], v[2]));
        return true;
    }
    // The glm constructor takes w first, while the file has it last.
    const glm::quat q(v[3], v[0], v[1], v[2]);
    const float length = glm::length(q);
    // Written as a negated comparison so that NaN fails too. Very large components can overflow to
    // an infinite length, and dividing by that would give no usable rotation.
    if (!(length > 1e-6f) || !std::isfinite(length)) {
        ctx.Error("a rotation quaternion cannot be zero");
        return false;
    }
    out = q / length;
    return true;
}

// With three numbers the fourth stays at its initial 1. Values are not clamped, so numbers above 1
// or below 0 pass through as written.
bool ReadColor(const Json& j, Color& out, PrepareContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    size_t n = 0;
    if (!ReadNumbers(j, v, 3, 4, n, ctx)) {
        return false;
    }
    out = Color{v[0], v[1], v[2], v[3]};
    return true;
}

// Enum values are written by name, compared exactly and with case; numbers are refused. The C++
// enum must have been registered, or even a correct name fails.
bool ReadEnum(const Json& j, const std::type_info& type, int64_t& out, PrepareContext& ctx) {
    const EnumInfo* info = TypeRegistry::FindEnum(std::type_index(type));
    if (!info) {
        ctx.Error(std::string("enum type ") + type.name() + " is not registered");
        return false;
    }
    if (!j.is_string()) {
        return Expected(("a value name of " + info->name).c_str(), j, ctx);
    }
    const std::string& name = j.get_ref<const std::string&>();
    // Collects the names passed over so far. It is complete only when nothing matched, which is
    // when the message needs it.
    std::string names;
    for (const auto& [valueName, value] : info->values) {
        if (valueName == name) {
            out = value;
            return true;
        }
        names += names.empty() ? valueName : ", " + valueName;
    }
    ctx.Error("\"" + name + "\" is not a value of " + info->name + " (" + names + ")");
    return false;
}

// An integer is taken as the raw bit mask, not as a layer index: 6 selects layers 1 and 2. A list
// of names sets one bit per layer, so names for layers 0 and 6 give 1 + 64 = 65. An empty list
// gives an empty mask, and a repeated name changes nothing.
bool ReadLayerMask(const Json& j, LayerMask& out, PrepareContext& ctx) {
    if (j.is_number_integer()) {
        int64_t bits = 0;
        if (!ReadInteger(j, 0, std::numeric_limits<uint32_t>::max(), bits, ctx)) {
            return false;
        }
        out = LayerMask(static_cast<uint32_t>(bits));
        return true;
    }
    if (!j.is_array()) {
        return Expected("a layer mask (a number or a list of layer names)", j, ctx);
    }
    uint32_t bits = 0;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        auto scope = ctx.Item(i);
        if (!j[i].is_string()) {
            ok = Expected("a layer name", j[i], ctx);
            // Goes on after a bad entry so that all wrong names in the list are reported at once;
            // ok then keeps out from being written.
            continue;
        }
        const std::string& name = j[i].get_ref<const std::string&>();
        const int layer = LayerMask::NameToLayer(name);
        if (layer < 0) {
            ctx.Error("unknown layer name \"" + name + "\"");
            ok = false;
            continue;
        }
        // The shift is done on an unsigned 1, which keeps the topmost bit well defined.
        bits |= 1u << static_cast<unsigned>(layer);
    }
    if (ok) {
        out = LayerMask(bits);
    }
    return ok;
}

// Collects pointers to the elements instead of copies, so they are valid only while j lives and is
// not modified. Earlier contents of items are dropped on success.
bool ReadArray(const Json& j, std::vector<const Json*>& items, PrepareContext& ctx) {
    if (!j.is_array()) {
        return Expected("an array", j, ctx);
    }
    items.clear();
    for (const Json& item : j) {
        items.push_back(&item);
    }
    return true;
}

// Finds the target in two steps: the text is turned into a LocalRef, then the target's type is
// checked if a component is wanted. Since out is set between the steps, it can hold a value even
// when the result is false.
bool ReadObjectRef(const Json& j, RefKind kind, std::type_index type, LocalRef& out, PrepareContext& ctx) {
    const FileIndex* index = ctx.Index();
    if (!index) {
        ctx.Error("object references are only allowed in scenes and templates");
        return false;
    }
    if (!j.is_string()) {
        return Expected("a reference \"#id\" or \"/Path/To/Object\"", j, ctx);
    }
    const std::string& text = j.get_ref<const std::string&>();
    // Requiring more than one character sends a lone "#" or "/" to the syntax error at the end.
    if (text.size() > 1 && text[0] == '#') {
        auto it = index->ids.find(text.substr(1));
        if (it == index->ids.end()) {
            ctx.Error("missing reference: no object or component has the id \"" + text.substr(1) + "\"");
            return false;
        }
        out = it->second;
    } else if (text.size() > 1 && text[0] == '/') {
        // Stored paths have no leading slash, so "/Door/Knob" is looked up as "Door/Knob".
        auto it = index->paths.find(text.substr(1));
        if (it == index->paths.end()) {
            ctx.Error("missing reference: no object at the path \"" + text + "\"");
            return false;
        }
        // Collect stores -1 for a path shared by several objects, so picking one of them here
        // would be arbitrary.
        if (it->second < 0) {
            ctx.Error("ambiguous reference: several objects have the path \"" + text + "\"; give the target an id");
            return false;
        }
        out = LocalRef{it->second, -1};
    } else {
        ctx.Error("a reference is written \"#id\" or \"/Path/To/Object\", not \"" + text + "\"");
        return false;
    }
    if (kind != RefKind::Component) {
        return true;
    }
    const TypeInfo* want = TypeRegistry::Find(type);
    if (!want) {
        return true; // an interface or engine type: checked when the objects are built
    }
    const auto& entry = index->objects[static_cast<size_t>(out.object)];
    // The id named a component, so that very component must have the wanted type or derive from
    // it. Its type is null if its own entry was faulty.
    if (out.component >= 0) {
        const TypeInfo* got = entry.components[static_cast<size_t>(out.component)];
        if (!got || !got->IsA(*want)) {
            ctx.Error("\"" + text + "\" is a " + (got ? got->Name() : std::string("?")) + ", not a " + want->Name());
            return false;
        }
        return true;
    }
    // The reference named the object, so one fitting component is enough. For a template instance
    // the list holds the types of the template's root, so the check works there too. out keeps
    // component -1, leaving the choice of component to the build.
    for (const TypeInfo* got : entry.components) {
        if (got && got->IsA(*want)) {
            return true;
        }
    }
    ctx.Error("object \"" + entry.path + "\" (\"" + text + "\") has no " + want->Name() + " component");
    return false;
}

// Reports at build time what ReadObjectRef could not check beforehand, such as a wanted type that
// is not registered.
void ReportCastFailure(const BuildContext& ctx, const LocalRef& ref, const std::type_info& type) {
    const GameObject* go = ctx.ObjectAt(ref);
    ctx.Error("object \"" + (go ? go->name : std::string("?")) + "\" has no component of type " + TypeName(type));
}

namespace {
// Shared path of the asset readers below: null means failure, and the error has already been
// reported, whether the value was no string or the load failed.
template <class T, class Load>
T* ReadResource(const Json& j, const char* what, Load load, PrepareContext& ctx) {
    std::string path;
    if (!ReadString(j, path, ctx)) {
        return nullptr;
    }
    T* loaded = load(path);
    if (!loaded) {
        ctx.Error(std::string("cannot load the ") + what + " \"" + path + "\"");
    }
    return loaded;
}
} // namespace

// Does not ask whether the template is ready, unlike the instance case in ContentFile. A field
// merely stores the pointer, so a template may refer to one that is still being prepared, itself
// included.
Template* ReadTemplateRef(const Json& j, PrepareContext& ctx) {
    return ReadResource<Template>(j, "template", [](const std::string& p) { return Resources::LoadTemplate(p); }, ctx);
}

Sprite* ReadSpriteRef(const Json& j, PrepareContext& ctx) {
    return ReadResource<Sprite>(j, "sprite", [](const std::string& p) { return Resources::LoadSprite(p); }, ctx);
}

TextAsset* ReadTextRef(const Json& j, PrepareContext& ctx) {
    return ReadResource<TextAsset>(j, "text", [](const std::string& p) { return Resources::LoadText(p); }, ctx);
}

// Yields the base class only; whether the asset is of the class a field wants has to be checked by
// the caller, with ReportWrongAsset for the message.
DataAsset* ReadDataAssetRef(const Json& j, PrepareContext& ctx) {
    return ReadResource<DataAsset>(j, "data asset", [](const std::string& p) { return Resources::LoadDataAsset(p); }, ctx);
}

// DataAsset has virtual functions, so typeid on the reference gives the asset's actual class and
// not the base.
void ReportWrongAsset(const DataAsset& asset, const std::type_info& wanted, PrepareContext& ctx) {
    ctx.Error("\"" + asset.AssetPath() + "\" is a " + TypeName(typeid(asset)) + ", not a " + TypeName(wanted));
}

// Appends one prepared entry per accepted key to out. Fields absent from the JSON get no entry, so
// nothing is applied to them later and they keep the value the object was constructed with. After
// an error the loop goes on to report the rest, and out may then hold a partial set that must not
// be applied.
bool PrepareFields(const Json& j, const TypeInfo& type, std::initializer_list<std::string_view> reserved,
                   PrepareContext& ctx, std::vector<PreparedField>& out) {
    if (!j.is_object()) {
        return Expected(("an object (" + type.Name() + ")").c_str(), j, ctx);
    }
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        bool skip = false;
        for (std::string_view r : reserved) {
            skip = skip || key == r;
        }
        if (skip) {
            continue;
        }
        auto scope = ctx.Field(key);
        // The list of known names is built only for the error, to help with a misspelt key.
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            std::string names;
            for (const FieldInfo& f : type.Fields()) {
                names += names.empty() ? f.name : ", " + f.name;
            }
            ctx.Error("unknown field of " + type.Name() + (names.empty() ? " (it has none)" : " (its fields: " + names + ")"));
            ok = false;
            continue;
        }
        // A null result means the codec refused the value; the key's scope is still open, so its
        // errors are located at this field.
        auto prepared = field->codec->Prepare(value, ctx);
        if (!prepared) {
            ok = false;
            continue;
        }
        out.push_back(PreparedField{field, std::move(prepared)});
    }
    return ok;
}

// Records reserve no keys, so "type" or "id" inside one is an ordinary field name. A type
// registered as something other than a record is refused like an unregistered one.
bool PrepareRecord(const Json& j, const std::type_info& type, PrepareContext& ctx, std::vector<PreparedField>& out) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
    if (!info || info->Kind() != TypeKind::Record) {
        ctx.Error(std::string("record type ") + type.name() + " is not registered");
        return false;
    }
    return PrepareFields(j, *info, {}, ctx, out);
}

// Both pointers must refer to objects of the given type, since the fields are copied through
// untyped pointers. Only registered fields are copied, and map is passed on to each copy. For an
// unregistered type the target stays as it was.
void CopyRecord(const std::type_info& type, const void* from, void* to, const CloneMap& map) {
    const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
    if (!info) {
        return;
    }
    for (const FieldInfo& f : info->Fields()) {
        f.Copy(from, to, map);
    }
}

// Created on the first call and then shared, so anything written to it remains visible to later
// callers.
BuildContext& NoBuild() {
    static BuildContext none;
    return none;
}

} // namespace engine::content_detail

// The one compiled copy of the common field types' codecs (declared extern in the header).
namespace engine {
namespace content_detail {
// These lists have to match the extern declarations: a type declared there but not instantiated
// here would leave the linker without a definition.
template class ValueCodec<bool>;
template class ValueCodec<int>;
template class ValueCodec<unsigned int>;
template class ValueCodec<float>;
template class ValueCodec<double>;
template class ValueCodec<std::string>;
template class ValueCodec<glm::vec2>;
template class ValueCodec<glm::vec3>;
template class ValueCodec<glm::vec4>;
template class ValueCodec<glm::quat>;
template class ValueCodec<Color>;
template class ValueCodec<LayerMask>;
template class ValueCodec<CallbackList>;
template class ValueCodec<Handle<GameObject>>;
template class ValueCodec<Handle<Transform>>;
template class ValueCodec<Template*>;
template class ValueCodec<Sprite*>;
// To templates, a pointer to const is a separate type, so it needs its own entry here and in the
// list below.
template class ValueCodec<const Sprite*>;
template class ValueCodec<TextAsset*>;
template class ValueCodec<std::vector<int>>;
template class ValueCodec<std::vector<float>>;
template class ValueCodec<std::vector<std::string>>;
template class ValueCodec<std::vector<Handle<GameObject>>>;
} // namespace content_detail
// Instantiating the class does not instantiate this function template, so a type added above needs
// a line here as well.
template const FieldCodec& CodecOf<bool>();
template const FieldCodec& CodecOf<int>();
template const FieldCodec& CodecOf<unsigned int>();
template const FieldCodec& CodecOf<float>();
template const FieldCodec& CodecOf<double>();
template const FieldCodec& CodecOf<std::string>();
template const FieldCodec& CodecOf<glm::vec2>();
template const FieldCodec& CodecOf<glm::vec3>();
template const FieldCodec& CodecOf<glm::vec4>();
template const FieldCodec& CodecOf<glm::quat>();
template const FieldCodec& CodecOf<Color>();
template const FieldCodec& CodecOf<LayerMask>();
template const FieldCodec& CodecOf<CallbackList>();
template const FieldCodec& CodecOf<Handle<GameObject>>();
template const FieldCodec& CodecOf<Handle<Transform>>();
template const FieldCodec& CodecOf<Template*>();
template const FieldCodec& CodecOf<Sprite*>();
template const FieldCodec& CodecOf<const Sprite*>();
template const FieldCodec& CodecOf<TextAsset*>();
template const FieldCodec& CodecOf<std::vector<int>>();
template const FieldCodec& CodecOf<std::vector<float>>();
template const FieldCodec& CodecOf<std::vector<std::string>>();
template const FieldCodec& CodecOf<std::vector<Handle<GameObject>>>();
} // namespace engine
