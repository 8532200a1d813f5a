#pragma once
#include "engine/core/GameObject.h"

namespace engine {
class Collider;
class NavMeshObstacle;
class Transform;
} // namespace engine

namespace shopfloor {

class ShopProduct;

// The vehicle part of a vehicle product: where its price label hangs, and the collider and
// navigation obstacle that stay off while the vehicle is out of its box in the player's view.
class Vehicle : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> priceLabelPivot;
    engine::Handle<engine::Collider> collider;
    engine::Handle<engine::NavMeshObstacle> navMeshObstacle;

    engine::Transform* PriceLabelPivot() const { return priceLabelPivot.Get(); }
    // The product on the same object, looked up on first use.
    ShopProduct* GetShopProduct();
    void SetEnabledColliderAndNavmeshObstacle(bool enable);

private:
    engine::Handle<ShopProduct> shopProduct_;
};

} // namespace shopfloor
