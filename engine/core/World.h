#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Dispatcher.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;
class Component;
class Object;

// Where engine modules join the frame, in this order within one frame:
// EarlyUpdate (input), then per fixed step FixedUpdate (after the behaviours' FixedUpdate: the
// physics step and its callbacks), Update (after the behaviours' Update, the dispatcher and the
// routines: tweens, animation), LateUpdate (after the behaviours' LateUpdate: cameras),
// EndOfFrame (after the end-of-frame routines, before destruction).
enum class FramePhase { EarlyUpdate, FixedUpdate, Update, LateUpdate, EndOfFrame };

// A per-world piece of engine state (the physics scene, the widget roots, ...), made on first use
// and destroyed with the world after its objects.
class WorldService {
public:
    virtual ~WorldService() = default;
};

// The scene and its frame loop. One world is current at a time; the host (the executable or a
// test) makes it and drives frames with Step. Headless runs never sleep.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Deferred to the end of the frame (or after delay seconds of scaled time); the object leaves
    // every query at once.
    void Destroy(Object* object, float delay = 0.0f);
    // Destroys every object not marked to survive a scene load, at once.
    void DestroyAllExceptSurvivors();

    // One frame in which dt seconds of real time pass.
    void Step(float dt);
    void StepFrames(int frames, float dt);
    // Frames of dt until the predicate holds or maxFrames pass; true when it held.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames, float dt);
    void StepSeconds(double seconds, float dt);

    void SetApplicationFocus(bool hasFocus);
    void SetApplicationPause(bool paused);
    bool HasFocus() const { return hasFocus_; }

    // Objects created between Begin and End (a scene or template being built) get their Awake
    // calls together at End, then their OnEnable calls: every Awake before any OnEnable or Start.
    void BeginCreationBatch();
    void EndCreationBatch();

    int AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(int id);

    const std::vector<Transform*>& RootTransforms() const { return roots_; }
    std::vector<Transform*>& MutableRoots() { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    RoutineScheduler& Routines() { return routines_; }
    const std::shared_ptr<Dispatcher>& MainThread() const { return dispatcher_; }

    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            auto owned = std::make_unique<T>();
            T* raw = owned.get();
            services_.emplace(std::type_index(typeid(T)), std::move(owned));
            serviceOrder_.push_back(std::type_index(typeid(T)));
            return *raw;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Lifecycle plumbing for GameObject and Transform.
    void OnComponentAdded(GameObject* go, Component* component);
    void OnHierarchyActiveMaybeChanged(GameObject* go, bool wasActive);
    void OnBehaviourEnabledChanged(Behaviour* behaviour);

    // The watched transforms (see Transform::Watch) whose world pose or layer changed since the
    // last call, each once, in the order of their first change; `out` is replaced.
    void TakeWatchedChanges(std::vector<Transform*>& out);
    // Plumbing for Transform.
    void AddWatchedChange(Transform* t) { watchedChanges_.push_back(t); }
    void ForgetWatchedChange(Transform* t);

    // Scene-order visit of every live object (roots in order, depth first).
    template <class F>
    void VisitObjects(bool includeInactive, F&& visit) const;

private:
    struct Hook {
        int id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
    };
    struct TimedDestroy {
        std::shared_ptr<void> life;
        Object* object;
        double at;
    };

    void RunHooks(FramePhase phase);
    void RunPendingStarts();
    void ActivateSubtree(GameObject* go);
    void DeactivateSubtree(GameObject* go, bool isRoot);
    void ActivateObject(GameObject* go);
    void Enable(Behaviour* b);
    void Disable(Behaviour* b);
    void MarkDestroying(GameObject* go);
    void ProcessDestroyQueue();
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RemoveFromUpdates(Behaviour* b);
    void CompactUpdates();

    // Before the objects: a transform dying with the world takes itself off this list.
    std::vector<Transform*> watchedChanges_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> updates_;
    bool updatesDirty_ = false;
    // Handles: a behaviour may be destroyed before its Start comes round.
    std::vector<Handle<Behaviour>> startQueue_;
    std::vector<Object*> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<GameObject*> batch_;
    int batchDepth_ = 0;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    RoutineScheduler routines_;
    std::shared_ptr<Dispatcher> dispatcher_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldService>> services_;
    std::vector<std::type_index> serviceOrder_;
    World* previous_ = nullptr;
    bool hasFocus_ = true;
    bool shuttingDown_ = false;

    friend class GameObject;
};

// Scene-order searches over the current world.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
// Destroy through the current world.
void Destroy(Object* object, float delay = 0.0f);

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class F>
void World::VisitObjects(bool includeInactive, F&& visit) const {
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (!roots_[i]->gameObject()->VisitSubtree(includeInactive, visit)) {
            return;
        }
    }
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    World::Current().VisitObjects(includeInactive, [&](const GameObject& go) {
        found = go.GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    World::Current().VisitObjects(includeInactive, [&](const GameObject& go) {
        go.GetComponents(out);
        return true;
    });
    return out;
}

} // namespace engine
