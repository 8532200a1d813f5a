#include "store/products/Vehicle.h"

#include "engine/content/Registration.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "store/products/ShopProduct.h"
#include "store/shelves/Shelf.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<Vehicle>("Vehicle")
                              .Field("PriceLabelPivot", &Vehicle::priceLabelPivot)
                              .Field("collider", &Vehicle::collider)
                              .Field("navMeshObstacle", &Vehicle::navMeshObstacle);

Vehicle* VehicleOf(ShopProduct* product) { return product ? product->GetComponent<Vehicle>() : nullptr; }

// A shelf hangs a vehicle's price label at the vehicle's pivot and turns its collider and obstacle
// back on when it becomes the first product of a parking spot; filled once, when the program starts.
const bool hooksFilled = [] {
    ShelfVehicleHooks& hooks = Shelf::VehicleHooks();
    hooks.priceLabelPivot = [](ShopProduct* product) -> engine::Transform* {
        Vehicle* vehicle = VehicleOf(product);
        return vehicle ? vehicle->PriceLabelPivot() : nullptr;
    };
    hooks.placedOnShelf = [](ShopProduct* product) {
        if (Vehicle* vehicle = VehicleOf(product)) {
            vehicle->SetEnabledColliderAndNavmeshObstacle(true);
        }
    };
    return true;
}();

} // namespace

ShopProduct* Vehicle::GetShopProduct() {
    if (!shopProduct_) {
        shopProduct_ = GetComponent<ShopProduct>();
    }
    return shopProduct_.Get();
}

void Vehicle::SetEnabledColliderAndNavmeshObstacle(bool enable) {
    if (engine::Collider* c = collider.Get()) {
        c->SetEnabled(enable);
    }
    if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) {
        obstacle->SetEnabled(enable);
    }
}

} // namespace shopfloor
