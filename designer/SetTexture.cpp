/*
 * Puts a floor picture on a preview by way of a material copy held by this component, leaving the
 * shared original as it was.
 */
#include "designer/SetTexture.h"

#include "designer/DesignerTextureData.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<SetTexture>("SetTexture");
} // namespace

void SetTexture::Set(DesignerTextureData* textureData) {
    if (!textureData) {
        engine::Log::Error(name() + ": SetTexture without a texture");
        return;
    }
    // The renderer must sit on this very object; children are not searched, and without one the
    // call does nothing.
    engine::Renderer* renderer = GetComponent<engine::Renderer>();
    if (!renderer) {
        return;
    }
    const std::shared_ptr<engine::Material> current = renderer->sharedMaterial();
    if (!current) {
        engine::Log::Error(name() + ": SetTexture on a renderer without a material");
        return;
    }
    // One copy for the preview's life; a fresh one only when someone else replaced slot 0.
    if (current != copy_) {
        // Copying the current material keeps its other properties; only the main texture is
        // changed below.
        copy_ = std::make_shared<engine::Material>(*current);
        renderer->SetSharedMaterial(copy_);
    }
    copy_->SetMainTexture(textureData->Texture());
}

} // namespace shopfloor
