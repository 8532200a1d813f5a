#pragma once
// Registering component, data asset, record and enum types for authoring. Each type registers
// once, from its own .cpp, with a static registrar:
//
//   static const auto reg = engine::RegisterComponent<Door>("Door")
//                               .Base<Interactable>()
//                               .Field("speed", &Door::speed)
//                               .Field("target", &Door::target)
//                               .Method("Open", &Door::Open);
//
// Field types: bool, integers, float/double, std::string, registered enums (by name), glm::vec2/
// vec3/vec4, glm::quat (Euler degrees [x, y, z] or [x, y, z, w]), Color, std::vector of any of
// these, registered records (plain structs, as JSON objects), Handle<T> (an object or component of
// the same file), pointers to Template, Sprite, TextAsset and DataAsset subclasses (by content
// path), and CallbackList. Methods take nothing or one int, float, bool, std::string or GameObject*.
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/content/CallbackList.h"
#include "engine/content/DataAsset.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace content_detail {

template <class... A>
struct ArgumentOf {
    static_assert(sizeof...(A) <= 1, "a bindable method takes at most one argument");
    static constexpr ArgumentKind kind = ArgumentKind::None;
};
template <class A>
struct ArgumentOf<A> {
    using T = std::remove_cvref_t<A>;
    static constexpr ArgumentKind kind = std::is_same_v<T, bool>           ? ArgumentKind::Bool
                                         : std::is_integral_v<T>           ? ArgumentKind::Int
                                         : std::is_floating_point_v<T>     ? ArgumentKind::Float
                                         : std::is_same_v<T, std::string>  ? ArgumentKind::String
                                         : std::is_same_v<T, GameObject*> ? ArgumentKind::Object
                                                                           : ArgumentKind::None;
    static_assert(kind != ArgumentKind::None, "a bindable method's argument is int, float, bool, std::string or GameObject*");

    static T Value(const CallbackArgument& a) {
        if constexpr (kind == ArgumentKind::Bool) {
            return a.boolValue;
        } else if constexpr (kind == ArgumentKind::Int) {
            return static_cast<T>(a.intValue);
        } else if constexpr (kind == ArgumentKind::Float) {
            return static_cast<T>(a.floatValue);
        } else if constexpr (kind == ArgumentKind::String) {
            return a.stringValue;
        } else {
            return a.objectValue.Get();
        }
    }
};

} // namespace content_detail

// Adds the base, fields and methods of one registered type; returned by the Register calls.
template <class T>
class TypeBuilder {
public:
    // Fields and methods of the base (registered as the same kind) are inherited.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        info_->hasBase_ = true;
        info_->baseType_ = std::type_index(typeid(B));
        info_->toBase_ = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        TypeRegistry::MarkChanged();
        return *this;
    }

    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(!std::is_function_v<F>, "Field takes a data member; bind member functions with Method");
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &CodecOf<F>();
        f.address = [member](void* self) -> void* { return &(static_cast<C*>(static_cast<T*>(self))->*member); };
        info_->ownFields_.push_back(std::move(f));
        TypeRegistry::MarkChanged();
        return *this;
    }

    template <class C, class R, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...)) {
        return AddMethod<A...>(std::move(name), method);
    }
    template <class C, class R, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...) const) {
        return AddMethod<A...>(std::move(name), method);
    }

    const TypeInfo& Info() const { return *info_; }

    static TypeBuilder Make(std::string name, TypeKind kind) {
        TypeInfo& info = TypeRegistry::Add(std::move(name), kind, std::type_index(typeid(T)));
        if constexpr (std::is_base_of_v<Component, T>) {
            info.isBehaviour_ = std::is_base_of_v<Behaviour, T>;
            info.componentSelf_ = [](Component& c) -> void* { return static_cast<T*>(&c); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                info.createComponent_ = [] { return std::unique_ptr<Component>(new T()); };
            }
        } else if constexpr (std::is_base_of_v<DataAsset, T>) {
            info.assetSelf_ = [](DataAsset& a) -> void* { return static_cast<T*>(&a); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                info.createAsset_ = [] { return std::unique_ptr<DataAsset>(new T()); };
            }
        }
        return TypeBuilder(info);
    }

private:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    template <class... A, class M>
    TypeBuilder& AddMethod(std::string name, M method) {
        static_assert(std::is_base_of_v<Component, T>, "only components have bindable methods");
        using Arg = content_detail::ArgumentOf<A...>;
        MethodInfo m;
        m.name = std::move(name);
        m.argument = Arg::kind;
        m.invoke = [method](Component& c, [[maybe_unused]] const CallbackArgument& a) {
            T& self = static_cast<T&>(c);
            if constexpr (sizeof...(A) == 0) {
                (self.*method)();
            } else {
                (self.*method)(Arg::Value(a));
            }
        };
        info_->methods_.push_back(std::move(m));
        return *this;
    }

    TypeInfo* info_;
};

template <class T>
TypeBuilder<T> RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "RegisterComponent takes a Component subclass");
    return TypeBuilder<T>::Make(std::move(name), TypeKind::Component);
}

template <class T>
TypeBuilder<T> RegisterDataAsset(std::string name) {
    static_assert(std::is_base_of_v<DataAsset, T>, "RegisterDataAsset takes a DataAsset subclass");
    return TypeBuilder<T>::Make(std::move(name), TypeKind::DataAsset);
}

// A plain struct authored as a JSON object inside other values; starts from its defaults.
template <class T>
TypeBuilder<T> RegisterRecord(std::string name) {
    static_assert(!std::is_base_of_v<Component, T> && !std::is_base_of_v<DataAsset, T>);
    static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>);
    return TypeBuilder<T>::Make(std::move(name), TypeKind::Record);
}

// static const bool reg = engine::RegisterEnum<DoorState>("DoorState", {{"Closed", DoorState::Closed}, ...});
template <class E>
bool RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info;
    info.name = std::move(name);
    for (const auto& [valueName, value] : values) {
        info.values.emplace_back(valueName, static_cast<int64_t>(value));
    }
    TypeRegistry::AddEnum(std::type_index(typeid(E)), std::move(info));
    return true;
}

} // namespace engine
