/*
 * Works out where a rectangle lies on screen and in its parent, and writes its fields to reach a
 * wanted place or size. Frame climbs the parent rectangles until it meets a root canvas or runs
 * out of them, then applies each child on the way back. The setters solve the same relations for
 * the offset or the size delta, using the parent's rectangle at the time of the call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace engine::ui {

bool RectFrame::ToLocal(const glm::vec2& screen, glm::vec2& local) const {
    // A zero scale cannot be undone; local is then left as it was.
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return false;
    }
    local = (screen - origin) / scale;
    return true;
}

namespace {

RectFrame ScreenFrame() {
    RectFrame f;
    f.rect = {0.0f, 0.0f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return f;
}

// A root canvas covers the screen whatever its own anchors say. On a 1920 by 1080 screen with
// factor 2 it measures 960 by 540 units; with a centred pivot its origin is pixel (960, 540) and
// its rectangle starts at (-480, -270).
RectFrame RootCanvasFrame(const Canvas& canvas, const RectTransform& rt) {
    // Zero or a negative factor counts as 1, which also keeps the division below valid.
    const float sf = canvas.scaleFactor > 0.0f ? canvas.scaleFactor : 1.0f;
    const glm::vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    const glm::vec2 size = screen / sf;
    RectFrame f;
    f.origin = rt.pivot * screen;
    f.scale = glm::vec2(sf);
    f.rect = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    return f;
}

} // namespace

RectFrame RectTransform::Frame() const {
    const Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (canvas && canvas->isRootCanvas()) {
        return RootCanvasFrame(*canvas, *this);
    }
    const RectTransform* parent = parentRect();
    return (parent ? parent->Frame() : ScreenFrame()).Child(*this);
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const {
    return ScreenRect().Contains(screen);
}

bool RectTransform::ScreenPointToLocalPoint(const glm::vec2& screen, glm::vec2& local) const {
    return Frame().ToLocal(screen, local);
}

glm::vec2 RectTransform::localPosition() const {
    const RectTransform* parent = parentRect();
    const Rect parentRect = parent ? parent->rect() : ScreenFrame().rect;
    return AnchorReference(parentRect) + anchoredPosition;
}

// The inverse of localPosition. It stores an offset from the anchors, so a later change of the
// parent's size can move the rectangle.
void RectTransform::SetLocalPosition(const glm::vec2& p) {
    const RectTransform* parent = parentRect();
    const Rect parentRect = parent ? parent->rect() : ScreenFrame().rect;
    anchoredPosition = p - AnchorReference(parentRect);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* parent = parentRect();
    const glm::vec2 parentSize = parent ? parent->rect().size() : ScreenFrame().rect.size();
    // The anchors already span part of the size: from 0 to 1 in a parent 400 wide, a wanted width
    // of 300 needs a delta of -100.
    sizeDelta[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize[axis];
}

void RectTransform::Place(const glm::vec2& anchor, const glm::vec2& position, const glm::vec2& size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

// Ancestors without a rectangle are passed over, so the result may be several levels up.
RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (RectTransform* rt = Of(t->gameObject())) {
            return rt;
        }
    }
    return nullptr;
}

// Matches the exact type, not classes derived from it. The first pass compares type_info
// addresses, which is cheap; the second uses their equality, because one type may have several
// type_info objects, for instance across shared libraries.
RectTransform* RectTransform::Find(const GameObject* go) {
    const auto& components = go->Components();
    for (const auto& c : components) {
        const Component& component = *c;
        if (&typeid(component) == &typeid(RectTransform) && !c->IsDestroying()) {
            return static_cast<RectTransform*>(c.get());
        }
    }
    for (const auto& c : components) {
        const Component& component = *c;
        if (typeid(component) == typeid(RectTransform) && !c->IsDestroying()) {
            return static_cast<RectTransform*>(c.get());
        }
    }
    return nullptr;
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (RectTransform* rt = Of(go)) {
        return rt;
    }
    return go->AddComponent<RectTransform>();
}

GameObject* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = World::Current().CreateGameObject(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

} // namespace engine::ui
