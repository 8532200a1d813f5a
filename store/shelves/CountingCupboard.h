#pragma once
#include "engine/core/GameObject.h"
#include "store/shelves/Cupboard.h"

namespace engine::ui {
class Text;
} // namespace engine::ui

namespace shopfloor {

// A shelving unit that shows its fill level (products over spots) and a warning while empty.
class CountingCupboard : public Cupboard {
public:
    bool useCounterText = false;
    engine::Handle<engine::ui::Text> counterText;
    bool useNoProductsWarning = false;
    engine::Handle<engine::ui::Text> noProductsWarning;

    void OnProductsChanged() override;
    void OnInitialSpawned() override;
    void OnSetOnPlace() override;
    void OnStartMoving() override;

    void RefreshLabels();
};

} // namespace shopfloor
