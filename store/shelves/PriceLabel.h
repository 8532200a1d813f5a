#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Collider;
} // namespace engine
namespace engine::ui {
class Text;
} // namespace engine::ui

namespace shopfloor {

class Shelf;

// The price tag of a stocked shelf; a tap opens the price editor for the shelf's product.
class PriceLabel : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> Price;
    engine::Handle<engine::Collider> collid;
    // When set, a tap runs it instead of opening the editor.
    std::function<void()> OverridenOnInteractionAction;

    // ---- State ------------------------------------------------------------------------------
    engine::Handle<Shelf> currentShelf;

    // ---- Events -----------------------------------------------------------------------------
    // After every tap on any label.
    static inline engine::Event<> OnInteraction;

    // Every label initialised and not yet destroyed, in order of initialisation.
    static const std::vector<PriceLabel*>& Instances();
    // Empties the registry (the world it listed is gone).
    static void ClearInstances();

    void Init(Shelf* shelf);
    // "$" and the value with two decimals when above 0, else "-".
    void UpdatePrice(float value);
    void SetColliderEnabled(bool on);
    void OnInteractionAction(InteractionSystem* source) override;
    void OnDestroy() override;
};

} // namespace shopfloor
