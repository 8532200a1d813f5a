/*
 * Keeps raw pointers to a world's canvases and layout groups, and runs the groups' layouts in
 * order of depth. The first For call on a registry stores its world and hooks RunLayouts into late
 * update; later calls find world_ set and add no second hook. Adding a listed pointer or removing
 * an absent one changes nothing.
 */
#include "engine/ui/UiRegistry.h"

#include <algorithm>

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

UiRegistry::~UiRegistry() {
    // The hook's lambda holds a reference to this registry, so the hook must not outlive it.
    if (world_ && hook_) {
        world_->RemoveHook(hook_);
    }
}

UiRegistry& UiRegistry::For(World& world) {
    UiRegistry& r = world.Service<UiRegistry>();
    if (!r.world_) {
        r.world_ = &world;
        r.hook_ = world.AddHook(FramePhase::LateUpdate, [&r] { r.RunLayouts(); });
    }
    return r;
}

void UiRegistry::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) {
        canvases_.push_back(canvas);
    }
}

void UiRegistry::Remove(Canvas* canvas) { std::erase(canvases_, canvas); }

void UiRegistry::Add(LayoutGroup* group) {
    if (std::find(layouts_.begin(), layouts_.end(), group) == layouts_.end()) {
        layouts_.push_back(group);
    }
}

void UiRegistry::Remove(LayoutGroup* group) { std::erase(layouts_, group); }

void UiRegistry::RunLayouts() {
    if (layouts_.empty()) {
        return;
    }
    // Outer containers first: an inner one lays out inside the size its parent gave it.
    std::vector<std::pair<int, LayoutGroup*>> order;
    order.reserve(layouts_.size());
    for (LayoutGroup* g : layouts_) {
        int depth = 0;
        for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
            ++depth;
        }
        order.emplace_back(depth, g);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, g] : order) {
        // The pass walks a copy, so SetLayout may change layouts_: a group removed meanwhile is
        // skipped, one added waits for the next run.
        if (std::find(layouts_.begin(), layouts_.end(), g) != layouts_.end()) {
            g->SetLayout();
        }
    }
}

} // namespace engine::ui
