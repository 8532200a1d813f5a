/*
 * Keeps the renderers and lights that a frame reads. Each renderer stores its own index, so
 * leaving needs no search and just blanks the entry, and Compact closes the gaps when renderers()
 * or rendererCount() is next called. Lights are searched linearly instead.
 */
#include "engine/render/RendererRegistry.h"

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

RendererRegistry& RendererRegistry::Of(World& world) { return world.Service<RendererRegistry>(); }

void RendererRegistry::Add(Renderer* renderer) {
    // A slot of zero or more means it is already listed.
    if (renderer->registrySlot_ >= 0) {
        return;
    }
    Kind kind = Kind::Other;
    if (dynamic_cast<MeshRenderer*>(renderer)) {
        kind = Kind::Mesh;
    } else if (dynamic_cast<SpriteRenderer*>(renderer)) {
        kind = Kind::Sprite;
    }
    renderer->registrySlot_ = static_cast<int>(renderers_.size());
    renderers_.push_back({renderer, kind});
}

void RendererRegistry::Remove(Renderer* renderer) {
    const int slot = renderer->registrySlot_;
    // The entry must also point back at this renderer, so a stale slot cannot blank another's
    // entry.
    if (slot < 0 || static_cast<size_t>(slot) >= renderers_.size() || renderers_[static_cast<size_t>(slot)].renderer != renderer) {
        return;
    }
    renderers_[static_cast<size_t>(slot)].renderer = nullptr;
    renderer->registrySlot_ = -1;
    ++holes_;
}

void RendererRegistry::Add(Light* light) {
    if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) {
        lights_.push_back(light);
    }
}

void RendererRegistry::Remove(Light* light) { std::erase(lights_, light); }

void RendererRegistry::Compact() {
    if (holes_ == 0) {
        return;
    }
    size_t kept = 0;
    for (const Entry& e : renderers_) {
        if (e.renderer) {
            // Stored slots must follow their entries: [A, null, C] becomes [A, C] and C's slot
            // goes from 2 to 1. kept never passes the read position, so no unread entry is
            // overwritten.
            e.renderer->registrySlot_ = static_cast<int>(kept);
            renderers_[kept++] = e;
        }
    }
    renderers_.resize(kept);
    holes_ = 0;
}

const std::vector<RendererRegistry::Entry>& RendererRegistry::renderers() {
    Compact();
    return renderers_;
}

size_t RendererRegistry::rendererCount() {
    Compact();
    return renderers_.size();
}

} // namespace engine
