/*
 * Describes the weapon record to the content system while static objects are initialised: first
 * the text names of the weapon kinds, then the record with its base and fields. The two constants
 * are initialised in the order they stand, so the enum is registered before the record that holds
 * a gunType. The record names ProductData as its base and lists just the members it adds. The
 * constants exist for the effect of their initialisers; nothing here reads them.
 */
#include "core/catalogue/GunProductData.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
// The text is the key and the enumerator the value, so a renamed enumerator can keep its old text.
// The list is written by hand: a kind added to GunTypes needs a pair here as well. Shotgun2 and
// Rifle2 are kinds of their own, not aliases of Shotgun and Rifle.
const bool gunTypes = engine::RegisterEnum<GunTypes>("GunTypes", {{"Pistol", GunTypes::Pistol},
                                                                  {"MachineGun", GunTypes::MachineGun},
                                                                  {"Shotgun", GunTypes::Shotgun},
                                                                  {"Rifle", GunTypes::Rifle},
                                                                  {"Bow", GunTypes::Bow},
                                                                  {"OtherBow", GunTypes::OtherBow},
                                                                  {"Crossbow", GunTypes::Crossbow},
                                                                  {"Shotgun2", GunTypes::Shotgun2},
                                                                  {"Rifle2", GunTypes::Rifle2},
                                                                  {"Sniper", GunTypes::Sniper}});
// The eases and the shot sound keep their defaults: no weapon record is authored any more.
const auto registration =
    engine::RegisterDataAsset<GunProductData>("GunProductData")
        .Base<ProductData>()
        .Field("gunType", &GunProductData::gunType)
        .Field("clipAmmoCount", &GunProductData::clipAmmoCount)
        .Field("huntingClipAmmoCount", &GunProductData::huntingClipAmmoCount)
        .Field("reloadAmmoDuration", &GunProductData::reloadAmmoDuration)
        .Field("AimCameraFov", &GunProductData::AimCameraFov)
        .Field("AimDuration", &GunProductData::AimDuration)
        .Field("AimPivotOffset", &GunProductData::AimPivotOffset)
        .Field("NoAimBurst", &GunProductData::NoAimBurst)
        .Field("ShootAnimRotationChangeValue", &GunProductData::ShootAnimRotationChangeValue)
        .Field("ShootAnimRotationChangeDuration", &GunProductData::ShootAnimRotationChangeDuration)
        .Field("ShootAnimRotationBackDuration", &GunProductData::ShootAnimRotationBackDuration)
        .Field("ShootAnimCameraShakeEnabled", &GunProductData::ShootAnimCameraShakeEnabled)
        .Field("ShootAnimCameraShakeStrength", &GunProductData::ShootAnimCameraShakeStrength)
        .Field("ShootAnimCameraShakeDuration", &GunProductData::ShootAnimCameraShakeDuration)
        .Field("HitEffect", &GunProductData::HitEffect)
        .Field("ScaryAnimalsOnShot", &GunProductData::ScaryAnimalsOnShot)
        .Field("AutoEnableProjectileAfterShootSequenceOnHunting",
               &GunProductData::AutoEnableProjectileAfterShootSequenceOnHunting);
} // namespace

} // namespace shopfloor
