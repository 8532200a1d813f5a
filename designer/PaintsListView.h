#pragma once
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {
class Template;
}
namespace engine::ui {
class RectTransform;
}

namespace shopfloor {

class DesignerColorData;
class PaintEntryUI;

// The paints page of the computer's designing tab: one entry per colour, in catalogue order.
class PaintsListView : public engine::Behaviour {
public:
    engine::Handle<engine::ui::RectTransform> ProductParent;
    engine::Template* ProductEntryPrefab = nullptr;
    // Authored; the list does not read them.
    engine::Handle<engine::ui::RectTransform> ContentCotainer;
    bool ResetScrollY = false;

    std::vector<engine::Handle<PaintEntryUI>> paintsList;

    void Init(const std::vector<DesignerColorData*>& colors);
};

} // namespace shopfloor
