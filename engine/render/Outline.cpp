/*
 * Keeps an outline in its world's renderer registry while it is enabled; on disabling, a registry
 * that Find does not return is skipped.
 */
#include "engine/render/Outline.h"

#include "engine/core/GameObject.h"
#include "engine/render/RendererRegistry.h"

namespace engine {

void Outline::OnEnable() { RendererRegistry::Of(*gameObject()->world()).Add(this); }

void Outline::OnDisable() {
    if (RendererRegistry* registry = RendererRegistry::Find(*gameObject()->world())) {
        registry->Remove(this);
    }
}

} // namespace engine
