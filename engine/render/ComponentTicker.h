#pragma once
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

// The enabled components of one kind that the world's Update hook advances each frame with the
// scaled frame time, by calling their Tick(dt). Components join in OnEnable and leave in OnDisable.
template <class T>
class ComponentTicker : public WorldService {
public:
    ~ComponentTicker() override {
        if (world_ && hook_ != 0) {
            world_->RemoveHook(hook_);
        }
    }

    static ComponentTicker& Of(World& world) {
        ComponentTicker& ticker = world.Service<ComponentTicker>();
        if (!ticker.world_) {
            ticker.world_ = &world;
            ticker.hook_ = world.AddHook(FramePhase::Update, [&ticker] { ticker.TickAll(Time::deltaTime); });
        }
        return ticker;
    }

    void Add(T* component) {
        Remove(component);
        components_.emplace_back(component);
    }
    void Remove(T* component) {
        std::erase_if(components_, [component](const Handle<T>& h) { return !h || h.Get() == component; });
    }

private:
    void TickAll(float dt) {
        // Copy: a tick may enable or disable others.
        const std::vector<Handle<T>> list = components_;
        for (const Handle<T>& h : list) {
            if (T* c = h.Get(); c && c->isActiveAndEnabled() && !c->IsDestroying()) {
                c->Tick(dt);
            }
        }
    }

    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<Handle<T>> components_;
};

} // namespace engine
