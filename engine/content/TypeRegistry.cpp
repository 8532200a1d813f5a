/*
 * Collects type and enum registrations in one process-wide registry and links them lazily. Add and
 * MarkChanged only set a dirty flag; the next lookup goes through Resolve, which connects each
 * type to its base and flattens inherited fields into it before answering. Registration order
 * therefore does not matter: a derived class may be added before its base. Mistakes are collected
 * as text and logged by Resolve, not thrown.
 */
#include "engine/content/TypeRegistry.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/content/DataAsset.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

// The vector owns the types; both maps only point into it. Each TypeInfo is allocated separately,
// so those pointers and the references Add returns survive growth of the vector.
struct TypeRegistry::Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::type_index, EnumInfo> enums;
    std::vector<std::string> errors;
    size_t errorsLogged = 0;
    bool dirty = false;
};

namespace {

// Reserved keys of a component entry and of a data asset file.
constexpr std::string_view kComponentKeys[] = {"type", "id", "enabled"};
constexpr std::string_view kAssetKeys[] = {"asset"};

} // namespace

TypeRegistry::Registry& TypeRegistry::Get() {
    static Registry registry;
    return registry;
}

void FieldInfo::Apply(void* self, const PreparedValue& value, BuildContext& ctx) const {
    // A field works in one of two ways: with an address function the value is written straight
    // into the member, otherwise it goes through the property's setter. GatherFields wraps
    // whichever one is present.
    if (address) {
        value.Apply(address(self), ctx);
    } else {
        setProperty(self, value, ctx);
    }
}

void FieldInfo::Copy(const void* from, void* to, const CloneMap& map) const {
    if (address) {
        codec->Copy(address(const_cast<void*>(from)), address(to), map);
    } else {
        copyProperty(from, to, map);
    }
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

// No walk up the bases is needed, unlike in FindMethod, because the list already holds inherited
// fields. Linking rebuilds that list, so a returned pointer does not outlive a later re-link.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const FieldInfo& f : fields_) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    // Starts at the most derived type, so a method registered there hides one of the same name in
    // a base.
    for (const TypeInfo* t = this; t; t = t->base_) {
        for (const MethodInfo& m : t->methods_) {
            if (m.name == name) {
                return &m;
            }
        }
    }
    return nullptr;
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
    return createComponent_ ? createComponent_() : nullptr;
}

std::unique_ptr<DataAsset> TypeInfo::CreateDataAsset() const { return createAsset_ ? createAsset_() : nullptr; }

// Links bases and gathers inherited fields; runs once after the registrations of a start-up.
void TypeRegistry::Resolve() {
    Registry& r = Get();
    if (r.dirty) {
        r.dirty = false;
        Link(r);
    }
    // Stands outside the dirty check so that errors added without a re-link are logged too. The
    // counter keeps its place: with two errors logged and a third added, only the third is
    // written.
    for (; r.errorsLogged < r.errors.size(); ++r.errorsLogged) {
        Log::Error("Type registration: " + r.errors[r.errorsLogged]);
    }
}

void TypeRegistry::Link(Registry& r) {
    for (auto& t : r.types) {
        t->base_ = nullptr;
    }
    // Every base is linked before any fields are gathered, since gathering follows these pointers.
    // A type whose base is rejected here keeps a null base and ends up with its own fields only.
    for (auto& t : r.types) {
        if (!t->hasBase_) {
            continue;
        }
        auto it = r.byType.find(t->baseType_);
        if (it == r.byType.end()) {
            r.errors.push_back("type \"" + t->name_ + "\": its base type is not registered");
        } else if (it->second->kind_ != t->kind_) {
            r.errors.push_back("type \"" + t->name_ + "\": its base \"" + it->second->name_ + "\" is of another kind");
        } else {
            t->base_ = it->second;
        }
    }
    for (auto& t : r.types) {
        t->fields_.clear();
    }
    for (auto& t : r.types) {
        GatherFields(*t);
    }
}

