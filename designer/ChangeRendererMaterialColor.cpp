/*
 * Changes the base colour of a material slot, either at once or as an animation. A press on a part
 * reads the paint and the animation settings from the job manager, applies them to the pressed
 * slot and then raises OnPartInteractionDone. Both ways first stop the animations on the material,
 * so the latest colour wins.
 */
#include "designer/ChangeRendererMaterialColor.h"

#include <string>

#include "designer/DesignerColorData.h"
#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/MaterialTween.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ChangeRendererMaterialColor>("ChangeRendererMaterialColor")
                              .Base<ChangeRendererMaterial>();

void WriteColor(engine::Material& material, const engine::Color& color) {
    // A running animation would overwrite the colour on its next frame.
    engine::MaterialTween::KillAll(material);
    material.SetColor(ChangeRendererMaterialColor::Color(), color);
}
} // namespace

int ChangeRendererMaterialColor::Color() {
    // The function-local static looks the id up on the first call and reuses it afterwards.
    static const int id = engine::Shader::PropertyToID("_BaseColor");
    return id;
}

void ChangeRendererMaterialColor::SetMaterialColor(int materialIndex, const engine::Color& color) {
    if (engine::Material* material = SlotMaterial(materialIndex, "SetMaterialColor")) {
        WriteColor(*material, color);
    }
}

// Serves callers that have a renderer but no changer, so it repeats the slot checks and names the
// renderer in the error line instead.
void ChangeRendererMaterialColor::SetMaterialColor(engine::Renderer* renderer, int materialIndex,
                                                   const engine::Color& color) {
    if (!renderer) {
        engine::Log::Error("SetMaterialColor without a renderer");
        return;
    }
    const auto& list = renderer->sharedMaterials();
    if (materialIndex < 0 || materialIndex >= static_cast<int>(list.size()) || !list[static_cast<size_t>(materialIndex)]) {
        engine::Log::Error(renderer->name() + ": SetMaterialColor on missing material slot " + std::to_string(materialIndex));
        return;
    }
    WriteColor(*list[static_cast<size_t>(materialIndex)], color);
}

void ChangeRendererMaterialColor::ChangeMaterialColor(int index, const engine::Color& color, bool fadeBetween,
                                                      float fadeDuration) {
    // The shared form is needed because the material is passed on to the tween, which runs on
    // after this call returns.
    std::shared_ptr<engine::Material> material = SlotMaterialShared(index, "ChangeMaterialColor");
    if (!material) {
        return;
    }
    if (!fadeBetween) {
        WriteColor(*material, color);
        return;
    }
    // Replaced, not queued: the new animation starts from the colour reached so far.
    engine::MaterialTween::KillAll(*material);
    // No start colour is passed, so the material's current one counts: a channel stopped at 0.5 on
    // its way from 0.2 to 0.8 continues from 0.5 towards the new value.
    engine::MaterialTween::TweenColor(material, color, fadeDuration, Color());
}

void ChangeRendererMaterialColor::OnPartInteraction(int index) {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    // A missing manager also leaves paint null, so once the check below has passed, manager can be
    // used without a second test.
    DesignerColorData* paint = manager ? manager->WallPaintingColor() : nullptr;
    if (!paint) {
        engine::Log::Error(name() + ": a wall was pressed without a painting colour");
        return;
    }
    ChangeMaterialColor(index, paint->Color, manager->AnimatedWallPaintChangeColor,
                        manager->AnimatedWallPaintChangeColorDuration);
    // Raised as soon as the change has been requested, not when the animation ends, so listeners
    // can start theirs alongside it. A press without paint returns earlier and raises nothing.
    OnPartInteractionDone.Raise();
}

} // namespace shopfloor
