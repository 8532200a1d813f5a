#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
class Material;
class Renderer;
} // namespace engine

namespace shopfloor {

class DesignerJobInteractablePart;

// Draws one of a house's walls or floors: reacts to the completed long press of the interactable
// parts on its object and below it by changing the pressed part's slot of its own renderer. The
// slots are the renderer's drawn list, so every renderer drawing the same material sees a change.
class ChangeRendererMaterial : public engine::Behaviour {
public:
    // Looked up when the object starts.
    engine::Handle<engine::Renderer> renderer;
    std::vector<engine::Handle<DesignerJobInteractablePart>> parts;

    // A part's press has been turned into a change; a wall's further parts follow it.
    engine::Event<> OnPartInteractionDone;

    void Start() override;
    void OnDestroy() override;

    // The base can-interact flag of every part / of the part at that position of parts.
    void SetInteractable(bool value);
    void SetInteractablePart(bool value, int partIndex);

    // The completed press of the part drawn by that slot.
    virtual void OnPartInteraction(int index) = 0;

protected:
    // The material the renderer draws in that slot; null (and an error line) when there is none.
    engine::Material* SlotMaterial(int index, const char* operation);
    std::shared_ptr<engine::Material> SlotMaterialShared(int index, const char* operation);

private:
    void FindRendererAndParts();
    void Unsubscribe();

    struct Subscription {
        engine::Handle<DesignerJobInteractablePart> part;
        engine::Event<int>::Token token = 0;
    };
    std::vector<Subscription> subscriptions_;
};

} // namespace shopfloor
