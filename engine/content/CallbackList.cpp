/*
 * Turns authored callback lists into bound method calls, in two stages. PrepareCallbacks checks
 * the JSON and keeps targets as positions in the file, since the objects do not exist yet.
 * PreparedCallbacks::Apply later resolves those positions to the objects of one build and fills
 * the CallbackList that Invoke runs. CopyCallbacks does the same job for clones, redirecting an
 * existing list through the clone map.
 */
#include "engine/content/CallbackList.h"

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"

namespace engine {

void CallbackList::Invoke() const {
    // A call may destroy the component that owns this list: run over a copy.
    const std::vector<CallbackBinding> bindings = bindings_;
    for (const CallbackBinding& b : bindings) {
        // Looked up just before each call, so a target destroyed by an earlier binding of the same
        // run is skipped. The method is not checked: a binding added by code must set it.
        if (Component* target = b.target.Get()) {
            b.method->invoke(*target, b.argument);
        }
    }
}

namespace content_detail {
namespace {

// Returns the first component, in the object's own order, that is of the type or derives from it
// and is not being destroyed; null if there is none or the object is null.
Component* FindComponentOfType(GameObject* go, const TypeInfo& type) {
    if (!go) {
        return nullptr;
    }
    for (const auto& c : go->Components()) {
        const TypeInfo* t = TypeRegistry::TypeOf(*c);
        if (t && t->IsA(type) && !c->IsDestroying()) {
            return c.get();
        }
    }
    return nullptr;
}

// A checked binding before any object exists. The type and method are set once PrepareBinding
// succeeds; an argumentObject left at -1 means no object was given.
struct PreparedBinding {
    LocalRef target;
    const TypeInfo* type = nullptr;
    const MethodInfo* method = nullptr;
    CallbackArgument argument;
    LocalRef argumentObject;
};

class PreparedCallbacks final : public PreparedValue {
public:
    explicit PreparedCallbacks(std::vector<PreparedBinding> bindings) : bindings_(std::move(bindings)) {}

    // The field must point to a CallbackList. Its old contents are replaced, and since this object
    // is not changed, it can be applied to many builds.
    void Apply(void* field, BuildContext& ctx) const override {
        auto& list = *static_cast<CallbackList*>(field);
        list.Clear();
        for (const PreparedBinding& b : bindings_) {
            CallbackBinding out;
            Component* target = ctx.ComponentAt(b.target);
            // "target" may name a component or just an object. For an object ComponentAt gives
            // null, and the authored component type picks the component on it.
            out.target = target ? target : FindComponentOfType(ctx.ObjectAt(b.target), *b.type);
            out.method = b.method;
            out.argument = b.argument;
            if (b.argumentObject.object >= 0) {
                out.argument.objectValue = ctx.ObjectAt(b.argumentObject);
            }
            list.Add(std::move(out));
        }
    }
    // An empty list is the same for every build; any binding depends on the objects in the build
    // context.
    bool IsConstant() const override { return bindings_.empty(); }

private:
    std::vector<PreparedBinding> bindings_;
};

// Needs b.type and b.method already set, as the method's argument kind decides whether "arg" must
// be present and how it is read.
bool PrepareArgument(const Json* arg, PreparedBinding& b, PrepareContext& ctx) {
    const ArgumentKind kind = b.method->argument;
    if (kind == ArgumentKind::None) {
        if (arg) {
            ctx.Error(b.type->Name() + "." + b.method->name + " takes no argument");
            return false;
        }
        return true;
    }
    if (!arg) {
        ctx.Error(b.type->Name() + "." + b.method->name + " needs an \"arg\"");
        return false;
    }
    auto scope = ctx.Field("arg");
    CallbackArgument& a = b.argument;
    a.kind = kind;
    switch (kind) {
    case ArgumentKind::Int:
        return ReadInteger(*arg, INT32_MIN, INT32_MAX, a.intValue, ctx);
    case ArgumentKind::Float: {
        double v = 0.0;
        const bool ok = ReadNumber(*arg, v, ctx);
        a.floatValue = static_cast<float>(v);
        return ok;
    }
    case ArgumentKind::Bool:
        return ReadBool(*arg, a.boolValue, ctx);
    case ArgumentKind::String:
        return ReadString(*arg, a.stringValue, ctx);
    case ArgumentKind::Object:
        // Null is accepted and leaves the reference at -1, so Apply passes no object.
        return IsNull(*arg) || ReadObjectRef(*arg, RefKind::Object, std::type_index(typeid(GameObject)), b.argumentObject, ctx);
    case ArgumentKind::None:
        break;
    }
    return true;
}

bool PrepareBinding(const Json& j, PrepareContext& ctx, PreparedBinding& b) {
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("method")) {
        ctx.Error("a binding is { \"target\": ref, \"component\": type, \"method\": name, \"arg\": value }");
        return false;
    }
    // An unknown key or a bad target fails the binding without stopping the checks, so one run can
    // report several errors. A bad component or method returns at once, because the later steps
    // depend on it.
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            ctx.Error("unknown key \"" + key + "\" in a binding");
            ok = false;
        }
    }
    std::string typeName;
    std::string methodName;
    {
        auto scope = ctx.Field("component");
        if (!ReadString(j["component"], typeName, ctx)) {
            return false;
        }
        b.type = TypeRegistry::Find(typeName);
        if (!b.type || b.type->Kind() != TypeKind::Component) {
            ctx.Error("unknown component type \"" + typeName + "\"");
            return false;
        }
    }
    {
        auto scope = ctx.Field("method");
        if (!ReadString(j["method"], methodName, ctx)) {
            return false;
        }
        b.method = b.type->FindMethod(methodName);
        if (!b.method) {
            ctx.Error(typeName + " has no bindable method \"" + methodName + "\" (register it with Method)");
            return false;
        }
    }
    {
        auto scope = ctx.Field("target");
        // The call stands before "&& ok" so that it runs, and reports, even after an earlier
        // error.
        ok = ReadObjectRef(j["target"], RefKind::Component, b.type->Type(), b.target, ctx) && ok;
    }
    return PrepareArgument(j.contains("arg") ? &j["arg"] : nullptr, b, ctx) && ok;
}

} // namespace

// Returns null if the value is not an array or any binding is bad; a list is never prepared in
// part. An empty array gives a valid, empty list.
std::unique_ptr<PreparedValue> PrepareCallbacks(const Json& j, PrepareContext& ctx) {
    std::vector<const Json*> items;
    if (!ReadArray(j, items, ctx)) {
        return nullptr;
    }
    std::vector<PreparedBinding> bindings(items.size());
    bool ok = true;
    for (size_t i = 0; i < items.size(); ++i) {
        auto scope = ctx.Item(i);
        ok = PrepareBinding(*items[i], ctx, bindings[i]) && ok;
    }
    return ok ? std::make_unique<PreparedCallbacks>(std::move(bindings)) : nullptr;
}

// The two lists must be different, because the destination is cleared before the source is read.
void CopyCallbacks(const CallbackList& from, CallbackList& to, const CloneMap& map) {
    to.Clear();
    // Taken by value: the remapping below must not alter the source's bindings.
    for (CallbackBinding b : from.Bindings()) {
        b.target = map.Remap(b.target.Get());
        b.argument.objectValue = map.Remap(b.argument.objectValue.Get());
        to.Add(std::move(b));
    }
}

} // namespace content_detail
} // namespace engine