void TypeRegistry::GatherFields(TypeInfo& type) {
    Registry& r = Get();
    // Link emptied every list first, so a filled one was already gathered as the base of an
    // earlier type.
    if (!type.fields_.empty() || (type.ownFields_.empty() && !type.base_)) {
        return;
    }
    std::vector<FieldInfo> fields;
    if (TypeInfo* base = const_cast<TypeInfo*>(type.base_)) {
        GatherFields(*base);
        for (const FieldInfo& inherited : base->fields_) {
            FieldInfo f = inherited;
            // Inherited accessors expect a pointer to the base, which may lie at another address
            // within the object. Each level adds one conversion: for C deriving from B deriving
            // from A, a field of A called with a C goes C to B, then B to A.
            void* (*up)(void*) = type.toBase_;
            if (inherited.address) {
                f.address = [up, inner = inherited.address](void* self) { return inner(up(self)); };
            } else {
                f.setProperty = [up, inner = inherited.setProperty](void* self, const PreparedValue& v, BuildContext& c) {
                    inner(up(self), v, c);
                };
                f.copyProperty = [up, inner = inherited.copyProperty](const void* from, void* to, const CloneMap& m) {
                    inner(up(const_cast<void*>(from)), up(to), m);
                };
            }
            fields.push_back(std::move(f));
        }
    }
    // Accepted fields join the list being compared, so a name repeated within one type is caught
    // as well. Reserved keys depend on the kind: "id" is refused on a component but allowed on a
    // data asset.
    for (const FieldInfo& own : type.ownFields_) {
        bool clash = false;
        for (const FieldInfo& f : fields) {
            clash = clash || f.name == own.name;
        }
        if (type.kind_ == TypeKind::Component) {
            for (std::string_view key : kComponentKeys) {
                clash = clash || own.name == key;
            }
        } else if (type.kind_ == TypeKind::DataAsset) {
            for (std::string_view key : kAssetKeys) {
                clash = clash || own.name == key;
            }
        }
        if (clash) {
            r.errors.push_back("type \"" + type.name_ + "\": field \"" + own.name +
                               "\" repeats an inherited field or a reserved key");
            continue;
        }
        fields.push_back(own);
    }
    type.fields_ = std::move(fields);
}


const TypeInfo* TypeRegistry::Find(std::string_view name) {
    Resolve();
    Registry& r = Get();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Resolve();
    Registry& r = Get();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// Matches the exact class with no fallback to a base, so an unregistered subclass gives null here
// and an empty name in NameOf.
const TypeInfo* TypeRegistry::TypeOf(const Component& component) { return Find(std::type_index(typeid(component))); }

std::string TypeRegistry::NameOf(const Component& component) {
    const TypeInfo* t = TypeOf(component);
    return t ? t->Name() : std::string();
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) {
    Resolve();
    Registry& r = Get();
    auto it = r.enums.find(type);
    return it == r.enums.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::RegistrationErrors() { Resolve();
    return Get().errors; }

TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type) {
    Registry& r = Get();
    r.dirty = true;
    r.types.push_back(std::unique_ptr<TypeInfo>(new TypeInfo(name, kind, type)));
    TypeInfo* info = r.types.back().get();
    // On a duplicate the first registration keeps the map entry. The new TypeInfo still stays in
    // the vector, so the caller can go on using the returned reference.
    if (!r.byName.emplace(name, info).second) {
        r.errors.push_back("type name \"" + name + "\" is registered twice");
    }
    if (!r.byType.emplace(type, info).second) {
        r.errors.push_back("type \"" + name + "\" registers a class that is already registered");
    }
    return *info;
}

// Enums take no part in linking, so the dirty flag stays untouched.
void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) {
    Registry& r = Get();
    const std::string name = info.name;
    if (!r.enums.emplace(type, std::move(info)).second) {
        r.errors.push_back("enum \"" + name + "\" is registered twice");
    }
}

void TypeRegistry::MarkChanged() { Get().dirty = true; }

void TypeRegistry::AddError(std::string error) {
    Registry& r = Get();
    r.errors.push_back(std::move(error));
}

} // namespace engine
