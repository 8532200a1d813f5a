#pragma once
// Registering component, data asset, record and enum types for authoring. Each type registers
// once, from its own .cpp, with a static registrar:
//
//   static const auto reg = engine::RegisterComponent<Door>("Door")
//                               .Base<Interactable>()
//                               .Field("speed", &Door::speed)
//                               .Field("target", &Door::target)
//                               .Property("label", &Door::label, &Door::SetLabel)
//                               .Method("Open", &Door::Open);
//
// Field types: bool, integers, float/double, std::string, registered enums (by name), glm::vec2/
// vec3/vec4, glm::quat (Euler degrees [x, y, z] or [x, y, z, w]), Color, std::vector of any of
// these, registered records (plain structs, as JSON objects), Handle<T> (an object or component of
// the same file), pointers to Template, Sprite, TextAsset and DataAsset subclasses (by content
// path), LayerMask (a number or a list of layer names) and CallbackList. A property is a value
// behind a getter and a setter (member functions, or functions taking the object); it is read,
// checked, listed and copied like a field. Methods take nothing or one int, float, bool,
// std::string or GameObject*.
#include <functional>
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

    // The getter returns a value or a const reference of a field type; the setter takes it by value
    // or by const reference. Each is a member function or a function taking the object.
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G&, T&>>;
        return AddProperty<V>(std::move(name), std::move(getter), std::move(setter), CodecOf<V>());
    }
    // The same, read and copied by the given codec: for a value type another library already
    // gives a CodecOf of its own.
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter, const FieldCodec& codec) {
        using V = std::remove_cvref_t<std::invoke_result_t<G&, T&>>;
        return AddProperty<V>(std::move(name), std::move(getter), std::move(setter), codec);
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

    template <class V, class G, class S>
    TypeBuilder& AddProperty(std::string name, G getter, S setter, const FieldCodec& codec) {
        static_assert(!std::is_member_object_pointer_v<G>, "Property takes a getter; register a data member with Field");
        static_assert(!std::is_void_v<V>, "a property's getter returns its value");
        static_assert(std::is_invocable_v<S&, T&, V&&>, "a property's setter takes the value its getter returns");
        static_assert(std::is_copy_constructible_v<V>);
        FieldInfo f;
        f.name = std::move(name);
        f.codec = &codec;
        // The value starts as the object holds it, as an authored field is written over in place.
        f.setProperty = [getter, setter](void* self, const PreparedValue& value, BuildContext& ctx) {
            T& object = *static_cast<T*>(self);
            V v = std::invoke(getter, object);
            value.Apply(&v, ctx);
            std::invoke(setter, object, std::move(v));
        };
        f.copyProperty = [getter, setter, c = &codec](const void* from, void* to, const CloneMap& map) {
            T& source = *static_cast<T*>(const_cast<void*>(from));
            T& target = *static_cast<T*>(to);
            const V original = std::invoke(getter, source);
            V v = std::invoke(getter, target);
            c->Copy(&original, &v, map);
            std::invoke(setter, target, std::move(v));
        };
        info_->ownFields_.push_back(std::move(f));
        TypeRegistry::MarkChanged();
        return *this;
    }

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
