/*
 * Creates, finds and switches game objects. The static methods ask the current world, while an
 * object reports its own changes to the world it was made with. Active state in the hierarchy and
 * survival of scene loads are worked out by walking up the transform parents at each call.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string n, Transform* parent) {
    return World::Current().CreateGameObject(std::move(n), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    const size_t slash = nameOrPath.find('/');
    // For "Shop/Door/Handle" this is "Shop", and the rest is looked up below each visited object
    // of that name until one has it; without a slash it is the whole text.
    const std::string_view first = nameOrPath.substr(0, slash);
    GameObject* found = nullptr;
    World::Current().VisitObjects(false, [&](const GameObject& go) {
        if (go.name != first) {
            return true;
        }
        if (slash == std::string_view::npos) {
            found = const_cast<GameObject*>(&go);
        } else if (Transform* t = go.transform()->Find(nameOrPath.substr(slash + 1))) {
            // The visit was asked about go, not this descendant, so its active state is checked
            // here.
            if (t->gameObject()->activeInHierarchy()) {
                found = t->gameObject();
            }
        }
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    GameObject* found = nullptr;
    World::Current().VisitObjects(false, [&](const GameObject& go) {
        if (go.tag == t) {
            found = const_cast<GameObject*>(&go);
        }
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    World::Current().VisitObjects(false, [&](const GameObject& go) {
        if (go.tag == t) {
            out.push_back(const_cast<GameObject*>(&go));
        }
        return true;
    });
    return out;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (!t->gameObject()->activeSelf_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) {
        return;
    }
    // Read before the flag changes, since it is worked out from that flag. Under an inactive
    // parent it is false both before and after.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    world_->OnHierarchyActiveMaybeChanged(this, wasActive);
}

bool GameObject::SurvivesSceneLoad() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (t->gameObject()->survivesLoad_) {
            return true;
        }
    }
    return false;
}

GameObject* GameObject::Parent() const {
    return transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) {
        return nullptr;
    }
    if (IsDestroying()) {
        Log::Warning("AddComponent on destroyed object " + name);
    }
    // Set before OnComponentAdded, so the world is handed a component that already knows its
    // object.
    component->gameObject_ = this;
    // Taken before the move empties the pointer; the object owns the component from then on.
    Component* raw = component.get();
    components_.push_back(std::move(component));
    world_->OnComponentAdded(this, raw);
    return raw;
}

} // namespace engine
