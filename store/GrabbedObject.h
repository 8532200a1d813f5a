#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Bounds.h"
#include "store/Interactable.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
} // namespace engine

namespace shopfloor {

class Shelf;
class ShopProduct;

// Everything that can be carried in the hands: taken in (collider off, body kinematic), thrown,
// held at its grab point, and measured once for its local bounds (placement reads them).
class GrabbedObject : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // Not read by the game.
    std::vector<shopfloor::ActionType> HoldActions;
    // Where the hand holds the object.
    engine::Handle<engine::Transform> GrabedPosition;
    float throwStrength = 200.0f;
    // Optional: the renderer whose bounds are the object's.
    engine::Handle<engine::Renderer> mainRenderer;

    // ---- State ------------------------------------------------------------------------------
    bool grabbed = false;
    // Found when first needed.
    engine::Handle<engine::Rigidbody> rigid;
    // The collider switched off while carried; found when first needed.
    engine::Handle<engine::Collider> _objectCollider;
    // Centre relative to the object and half size, each rounded to 4 places; axis-aligned in world
    // space for the rotation the object had when measured.
    engine::Bounds boundsInfo;

    // ---- Overridable, after Interactable's --------------------------------------------------
    virtual void OnGrabbed() {}
    // Puts what the object carries on a shelf; the product placed, or none.
    virtual ShopProduct* PlaceItem(Shelf* shelf);
    // An action chosen on the HUD while carried.
    virtual void PerformAction(shopfloor::ActionType type);
    // Why nothing can be placed on the shelf, or none when something can.
    virtual std::optional<std::string> GetCanPlaceInfo(Shelf* shelf);
    // The creation hook: measures the local bounds.
    void Awake() override;
    // A carried object being destroyed leaves the hands empty.
    void OnDestroy() override;
    // Releases the object and throws it along direction.
    virtual void ThrowAway(glm::vec3 direction);

    // Not carried: taken into the hands.
    void OnInteractionAction(InteractionSystem* source) override;
    // THROW while carried, else nothing.
    ActionList GetAvailableActions(InteractionSystem* source) override;
    // The base test, empty hands, and the player's designer tool allowing grabbing.
    bool CanBeInteracted(InteractionSystem* source) override;

    // ---- Operations -------------------------------------------------------------------------
    bool IsGrabbed() const { return grabbed; }
    void Grab(bool instantMove);
    void HandleCollider(bool isEnabled);
    // The local position in the hands that puts the grab point on the hand anchor.
    glm::vec3 GetGrabShift() const;
    void CalculateLocalBounds();

    // The velocity change a throw gives: the force direction*throwStrength over one 0.02 s step
    // of a body of this mass, whatever step the physics runs at.
    static constexpr float ThrowStepSeconds = 0.02f;
    static glm::vec3 ThrowVelocityChange(glm::vec3 direction, float strength, float mass);

protected:
    engine::Rigidbody* FindRigidbody();
};

} // namespace shopfloor
