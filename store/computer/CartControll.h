#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
}

namespace shopfloor {

// The computer's cart footer: the count of boxes and the total of the cart, and the buttons that
// buy or empty it.
class CartControll : public engine::Behaviour {
public:
    engine::Handle<engine::ui::Text> Amount;
    engine::Handle<engine::ui::Text> Price;

    // Shows the cart's box count and its total in dollars.
    void UpdateContent(int amount, float price);
    // Pays for the cart when the dollars suffice and returns to the game; otherwise only the
    // wrong-sound plays and the cart stays.
    void Buy();
    // Replaces the cart with an empty one.
    void Clear();
};

} // namespace shopfloor
