#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {
class Image;
}

namespace shopfloor {

// A thought cloud showing the product a client wants.
class ClientCloud : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Image> objectSpriteRenderer;

    void SetWantedProduct(int productId);
};

} // namespace shopfloor
