/*
 * Cross-fades a floor slot from a start texture to an end texture by animating a shader amount
 * from 0 to 1. A press settles any fade still running on the slot, sets the new end texture and
 * starts the amount again from 0. When a fade completes, the end texture is copied to the start,
 * ready for the next one. Running fades are kept by slot index in fades_, so different slots can
 * fade independently.
 */
#include "designer/ChangeRendererMaterialTextureFade.h"

#include <string>

#include <glm/vec4.hpp>

#include "designer/DesignerJobManager.h"
#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTween.h"
#include "engine/render/Texture2D.h"

namespace shopfloor {

namespace {
using Fade = ChangeRendererMaterialTextureFade;
const auto registration = engine::RegisterComponent<Fade>("ChangeRendererMaterialTextureFade")
                              .Base<ChangeRendererMaterial>()
                              .Property("fadeAmountPropertyId", &Fade::FadeAmountPropertyId, &Fade::SetFadeAmountPropertyId)
                              .Property("startTexturePropertyId", &Fade::StartTexturePropertyId,
                                        &Fade::SetStartTexturePropertyId)
                              .Property("endTexturePropertyId", &Fade::EndTexturePropertyId, &Fade::SetEndTexturePropertyId);
} // namespace

int ChangeRendererMaterialTextureFade::Tilling() {
    static const int id = engine::Shader::PropertyToID("_Tilling");
    return id;
}

int ChangeRendererMaterialTextureFade::NoiseTilling() {
    static const int id = engine::Shader::PropertyToID("_NoiseTilling");
    return id;
}

void ChangeRendererMaterialTextureFade::OnDestroy() {
    // The completions capture this object, so the fades have to be killed before it goes away.
    for (auto& [index, tween] : fades_) {
        if (tween) {
            tween->Kill();
        }
    }
    fades_.clear();
    ChangeRendererMaterial::OnDestroy();
}

// An entry in the map is not enough, as the tween must also still be active. Materials can be
// shared, so an animation may be stopped through the material without this map hearing of it.
bool ChangeRendererMaterialTextureFade::IsFading(int index) const {
    auto it = fades_.find(index);
    return it != fades_.end() && it->second && it->second->active();
}

// Drops the slot's fade without settling it: the amount and both textures stay as they are at that
// moment. A caller that wants to keep the picture reached so far has to deal with the textures
// first.
void ChangeRendererMaterialTextureFade::StopFade(int index) {
    auto it = fades_.find(index);
    if (it != fades_.end()) {
        if (it->second) {
            it->second->Kill();
        }
        fades_.erase(it);
    }
    // Any other animation on the material is stopped as well, as the fade would be.
    if (engine::Material* material = SlotMaterial(index, "StopFade")) {
        engine::MaterialTween::KillAll(*material);
    }
}

void ChangeRendererMaterialTextureFade::SetMaterialTextureFadeAmount(int index, float value) {
    engine::Material* material = SlotMaterial(index, "SetMaterialTextureFadeAmount");
    if (!material) {
        return;
    }
    // A fade left running would overwrite the amount, and its end would move the end texture in.
    StopFade(index);
    // Written after the stop, so the value given here is the one that remains.
    material->SetFloat(fadeAmountPropertyId, value);
}

void ChangeRendererMaterialTextureFade::SetStartTexture(int index, std::shared_ptr<engine::Texture2D> texture) {
    if (engine::Material* material = SlotMaterial(index, "SetStartTexture")) {
        material->SetTexture(startTexturePropertyId, std::move(texture));
    }
}

void ChangeRendererMaterialTextureFade::SetEndTexture(int index, std::shared_ptr<engine::Texture2D> texture) {
    if (engine::Material* material = SlotMaterial(index, "SetEndTexture")) {
        material->SetTexture(endTexturePropertyId, std::move(texture));
    }
}

void ChangeRendererMaterialTextureFade::SetTillingTexture(int index, float x, float y) {
    if (engine::Material* material = SlotMaterial(index, "SetTillingTexture")) {
        // The picture and the noise get the same tiling, which keeps the two patterns at one
        // scale. Only x and y carry values; the other two components are zero.
        const glm::vec4 tiling(x, y, 0.0f, 0.0f);
        material->SetVector(Tilling(), tiling);
        material->SetVector(NoiseTilling(), tiling);
    }
}

// Makes the end texture the start as well. With the same picture on both sides the amount no
// longer affects which one is seen, so it can go back to 0 without a visible jump.
void ChangeRendererMaterialTextureFade::UpdateMaterialStartTexture(int index) {
    if (engine::Material* material = SlotMaterial(index, "UpdateMaterialStartTexture")) {
        material->SetTexture(startTexturePropertyId, material->GetTexture(endTexturePropertyId));
    }
}

// Prepares a slot for a new fade while an old one is still running. At an amount of 0.7 the end
// texture showed more and becomes the new start; at 0.3 the old start texture stays. Without an
// active fade nothing needs settling, because a completed one has already moved its end texture
// over.
void ChangeRendererMaterialTextureFade::SettleInterruptedFade(int index) {
    if (!IsFading(index)) {
        return;
    }
    engine::Material* material = SlotMaterial(index, "OnPartInteraction");
    if (!material) {
        return;
    }
    // Restarting from the old start texture would jump the floor back to the picture before the
    // first change; go on from whichever of the two pictures showed more.
    if (material->GetFloat(fadeAmountPropertyId) >= 0.5f) {
        UpdateMaterialStartTexture(index);
    }
    StopFade(index);
}

void ChangeRendererMaterialTextureFade::OnPartInteraction(int index) {
    DesignerJobManager* manager = DesignerJobManager::Instance();
    DesignerTextureData* floor = manager ? manager->FloorChangeTexture() : nullptr;
    if (!floor) {
        engine::Log::Error(name() + ": a floor was pressed without a floor texture");
        return;
    }
    // Has to come before SetEndTexture, since settling may copy the old end texture into the
    // start; afterwards that picture would already be replaced by the new one.
    SettleInterruptedFade(index);
    SetEndTexture(index, floor->Texture());
    ChangeMaterialTextureFadeAmount(index, manager->AnimatedFloorChangeDuration);
}

void ChangeRendererMaterialTextureFade::ChangeMaterialTextureFadeAmount(int index, float duration) {
    std::shared_ptr<engine::Material> material = SlotMaterialShared(index, "ChangeMaterialTextureFadeAmount");
    if (!material) {
        return;
    }
    // This also stops and forgets an earlier fade of the slot, so the new tween begins at 0 with
    // no rival on the material.
    SetMaterialTextureFadeAmount(index, 0.0f);
    // With the linear ease the amount follows time evenly: a fade of 2 seconds stands at 0.25
    // after half a second.
    auto tween = engine::MaterialTween::TweenFloat(material, engine::Shader::PropertyToID(fadeAmountPropertyId), 1.0f,
                                                   duration, engine::MaterialTween::Linear);
    if (!tween) {
        return;
    }
    // The changer outlives none of its fades: OnDestroy kills them, so the completion can use it.
    tween->onComplete = [this, index] {
        fades_.erase(index);
        // The amount is left at 1, which still shows the end texture. Copying that texture to the
        // start now is what lets the next fade begin at 0 with the same picture.
        UpdateMaterialStartTexture(index);
    };
    // Kept under the slot index so that IsFading, StopFade and OnDestroy can find the fade while
    // it runs.
    fades_[index] = std::move(tween);
}

} // namespace shopfloor
