#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class BuildContext;
class CloneMap;
class Component;
class DataAsset;
class FieldCodec;
class PreparedValue;
struct CallbackArgument;

enum class TypeKind { Component, DataAsset, Record };

// One authored field: its name in the files, how its values are read and copied, and how it is
// reached in an object of the type that lists it. A data member is reached by its address; a
// property (a getter and setter pair) has no address, and its value passes through a temporary.
struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    // Data members only.
    std::function<void*(void*)> address;
    // Properties only: set a prepared value, and copy the value from one object to another.
    std::function<void(void*, const PreparedValue&, BuildContext&)> setProperty;
    std::function<void(const void*, void*, const CloneMap&)> copyProperty;

    bool IsProperty() const { return !address; }
    // Gives the object (a pointer to the listing type) the prepared value.
    void Apply(void* self, const PreparedValue& value, BuildContext& ctx) const;
    // Copies the value between two objects of the listing type, re-pointing references by map.
    void Copy(const void* from, void* to, const CloneMap& map) const;
};

// The kind of the one argument a bindable method takes.
enum class ArgumentKind { None, Int, Float, String, Bool, Object };

// A method that authored callback lists may call.
struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const CallbackArgument&)> invoke;
};

// The names of an enumeration's values, as authored.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
};

// A registered component, data asset or record type: its name, base, factory, fields and methods.
class TypeInfo {
public:
    const std::string& Name() const { return name_; }
    TypeKind Kind() const { return kind_; }
    std::type_index Type() const { return type_; }
    const TypeInfo* Base() const { return base_; }
    // True when this is other or derives from it.
    bool IsA(const TypeInfo& other) const;
    bool IsBehaviour() const { return isBehaviour_; }
    // False for abstract types, which content can name only as a base or a reference type.
    bool CanCreate() const { return createComponent_ || createAsset_; }

    // Own and inherited fields, base fields first; addresses take a pointer to this type.
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    const FieldInfo* FindField(std::string_view name) const;
    // Own or inherited.
    const MethodInfo* FindMethod(std::string_view name) const;

    std::unique_ptr<Component> CreateComponent() const;
    std::unique_ptr<DataAsset> CreateDataAsset() const;
    // A pointer to the instance as this type, for the field addresses.
    void* Self(Component& component) const { return componentSelf_(component); }
    void* Self(DataAsset& asset) const { return assetSelf_(asset); }

private:
    template <class>
    friend class TypeBuilder;
    friend class TypeRegistry;
    TypeInfo(std::string name, TypeKind kind, std::type_index type) : name_(std::move(name)), kind_(kind), type_(type) {}

    std::string name_;
    TypeKind kind_;
    std::type_index type_;
    bool hasBase_ = false;
    std::type_index baseType_{typeid(void)};
    void* (*toBase_)(void*) = nullptr;
    const TypeInfo* base_ = nullptr;
    bool isBehaviour_ = false;
    std::unique_ptr<Component> (*createComponent_)() = nullptr;
    std::unique_ptr<DataAsset> (*createAsset_)() = nullptr;
    void* (*componentSelf_)(Component&) = nullptr;
    void* (*assetSelf_)(DataAsset&) = nullptr;
    std::vector<FieldInfo> ownFields_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

// Every registered type, found by name, by C++ type or from an instance. Types register during
// static initialisation (see Registration.h); lookups resolve bases on first use.
class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find() {
        return Find(std::type_index(typeid(T)));
    }
    // The registered type of a component instance (its exact class), or null.
    static const TypeInfo* TypeOf(const Component& component);
    // The registered name of a component instance, or empty.
    static std::string NameOf(const Component& component);
    static const EnumInfo* FindEnum(std::type_index type);
    // Faults found while registering (duplicate names, unregistered bases, reserved field names).
    static std::vector<std::string> RegistrationErrors();

    // Used by the registration helpers.
    static TypeInfo& Add(std::string name, TypeKind kind, std::type_index type);
    static void AddEnum(std::type_index type, EnumInfo info);
    static void AddError(std::string error);
    // A registered type gained a field, method or base: resolve again on the next lookup.
    static void MarkChanged();

private:
    struct Registry;
    static Registry& Get();
    static void Resolve();
    static void Link(Registry& r);
    static void GatherFields(TypeInfo& type);
};

} // namespace engine
