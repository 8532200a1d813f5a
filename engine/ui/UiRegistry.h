#pragma once
#include <vector>

#include "engine/core/World.h"

namespace engine::ui {

class Canvas;
class LayoutGroup;

// Per-world bookkeeping of the widget toolkit: the enabled canvases (for hit tests) and layout
// containers (laid out each frame after LateUpdate, and on demand).
class UiRegistry : public WorldService {
public:
    ~UiRegistry() override;
    static UiRegistry& For(World& world);

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(LayoutGroup* group);
    void Remove(LayoutGroup* group);
    const std::vector<Canvas*>& Canvases() const { return canvases_; }

    // Lays out every enabled container, outer ones first.
    void RunLayouts();

private:
    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<LayoutGroup*> layouts_;
};

} // namespace engine::ui
