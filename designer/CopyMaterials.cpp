#include "designer/CopyMaterials.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<CopyMaterials>("CopyMaterials")
                              .Field("renderer", &CopyMaterials::renderer)
                              .Method("Copy", static_cast<void (CopyMaterials::*)()>(&CopyMaterials::Copy));
} // namespace

void CopyMaterials::Start() { Copy(); }

void CopyMaterials::Copy() {
    if (!renderer) {
        renderer = GetComponent<engine::Renderer>();
    }
    if (!renderer) {
        engine::Log::Error(name() + ": CopyMaterials without a renderer");
        return;
    }
    Copy(renderer.Get());
}

void CopyMaterials::Copy(engine::Renderer* renderer) {
    if (!renderer) {
        return;
    }
    // The renderer's own-copy list makes a copy of each slot it does not own yet and keeps those
    // it does, which is exactly one owned material per slot.
    renderer->materials();
}

} // namespace shopfloor
