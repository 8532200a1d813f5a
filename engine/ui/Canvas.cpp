/*
 * Finds how canvases nest by walking up the object tree on each call, and derives sorting and
 * visibility from that. Nothing is cached, so moving an object takes effect at once.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace engine::ui {

Canvas* Canvas::ParentCanvas() const {
    // The search starts at the parent, or the canvas would find itself.
    GameObject* parent = gameObject()->Parent();
    return parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = c->ParentCanvas()) {
        c = p;
    }
    return c;
}

// Goes up to the nearest canvas that overrides, or else to the root. A nested canvas with order 2
// and no override under a root with 5 draws at 5.
int Canvas::EffectiveSortingOrder() const {
    if (overrideSorting) {
        return sortingOrder;
    }
    const Canvas* parent = ParentCanvas();
    return parent ? parent->EffectiveSortingOrder() : sortingOrder;
}

bool Canvas::IsDrawn() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    for (const Canvas* c = ParentCanvas(); c; c = c->ParentCanvas()) {
        if (!c->enabled()) {
            return false;
        }
    }
    return true;
}

void Canvas::ForceUpdateCanvases() { UiRegistry::For(World::Current()).RunLayouts(); }

void Canvas::Awake() { AttachPart(gameObject(), this, &RectTransform::Parts::canvas); }
// The registry follows the enabled state, whereas the link in the RectTransform lasts from Awake
// to OnDestroy.
void Canvas::OnEnable() { UiRegistry::For(*gameObject()->world()).Add(this); }
void Canvas::OnDisable() { UiRegistry::For(*gameObject()->world()).Remove(this); }
void Canvas::OnDestroy() { DetachPart(gameObject(), this, &RectTransform::Parts::canvas); }

void GraphicRaycaster::Awake() { AttachPart(gameObject(), this, &RectTransform::Parts::raycaster); }
void GraphicRaycaster::OnDestroy() { DetachPart(gameObject(), this, &RectTransform::Parts::raycaster); }

GameObject* CreateCanvas(std::string name, int sortingOrder, Transform* parent) {
    GameObject* go = CreateUIObject(std::move(name), parent);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<GraphicRaycaster>();
    return go;
}

} // namespace engine::ui
