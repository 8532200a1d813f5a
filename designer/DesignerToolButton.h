#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace shopfloor {

class DesignerTool;

// One button of the job screen's tool area: the label and icon of the tool it stands for, and the
// click that hands that tool back.
class DesignerToolButton : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Button> uiButton;
    engine::Handle<engine::ui::Text> text;
    engine::Handle<engine::ui::Image> icon;

    // ---- State ------------------------------------------------------------------------------
    engine::Handle<shopfloor::DesignerTool> DesignerTool;

    shopfloor::DesignerTool* GetDesignerTool() const;
    // The button's rectangle (the tutorial points its hand at it).
    engine::ui::RectTransform* RectTransform() const;

    // Takes the tool's label and icon; the button's earlier click listeners are dropped and one
    // calling onClick with the tool is added.
    void UpdateTool(shopfloor::DesignerTool* tool, std::function<void(shopfloor::DesignerTool*)> onClick);
    // The label in the current language, when a tool is set.
    void UpdateTexts();

    void OnDestroy() override;

private:
    engine::Event<>::Token clickToken_ = 0;
};

} // namespace shopfloor
