/*
 * Shows or hides a furniture piece's name by switching its own game object, and rewrites the text
 * on each enabling, so a piece given by Init while the label is visible appears at the next one.
 */
#include "designer/FurnitureLabel.h"

#include "designer/DesignerJobFurniture.h"
#include "engine/content/Registration.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<FurnitureLabel>("FurnitureLabel")
                              .Field("text", &FurnitureLabel::text)
                              .Field("designerJobFurniture", &FurnitureLabel::designerJobFurniture);
} // namespace

void FurnitureLabel::Init(DesignerJobFurniture* piece) { designerJobFurniture = piece; }

void FurnitureLabel::SetShown(bool value) {
    // Set before SetActive, because activating may run Awake at once, and Awake hides a label
    // whose shown_ is still false.
    shown_ = value;
    if (engine::GameObject* go = gameObject()) {
        go->SetActive(value);
    }
}

void FurnitureLabel::Awake() {
    if (!shown_) {
        gameObject()->SetActive(false);
    }
}

void FurnitureLabel::OnEnable() {
    DesignerJobFurniture* piece = designerJobFurniture.Get();
    engine::ui::Text* field = text.Get();
    if (piece && field) {
        field->SetText(DesignerJobFurniture::GetName(piece->FurnitureType));
    }
}

} // namespace shopfloor
