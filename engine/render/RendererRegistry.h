#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Light;
class Outline;
class ParticleSystem;
class Renderer;
class Volume;

// The enabled renderers, lights and effects of a world, joined in OnEnable and left in OnDisable, so that a
// frame gathers what it draws without walking the scene. Both lists keep the order in which their
// members were enabled, whatever the scene's order; an entry whose object is being destroyed stays
// until its OnDisable and is skipped by readers (IsDestroying).
class RendererRegistry : public WorldService {
public:
    enum class Kind : uint8_t { Mesh, Sprite, Other };
    struct Entry {
        Renderer* renderer;
        Kind kind; // read once when it joins: a frame needs no cast to tell them apart
    };

    static RendererRegistry& Of(World& world);
    // Null when nothing was ever registered in the world (no service made).
    static RendererRegistry* Find(const World& world) { return world.FindService<RendererRegistry>(); }

    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
    void Add(Light* light);
    void Remove(Light* light);

    // Outlines, particle systems and volumes join from their own OnEnable and leave in OnDisable.
    void Add(Outline* outline) { AddOnce(outlines_, outline); }
    void Remove(Outline* outline) { std::erase(outlines_, outline); }
    void Add(ParticleSystem* system) { AddOnce(particleSystems_, system); }
    void Remove(ParticleSystem* system) { std::erase(particleSystems_, system); }
    void Add(Volume* volume) { AddOnce(volumes_, volume); }
    void Remove(Volume* volume) { std::erase(volumes_, volume); }
    const std::vector<Outline*>& outlines() const { return outlines_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
    const std::vector<Volume*>& volumes() const { return volumes_; }

    // The enabled renderers, in the order they were enabled.
    const std::vector<Entry>& renderers();
    const std::vector<Light*>& lights() const { return lights_; }
    size_t rendererCount();

private:
    template <class T>
    static void AddOnce(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }
    void Compact();

    // Removal leaves a hole (renderer null) filled in by the next read: mass destruction of a
    // store stays linear.
    std::vector<Entry> renderers_;
    size_t holes_ = 0;
    std::vector<Light*> lights_;
    std::vector<Outline*> outlines_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Volume*> volumes_;
};

} // namespace engine
