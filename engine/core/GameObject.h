#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A named node of the scene with a tag, a layer, an active flag, a transform and its components.
// Created through World (or `GameObject::Create`), destroyed through `Destroy`.
class GameObject : public Object {
public:
    ~GameObject() override;

    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first live, active object with this name anywhere in the scene, or a path "a/b".
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    std::string name;
    std::string tag = "Untagged";
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer != layer_) {
            layer_ = layer;
            transform_->NoteWatchedChange();
        }
    }

    World* world() const { return world_; }
    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Survive a scene load (applies to a root object and everything below it).
    void DontDestroyOnLoad() { survivesLoad_ = true; }
    bool SurvivesSceneLoad() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        AddComponent(std::move(owned));
        return raw;
    }
    // Attaches a constructed component and runs its lifecycle as the scene's state allows.
    Component* AddComponent(std::unique_ptr<Component> component);

    // Lookups skip components already being destroyed. T may be any class a component derives
    // from, an abstract interface included.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (!c->IsDestroying()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (!c->IsDestroying()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }

    // Depth first, this object first, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            go.GetComponents(out);
            return true;
        });
        return out;
    }
    // This object first, then each ancestor up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* go = this; go; go = go->Parent()) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) {
                continue;
            }
            if (T* t = go->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* go = this; go; go = go->Parent()) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) {
                continue;
            }
            go->GetComponents(out);
        }
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    GameObject* Parent() const;
    // Marks this object and its components as being destroyed (the world's bookkeeping).
    void MarkDestroyingForWorld() {
        MarkDestroying();
        for (auto& c : components_) {
            c->MarkDestroying();
        }
    }

    // Calls visit(go) for this object and its descendants, depth first in order, while it returns
    // true. Skips objects being destroyed, and inactive ones unless includeInactive.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const {
        if (IsDestroying() || (!includeInactive && !activeInHierarchy())) {
            return true;
        }
        return VisitBelow(includeInactive, visit);
    }

private:
    friend class World;
    friend class Transform;
    explicit GameObject(World* world, std::string name);

    template <class F>
    bool VisitBelow(bool includeInactive, F& visit) const {
        if (!visit(*this)) {
            return false;
        }
        for (Transform* child : transform_->children()) {
            const GameObject* go = child->gameObject();
            if (go->IsDestroying() || (!includeInactive && !go->activeSelf_)) {
                continue;
            }
            if (!go->VisitBelow(includeInactive, visit)) {
                return false;
            }
        }
        return true;
    }

    World* world_;
    Transform* transform_ = nullptr;
    int layer_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool survivesLoad_ = false;
    bool inBatch_ = false;
    size_t index_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return gameObject_->GetComponentsInParent<T>(includeInactive);
}

} // namespace engine

#include "engine/core/World.h"
