#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Singleton.h"
#include "core/catalogue/ActionData.h"
#include "engine/core/Event.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class Transform;
} // namespace engine

namespace shopfloor {

class Cardbox;
class CardboxFurniture;
class Checkout;
class GrabbedObject;
class Interactable;
class Shelf;

// What the interaction system needs of classes that later parts of the store bring (furniture,
// boxes, shelves, the checkout, hotel rooms, the environment, the furniture manager). Each class
// fills its own hooks from its .cpp; an empty hook reads as "not that kind" or does nothing.
struct InteractionHooks {
    // Type tests.
    std::function<bool(const Interactable*)> isFurniture;          // Furniture
    std::function<bool(const Interactable*)> isCardboxFurniture;   // CardboxFurniture
    std::function<bool(const Interactable*)> isCupboard;           // Cupboard
    std::function<bool(const Interactable*)> isDecoration;         // DecorationFurniture
    std::function<bool(const Interactable*)> isWorkingChair;       // WorkingChairFurniture
    std::function<Shelf*(Interactable*)> asShelf;                  // Shelf
    std::function<Checkout*(Interactable*)> asCheckout;            // Checkout
    std::function<Cardbox*(GrabbedObject*)> asCardbox;             // any box
    std::function<CardboxFurniture*(GrabbedObject*)> asCardboxFurniture;
    // Operations.
    std::function<void(GrabbedObject*)> setOnPlace;                // Furniture::SetOnPlace
    std::function<void(Interactable*)> startMoving;                // DecorationFurniture::StartMoving(false)
    std::function<void(Interactable*)> workingChairLongClick;      // WorkingChairFurniture::OnLongClick
    std::function<void(Interactable*)> checkoutLeave;              // Checkout::Leave
    // Whether the hotel room the collider carries lists the furniture; none when it carries none.
    std::function<std::optional<bool>(engine::Collider*, GrabbedObject*)> hotelRoomContains;
    // The environment's cardbox spawner, parent of thrown objects.
    std::function<engine::Transform*()> cardboxSpawner;
    // FurnitureManager::ResetCardbox.
    std::function<void()> resetCardbox;
};

// The one owner of the focus (the object aimed at), the carried object and the interaction
// input lock. Each frame it casts the aim ray and moves the focus, turns taps into interactions,
// takes objects into the hands and is the single entry of every HUD action button.
class InteractionSystem : public Singleton<InteractionSystem> {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int InteractionLayer = 6;
    static constexpr int SmallInteractableLayer = 10;
    static constexpr uint32_t InteractionLayerMask = 64;
    static constexpr uint32_t SmallInteractableLayerMask = 1024;
    // Radius in pixels a press must stay within to count as a tap or long press: 20 until the
    // system starts, then a hundredth of the screen width.
    static inline float PressScope = 20.0f;
    // How long a message marked by ResetForNewMessage stays while the aim finds nothing.
    static constexpr float MessageHoldSeconds = 5.0f;

    // ---- Authored ---------------------------------------------------------------------------
    // The aim ray starts at RayStart and points towards RayPoint, whose object is the aim marker.
    engine::Handle<engine::Transform> RayStart;
    engine::Handle<engine::Transform> RayPoint;
    float InteractionDistance = 30.0f;
    // Optional; read by the placement follower of moved furniture.
    engine::Handle<engine::Transform> placingHint;
    // Tap rays go through the pointer position from this camera.
    engine::Handle<engine::Camera> PlayerCamera;
    // The hand anchor carried objects are parented to.
    engine::Handle<engine::Transform> GrabPosition;
    // Seconds of the move into the hands.
    float grabTime = 0.3f;
    // One entry per action type any object offers.
    std::vector<const ActionData*> objectActions;

    // ---- State ------------------------------------------------------------------------------
    std::unordered_map<shopfloor::ActionType, const ActionData*> actionsMap;
    // The focus, and the collider the aim ray hit on it.
    engine::Handle<Interactable> toInteract;
    engine::Handle<engine::Collider> toInteractCollider;
    engine::Handle<GrabbedObject> CurrentGrabbedObject;
    // The shelf focused for putting products on, kept as the interactable it is.
    engine::Handle<Interactable> CurrentShelf;
    // The checkout the player stands behind, kept as the interactable it is.
    engine::Handle<Interactable> currentCheckout;
    // Whether carried objects are moved to the layer "Tool".
    bool changeGrabbedObjectLayer = true;
    // The render objects moved to "Tool", each with the layer it had before.
    std::vector<std::pair<engine::Handle<engine::GameObject>, int>> grabbedObjectChangedLayer;
    // The layer the first of them had; -1 when none was changed.
    int lastGrabbedObjectLayer = -1;
    bool inputLocked = false;
    bool aimShowing = true;
    // The aim ray has hit the interaction layer since the last ResetForNewMessage.
    bool foundInteracted = false;
    // Game-clock seconds of the last ResetForNewMessage.
    double messageTime = 0.0;

