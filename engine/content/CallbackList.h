#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

// The authored argument of one binding.
struct CallbackArgument {
    ArgumentKind kind = ArgumentKind::None;
    int64_t intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::string stringValue;
    Handle<GameObject> objectValue;
};

// One authored call: a method of a component of the same file, with its argument.
struct CallbackBinding {
    Handle<Component> target;
    const MethodInfo* method = nullptr;
    CallbackArgument argument;
};

// A list of method calls bound in the content (a button's click, a step's completion) that code
// raises with Invoke. Written in a file as
//   "onClick": [ { "target": "#door", "component": "Door", "method": "Open" },
//                { "target": "/Hud/Counter", "component": "Counter", "method": "Add", "arg": 5 } ]
// "target" is a reference (see ContentFile.h); "component" a registered component type of that
// object (or of the referenced component); "method" one that type registered with Method();
// "arg" is present exactly when the method takes an argument, of its kind (an object argument is
// a reference). Bindings whose target has been destroyed are skipped.
class CallbackList {
public:
    void Invoke() const;
    const std::vector<CallbackBinding>& Bindings() const { return bindings_; }
    bool Empty() const { return bindings_.empty(); }
    void Add(CallbackBinding binding) { bindings_.push_back(std::move(binding)); }
    void Clear() { bindings_.clear(); }

private:
    std::vector<CallbackBinding> bindings_;
};

} // namespace engine
