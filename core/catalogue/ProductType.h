#pragma once

namespace shopfloor {

// What a cardbox or an order holds: a product for the shelves or a piece of furniture.
enum class ProductType { StoreProduct = 0, Furniture = 1 };

} // namespace shopfloor
