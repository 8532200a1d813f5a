#pragma once
#include <map>
#include <memory>
#include <string>

#include "designer/ChangeRendererMaterial.h"

namespace engine {
class MaterialTween;
class Texture2D;
} // namespace engine

namespace shopfloor {

// Changes a floor: cross-fades one slot from its start texture to its end texture with a float
// fade amount (0 shows the start texture, 1 the end texture).
class ChangeRendererMaterialTextureFade : public ChangeRendererMaterial {
public:
    // Shader property names, authored per floor.
    std::string fadeAmountPropertyId = "_FadeAmount";
    std::string startTexturePropertyId = "_StartTexture";
    std::string endTexturePropertyId = "_EndTexture";

    // Shader property ids of "_Tilling" and "_NoiseTilling", the same for the whole class.
    static int Tilling();
    static int NoiseTilling();

    const std::string& FadeAmountPropertyId() const { return fadeAmountPropertyId; }
    void SetFadeAmountPropertyId(std::string value) { fadeAmountPropertyId = std::move(value); }
    const std::string& StartTexturePropertyId() const { return startTexturePropertyId; }
    void SetStartTexturePropertyId(std::string value) { startTexturePropertyId = std::move(value); }
    const std::string& EndTexturePropertyId() const { return endTexturePropertyId; }
    void SetEndTexturePropertyId(std::string value) { endTexturePropertyId = std::move(value); }

    // At once; a fade still running on the slot is stopped first (its end is not applied).
    void SetMaterialTextureFadeAmount(int index, float value);
    void SetStartTexture(int index, std::shared_ptr<engine::Texture2D> texture);
    void SetEndTexture(int index, std::shared_ptr<engine::Texture2D> texture);
    // "_Tilling" and "_NoiseTilling" := (x, y, 0, 0).
    void SetTillingTexture(int index, float x, float y);

    // End texture := the manager's floor texture, then the fade over its duration. A fade cut
    // short goes on from the picture that showed most when it was cut.
    void OnPartInteraction(int index) override;
    // Fade amount 0 to 1 over duration; at the end the start texture takes the end texture.
    void ChangeMaterialTextureFadeAmount(int index, float duration);
    // Start texture := the slot's current end texture.
    void UpdateMaterialStartTexture(int index);

    // The fade running on the slot, if any.
    bool IsFading(int index) const;

    void OnDestroy() override;

private:
    void StopFade(int index);
    // A fade cut short: the start texture takes the end texture when that showed most.
    void SettleInterruptedFade(int index);

    std::map<int, std::shared_ptr<engine::MaterialTween>> fades_;
};

} // namespace shopfloor
