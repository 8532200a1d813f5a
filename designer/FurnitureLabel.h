#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
} // namespace engine::ui

namespace shopfloor {

class DesignerJobFurniture;

// The floating name over an old furniture piece: hidden when created, it writes its piece's type
// name each time it is shown.
class FurnitureLabel : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> text;
    engine::Handle<DesignerJobFurniture> designerJobFurniture;

    void Init(DesignerJobFurniture* piece);
    // Shown while its piece is aimed at. A label authored hidden is not hidden again by its own
    // first wake-up when it is shown.
    void SetShown(bool value);

    void Awake() override;
    void OnEnable() override;

private:
    bool shown_ = false;
};

} // namespace shopfloor
