/*
 * Swaps all of a renderer's materials for a single one and later puts the stored ones back. Init
 * records the renderer and the list that RestoreOriginal hands back; SetNewMaterial and
 * RestoreOriginal do nothing when that renderer is gone.
 */
#include "core/behaviours/placement/MaterialSaver.h"

#include "engine/content/Registration.h"
#include "engine/render/Renderer.h"

// The material field codec lives with the renderers' registrations; declared here to be used.
namespace engine {
// An explicit specialisation must be declared before the first use that would otherwise
// instantiate the general template.
template <>
const FieldCodec& CodecOf<std::shared_ptr<Material>>();
} // namespace engine

namespace shopfloor {

void MaterialSaver::Init(engine::Renderer* renderer) {
    rend.Reset(renderer);
    // Cleared before the null check, so Init with null also forgets the materials of the renderer
    // before.
    storedMaterial.clear();
    if (!renderer) {
        return;
    }
    for (const auto& material : renderer->sharedMaterials()) {
        // Matches part of the name, case included: "Outline Mask" is left out, "outline" is kept.
        // An empty slot is stored as null and goes back as null.
        if (material && material->name.find("Outline") != std::string::npos) {
            continue;
        }
        storedMaterial.push_back(material);
    }
}

void MaterialSaver::SetNewMaterial(const std::shared_ptr<engine::Material>& material) {
    engine::Renderer* renderer = rend.Get();
    if (!renderer) {
        return;
    }
    // One pointer per current slot: a renderer with three slots gets the same shared material
    // three times.
    std::vector<std::shared_ptr<engine::Material>> slots(renderer->sharedMaterials().size(), material);
    renderer->SetSharedMaterials(std::move(slots));
}

void MaterialSaver::RestoreOriginal() {
    if (engine::Renderer* renderer = rend.Get()) {
        renderer->SetSharedMaterials(storedMaterial);
    }
}

namespace {
const auto reg = engine::RegisterComponent<MaterialSaver>("MaterialSaver")
                     .Field("rend", &MaterialSaver::rend)
                     .Field("storedMaterial", &MaterialSaver::storedMaterial)
                     .Method("RestoreOriginal", &MaterialSaver::RestoreOriginal);
} // namespace

} // namespace shopfloor
