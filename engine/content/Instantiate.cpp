/*
 * Creates copies of templates and of live object trees in the current world. A template is built
 * from its prepared file; a live object is copied in two passes, first the objects and components,
 * then the registered field values. The CloneMap filled by the first pass lets the second re-point
 * references into the copy. Both routes keep one creation batch open from the first object to the
 * final placement of the root.
 */
#include "engine/content/Instantiate.h"

#include <utility>
#include <vector>

#include "engine/content/ContentFile.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// A null pose leaves the root where the file put it under parent.
GameObject* FromTemplate(const Template* original, Transform* parent, const Pose* pose) {
    if (!original || !original->IsReady()) {
        Log::Error(original ? "Instantiate: the template \"" + original->Path() + "\" did not load"
                            : std::string("Instantiate: no template"));
        return nullptr;
    }
    World& world = World::Current();
    world.BeginCreationBatch();
    // Takes the first object built as the root, so the file must yield at least one.
    GameObject* root = original->File().Build(parent).front();
    if (pose) {
        root->transform()->SetPositionAndRotation(pose->position, pose->rotation);
    }
    world.EndCreationBatch();
    return root;
}

using ComponentPairs = std::vector<std::pair<Component*, Component*>>;

// First pass: creates the objects and components, recording each pair, but leaves registered
// fields at their defaults. Parents are made before their children, so each child is created
// directly under its copied parent.
GameObject* CloneTree(const GameObject& original, Transform* parent, CloneMap& map, ComponentPairs& pairs) {
    GameObject* copy = World::Current().CreateGameObject(original.name, parent);
    copy->tag = original.tag;
    copy->SetLayer(original.layer());
    const Transform* from = original.transform();
    Transform* to = copy->transform();
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    if (!original.activeSelf()) {
        copy->SetActive(false);
    }
    map.Add(&original, copy);
    map.Add(from, to);
    for (const auto& c : original.Components()) {
        // The new object already has its Transform, whose values were copied above.
        if (c.get() == from || c->IsDestroying()) {
            continue;
        }
        const TypeInfo* type = TypeRegistry::TypeOf(*c);
        if (!type || !type->CanCreate()) {
            const Component& component = *c;
            Log::Warning("Instantiate: a component of \"" + original.name + "\" is of an unregistered type (" +
                         typeid(component).name() + "); the copy leaves it out");
            continue;
        }
        Component* added = copy->AddComponent(type->CreateComponent());
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) {
            static_cast<Behaviour*>(added)->SetEnabled(false);
        }
        // A component that was skipped never gets an entry, so references to it keep pointing at
        // the original.
        map.Add(c.get(), added);
        pairs.emplace_back(c.get(), added);
    }
    for (Transform* child : from->children()) {
        if (!child->gameObject()->IsDestroying()) {
            CloneTree(*child->gameObject(), to, map, pairs);
        }
    }
    return copy;
}

GameObject* FromObject(const GameObject* original, Transform* parent, const Pose* pose) {
    if (!IsLive(original)) {
        Log::Error("Instantiate: no object to copy");
        return nullptr;
    }
    World& world = World::Current();
    world.BeginCreationBatch();
    CloneMap map;
    ComponentPairs pairs;
    GameObject* root = CloneTree(*original, parent, map, pairs);
    // Waits for the whole tree, because a component on the root may refer to a child that is
    // created after it. Only components with a registered type are in pairs, so type is not null.
    for (const auto& [from, to] : pairs) {
        const TypeInfo* type = TypeRegistry::TypeOf(*from);
        void* src = type->Self(*from);
        void* dst = type->Self(*to);
        for (const FieldInfo& f : type->Fields()) {
            f.Copy(src, dst, map);
        }
    }
    // Replaces the local pose that CloneTree copied from the original.
    if (pose) {
        root->transform()->SetPositionAndRotation(pose->position, pose->rotation);
    }
    world.EndCreationBatch();
    return root;
}

} // namespace

GameObject* Instantiate(const Template* original, Transform* parent) { return FromTemplate(original, parent, nullptr); }

GameObject* Instantiate(const GameObject* original, Transform* parent) { return FromObject(original, parent, nullptr); }

GameObject* Instantiate(const Template* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    const Pose pose{position, rotation};
    return FromTemplate(original, parent, &pose);
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    const Pose pose{position, rotation};
    return FromObject(original, parent, &pose);
}

} // namespace engine
