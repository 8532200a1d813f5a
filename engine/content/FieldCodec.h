/*
 * Turns authored JSON into typed C++ field values, and copies those values between live objects.
 * CodecOf picks the ValueCodec for a field type; its Prepare checks the JSON once and returns a
 * PreparedValue, whose Apply then writes the field of each object built. References stay symbolic
 * until Apply, when the BuildContext supplies the real objects, while lists and records holding no
 * references are reduced to plain constants at load time. Copy takes the other path: it reads a
 * live field and re-points handles through a CloneMap, which must already hold every original and
 * copy pair.
 */
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/CallbackList.h"
#include "engine/content/Color.h"
#include "engine/content/ContentContext.h"
#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"

namespace engine {

using Json = nlohmann::ordered_json;
class Template;
struct Sprite;
struct TextAsset;

// An authored value, checked and converted once when its file is loaded, then applied to every
// object built from the file.
class PreparedValue {
public:
    virtual ~PreparedValue() = default;
    // The field pointer is untyped, so it must address an object of exactly the type the value was
    // prepared for; nothing checks it. Apply is const because one prepared value is written to
    // many objects.
    virtual void Apply(void* field, BuildContext& ctx) const = 0;
    // True when the value refers to nothing inside its file, so applying it is a plain copy.
    virtual bool IsConstant() const { return false; }
};

// A value fully known at load time. Apply copies value_ rather than moving it, so it can be
// applied again to the next object.
template <class F>
class PreparedConstant final : public PreparedValue {
public:
    explicit PreparedConstant(F value) : value_(std::move(value)) {}
    void Apply(void* field, BuildContext&) const override { *static_cast<F*>(field) = value_; }
    bool IsConstant() const override { return true; }

private:
    F value_;
};

// One authored field of a record or other registered type. The value is owned but the field is
// only pointed to, so the FieldInfo has to outlive this entry.
struct PreparedField {
    const FieldInfo* field = nullptr;
    std::unique_ptr<PreparedValue> value;
};

// Originals to copies, when a live object is instantiated; references to objects outside the
// copied tree stay as they were.
class CloneMap {
public:
    // Neither pointer is owned. Adding the same original twice keeps the later copy.
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    // Null stays null, and an original with no entry is returned unchanged, which is how outside
    // references survive. An original that was copied, but whose copy is not a T, gives null
    // rather than the original.
    template <class T>
    T* Remap(T* original) const {
        Object* copy = original ? Find(original) : nullptr;
        return copy ? dynamic_cast<T*>(copy) : original;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// How one C++ field type is read from a file and copied between live objects.
class FieldCodec {
public:
    virtual ~FieldCodec() = default;
    // Null (with the errors reported to ctx) when the value is not valid.
    virtual std::unique_ptr<PreparedValue> Prepare(const Json& json, PrepareContext& ctx) const = 0;
    // Both pointers must address values of the codec's own type. The map has to be complete first,
    // because a target that is not yet in it is taken for an outside object and left pointing at
    // the original.
    virtual void Copy(const void* from, void* to, const CloneMap& map) const = 0;
};

template <class F>
const FieldCodec& CodecOf();

namespace content_detail {

// Depends on a template parameter so that a static_assert using it fires only when that branch is
// really instantiated, not whenever the header is parsed.
template <class>
inline constexpr bool kUnsupported = false;
template <class F>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class F>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};

// Tells which pointer targets are loaded by content path. Template, Sprite and TextAsset are only
// declared in this header, and is_base_of needs a complete class, so they are matched by name
// before that test is reached. Const is dropped first, so const Sprite counts as well.
template <class T>
constexpr bool IsResource() {
    using U = std::remove_const_t<T>;
    if constexpr (std::is_same_v<U, Template> || std::is_same_v<U, Sprite> || std::is_same_v<U, TextAsset>) {
        return true;
    } else if constexpr (std::is_class_v<U>) {
        return std::is_base_of_v<DataAsset, U>;
    } else {
        return false;
    }
}

// Types for which plain assignment is a correct copy. Resource pointers belong here because a
// loaded asset is shared between original and copy, not cloned with the tree.
template <class F>
constexpr bool IsPlainValue() {
    return std::is_arithmetic_v<F> || std::is_enum_v<F> || std::is_same_v<F, std::string> ||
           std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4> ||
           std::is_same_v<F, glm::quat> || std::is_same_v<F, Color> || std::is_same_v<F, LayerMask> ||
           (std::is_pointer_v<F> && IsResource<std::remove_pointer_t<F>>());
}

// Whether copying a value of F may have to re-point references into the copied tree.
template <class F>
constexpr bool MayHoldRefs() {
    if constexpr (IsPlainValue<F>()) {
        return false;
    } else if constexpr (IsVector<F>::value) {
        // A list is as simple as its elements: std::vector<std::vector<int>> recurses down to int
        // and gives false, while std::vector<Handle<GameObject>> gives true.
        return MayHoldRefs<typename F::value_type>();
    } else {
        // Handles, callback lists and records end up here. Even a record of two ints counts as
        // holding references, since its fields are known only to the registry at run time and
        // cannot be examined in a constexpr function.
        return true;
    }
}

bool IsNull(const Json& j);
bool ReadBool(const Json& j, bool& out, PrepareContext& ctx);
// The caller narrows the result to the field type without another check, so min and max must be
// the limits of that type.
bool ReadInteger(const Json& j, int64_t min, int64_t max, int64_t& out, PrepareContext& ctx);
bool ReadNumber(const Json& j, double& out, PrepareContext& ctx);
// A number of at most limit either side of 0 (a float field cannot hold 1e39).
bool ReadNumber(const Json& j, double limit, double& out, PrepareContext& ctx);
bool ReadString(const Json& j, std::string& out, PrepareContext& ctx);
// Writes straight into the storage at out, which must have room for count floats; the vector
// branch passes 2, 3 or 4.
bool ReadFloats(const Json& j, float* out, int count, PrepareContext& ctx);
// Euler degrees [x, y, z] or a quaternion [x, y, z, w].
bool ReadQuat(const Json& j, glm::quat& out, PrepareContext& ctx);
bool ReadColor(const Json& j, Color& out, PrepareContext& ctx);
bool ReadEnum(const Json& j, const std::type_info& type, int64_t& out, PrepareContext& ctx);
// The mask's bits as a number, or a list of layer names (as the content's layers.json names them).
bool ReadLayerMask(const Json& j, LayerMask& out, PrepareContext& ctx);
bool ReadArray(const Json& j, std::vector<const Json*>& items, PrepareContext& ctx);

// What a reference field wants its target to be.
enum class RefKind { Object, Transform, Component };
// Reads "#id" or "/Path/To/Object" and checks that the target suits the field; for component
// fields the check uses the registered type (an interface or engine type is checked when built).
bool ReadObjectRef(const Json& j, RefKind kind, std::type_index type, LocalRef& out, PrepareContext& ctx);
void ReportCastFailure(const BuildContext& ctx, const LocalRef& ref, const std::type_info& type);

Template* ReadTemplateRef(const Json& j, PrepareContext& ctx);
Sprite* ReadSpriteRef(const Json& j, PrepareContext& ctx);
TextAsset* ReadTextRef(const Json& j, PrepareContext& ctx);
DataAsset* ReadDataAssetRef(const Json& j, PrepareContext& ctx);
void ReportWrongAsset(const DataAsset& asset, const std::type_info& wanted, PrepareContext& ctx);

// Prepares the fields of a JSON object of the given type; keys in reserved are left to the caller.
// Unknown keys are errors, so that a misspelt field is caught when the file loads.
bool PrepareFields(const Json& j, const TypeInfo& type, std::initializer_list<std::string_view> reserved,
                   PrepareContext& ctx, std::vector<PreparedField>& out);
bool PrepareRecord(const Json& j, const std::type_info& type, PrepareContext& ctx, std::vector<PreparedField>& out);
void CopyRecord(const std::type_info& type, const void* from, void* to, const CloneMap& map);

std::unique_ptr<PreparedValue> PrepareCallbacks(const Json& j, PrepareContext& ctx);
void CopyCallbacks(const CallbackList& from, CallbackList& to, const CloneMap& map);

// A build context for values that refer to nothing.
BuildContext& NoBuild();

// Picks what a handle of type T should hold from a resolved object and optional component. No
// object gives null. A GameObject or Transform handle ignores the component, and an Object handle
// prefers it. For other types a named component must itself be a T: a mismatch gives null and does
// not fall back to searching the object, which happens only when no component was named.
template <class T>
T* CastTarget(GameObject* go, Component* component) {
    if (!go) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return go->transform();
    } else if constexpr (std::is_same_v<T, Object>) {
        return component ? static_cast<Object*>(component) : go;
    } else {
        return component ? dynamic_cast<T*>(component) : go->GetComponent<T>();
    }
}

// Keeps the symbolic reference because the target does not exist when the file loads. Each Apply
// looks it up in the context of that build, so two builds of one file get handles to their own
// objects. IsConstant stays false, which also keeps any list or record around it from being folded
// into a constant.
template <class T>
class PreparedHandle final : public PreparedValue {
public:
    explicit PreparedHandle(LocalRef ref) : ref_(ref) {}
    void Apply(void* field, BuildContext& ctx) const override {
        T* target = CastTarget<T>(ctx.ObjectAt(ref_), ctx.ComponentAt(ref_));
        if (!target) {
            ReportCastFailure(ctx, ref_, typeid(T));
        }
        // Runs after a failed lookup too, so the handle ends up null instead of keeping what it
        // held before.
        static_cast<Handle<T>*>(field)->Reset(target);
    }

private:
    LocalRef ref_;
};

// Replaces the whole list, so elements the field had by default are dropped, not appended to.
template <class E>
class PreparedList final : public PreparedValue {
public:
    explicit PreparedList(std::vector<std::unique_ptr<PreparedValue>> items) : items_(std::move(items)) {}
    void Apply(void* field, BuildContext& ctx) const override {
        auto& list = *static_cast<std::vector<E>*>(field);
        list.clear();
        list.reserve(items_.size());
        for (const auto& item : items_) {
            // Each element is built in a local and then moved in. The items write through a
            // pointer to E, which the packed elements of a std::vector<bool> could not provide.
            E value{};
            item->Apply(&value, ctx);
            list.push_back(std::move(value));
        }
    }

private:
    std::vector<std::unique_ptr<PreparedValue>> items_;
};

template <class R>
class PreparedRecord final : public PreparedValue {
public:
    explicit PreparedRecord(std::vector<PreparedField> fields) : fields_(std::move(fields)) {}
    void Apply(void* field, BuildContext& ctx) const override {
        R& record = *static_cast<R*>(field);
        // Starts again from the type's defaults, so a field the JSON leaves out gets its default
        // and not a leftover. With defaults a = 1 and b = 2 and JSON giving only a = 5, the result
        // is a = 5, b = 2 whatever the record held before.
        record = R{};
        for (const PreparedField& f : fields_) {
            f.field->Apply(&record, *f.value, ctx);
        }
    }

private:
    std::vector<PreparedField> fields_;
};

// F is deduced from the argument and must be exactly the field's type, because Apply casts the
// untyped pointer to F. That is why callers convert first: passing the int64_t from ReadInteger
// unconverted for an int field would write eight bytes over four.
template <class F>
std::unique_ptr<PreparedValue> Constant(F value) {
    return std::make_unique<PreparedConstant<F>>(std::move(value));
}

// Holds no state, so a single instance can serve all fields of type F.
template <class F>
class ValueCodec final : public FieldCodec {
public:
    std::unique_ptr<PreparedValue> Prepare(const Json& j, PrepareContext& ctx) const override;
    void Copy(const void* from, void* to, const CloneMap& map) const override;
};

// The branch is chosen at compile time and the order matters. bool is also an integral type, so it
// is tested first; strings, handles, vectors and callback lists are also classes, so they come
// before the general record branch. In every branch a failed read returns null and produces no
// partial value.
template <class F>
std::unique_ptr<PreparedValue> ValueCodec<F>::Prepare(const Json& j, PrepareContext& ctx) const {
    if constexpr (std::is_same_v<F, bool>) {
        bool v = false;
        return ReadBool(j, v, ctx) ? Constant(v) : nullptr;
    } else if constexpr (std::is_integral_v<F>) {
        constexpr int64_t lo = std::is_signed_v<F> ? static_cast<int64_t>(std::numeric_limits<F>::min()) : 0;
        // The limits travel as int64_t. A uint8_t gets 0 to 255 and a uint32_t 0 to 4294967295,
        // but the maximum of a uint64_t does not fit, so such a field accepts values up to
        // 9223372036854775807.
        constexpr int64_t hi = sizeof(F) < sizeof(int64_t) || std::is_signed_v<F>
                                   ? static_cast<int64_t>(std::numeric_limits<F>::max())
                                   : std::numeric_limits<int64_t>::max();
        int64_t v = 0;
        return ReadInteger(j, lo, hi, v, ctx) ? Constant(static_cast<F>(v)) : nullptr;
    } else if constexpr (std::is_floating_point_v<F>) {
        double v = 0.0;
        // The range is checked while the number is still a double, since converting one that is
        // too large to float is undefined behaviour.
        const auto limit = static_cast<double>(std::numeric_limits<F>::max());
        return ReadNumber(j, limit, v, ctx) ? Constant(static_cast<F>(v)) : nullptr;
    } else if constexpr (std::is_same_v<F, std::string>) {
        std::string v;
        return ReadString(j, v, ctx) ? Constant(std::move(v)) : nullptr;
    } else if constexpr (std::is_enum_v<F>) {
        int64_t v = 0;
        return ReadEnum(j, typeid(F), v, ctx) ? Constant(static_cast<F>(v)) : nullptr;
    } else if constexpr (std::is_same_v<F, glm::vec2> || std::is_same_v<F, glm::vec3> || std::is_same_v<F, glm::vec4>) {
        F v{0.0f};
        return ReadFloats(j, glm::value_ptr(v), F::length(), ctx) ? Constant(v) : nullptr;
    } else if constexpr (std::is_same_v<F, glm::quat>) {
        // The identity rotation: this constructor takes w first, unlike the authored order, which
        // puts w last.
        glm::quat v{1.0f, 0.0f, 0.0f, 0.0f};
        return ReadQuat(j, v, ctx) ? Constant(v) : nullptr;
    } else if constexpr (std::is_same_v<F, Color>) {
        Color v;
        return ReadColor(j, v, ctx) ? Constant(v) : nullptr;
    } else if constexpr (std::is_same_v<F, LayerMask>) {
        LayerMask v;
        return ReadLayerMask(j, v, ctx) ? Constant(v) : nullptr;
    } else if constexpr (IsHandle<F>::value) {
        using T = typename IsHandle<F>::Target;
        // An authored null is a valid empty handle. It needs no lookup at build time, so it can be
        // a constant.
        if (IsNull(j)) {
            return Constant(F{});
        }
        constexpr RefKind kind = std::is_same_v<T, GameObject> || std::is_same_v<T, Object> ? RefKind::Object
                                 : std::is_same_v<T, Transform>                                ? RefKind::Transform
                                                                                               : RefKind::Component;
        LocalRef ref;
        if (!ReadObjectRef(j, kind, std::type_index(typeid(T)), ref, ctx)) {
            return nullptr;
        }
        return std::make_unique<PreparedHandle<T>>(ref);
    } else if constexpr (std::is_pointer_v<F> && IsResource<std::remove_pointer_t<F>>()) {
        using T = std::remove_const_t<std::remove_pointer_t<F>>;
        if (IsNull(j)) {
            return Constant(F{nullptr});
        }
        T* loaded = nullptr;
        if constexpr (std::is_same_v<T, Template>) {
            loaded = ReadTemplateRef(j, ctx);
        } else if constexpr (std::is_same_v<T, Sprite>) {
            loaded = ReadSpriteRef(j, ctx);
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            loaded = ReadTextRef(j, ctx);
        } else {
            DataAsset* asset = ReadDataAssetRef(j, ctx);
            loaded = dynamic_cast<T*>(asset);
            // A null asset means the read itself failed, so only an asset that loaded but has
            // another type is reported here.
            if (asset && !loaded) {
                ReportWrongAsset(*asset, typeid(T), ctx);
            }
        }
        return loaded ? Constant(F{loaded}) : nullptr;
    } else if constexpr (IsVector<F>::value) {
        using E = typename F::value_type;
        std::vector<const Json*> items;
        if (!ReadArray(j, items, ctx)) {
            return nullptr;
        }
        std::vector<std::unique_ptr<PreparedValue>> prepared;
        prepared.reserve(items.size());
        // A bad item does not end the loop, so one load reports the faults of all items. Failed
        // items are not added to prepared, which may then be shorter than items; the check on ok
        // keeps such a list from being used.
        bool ok = true;
        bool constant = true;
        for (size_t i = 0; i < items.size(); ++i) {
            // Named so that it lives until the end of the iteration; as an unnamed temporary it
            // would be gone before Prepare runs.
            auto scope = ctx.Item(i);
            auto value = CodecOf<E>().Prepare(*items[i], ctx);
            ok = ok && value;
            if (value) {
                constant = constant && value->IsConstant();
                prepared.push_back(std::move(value));
            }
        }
        if (!ok) {
            return nullptr;
        }
        auto list = std::make_unique<PreparedList<E>>(std::move(prepared));
        if (!constant) {
            return list;
        }
        // With no references inside, the list is built once now and stored whole. For [1, 2, 3]
        // each later Apply is one vector assignment instead of three element calls. An empty array
        // also comes this way, since constant starts out true.
        F value;
        list->Apply(&value, NoBuild());
        return Constant(std::move(value));
    } else if constexpr (std::is_same_v<F, CallbackList>) {
        return PrepareCallbacks(j, ctx);
    } else if constexpr (std::is_class_v<F>) {
        static_assert(std::is_default_constructible_v<F> && std::is_copy_assignable_v<F>,
                      "a record field must be default constructible and copyable");
        std::vector<PreparedField> fields;
        if (!PrepareRecord(j, typeid(F), ctx, fields)) {
            return nullptr;
        }
        // Stays true when no fields were authored, so an empty JSON object becomes a constant
        // holding the record's defaults.
        bool constant = true;
        for (const PreparedField& f : fields) {
            constant = constant && f.value->IsConstant();
        }
        auto record = std::make_unique<PreparedRecord<F>>(std::move(fields));
        if (!constant) {
            return record;
        }
        F value{};
        record->Apply(&value, NoBuild());
        return Constant(std::move(value));
    } else {
        static_assert(kUnsupported<F>, "this field type cannot be authored");
        return nullptr;
    }
}

// Types that cannot hold references are simply assigned; the others are taken apart until each
// handle has gone through the map.
template <class F>
void ValueCodec<F>::Copy(const void* from, void* to, const CloneMap& map) const {
    const F& src = *static_cast<const F*>(from);
    F& dst = *static_cast<F*>(to);
    if constexpr (!MayHoldRefs<F>()) {
        dst = src;
    } else if constexpr (IsHandle<F>::value) {
        dst = F(map.Remap(src.Get()));
    } else if constexpr (IsVector<F>::value) {
        using E = typename F::value_type;
        // from and to must be different objects, as clearing dst would otherwise empty the source
        // before it is read.
        dst.clear();
        dst.reserve(src.size());
        for (const E& item : src) {
            E copy{};
            CodecOf<E>().Copy(&item, &copy, map);
            dst.push_back(std::move(copy));
        }
    } else if constexpr (std::is_same_v<F, CallbackList>) {
        CopyCallbacks(src, dst, map);
    } else {
        // The assignment brings over the entire struct, including members that are not registered.
        // CopyRecord then goes over the registered fields, without which the handles in the copy
        // would still point into the original tree.
        dst = src;
        CopyRecord(typeid(F), &src, &dst, map);
    }
}

} // namespace content_detail

// One codec per type, created on first use and alive until the program ends, so its address can be
// kept in a FieldInfo. Being a function-local static, it is ready even when a static registrar in
// another source file asks for it during startup.
template <class F>
const FieldCodec& CodecOf() {
    static const content_detail::ValueCodec<F> codec;
    return codec;
}

// The field types nearly every registration file uses are compiled once, in FieldCodec.cpp,
// rather than again in each file that registers a type.
namespace content_detail {
// Each entry suppresses implicit instantiation in files including this header, so it needs a
// matching explicit instantiation in FieldCodec.cpp or linking fails.
extern template class ValueCodec<bool>;
extern template class ValueCodec<int>;
extern template class ValueCodec<unsigned int>;
extern template class ValueCodec<float>;
extern template class ValueCodec<double>;
extern template class ValueCodec<std::string>;
extern template class ValueCodec<glm::vec2>;
extern template class ValueCodec<glm::vec3>;
extern template class ValueCodec<glm::vec4>;
extern template class ValueCodec<glm::quat>;
extern template class ValueCodec<Color>;
extern template class ValueCodec<LayerMask>;
extern template class ValueCodec<CallbackList>;
extern template class ValueCodec<Handle<GameObject>>;
extern template class ValueCodec<Handle<Transform>>;
extern template class ValueCodec<Template*>;
extern template class ValueCodec<Sprite*>;
extern template class ValueCodec<const Sprite*>;
extern template class ValueCodec<TextAsset*>;
extern template class ValueCodec<std::vector<int>>;
extern template class ValueCodec<std::vector<float>>;
extern template class ValueCodec<std::vector<std::string>>;
extern template class ValueCodec<std::vector<Handle<GameObject>>>;
} // namespace content_detail
// Mirrors the ValueCodec list above; a type added to or removed from one belongs in the other too.
extern template const FieldCodec& CodecOf<bool>();
extern template const FieldCodec& CodecOf<int>();
extern template const FieldCodec& CodecOf<unsigned int>();
extern template const FieldCodec& CodecOf<float>();
extern template const FieldCodec& CodecOf<double>();
extern template const FieldCodec& CodecOf<std::string>();
extern template const FieldCodec& CodecOf<glm::vec2>();
extern template const FieldCodec& CodecOf<glm::vec3>();
extern template const FieldCodec& CodecOf<glm::vec4>();
extern template const FieldCodec& CodecOf<glm::quat>();
extern template const FieldCodec& CodecOf<Color>();
extern template const FieldCodec& CodecOf<LayerMask>();
extern template const FieldCodec& CodecOf<CallbackList>();
extern template const FieldCodec& CodecOf<Handle<GameObject>>();
extern template const FieldCodec& CodecOf<Handle<Transform>>();
extern template const FieldCodec& CodecOf<Template*>();
extern template const FieldCodec& CodecOf<Sprite*>();
extern template const FieldCodec& CodecOf<const Sprite*>();
extern template const FieldCodec& CodecOf<TextAsset*>();
extern template const FieldCodec& CodecOf<std::vector<int>>();
extern template const FieldCodec& CodecOf<std::vector<float>>();
extern template const FieldCodec& CodecOf<std::vector<std::string>>();
extern template const FieldCodec& CodecOf<std::vector<Handle<GameObject>>>();

} // namespace engine
