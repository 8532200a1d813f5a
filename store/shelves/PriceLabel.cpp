/*
 * Shows a shelf's price and turns a tap on it into opening the price editor. Init ties a label to
 * its shelf and lists it in a shared registry, which Instances hands out and OnDestroy trims. The
 * tap asks the shelf for its product at that moment, so a label keeps no product of its own.
 */
#include "store/shelves/PriceLabel.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/Money.h"
#include "engine/content/Registration.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "store/shelves/Shelf.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<PriceLabel>("PriceLabel")
                              .Base<Interactable>()
                              .Field("Price", &PriceLabel::Price)
                              .Field("collid", &PriceLabel::collid)
                              .Method("SetColliderEnabled", &PriceLabel::SetColliderEnabled);

std::vector<PriceLabel*>& Registry() {
    static std::vector<PriceLabel*> labels;
    return labels;
}

} // namespace

const std::vector<PriceLabel*>& PriceLabel::Instances() {
    // A label being destroyed this frame is already gone for whoever asks.
    std::erase_if(Registry(), [](const PriceLabel* label) { return label->IsDestroying(); });
    return Registry();
}

void PriceLabel::ClearInstances() { Registry().clear(); }

void PriceLabel::Init(Shelf* shelf) {
    currentShelf = shelf;
    auto& labels = Registry();
    // A second Init only changes the shelf: the label keeps its single entry and its place in the
    // order.
    if (std::find(labels.begin(), labels.end(), this) == labels.end()) {
        labels.push_back(this);
    }
}

void PriceLabel::UpdatePrice(float value) {
    if (engine::ui::Text* text = Price.Get()) {
        // A zero, negative or NaN value fails the test and shows "-".
        text->SetText(value > 0.0f ? "$" + Money::FormatCents(value) : std::string("-"));
    }
}

void PriceLabel::SetColliderEnabled(bool on) {
    if (engine::Collider* c = collid.Get()) {
        c->SetEnabled(on);
    }
}

void PriceLabel::OnInteractionAction(InteractionSystem*) {
    if (OverridenOnInteractionAction) {
        OverridenOnInteractionAction();
    } else if (GameManager* gm = GameManager::Instance()) {
        Shelf* shelf = currentShelf.Get();
        // An empty shelf has no current type, so it passes null just as a missing shelf does.
        gm->ShowPriceChangeLabel(shelf ? shelf->CurrentProductData() : nullptr);
    }
    OnInteraction.Raise();
}

void PriceLabel::OnDestroy() {
    std::erase(Registry(), this);
    Interactable::OnDestroy();
}

} // namespace shopfloor
