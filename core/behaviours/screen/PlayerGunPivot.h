#pragma once
#include "core/catalogue/GunProductData.h"
#include "engine/core/GameObject.h"

namespace shopfloor {

// Where a gun of a kind is held and aimed from.
class PlayerGunPivot : public engine::Behaviour {
public:
    GunTypes GunType = GunTypes::Pistol;
    engine::Handle<engine::Transform> AimPoint;
};

} // namespace shopfloor
