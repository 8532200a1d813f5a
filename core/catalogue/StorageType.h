#pragma once

namespace shopfloor {

// Which kind of furniture holds a product; a furniture item stores the products of its kind.
enum class StorageType { Shelf = 0, None = 1, CoffeeRobot = 2, Fridge = 3, ParkingMachine = 4 };

} // namespace shopfloor
