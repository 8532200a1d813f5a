/*
 * Registers the mask in the parts of its object's rectangle, where the hit test reads it.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RectMask2D::Awake() { AttachPart(gameObject(), this, &RectTransform::Parts::mask); }
void RectMask2D::OnDestroy() { DetachPart(gameObject(), this, &RectTransform::Parts::mask); }

} // namespace engine::ui
