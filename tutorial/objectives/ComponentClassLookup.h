#pragma once
#include <string_view>
#include <vector>

namespace engine {
class Component;
class Transform;
class TypeInfo;
} // namespace engine

namespace shopfloor::tutorial {

// Finds component classes by the names the scene files give them, for steps authored with a
// class name ("Cardbox") instead of a reference.
class ComponentClassLookup {
public:
    // The registered component class of that name; null for an empty name, an unknown name, or
    // a name that belongs to a data asset or record type.
    static const engine::TypeInfo* FindClass(std::string_view name);
    // Every component of the class (or a class derived from it) on the transform and its active
    // descendants, in scene order; nothing when the transform itself is inactive.
    static std::vector<engine::Component*> ComponentsInChildren(engine::Transform* root, const engine::TypeInfo& type);
    // At least one such component.
    static bool AnyInChildren(engine::Transform* root, const engine::TypeInfo& type);
};

} // namespace shopfloor::tutorial
