#pragma once
#include <string>

namespace shopfloor {

// Anything the player can pay for: catalogue items, store sections, services.
class IBuyable {
public:
    virtual ~IBuyable() = default;
    virtual float GetPrice() const = 0;
    virtual std::string GetName() const = 0;
};

} // namespace shopfloor
