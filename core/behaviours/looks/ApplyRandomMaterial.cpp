/*
 * Draws one material at random when the component starts and assigns it to the listed renderers,
 * so that they match one another.
 */
#include "core/behaviours/looks/ApplyRandomMaterial.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

// The material field codec lives with the renderers' registrations; declared here to be used.
namespace engine {
// An explicit specialization must be declared before its first use, so this has to stay above the
// registration of materialsOptions.
template <>
const FieldCodec& CodecOf<std::shared_ptr<Material>>();
} // namespace engine

namespace shopfloor {

void ApplyRandomMaterial::Start() {
    if (materialsOptions.empty()) {
        engine::Log::Warning("ApplyRandomMaterial on " + name() + ": no materials to pick from");
        return;
    }
    // Drawn once, outside the loop; a draw per renderer would mix materials. The upper bound is
    // excluded, so three options give index 0, 1 or 2.
    const auto& picked = materialsOptions[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(materialsOptions.size())))];
    for (const auto& r : renderers) {
        if (engine::Renderer* renderer = r.Get()) {
            renderer->SetSharedMaterial(picked);
        }
    }
}

namespace {
const auto reg = engine::RegisterComponent<ApplyRandomMaterial>("ApplyRandomMaterial")
                     .Field("renderers", &ApplyRandomMaterial::renderers)
                     .Field("materialsOptions", &ApplyRandomMaterial::materialsOptions);
} // namespace

} // namespace shopfloor
