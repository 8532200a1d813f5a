/*
 * Registers a graphic in the parts of its object's rectangle, where the hit test reads it, and
 * derives its alpha and native size.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::AlphaAt(gameObject()); }

void Graphic::Awake() { AttachPart(gameObject(), this, &RectTransform::Parts::graphic); }
void Graphic::OnDestroy() { DetachPart(gameObject(), this, &RectTransform::Parts::graphic); }

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    RectTransform* rt = RectTransform::Ensure(gameObject());
    // With equal anchors the size delta is the whole size: a 64 by 32 sprite gives a 64 by 32
    // rectangle.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

} // namespace engine::ui
