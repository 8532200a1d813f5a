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

class GeneralProduct;

// One option button of the designing stage: the label and picture of the product it stands for,
// and the click that hands that product back.
class GeneralProductButton : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> text;
    engine::Handle<engine::ui::Button> button;
    engine::Handle<engine::ui::Image> image;

    // ---- State ------------------------------------------------------------------------------
    GeneralProduct* data = nullptr;

    // The button's rectangle (the tutorial points at it).
    engine::ui::RectTransform* RectTransform() const;

    // Colours and textures carry a display name already; any other product's name is a key.
    void SetProduct(GeneralProduct* product);
    // Drops every click listener of the button and adds one calling onClick with data.
    void SetOnClick(std::function<void(GeneralProduct*)> onClick);

    void OnDestroy() override;

private:
    engine::Event<>::Token clickToken_ = 0;
};

} // namespace shopfloor
