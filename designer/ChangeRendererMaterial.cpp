/*
 * Connects the interactable parts at and below an object to the material slots of its renderer.
 * Start finds the parts and subscribes to their interaction events, which hand a slot index to the
 * derived class's OnPartInteraction. Derived classes fetch the material through the checked slot
 * lookups, and OnDestroy removes the subscriptions again.
 */
#include "designer/ChangeRendererMaterial.h"

#include <string>

#include "designer/DesignerJobInteractablePart.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<ChangeRendererMaterial>("ChangeRendererMaterial")
                              .Method("SetInteractable", &ChangeRendererMaterial::SetInteractable);
} // namespace

void ChangeRendererMaterial::Start() {
    FindRendererAndParts();
    // Once for the changer's life: a second start of the lookup must not double the changes.
    Unsubscribe();
    for (const auto& handle : parts) {
        if (DesignerJobInteractablePart* part = handle.Get()) {
            // The token is kept together with its part because it can only be removed from the
            // event that issued it. Unsubscribe therefore does not depend on parts, which the
            // lookup refills.
            subscriptions_.push_back({handle, part->OnInteractionEvent.Add(this, &ChangeRendererMaterial::OnPartInteraction)});
        }
    }
}

void ChangeRendererMaterial::OnDestroy() { Unsubscribe(); }

void ChangeRendererMaterial::FindRendererAndParts() {
    renderer = GetComponent<engine::Renderer>();
    parts.clear();
    for (DesignerJobInteractablePart* part : GetComponentsInChildren<DesignerJobInteractablePart>(true)) {
        parts.emplace_back(part);
    }
}

void ChangeRendererMaterial::Unsubscribe() {
    for (const Subscription& s : subscriptions_) {
        // A part may be gone before its changer; its handle then gives null and there is no event
        // left to remove from.
        if (DesignerJobInteractablePart* part = s.part.Get()) {
            part->OnInteractionEvent.Remove(s.token);
        }
    }
    subscriptions_.clear();
}

void ChangeRendererMaterial::SetInteractable(bool value) {
    for (const auto& handle : parts) {
        if (DesignerJobInteractablePart* part = handle.Get()) {
            part->CanInteract = value;
        }
    }
}

void ChangeRendererMaterial::SetInteractablePart(bool value, int partIndex) {
    // The range is checked before the handle is read. With three parts the positions 0 to 2 are
    // accepted, while -1 and 3 end in the error line.
    if (partIndex < 0 || partIndex >= static_cast<int>(parts.size()) || !parts[static_cast<size_t>(partIndex)]) {
        engine::Log::Error(name() + ": no interactable part at position " + std::to_string(partIndex));
        return;
    }
    parts[static_cast<size_t>(partIndex)]->CanInteract = value;
}

std::shared_ptr<engine::Material> ChangeRendererMaterial::SlotMaterialShared(int index, const char* operation) {
    // Walls are initialised a few frames after the house is made; do not depend on Start having run.
    if (!renderer) {
        renderer = GetComponent<engine::Renderer>();
    }
    if (!renderer) {
        engine::Log::Error(name() + ": " + operation + " without a renderer");
        return nullptr;
    }
    // These are the shared materials, not copies for this renderer, so a change made through the
    // result shows wherever the same material is drawn.
    const auto& list = renderer->sharedMaterials();
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) {
        engine::Log::Error(name() + ": " + operation + " on missing material slot " + std::to_string(index));
        return nullptr;
    }
    // Handing out shared ownership lets an animation hold on to the material while it runs.
    return list[static_cast<size_t>(index)];
}

engine::Material* ChangeRendererMaterial::SlotMaterial(int index, const char* operation) {
    // The raw pointer owns nothing and relies on the renderer's list to keep the material alive.
    // Use it at once rather than storing it; callers that start an animation take the shared form.
    return SlotMaterialShared(index, operation).get();
}

} // namespace shopfloor
