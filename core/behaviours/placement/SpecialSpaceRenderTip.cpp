/*
 * Fades a material's alpha up and down while a highlight is on and rests it at defaultAlpha when
 * off. SetAnim first ends the loop held in tweener, then either starts a new one or writes the
 * resting alpha.
 */
#include "core/behaviours/placement/SpecialSpaceRenderTip.h"

#include "engine/content/Registration.h"
#include "engine/render/MaterialTween.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

void SpecialSpaceRenderTip::SetAnim(bool value) {
    // Done before the early returns, so a call that finds no renderer or material still stops the
    // old loop.
    if (tweener) {
        tweener->Kill();
        tweener.reset();
    }
    engine::Renderer* rend = renderer.Get();
    if (!rend) {
        return;
    }
    std::shared_ptr<engine::Material> material = rend->material();
    if (!material) {
        return;
    }
    // The whole colour is read and only its alpha changed, so the tint stays as it is.
    engine::Color color = material->color();
    if (value) {
        color.a = maxAlpha;
        tweener = engine::MaterialTween::TweenColor(material, color, duration);
        // Minus one repeats without end and yoyo runs alternate passes backwards, so alpha swings
        // between the value found here and maxAlpha.
        tweener->loops = -1;
        tweener->yoyo = true;
    } else {
        color.a = defaultAlpha;
        material->SetColor(color);
    }
}

// A material outlives its tip, so the loop must not run on after the tip is gone.
void SpecialSpaceRenderTip::OnDestroy() {
    if (tweener) {
        tweener->Kill();
        tweener.reset();
    }
}

// The null test covers a tip that was never switched on or has been switched off, where there is
// no tween to ask.
bool SpecialSpaceRenderTip::IsAnimating() const { return tweener && tweener->active(); }

namespace {
const auto reg = engine::RegisterComponent<SpecialSpaceRenderTip>("SpecialSpaceRenderTip")
                     .Field("renderer", &SpecialSpaceRenderTip::renderer)
                     .Field("defaultAlpha", &SpecialSpaceRenderTip::defaultAlpha)
                     .Field("maxAlpha", &SpecialSpaceRenderTip::maxAlpha)
                     .Field("duration", &SpecialSpaceRenderTip::duration)
                     .Method("SetAnim", &SpecialSpaceRenderTip::SetAnim);
} // namespace

} // namespace shopfloor
