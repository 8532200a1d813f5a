/*
 * Runs the game world frame by frame and owns its objects. A behaviour gets Awake, then Enable
 * gives it a slot in updates_ and a place in startQueue_; its Start runs in a later pass over that
 * queue, before its first Update. Slots of disabled behaviours are set to null rather than erased,
 * because Step may be looping over them, and CompactUpdates closes the gaps afterwards. Destroy
 * marks an object at once but leaves the freeing to ProcessDestroyQueue, which Step calls after
 * its update phases. Callbacks may change nearly anything, so state is set before them and checked
 * again after them.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// The newest world. Each one remembers its predecessor and puts it back on destruction, which
// relies on worlds ending in reverse order of creation.
World* current = nullptr;
}

World::World() : dispatcher_(std::make_shared<Dispatcher>()) {
    previous_ = current;
    current = this;
    // Time is static and shared, so a new world has to start it again from frame 0.
    Time::Reset();
    Clock::Reset();
}

World::~World() {
    shuttingDown_ = true;
    // Objects go first (their OnDestroy may still use services), then services, newest first.
    for (Transform* root : std::vector<Transform*>(roots_)) {
        MarkDestroying(root->gameObject());
    }
    ProcessDestroyQueue();
    routines_.Clear();
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
        services_.erase(*it);
    }
    if (current == this) {
        current = previous_;
    }
}

// The swap hands over the list without copying. Clearing noted_ lets the next change of each
// transform be queued again.
void World::TakeWatchedChanges(std::vector<Transform*>& out) {
    out.clear();
    out.swap(watchedChanges_);
    for (Transform* t : out) {
        t->noted_ = false;
    }
}

void World::ForgetWatchedChange(Transform* t) {
    t->noted_ = false;
    std::erase(watchedChanges_, t);
}

World& World::Current() { return *current; }
World* World::CurrentOrNull() { return current; }

// Null when there is no world. Tasks hold the result weakly, so work that finishes after the
// dispatcher is gone is dropped.
std::shared_ptr<Dispatcher> MainThreadDispatcher() {
    return current ? current->MainThread() : std::shared_ptr<Dispatcher>();
}

void Destroy(Object* object, float delay) { World::Current().Destroy(object, delay); }

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* go = owned.get();
    // Each object knows its place in objects_, which lets DestroyObjectNow remove it without a
    // search.
    go->index_ = objects_.size();
    objects_.push_back(std::move(owned));
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = go;
    go->transform_ = transform.get();
    go->components_.push_back(std::move(transform));
    go->transform_->AttachTo(parent, -1);
    // Inside a batch no callbacks run for the object yet: inBatch_ makes the activation paths skip
    // it until EndCreationBatch.
    if (batchDepth_ > 0) {
        go->inBatch_ = true;
        batch_.push_back(go);
    }
    return go;
}

void World::OnComponentAdded(GameObject* go, Component* component) {
    auto* b = dynamic_cast<Behaviour*>(component);
    // Nothing is lost by leaving here: EndCreationBatch or ActivateObject wakes the behaviour
    // later.
    if (!b || go->inBatch_ || !go->activeInHierarchy()) {
        return;
    }
    if (!b->awoken_) {
        // Set before the call, so that a change of state made inside Awake cannot run Awake a
        // second time.
        b->awoken_ = true;
        b->Awake();
    }
    if (b->enabled_ && !b->IsDestroying() && go->activeInHierarchy()) {
        Enable(b);
    }
}

void World::BeginCreationBatch() { ++batchDepth_; }

void World::EndCreationBatch() {
    // Batches nest, and only the outermost end does the work. An end without a begin is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) {
        return;
    }
    std::vector<GameObject*> batch;
    // Swapped out first, so objects created by the callbacks below in a batch of their own collect
    // in a fresh list.
    batch.swap(batch_);
    for (GameObject* go : batch) {
        // Cleared for the whole batch before the first Awake, since that Awake may add components
        // to or toggle objects that come later.
        go->inBatch_ = false;
    }
    // Every Awake of the batch, then every OnEnable, each in creation order.
    std::vector<Handle<Behaviour>> toEnable;
    for (GameObject* go : batch) {
        if (go->IsDestroying() || !go->activeInHierarchy()) {
            continue;
        }
        // Indexed, because Awake may add components and make the vector reallocate.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b || b->IsDestroying()) {
                continue;
            }
            if (!b->awoken_) {
                b->awoken_ = true;
                b->Awake();
            }
            toEnable.emplace_back(b);
        }
    }
    // Earlier callbacks may have disabled, enabled or freed any of these, so each handle is
    // resolved and every condition is tested again.
    for (const Handle<Behaviour>& h : toEnable) {
        Behaviour* b = h.Get();
        if (b && !b->IsDestroying() && b->enabled_ && !b->onEnabled_ && b->gameObject()->activeInHierarchy()) {
            Enable(b);
        }
    }
}

// All bookkeeping precedes OnEnable, so a callback that switches the behaviour straight off finds
// a valid slot to give back. The startQueued_ flag avoids a second queue entry while one is still
// valid.
void World::Enable(Behaviour* b) {
    b->onEnabled_ = true;
    b->updateSlot_ = static_cast<int>(updates_.size());
    updates_.push_back(b);
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.emplace_back(b);
    }
    b->OnEnable();
}

void World::Disable(Behaviour* b) {
    // Cleared before the callback, so toggling from inside OnDisable is not taken for a second
    // switch-off.
    b->onEnabled_ = false;
    RemoveFromUpdates(b);
    b->OnDisable();
}

void World::RemoveFromUpdates(Behaviour* b) {
    if (b->updateSlot_ >= 0) {
        // Nulling keeps the other indices valid for a loop in progress; such loops skip empty
        // slots.
        updates_[static_cast<size_t>(b->updateSlot_)] = nullptr;
        b->updateSlot_ = -1;
        updatesDirty_ = true;
    }
    // Its queue entry stays and is skipped: a scan here would make mass destruction quadratic.
    b->startQueued_ = false;
}

// Closes the gaps while keeping the update order: [A, null, B] becomes [A, B], with B's slot
// changed from 2 to 1. In Step it runs after the loops that hold indices into the list.
void World::CompactUpdates() {
    if (!updatesDirty_) {
        return;
    }
    size_t w = 0;
    for (size_t r = 0; r < updates_.size(); ++r) {
        if (Behaviour* b = updates_[r]) {
            b->updateSlot_ = static_cast<int>(w);
            updates_[w++] = b;
        }
    }
    updates_.resize(w);
    updatesDirty_ = false;
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
    GameObject* go = b->gameObject();
    // An inactive or batched object needs nothing now; its later activation reads enabled_ itself.
    if (go->inBatch_ || b->IsDestroying() || !go->activeInHierarchy()) {
        return;
    }
    if (b->enabled_ && !b->onEnabled_) {
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        Enable(b);
    } else if (!b->enabled_ && b->onEnabled_) {
        Disable(b);
    }
}

// The caller measures wasActive before its change, and callbacks fire only if the effective state
// differs. Switching an object on under an inactive parent therefore does nothing.
void World::OnHierarchyActiveMaybeChanged(GameObject* go, bool wasActive) {
    if (go->inBatch_) {
        return;
    }
    const bool nowActive = go->activeInHierarchy();
    if (nowActive == wasActive) {
        return;
    }
    if (nowActive) {
        ActivateSubtree(go);
    } else {
        DeactivateSubtree(go, true);
    }
}

void World::ActivateObject(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
        if (!b || b->IsDestroying()) {
            continue;
        }
        if (!go->activeInHierarchy()) {
            return; // a callback switched it off again
        }
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled_ && !b->onEnabled_ && go->activeInHierarchy()) {
            Enable(b);
        }
    }
}

void World::ActivateSubtree(GameObject* go) {
    // An object switched off by itself stops the walk, so everything below it stays inactive too.
    if (go->IsDestroying() || !go->activeSelf_ || go->inBatch_) {
        return;
    }
    ActivateObject(go);
    // A copy, since the callbacks may reparent or add children.
    const std::vector<Transform*> children = go->transform_->children();
    for (Transform* child : children) {
        ActivateSubtree(child->gameObject());
    }
}

void World::DeactivateSubtree(GameObject* go, bool isRoot) {
    // The root has just been switched off; below it only objects that were active matter.
    if ((!isRoot && !go->activeSelf_) || go->inBatch_) {
        return;
    }
    for (size_t i = 0; i < go->components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) {
            if (b->onEnabled_) {
                Disable(b);
            }
            // Routines stop even for behaviours that were already disabled. Disable alone leaves
            // them running; only deactivation or destruction ends them.
            routines_.StopAll(b);
        }
    }
    const std::vector<Transform*> children = go->transform_->children();
    for (Transform* child : children) {
        DeactivateSubtree(child->gameObject(), false);
    }
}

void World::Destroy(Object* object, float delay) {
    if (!object || object->IsDestroying() || !object->IsAlive()) {
        return;
    }
    if (delay > 0.0f) {
        // The token lets Step tell whether the object still exists without touching it. The due
        // time is in scaled time, so a timeScale of 0 holds the destruction back.
        timedDestroys_.push_back({object->LifeToken(), object, Time::time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        MarkDestroying(go);
        return;
    }
    // Every game object relies on its transform_, so it can go only together with the object. With
    // a delay, this error appears when the delay runs out.
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying the transform component is not allowed; destroy the game object instead");
        return;
    }
    // From here on the frame loops skip it, though the memory stays until the queue is processed.
    object->MarkDestroying();
    destroyQueue_.push_back(object);
}

namespace {
void MarkSubtree(GameObject* go) {
    go->MarkDestroyingForWorld();
    for (Transform* child : go->transform()->children()) {
        MarkSubtree(child->gameObject());
    }
}
} // namespace

void World::MarkDestroying(GameObject* go) {
    if (go->IsDestroying()) {
        return;
    }
    // The whole subtree is marked, but only its root is queued, because DestroyObjectNow collects
    // the descendants itself.
    MarkSubtree(go);
    destroyQueue_.push_back(go);
}

void World::ProcessDestroyQueue() {
    // OnDisable and OnDestroy may destroy more objects; these land in the emptied queue and are
    // handled in the next round.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue;
        queue.swap(destroyQueue_);
        for (Object* object : queue) {
            if (!object->IsAlive()) {
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                // Children are destroyed with their parent: skip them when the parent is queued too.
                GameObject* parent = go->Parent();
                if (parent && parent->IsDestroying() && parent->IsAlive()) {
                    continue;
                }
                DestroyObjectNow(go);
            } else {
                DestroyComponentNow(static_cast<Component*>(object));
            }
        }
    }
    CompactUpdates();
}

void World::DestroyObjectNow(GameObject* root) {
    // Collect the subtree in pre-order; OnDisable for all, then OnDestroy for all.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        order.push_back(go);
        const auto& children = go->transform_->children();
        // Pushed in reverse so they pop in order: children A and B go on as B, A, and A with its
        // whole subtree comes before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back((*it)->gameObject());
        }
    }
    for (GameObject* go : order) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) {
                if (b->onEnabled_) {
                    Disable(b);
                }
                // Also needed for behaviours that were not enabled, as it cancels a Start still
                // waiting in the queue.
                RemoveFromUpdates(b);
            }
        }
    }
    for (GameObject* go : order) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) {
                routines_.StopAll(b);
                // OnDestroy goes only to behaviours that had their Awake, and clearing the flag
                // first keeps it to one call.
                if (b->awoken_) {
                    b->awoken_ = false;
                    b->OnDestroy();
                }
                // Repeated because OnDestroy itself may have started a routine.
                routines_.StopAll(b);
            }
        }
    }
    // Only the root is linked to something that stays alive; without this its parent or the root
    // list would keep a dangling pointer.
    root->transform_->Detach();
    // Delete leaves first so no transform points at a freed parent.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) {
            c->Kill();
        }
        go->Kill();
        const size_t index = go->index_;
        // Taking ownership first keeps the object alive while its place is filled. The last object
        // moves into the gap: with ten objects and index 3, the one at 9 moves to 3 and its index_
        // follows.
        std::unique_ptr<GameObject> owned = std::move(objects_[index]);
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->index_ = index;
        }
        objects_.pop_back();
        // Children were detached implicitly: clear the list before the transform goes away.
        go->transform_->children_.clear();
        go->transform_->parent_ = nullptr;
        owned.reset();
    }
}

// The same order as for a whole object, applied to one component; erasing its entry from the list
// is what frees it.
void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->onEnabled_) {
            Disable(b);
        }
        RemoveFromUpdates(b);
        routines_.StopAll(b);
        if (b->awoken_) {
            b->awoken_ = false;
            b->OnDestroy();
        }
        routines_.StopAll(b);
    }
    c->Kill();
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        list.erase(it);
    }
}

// Only roots are asked, so children share the fate of their root. The queue is processed at once,
// not at the end of the frame.
void World::DestroyAllExceptSurvivors() {
    for (Transform* root : std::vector<Transform*>(roots_)) {
        if (!root->gameObject()->SurvivesSceneLoad()) {
            MarkDestroying(root->gameObject());
        }
    }
    ProcessDestroyQueue();
}

int World::AddHook(FramePhase phase, std::function<void()> hook, int order) {
    Hook h{nextHookId_++, phase, order, std::move(hook)};
    // Keeps hooks sorted by phase, then order, with equals in the order they were added: a new 0
    // among orders 0, 0, 5 goes third.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), h, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks_.insert(pos, std::move(h));
    return hooks_.empty() ? 0 : nextHookId_ - 1;
}

void World::RemoveHook(int id) {
    for (Hook& h : hooks_) {
        if (h.id == id) {
            // Emptied, not erased, since RunHooks may be walking the vector; Step removes empty
            // hooks at the end of the frame.
            h.fn = nullptr;
        }
    }
}

void World::RunHooks(FramePhase phase) {
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase == phase && hooks_[i].fn) {
            // The copy keeps the callable alive if the hook removes itself or adds another, which
            // can reallocate the vector.
            auto fn = hooks_[i].fn;
            fn();
        }
    }
}

void World::RunPendingStarts() {
    // Behaviours enabled by a Start join the emptied queue and get their own Start in this same
    // call.
    while (!startQueue_.empty()) {
        std::vector<Handle<Behaviour>> queue;
        queue.swap(startQueue_);
        for (const Handle<Behaviour>& h : queue) {
            Behaviour* b = h.Get();
            // An entry is stale once its behaviour was disabled. After disabling and enabling
            // again there are two entries: the first runs Start and clears the flag, so the second
            // is skipped.
            if (!b || !b->startQueued_) {
                continue;
            }
            b->startQueued_ = false;
            if (b->onEnabled_ && !b->started_ && !b->IsDestroying()) {
                b->started_ = true;
                b->Start();
            }
        }
    }
}

void World::Step(float dt) {
    if (dt < 0.0f) {
        dt = 0.0f;
    }
    ++Time::frameCount;
    Time::unscaledDeltaTime = dt;
    Time::unscaledTime += dt;
    Time::realtimeSinceStartup += dt;
    // The cap limits game time, not real time: a hitch of 1 second at timeScale 1 moves Time::time
    // by about 0.333 but realtimeSinceStartup by 1.
    const float scaled = std::min(dt, Time::maximumDeltaTime) * Time::timeScale;
    Time::deltaTime = scaled;
    Time::time += scaled;

    RunHooks(FramePhase::EarlyUpdate);
    RunPendingStarts();

    // Fixed steps catch up with scaled time.
    const double fixed = Time::fixedDeltaTime;
    if (fixed > 0.0) {
        // With steps of 0.02, a frame that brings time from 0 to 0.05 runs two steps and carries
        // 0.01 over to the next. The small margin keeps rounding from delaying a step that is due.
        while (Time::fixedTime + fixed <= Time::time + 1e-5) {
            Time::fixedTime += fixed;
            // Code reading deltaTime in a fixed step sees the step length; the frame's value is
            // put back afterwards.
            Time::deltaTime = static_cast<float>(fixed);
            Time::inFixedTimeStep = true;
            // Behaviours enabled during the loop are appended past this count and wait for a later
            // pass.
            const size_t count = updates_.size();
            for (size_t i = 0; i < count; ++i) {
                Behaviour* b = updates_[i];
                if (b && b->started_ && !b->IsDestroying()) {
                    b->FixedUpdate();
                }
            }
            RunHooks(FramePhase::FixedUpdate);
            Time::inFixedTimeStep = false;
            Time::deltaTime = scaled;
        }
    }

    {
        const size_t count = updates_.size();
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = updates_[i];
            if (b && b->started_ && !b->IsDestroying()) {
                b->Update();
            }
        }
    }
    // Worker results are delivered before routines resume, so a routine polling such a task can go
    // on in the same frame. The Update hooks, which complete delays, come after both.
    dispatcher_->Drain();
    routines_.ResumeFrame();
    RunHooks(FramePhase::Update);
    {
        const size_t count = updates_.size();
        for (size_t i = 0; i < count; ++i) {
            Behaviour* b = updates_[i];
            if (b && b->started_ && !b->IsDestroying()) {
                b->LateUpdate();
            }
        }
    }
    RunHooks(FramePhase::LateUpdate);
    routines_.ResumeEndOfFrame();
    RunHooks(FramePhase::EndOfFrame);

    if (!timedDestroys_.empty()) {
        std::vector<TimedDestroy> due;
        std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
            if (t.at <= Time::time + 1e-5) {
                due.push_back(t);
                return true;
            }
            return false;
        });
        for (const TimedDestroy& t : due) {
            // The object may have been freed during the delay; its pointer is used only if the
            // token still says alive.
            if (static_cast<detail::LifeToken*>(t.life.get())->alive) {
                Destroy(t.object);
            }
        }
    }
    ProcessDestroyQueue();
    // No hook is running at this point, so the vector can shrink.
    std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

void World::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        Step(dt);
    }
}

// Tests before each step and once more after the last. A condition that already holds costs no
// frame, and one met by the final frame still counts.
bool World::StepUntil(const std::function<bool()>& predicate, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) {
            return true;
        }
        Step(dt);
    }
    return predicate();
}

void World::StepSeconds(double seconds, float dt) {
    // The margin absorbs rounding in the summed clock, so one second at 0.25 takes four steps, not
    // five. It needs a dt above zero, since Step is what moves the clock.
    const double end = Time::realtimeSinceStartup + seconds - 1e-9;
    while (Time::realtimeSinceStartup < end) {
        Step(dt);
    }
}

void World::SetApplicationFocus(bool hasFocus) {
    hasFocus_ = hasFocus;
    // Callbacks may enable, disable or free behaviours, so the loop works on a snapshot of handles
    // instead of the live list.
    const std::vector<Behaviour*> list = updates_;
    std::vector<Handle<Behaviour>> handles(list.begin(), list.end());
    for (const auto& h : handles) {
        if (Behaviour* b = h.Get()) {
            b->OnApplicationFocus(hasFocus);
        }
    }
}

// Only informs the behaviours in updates_, that is the enabled ones; Step does not look at the
// pause state.
void World::SetApplicationPause(bool paused) {
    const std::vector<Behaviour*> list = updates_;
    std::vector<Handle<Behaviour>> handles(list.begin(), list.end());
    for (const auto& h : handles) {
        if (Behaviour* b = h.Get()) {
            b->OnApplicationPause(paused);
        }
    }
}

} // namespace engine
