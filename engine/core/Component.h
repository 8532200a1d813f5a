#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

// Something attached to a game object. Engine components without an enabled flag (the
// transform) derive from this directly; everything with a lifecycle derives from Behaviour.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
};

// A component with an enabled flag and the engine's lifecycle calls. `Awake` runs once when its
// object is first active; `OnEnable`/`OnDisable` pair up as it becomes active and enabled or stops
// being so; `Start` runs once before its first `Update`; `OnDestroy` runs when it is destroyed if
// `Awake` ran.
class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return onEnabled_; }

    // Routines run on this behaviour and stop with it: when stopped, when its object is
    // deactivated and when it is destroyed. The first part runs at once.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabled_ = false;
    bool startQueued_ = false;
    int updateSlot_ = -1;
};

} // namespace engine
