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

class DesignerTextureData;
class FloorTextureEntryUI;

// The floor textures page of the computer's designing tab: one entry per texture, in catalogue order.
class FloorTextureListView : public engine::Behaviour {
public:
    engine::Handle<engine::ui::RectTransform> ProductParent;
    engine::Template* ProductEntryPrefab = nullptr;
    // Authored; the list does not read them.
    engine::Handle<engine::ui::RectTransform> ContentCotainer;
    bool ResetScrollY = false;

    std::vector<engine::Handle<FloorTextureEntryUI>> texturesList;

    void Init(const std::vector<DesignerTextureData*>& textures);
};

} // namespace shopfloor
