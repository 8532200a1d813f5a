/*
 * Holds the weapon settings that a product record adds to ProductData, as plain data with defaults
 * and no behaviour of its own.
 */
#pragma once
#include <memory>

#include <glm/vec3.hpp>

#include "core/catalogue/ProductData.h"
#include "engine/tween/Ease.h"

namespace engine {
// Declared only, since the record holds nothing but pointers to them; code that looks inside needs
// their headers.
struct AudioClip;
class Template;
} // namespace engine

namespace shopfloor {

// Values count up from Pistol at 0 to Sniper at 9, so a kind inserted in the middle would renumber
// those after it.
enum class GunTypes { Pistol = 0, MachineGun, Shotgun, Rifle, Bow, OtherBow, Crossbow, Shotgun2, Rifle2, Sniper };

// A weapon product of a game mode the store no longer reaches; kept so that its records load.
class GunProductData : public ProductData {
public:
    GunTypes gunType = GunTypes::Pistol;
    int clipAmmoCount = 0;
    int huntingClipAmmoCount = 10;
    float reloadAmmoDuration = 0.0f;
    float AimCameraFov = 70.0f;
    float AimDuration = 0.2f;
    glm::vec3 AimPivotOffset{0.0f};
    bool NoAimBurst = false;
    glm::vec3 ShootAnimRotationChangeValue{-30.0f, 30.0f, 0.0f};
    float ShootAnimRotationChangeDuration = 0.15f;
    engine::Ease ShootAnimRotationChangeEase = engine::Ease::InOutQuad;
    engine::Ease ShootAnimRotationBackEase = engine::Ease::InOutQuad;
    float ShootAnimRotationBackDuration = 0.3f;
    // Shares ownership of the clip, while HitEffect is a plain pointer that owns nothing.
    std::shared_ptr<const engine::AudioClip> ShootAnimSound;
    bool ShootAnimCameraShakeEnabled = true;
    float ShootAnimCameraShakeStrength = 1.0f;
    float ShootAnimCameraShakeDuration = 0.3f;
    engine::Template* HitEffect = nullptr;
    bool ScaryAnimalsOnShot = false;
    bool AutoEnableProjectileAfterShootSequenceOnHunting = false;
};

} // namespace shopfloor
