#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {

// The root of a widget tree, or a nested canvas inside one. A root canvas fills the screen at
// 1/scaleFactor canvas units per pixel. Canvases draw in ascending sorting order (a nested
// canvas uses its parent's unless it overrides it), equal orders in scene order, and widgets of a
// canvas in hierarchy order. A disabled canvas draws nothing below it and takes no pointer hits.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    float scaleFactor = 1.0f;

    bool isRootCanvas() const;
    Canvas* ParentCanvas() const;
    Canvas* rootCanvas();
    // The order this canvas draws in.
    int EffectiveSortingOrder() const;
    // It draws its own sorting group: a root canvas, or a nested one that overrides the order.
    bool IsSortingRoot() const { return overrideSorting || isRootCanvas(); }
    // Enabled and active, as is every canvas above it.
    bool IsDrawn() const;

    // Lays out every layout container of the current world now.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// Lets the pointer hit the widgets of the canvas on its object; disabled, the canvas stays on
// screen and ignores touches.
class GraphicRaycaster : public Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
};

// A new object with a RectTransform, a Canvas and a GraphicRaycaster.
GameObject* CreateCanvas(std::string name, int sortingOrder = 0, Transform* parent = nullptr);

} // namespace engine::ui
