#pragma once
#include "designer/ChangeRendererMaterial.h"
#include "engine/content/Color.h"

namespace shopfloor {

// Paints a wall: sets or animates "_BaseColor" of one slot of its renderer.
class ChangeRendererMaterialColor : public ChangeRendererMaterial {
public:
    // The shader property id of "_BaseColor", the same for the whole class.
    static int Color();

    // At once; a colour animation still running on that material is stopped first, so that it
    // cannot overwrite the colour set here.
    void SetMaterialColor(int materialIndex, const engine::Color& color);
    static void SetMaterialColor(engine::Renderer* renderer, int materialIndex, const engine::Color& color);
    // Animated over fadeDuration seconds from the colour shown now, replacing a running animation.
    void ChangeMaterialColor(int index, const engine::Color& color, bool fadeBetween, float fadeDuration);

    // The slot to the manager's painting colour, with its animation settings; then the wall's
    // other parts are told.
    void OnPartInteraction(int index) override;
};

} // namespace shopfloor
