/*
 * Resolves a class name to registered type information and searches a transform's subtree for
 * components of that type. Callers first get the type from FindClass, check it for null, and pass
 * it on by reference. Both searches share VisitMatches and differ in whether their callback lets
 * the walk go on.
 */
#include "tutorial/objectives/ComponentClassLookup.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace shopfloor::tutorial {

namespace {
// Visits the matching components under root until visit returns false.
template <class F>
void VisitMatches(engine::Transform* root, const engine::TypeInfo& type, F&& visit) {
    if (!root || !root->gameObject()) {
        return;
    }
    root->gameObject()->VisitSubtree(false, [&](const engine::GameObject& go) {
        for (const auto& component : go.Components()) {
            // A component being destroyed can still be in the list, so it is skipped here.
            if (component->IsDestroying()) {
                continue;
            }
            const engine::TypeInfo* own = engine::TypeRegistry::TypeOf(*component);
            // The order of the tests matters: visit runs only for a match, and its false stops
            // both this loop and the walk.
            if (own && own->IsA(type) && !visit(component.get())) {
                return false;
            }
        }
        return true;
    });
}
} // namespace

const engine::TypeInfo* ComponentClassLookup::FindClass(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
    return type && type->Kind() == engine::TypeKind::Component ? type : nullptr;
}

std::vector<engine::Component*> ComponentClassLookup::ComponentsInChildren(engine::Transform* root,
                                                                           const engine::TypeInfo& type) {
    std::vector<engine::Component*> found;
    VisitMatches(root, type, [&](engine::Component* component) {
        found.push_back(component);
        return true;
    });
    return found;
}

bool ComponentClassLookup::AnyInChildren(engine::Transform* root, const engine::TypeInfo& type) {
    bool any = false;
    VisitMatches(root, type, [&](engine::Component*) {
        any = true;
        // One hit settles the answer, so the walk ends here.
        return false;
    });
    return any;
}

} // namespace shopfloor::tutorial