    // ---- Events -----------------------------------------------------------------------------
    // Raised by every PerformAction, before the action is tested.
    engine::Event<shopfloor::ActionType> OnActionDone;
    engine::Event<GrabbedObject*> OnObjectGrabbed;
    // The carried object was thrown, or placed as furniture.
    engine::Event<GrabbedObject*> OnGrabbedThrowed;
    engine::Event<> OnGrabbedOpen;
    engine::Event<> OnGrabbedClose;
    engine::Event<> OnGrabbedPack;
    // The hands went from holding something to empty, whatever emptied them: a throw, a furniture
    // placing, LeaveGrabbed, ResetGrabbed, ClearGrabbed, or the carried object being destroyed.
    // Raised once per emptying, after the carried object is cleared.
    engine::Event<> OnHandsEmptied;

    static InteractionHooks& Hooks();

    // ---- Engine calls -----------------------------------------------------------------------
    // Registers and builds actionsMap.
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Properties -------------------------------------------------------------------------
    Interactable* CurrentToInteract() const;
    Checkout* CurrentCheckout() const;
    bool ChangeGrabbedObjectLayer() const { return changeGrabbedObjectLayer; }
    void SetChangeGrabbedObjectLayer(bool value) { changeGrabbedObjectLayer = value; }

    // ---- Operations -------------------------------------------------------------------------
    void LockInput(bool flag);
    bool IsInputLocked() const { return inputLocked; }
    void ClearToInteract();
    void ShowAim(bool flag);
    // The description of an action type; null (and a log line) when the type has no entry.
    const ActionData* GetAction(shopfloor::ActionType type) const;
    // The HUD action buttons' entry.
    void PerformAction(shopfloor::ActionType type);
    void GrabObject(GrabbedObject* obj, bool defaultGrabHandling, bool instantMove);
    void LeaveGrabbed(GrabbedObject* obj);
    // Empties the hands (the carried furniture box was sold or opened) and hides the info.
    void ResetGrabbed();
    void ClearGrabbed();
    GrabbedObject* GetGrabbedObject() const;
    // The carried object when it is a box of any kind.
    Cardbox* GetGrabbedCardbox() const;
    Shelf* GetCurrentShelf() const;
    // The checkout the player has stepped behind (a Checkout, passed as its interactable).
    void SetCurrentCheckout(Interactable* checkout);
    bool CanScanProduct(Interactable* checkout) const;
    // From RayStart towards RayPoint, plus the world up; not normalised again.
    glm::vec3 GetThrowDirection() const;
    void HandleLongClicked(Interactable* interactable);
    void AddGrabbedObjectChangedLayer(const std::vector<engine::GameObject*>& objects);
    void AddGrabbedObjectChangedLayer(engine::GameObject* object);
    void ResetForNewMessage();
    bool CanHideMessage() const;
    void ShowInteractionInfo(const std::string& info, const std::string& extraInfo);
    void HideInteractionInfo();
    void TryPerformInteractWithCurrentFocused();
    // Makes shelf the current shelf and keeps the carried box's buttons in step with it.
    void UpdateCurrentShelf(Interactable* shelf);

    // The direction the aim ray points along: unit, or zero when the two points coincide.
    glm::vec3 AimDirection() const;

private:
    // A carried object tells the system as it is destroyed.
    friend class GrabbedObject;

    void CheckFocus();
    void HandlePress();
    void TapFocused(const glm::vec2& pointer);
    void ActOnFocus();
    void TapWithoutAim(const glm::vec2& pointer);
    Interactable* TapRayTarget(const glm::vec2& pointer) const;
    void LoseFocus(Interactable* focus);
    void TakeFocus(Interactable* target);
    void ShowAvailableActionsOf(GrabbedObject* obj);
    void ClearAvailableActions();
    void MoveGrabbedToToolLayer(GrabbedObject* obj);
    void RestoreGrabbedLayers();
    // Every way of emptying the hands ends here: the carried render objects get their layers
    // back, the carried object is cleared and, when something was held, OnHandsEmptied is raised.
    void EmptyHands();
    // The carried object is being destroyed: the hands are empty from now on.
    void GrabbedDestroyed(GrabbedObject* obj);
    void ThrowGrabbed(GrabbedObject* obj);
    void PlaceGrabbed(GrabbedObject* obj);
    bool FurniturePlacementAllowed(GrabbedObject* furniture) const;
    void PlaySound(int playerEffect) const;
    void TweenIntoHands(GrabbedObject* obj, glm::vec3 shift);
};

} // namespace shopfloor
