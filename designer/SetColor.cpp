/*
 * Tints a preview through a private copy of its material, so other objects sharing the original
 * keep their colour. Set can be called repeatedly with different paints.
 */
#include "designer/SetColor.h"

#include "designer/DesignerColorData.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<SetColor>("SetColor");
} // namespace

void SetColor::Set(const DesignerColorData* colorData) {
    if (!colorData) {
        engine::Log::Error(name() + ": SetColor without a colour");
        return;
    }
    // A preview without a child, or whose first child has no renderer, is skipped silently; a
    // missing colour or material is logged.
    if (transform()->childCount() == 0) {
        return;
    }
    engine::Renderer* renderer = transform()->GetChild(0)->GetComponent<engine::Renderer>();
    if (!renderer) {
        return;
    }
    const std::shared_ptr<engine::Material> current = renderer->sharedMaterial();
    if (!current) {
        engine::Log::Error(name() + ": SetColor on a renderer without a material");
        return;
    }
    // One copy for the preview's life; a fresh one only when someone else replaced slot 0.
    if (current != copy_) {
        // On the first call copy_ is null, so the pointers differ and the copy is made here.
        copy_ = std::make_shared<engine::Material>(*current);
        renderer->SetSharedMaterial(copy_);
    }
    copy_->SetColor(colorData->Color);
}

} // namespace shopfloor
