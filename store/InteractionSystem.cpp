/*
 * Turns the aim ray, taps, long presses and HUD action buttons into focus changes and operations
 * on one carried object. While input is unlocked, each frame first moves the focus along the aim
 * ray and then handles a press, so a tap acts on the focus of that same frame. An interaction runs
 * the target's own code; once GrabObject has put something in the hands, PerformAction routes the
 * buttons to it. The hands are emptied through EmptyHands, which gives changed layers back before
 * listeners are told. Awake has to fill actionsMap before GetAction can find anything.
 */
#include "store/InteractionSystem.h"

// Seams: classes later parts of the store bring fill InteractionSystem::Hooks() from their own
// files. Until then each branch keeps its place and its test reads false.
// - Furniture: isFurniture; setOnPlace (PLACE of carried furniture).
// - CardboxFurniture: isCardboxFurniture (no "Tool" layer, the grab log line), asCardboxFurniture
//   (SELL shows the sell dialog).
// - Cupboard: isCupboard (no "Tool" layer).
// - DecorationFurniture: isDecoration, startMoving (long press with empty hands).
// - WorkingChairFurniture: isWorkingChair, workingChairLongClick.
// - Shelf: asShelf (the PUT_ON focus and GetCurrentShelf; shelf placing of carried boxes).
// - Checkout: asCheckout (CurrentCheckout), checkoutLeave (LEAVE).
// - Cardbox (every box kind): asCardbox (GetGrabbedCardbox).
// - HotelRoom: hotelRoomContains (a PLACE refused in a room that does not list the piece).
// - Environment: cardboxSpawner (parent of thrown and left objects; the scene root until then).
// - FurnitureManager: resetCardbox (after THROW).

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/PlayerManager.h"
#include "core/Utils.h"
#include "core/sound/SoundEngine.h"
#include "core/ui/MainUIManager.h"
#include "designer/ILongClickHandler.h"
#include "engine/content/Registration.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Screen.h"
#include "store/GrabbedObject.h"
#include "store/IOpenable.h"
#include "store/Interactable.h"
#include "store/PlayerObject.h"

namespace shopfloor {

namespace {

// Runs during static initialisation, as a namespace-scope constant. The quoted names are separate
// from the C++ members, so renaming a member does not rename its entry. The cast picks the
// single-object overload, because the address of an overloaded method is ambiguous on its own.
const auto registration = engine::RegisterComponent<InteractionSystem>("InteractionSystem")
                              .Field("RayStart", &InteractionSystem::RayStart)
                              .Field("RayPoint", &InteractionSystem::RayPoint)
                              .Field("InteractionDistance", &InteractionSystem::InteractionDistance)
                              .Field("placingHint", &InteractionSystem::placingHint)
                              .Field("PlayerCamera", &InteractionSystem::PlayerCamera)
                              .Field("GrabPosition", &InteractionSystem::GrabPosition)
                              .Field("grabTime", &InteractionSystem::grabTime)
                              .Field("objectActions", &InteractionSystem::objectActions)
                              .Field("changeGrabbedObjectLayer", &InteractionSystem::changeGrabbedObjectLayer)
                              .Method("LockInput", &InteractionSystem::LockInput)
                              .Method("ShowAim", &InteractionSystem::ShowAim)
                              .Method("ResetGrabbed", &InteractionSystem::ResetGrabbed)
                              .Method("ClearGrabbed", &InteractionSystem::ClearGrabbed)
                              .Method("ResetForNewMessage", &InteractionSystem::ResetForNewMessage)
                              .Method("AddGrabbedObjectChangedLayer",
                                      static_cast<void (InteractionSystem::*)(engine::GameObject*)>(
                                          &InteractionSystem::AddGrabbedObjectChangedLayer))
                              .Method("TryPerformInteractWithCurrentFocused",
                                      &InteractionSystem::TryPerformInteractWithCurrentFocused);

// Masks hold one bit per layer: layer 0 gives 1 << 0 = 1, just as InteractionLayer 6 gives the
// mask 64.
constexpr int kOccluderMask = 1;         // layer 0 blocks the aim
constexpr float kCoincident = 0.00001f;  // RayStart and RayPoint closer than this give no direction

// Null while there is no game manager, so callers test the result before each use.
MainUIManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MainUIManager() : nullptr;
}

// Looks the value up in the registered enum by a linear scan; when two names share a value, the
// first one listed wins.
std::string ActionName(ActionType type) {
    const auto value = static_cast<int64_t>(type);
    if (const engine::EnumInfo* info = engine::TypeRegistry::FindEnum(std::type_index(typeid(ActionType)))) {
        for (const auto& [name, v] : info->values) {
            if (v == value) {
                return name;
            }
        }
    }
    // Reached when the enum is not registered or the value has no name in it: a value of 7 is then
    // logged as "7".
    return std::to_string(value);
}

std::string FullTypeName(const engine::Object& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the owner has to release it with free
    // rather than delete. On failure the mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

int LayerNamed(const char* name, int fallback) {
    const int layer = engine::LayerMask::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

// The tool layer as content names it; 8 when the names were not loaded.
int ToolLayer() { return LayerNamed("Tool", 8); }

// Calling an empty std::function throws, so the hook is tested first. A null object or an unfilled
// hook both read as "not that kind".
bool Test(const std::function<bool(const Interactable*)>& hook, const Interactable* obj) {
    return obj && hook && hook(obj);
}


} // namespace

// A function-local static is built on the first call, so hooks can be filled from static
// initialisers of other files whatever order those run in. Everyone shares this one set.
InteractionHooks& InteractionSystem::Hooks() {
    static InteractionHooks hooks;
    return hooks;
}

// ---- Engine calls -----------------------------------------------------------------------------

void InteractionSystem::Awake() {
    Singleton<InteractionSystem>::Awake();
    // An instance that did not become the registered one stops here and leaves its actionsMap
    // unbuilt.
    if (!IsRegisteredInstance()) {
        return;
    }
    actionsMap.clear();
    for (const ActionData* action : objectActions) {
        if (!action) {
            engine::Log::Warning("InteractionSystem: an empty entry in objectActions is skipped");
            continue;
        }
        // emplace leaves an existing entry alone and reports false in second, which is how the
        // first entry of a type wins over later ones.
        if (!actionsMap.emplace(action->actionType, action).second) {
            engine::Log::Warning("InteractionSystem: objectActions holds " + ActionName(action->actionType) +
                                 " twice; the first entry is kept");
        }
    }
}

// The cast comes before the division to keep the fraction: a screen 1080 pixels wide gives 10.8.
// The value is static, so every reader of PressScope sees it change.
void InteractionSystem::Start() { PressScope = static_cast<float>(engine::Screen::width) / 100.0f; }

void InteractionSystem::Update() {
    // The lock stops both the focus search and press handling, including the release test inside
    // HandlePress.
    if (inputLocked) {
        return;
    }
    // With the aim hidden the focus is no longer updated, but presses are still handled.
    if (aimShowing) {
        CheckFocus();
    }
    HandlePress();
}

// ---- Properties -------------------------------------------------------------------------------

Interactable* InteractionSystem::CurrentToInteract() const { return toInteract.Get(); }

// Null when no checkout is set or when the hook that converts the interactable is unfilled;
// GetGrabbedCardbox and GetCurrentShelf follow the same pattern.
Checkout* InteractionSystem::CurrentCheckout() const {
    Interactable* checkout = currentCheckout.Get();
    return checkout && Hooks().asCheckout ? Hooks().asCheckout(checkout) : nullptr;
}

GrabbedObject* InteractionSystem::GetGrabbedObject() const { return CurrentGrabbedObject.Get(); }

Cardbox* InteractionSystem::GetGrabbedCardbox() const {
    GrabbedObject* obj = CurrentGrabbedObject.Get();
    return obj && Hooks().asCardbox ? Hooks().asCardbox(obj) : nullptr;
}

Shelf* InteractionSystem::GetCurrentShelf() const {
    Interactable* shelf = CurrentShelf.Get();
    return shelf && Hooks().asShelf ? Hooks().asShelf(shelf) : nullptr;
}

// ---- Lock, aim and messages ---------------------------------------------------------------------

void InteractionSystem::LockInput(bool flag) {
    engine::Log::Info(std::string("LOCK INPUT: ") + (flag ? "True" : "False"));
    inputLocked = flag;
    // Unlocking needs no more than the flag: the next CheckFocus finds the focus again.
    if (!flag) {
        return;
    }
    ClearToInteract();
    // A press being measured would otherwise finish behind the screen that locked the input, and
    // the release that ends the hold bar is not looked at while locked.
    Interactable::CancelAllLongClickChecks();
    if (MainUIManager* ui = Ui()) {
        ui->EndLongClick();
    }
}

void InteractionSystem::ClearToInteract() {
    // Without a focus nothing is touched, so calling this repeatedly raises no extra events.
    if (Interactable* focus = toInteract.Get()) {
        LoseFocus(focus);
        toInteract = nullptr;
        toInteractCollider = nullptr;
        UpdateCurrentShelf(nullptr);
    }
}

// Besides switching the marker object, the flag decides whether Update runs CheckFocus. An
// existing focus is not dropped here.
void InteractionSystem::ShowAim(bool flag) {
    aimShowing = flag;
    if (engine::Transform* marker = RayPoint.Get()) {
        marker->gameObject()->SetActive(flag);
    }
}

// Uses find rather than operator[], which would insert a null entry for an unknown type and could
// not be called from a const method.
const ActionData* InteractionSystem::GetAction(ActionType type) const {
    auto it = actionsMap.find(type);
    if (it == actionsMap.end()) {
        engine::Log::Warning("InteractionSystem: no action data for " + ActionName(type));
        return nullptr;
    }
    return it->second;
}

// Starts the hold period: both values are needed, since a hit by the aim ray ends the hold early
// and the clock ends it otherwise.
void InteractionSystem::ResetForNewMessage() {
    foundInteracted = false;
    messageTime = engine::Time::time;
}

// The exact opposite of the holdMessage test in CheckFocus; the two have to change together.
bool InteractionSystem::CanHideMessage() const {
    return foundInteracted || engine::Time::time - messageTime >= MessageHoldSeconds;
}

void InteractionSystem::ShowInteractionInfo(const std::string& info, const std::string& extraInfo) {
    if (MainUIManager* ui = Ui()) {
        ui->ShowInteractionInfo(info, extraInfo, false);
    }
}

void InteractionSystem::HideInteractionInfo() {
    if (MainUIManager* ui = Ui()) {
        ui->HideInteractionInfo();
    }
}

glm::vec3 InteractionSystem::AimDirection() const {
    const engine::Transform* start = RayStart.Get();
    const engine::Transform* point = RayPoint.Get();
    if (!start || !point) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 d = point->position() - start->position();
    const float length = glm::length(d);
    // Dividing by a length of zero would give NaN components, so nearly coincident points yield
    // the zero vector instead.
    return length < kCoincident ? glm::vec3(0.0f) : d / length;
}

// The length varies with the aim: a level aim gives about 1.41, straight up gives 2, and a missing
// ray point leaves (0, 1, 0).
glm::vec3 InteractionSystem::GetThrowDirection() const { return AimDirection() + glm::vec3(0.0f, 1.0f, 0.0f); }

// ---- Focus ------------------------------------------------------------------------------------

void InteractionSystem::LoseFocus(Interactable* focus) {
    // Callers clear or replace toInteract only after this returns, so listeners of FocusChanged
    // still find the old focus there.
    focus->ShowOutlineImpl(false);
    focus->FocusChanged.Raise(false);
}

void InteractionSystem::CheckFocus() {
    const engine::Transform* start = RayStart.Get();
    if (!start) {
        return;
    }
    const glm::vec3 origin = start->position();
    const glm::vec3 direction = AimDirection();
    engine::RaycastHit hit;
    // This ray sees nothing but the interaction layer, so walls do not stop it; the second ray
    // further down checks for them.
    if (!engine::Physics::Raycast(origin, direction, hit, InteractionDistance, InteractionLayerMask)) {
        if (Interactable* previous = toInteract.Get()) {
            LoseFocus(previous);
        }
        toInteract = nullptr;
        toInteractCollider = nullptr;
        UpdateCurrentShelf(nullptr);
        // A message someone else has just shown stays for its time while the aim finds nothing.
        const bool holdMessage = !foundInteracted && engine::Time::time - messageTime < MessageHoldSeconds;
        // A message marked at 10 s stays until 15 s as long as the aim ray hits nothing on the
        // interaction layer. After such a hit, the next miss hides the info at once.
        if (!holdMessage) {
            HideInteractionInfo();
        }
        return;
    }
    // Set by any hit on the interaction layer, even when the target turns out to be blocked or
    // refuses interaction.
    foundInteracted = true;
    // The collider may sit on a child object, so the interactable is searched for up the
    // hierarchy.
    Interactable* target = hit.collider->GetComponentInParent<Interactable>();
    toInteractCollider = hit.collider;
    // Returning for an unchanged target keeps outline, events and log to one round per focus
    // change instead of one per frame. It also means CanBeInteracted is not asked again here;
    // ActOnFocus asks it at the tap.
    if (!target || target == toInteract.Get()) {
        return;
    }
    // The occluder ray ends at the hit point, so only things in front of the target count: with
    // the target at 4 units, a wall at 3 blocks it and a wall at 5 does not.
    const float toHit = glm::distance(origin, hit.point);
    if (engine::Physics::Raycast(origin, direction, toHit, kOccluderMask)) {
        return;
    }
    // TakeFocus releases the previous focus itself; the refusal path below has to do so on its
    // own.
    if (target->CanBeInteracted(this)) {
        TakeFocus(target);
        return;
    }
    if (Interactable* previous = toInteract.Get()) {
        LoseFocus(previous);
    }
    toInteract = nullptr;
    toInteractCollider = nullptr;
    UpdateCurrentShelf(nullptr);
    // A target that refuses the focus can still show the name of its default action as a hint. If
    // it has no such action, the current message stays.
    if (target->ShouldDisplayLongClickInteractionHint()) {
        if (const ActionData* action = target->GetDefaultAction(this)) {
            ShowInteractionInfo(LocalizationManager::GetLocalizedString(action->actionName), "");
        }
    } else {
        HideInteractionInfo();
    }
}

void InteractionSystem::TakeFocus(Interactable* target) {
    if (Interactable* previous = toInteract.Get()) {
        LoseFocus(previous);
    }
    // Set before the action is looked up, so a target without a default action still becomes the
    // focus, but gets no outline, event or message.
    toInteract = target;
    const ActionData* action = target->GetDefaultAction(this);
    if (!action) {
        // Focused, but never ready: a tap logs why it did nothing.
        return;
    }
    target->ShowOutline(true);
    target->FocusChanged.Raise(true);
    // The player sees the outline and the action's name; the log says the same.
    engine::Log::Info("InteractionSystem: focus on " + target->name() + ", " + ActionName(action->actionType));
    // For PUT_ON the message comes from the carried object through UpdateCurrentShelf, so this
    // branch returns before the action's name could replace it. A PUT_ON target that is not a
    // shelf clears the current shelf.
    if (action->actionType == ActionType::PUT_ON) {
        const bool isShelf = Hooks().asShelf && Hooks().asShelf(target) != nullptr;
        UpdateCurrentShelf(isShelf ? target : nullptr);
        return;
    }
    ShowInteractionInfo(LocalizationManager::GetLocalizedString(action->actionName), "");
}

void InteractionSystem::UpdateCurrentShelf(Interactable* shelf) {
    // Stored before the carried object is asked for its actions and info, because both calls
    // receive this system and can read the current shelf from it.
    CurrentShelf = shelf;
    GrabbedObject* obj = CurrentGrabbedObject.Get();
    // Carried furniture keeps its buttons and message whatever shelf is aimed at.
    if (!obj || Test(Hooks().isFurniture, obj)) {
        return;
    }
    ShowAvailableActionsOf(obj);
    ShowInteractionInfo(obj->GetInfo(this).value_or(""), "");
}

// ---- Presses ----------------------------------------------------------------------------------

void InteractionSystem::HandlePress() {
    engine::InputSystem* input = engine::InputSystem::CurrentOrNull();
    if (!input) {
        return;
    }
    const engine::PointerState& pointer = input->pointer();
    // Handled before the UI test below, so the hold bar also ends when the pointer is released
    // over a UI element.
    if (pointer.wasReleasedThisFrame) {
        if (MainUIManager* ui = Ui()) {
            ui->EndLongClick();
        }
    }
    if (!pointer.wasPressedThisFrame || Utils::IsInputOverUI()) {
        return;
    }
    // With a focus the tap has to confirm it. Without one, a tap counts only with empty hands, so
    // nothing can be picked up unaimed during a carry.
    if (toInteract) {
        TapFocused(pointer.position);
    } else if (!CurrentGrabbedObject) {
        TapWithoutAim(pointer.position);
    }
}

// Casts from the camera through the pointer, unlike the focus ray, which runs from RayStart to
// RayPoint. It does not test for occluders.
Interactable* InteractionSystem::TapRayTarget(const glm::vec2& pointer) const {
    const engine::Camera* camera = PlayerCamera.Get();
    if (!camera) {
        engine::Log::Warning("InteractionSystem: no PlayerCamera for the tap ray");
        return nullptr;
    }
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(pointer, 0.0f));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, InteractionDistance, InteractionLayerMask)) {
        return nullptr;
    }
    engine::Log::Info("Perform interact on interactable!");
    return hit.collider->GetComponentInParent<Interactable>();
}

void InteractionSystem::TapFocused(const glm::vec2& pointer) {
    Interactable* target = TapRayTarget(pointer);
    // The tap has to land on the focused object itself; a tap elsewhere on the screen does
    // nothing, even though a focus exists.
    if (!target || target != toInteract.Get()) {
        return;
    }
    engine::Log::Info("Has proper object!");
    ActOnFocus();
}

// Shared by taps and TryPerformInteractWithCurrentFocused, which skips the tap ray and acts on the
// focus directly.
void InteractionSystem::ActOnFocus() {
    Interactable* focus = toInteract.Get();
    if (!focus) {
        return;
    }
    // Both conditions are asked again at this moment, since the target's state may have changed
    // after it took the focus. A refusal is reported to the target and keeps the focus.
    if (!focus->CanBeInteracted(this) || !focus->IsReadyForInteraction(this)) {
        focus->OnCanNotInteract();
        return;
    }
    engine::Log::Info("Ready for interaction");
    focus->OnInteraction(this);
    // The interaction may have dropped or destroyed the focus.
    Interactable* after = toInteract.Get();
    if (after && !after->IsDestroying()) {
        after->ShowOutlineImpl(false);
        // Such a target gives up the focus at once and returns before the info is hidden. With
        // toInteract cleared, a later CheckFocus can focus the same object afresh.
        if (after->AutoLoseFocusOnInteraction()) {
            after->FocusChanged.Raise(false);
            toInteract = nullptr;
            toInteractCollider = nullptr;
            return;
        }
    }
    HideInteractionInfo();
}

void InteractionSystem::TapWithoutAim(const glm::vec2& pointer) {
    Interactable* target = TapRayTarget(pointer);
    if (!target || !target->CanInteractWithoutAim()) {
        return;
    }
    // OnInteraction may destroy the target, which would leave the raw pointer dangling; the handle
    // tells whether it still exists.
    engine::Handle<Interactable> handle(target);
    target->OnInteraction(this);
    if (Interactable* still = handle.Get(); still && !still->IsDestroying()) {
        still->ShowOutlineImpl(false);
    }
}

void InteractionSystem::TryPerformInteractWithCurrentFocused() { ActOnFocus(); }

// ---- Hands ------------------------------------------------------------------------------------

void InteractionSystem::PlaySound(int playerEffect) const {
    if (SoundEngine* sound = SoundEngine::Instance()) {
        sound->PlayPlayerEffect(static_cast<PlayerEffect>(playerEffect));
    }
}

void InteractionSystem::ShowAvailableActionsOf(GrabbedObject* obj) {
    MainUIManager* ui = Ui();
    // A null object leaves the buttons as they are; taking them away is the job of
    // ClearAvailableActions.
    if (!ui || !obj) {
        return;
    }
    const ActionList actions = obj->GetAvailableActions(this);
    ui->ShowAvailableActions(&actions);
}

void InteractionSystem::ClearAvailableActions() {
    if (MainUIManager* ui = Ui()) {
        ui->ShowAvailableActions(nullptr);
    }
}

void InteractionSystem::TweenIntoHands(GrabbedObject* obj, glm::vec3 shift) {
    engine::Transform* t = obj->transform();
    // Stops an earlier move of the same transform, which would otherwise compete with the new one.
    // The target is the shift in local space and the identity rotation, so the object ends up
    // aligned with its parent.
    engine::Tween::KillTweensOf(t);
    engine::Tween::LocalMove(t, shift, grabTime);
    engine::Tween::LocalRotateQuaternion(t, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), grabTime);
}

// Without defaultGrabHandling the parent, position and player preparation are left to the caller;
// the bookkeeping, buttons, sound, event and layer change happen either way.
void InteractionSystem::GrabObject(GrabbedObject* obj, bool defaultGrabHandling, bool instantMove) {
    if (!obj) {
        return;
    }
    if (GrabbedObject* held = CurrentGrabbedObject.Get(); held && held != obj) {
        engine::Log::Warning("InteractionSystem: grabbing " + obj->name() + " while " + held->name() +
                             " is in the hands");
    }
    if (defaultGrabHandling) {
        if (!GrabPosition) {
            engine::Log::Warning("InteractionSystem: no GrabPosition; " + obj->name() + " is held at the scene root");
        }
        const glm::vec3 shift = obj->GetGrabShift();
        obj->transform()->SetParent(GrabPosition.Get(), true);
        if (instantMove) {
            // A tween still running would pull the object away again from the position set here.
            engine::Tween::KillTweensOf(obj->transform());
            obj->transform()->SetLocalPosition(shift);
            obj->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        } else {
            TweenIntoHands(obj, shift);
        }
        if (PlayerObject* player = PlayerManager::ScenePlayerObject()) {
            player->PrepareForGrabbed(true);
        }
    }
    // Set before the buttons are built and the event is raised, so whoever is called from there
    // already finds the object in the hands.
    CurrentGrabbedObject = obj;
    ShowAvailableActionsOf(obj);
    PlaySound(static_cast<int>(PlayerEffect::PICK_UP));
    OnObjectGrabbed.Raise(obj);
    const bool isFurnitureBox = Test(Hooks().isCardboxFurniture, obj);
    engine::Log::Info("grab object " + FullTypeName(*obj));
    engine::Log::Info(std::string("obj is cardboxFurniture ") + (isFurnitureBox ? "True" : "False"));
    // Runs after the event, so render objects that listeners have attached beneath the carried
    // object are collected too.
    MoveGrabbedToToolLayer(obj);
}

void InteractionSystem::MoveGrabbedToToolLayer(GrabbedObject* obj) {
    if (!changeGrabbedObjectLayer) {
        return;
    }
    if (Test(Hooks().isCardboxFurniture, obj) || Test(Hooks().isCupboard, obj)) {
        lastGrabbedObjectLayer = -1;
        return;
    }
    // Layers of a previous carry not given back yet go back first, so no object loses its own.
    RestoreGrabbedLayers();
    const int tool = ToolLayer();
    for (engine::Renderer* r : obj->GetComponentsInChildren<engine::Renderer>(true)) {
        engine::GameObject* go = r->gameObject();
        // Several renderers can share one game object; it is listed once, so its layer is given
        // back once.
        const bool listed = std::any_of(grabbedObjectChangedLayer.begin(), grabbedObjectChangedLayer.end(),
                                        [go](const auto& entry) { return entry.first.Get() == go; });
        if (!listed) {
            grabbedObjectChangedLayer.emplace_back(go, go->layer());
        }
    }
    if (grabbedObjectChangedLayer.empty()) {
        lastGrabbedObjectLayer = -1;
        return;
    }
    lastGrabbedObjectLayer = grabbedObjectChangedLayer.front().second;
    // Layers change only after all of them have been recorded. With recorded layers 6 and 0,
    // lastGrabbedObjectLayer becomes 6 and both objects move to the tool layer.
    for (auto& [go, layer] : grabbedObjectChangedLayer) {
        go->SetLayer(tool);
    }
}

void InteractionSystem::AddGrabbedObjectChangedLayer(const std::vector<engine::GameObject*>& objects) {
    for (engine::GameObject* go : objects) {
        AddGrabbedObjectChangedLayer(go);
    }
}

void InteractionSystem::AddGrabbedObjectChangedLayer(engine::GameObject* object) {
    if (!object) {
        return;
    }
    const bool listed = std::any_of(grabbedObjectChangedLayer.begin(), grabbedObjectChangedLayer.end(),
                                    [object](const auto& entry) { return entry.first.Get() == object; });
    // Only the first call records the layer. An object from layer 6 added twice with tool layer 8
    // already reads 8 the second time, and recording that would lose the 6.
    if (!listed) {
        grabbedObjectChangedLayer.emplace_back(object, object->layer());
    }
    object->SetLayer(ToolLayer());
}

void InteractionSystem::RestoreGrabbedLayers() {
    for (auto& [handle, layer] : grabbedObjectChangedLayer) {
        // Objects destroyed during the carry resolve to null and are skipped. Clearing the list
        // afterwards makes a second call harmless to layers changed since.
        if (engine::GameObject* go = handle.Get()) {
            go->SetLayer(layer);
        }
    }
    grabbedObjectChangedLayer.clear();
    lastGrabbedObjectLayer = -1;
}

void InteractionSystem::EmptyHands() {
    RestoreGrabbedLayers();
    const bool wasHolding = CurrentGrabbedObject.Get() != nullptr;
    // Cleared before the event, so a listener may put a new object in the hands without it being
    // wiped here afterwards. The earlier read of wasHolding keeps the event from firing on hands
    // that were already empty.
    CurrentGrabbedObject = nullptr;
    if (wasHolding) {
        OnHandsEmptied.Raise();
    }
}

void InteractionSystem::GrabbedDestroyed(GrabbedObject* obj) {
    // The destruction of an object that is not the carried one must not empty the hands.
    if (obj && obj == CurrentGrabbedObject.Get()) {
        EmptyHands();
    }
}

void InteractionSystem::LeaveGrabbed(GrabbedObject* obj) {
    if (!obj || obj != CurrentGrabbedObject.Get()) {
        return;
    }
    engine::Tween::KillTweensOf(obj->transform());
    // Uses the same release call as a throw, with a zero direction. Unlike ThrowGrabbed, this
    // raises no OnGrabbedThrowed and plays no sound.
    obj->ThrowAway(glm::vec3(0.0f));
    obj->transform()->SetParent(Hooks().cardboxSpawner ? Hooks().cardboxSpawner() : nullptr, true);
    EmptyHands();
    HideInteractionInfo();
}

void InteractionSystem::ResetGrabbed() {
    EmptyHands();
    HideInteractionInfo();
}

// Differs from ResetGrabbed in leaving the interaction info on screen.
void InteractionSystem::ClearGrabbed() { EmptyHands(); }

void InteractionSystem::SetCurrentCheckout(Interactable* checkout) {
    currentCheckout = checkout;
    // Hiding the aim also halts the focus search while the player is at the checkout; the LEAVE
    // action turns it on again.
    ShowAim(false);
    HideInteractionInfo();
}

bool InteractionSystem::CanScanProduct(Interactable* checkout) const {
    // The null test matters when no checkout is set: two nulls would otherwise compare equal and
    // allow scanning.
    return checkout && currentCheckout.Get() == checkout;
}

// ---- Actions ----------------------------------------------------------------------------------

void InteractionSystem::PerformAction(ActionType type) {
    engine::Log::Info("InteractionSystem PerformAction " + ActionName(type));
    OnActionDone.Raise(type);
    // Read after OnActionDone, so a listener that changes what is in the hands decides which
    // object the action goes to.
    GrabbedObject* obj = CurrentGrabbedObject.Get();
    if (!obj) {
        // With empty hands only LEAVE at a checkout has an effect. The hook runs while
        // currentCheckout is still set; then the aim returns and the buttons go.
        if (type == ActionType::LEAVE && currentCheckout) {
            if (Hooks().checkoutLeave) {
                Hooks().checkoutLeave(currentCheckout.Get());
            }
            currentCheckout = nullptr;
            ShowAim(true);
            ClearAvailableActions();
        }
        return;
    }
    switch (type) {
    case ActionType::THROW: ThrowGrabbed(obj); break;
    case ActionType::OPEN:
    case ActionType::CLOSE: {
        // IOpenable is a separate interface, so only a runtime cast can find it. A carried object
        // without it ignores the action, with no sound or event.
        auto* openable = dynamic_cast<IOpenable*>(obj);
        if (!openable) {
            break;
        }
        const bool open = type == ActionType::OPEN;
        if (open) {
            openable->Open();
        } else {
            openable->Close();
        }
        // Opening a furniture box may have put something else in the hands.
        ShowAvailableActionsOf(CurrentGrabbedObject.Get());
        PlaySound(static_cast<int>(PlayerEffect::OPEN));
        if (open) {
            engine::Log::Info("InteractionSystem actionType == ActionType.OPEN");
            OnGrabbedOpen.Raise();
        } else {
            OnGrabbedClose.Raise();
        }
        break;
    }
    case ActionType::PLACE:
        // Furniture is set down by PlaceGrabbed. Anything else needs a current shelf, and without
        // one nothing happens.
        if (Test(Hooks().isFurniture, obj)) {
            PlaceGrabbed(obj);
        } else if (Shelf* shelf = GetCurrentShelf()) {
            // A returned text means the item cannot be placed, and is shown as the reason; no
            // value means it can.
            if (const auto refusal = obj->GetCanPlaceInfo(shelf)) {
                ShowInteractionInfo(*refusal, "");
                break;
            }
            obj->PlaceItem(shelf);
            // Asked again after placing, since the contents may have changed. The object stays in
            // the hands, because this branch does not empty them.
            ShowInteractionInfo(obj->GetInfo(this).value_or(""), "");
            PlaySound(static_cast<int>(PlayerEffect::PUT_ON_SHELF));
        }
        break;
    case ActionType::HIDE_TO_ALBUM: break;
    case ActionType::SELL:
        // Only opens the dialog; the box remains in the hands.
        if (CardboxFurniture* box = Hooks().asCardboxFurniture ? Hooks().asCardboxFurniture(obj) : nullptr) {
            if (MainUIManager* ui = Ui()) {
                ui->ShowSellFurnitureCardboxDialog(box);
            }
        }
        break;
    default:
        // Action types without a case of their own are left to the carried object. For PACK, the
        // event follows once the object has handled it.
        obj->PerformAction(type);
        if (type == ActionType::PACK) {
            OnGrabbedPack.Raise();
        }
        break;
    }
}

void InteractionSystem::ThrowGrabbed(GrabbedObject* obj) {
    PlayerObject* player = PlayerManager::ScenePlayerObject();
    if (player) {
        player->PrepareForGrabbed(false);
    }
    // The move into the hands must not keep steering a thrown object.
    engine::Tween::KillTweensOf(obj->transform());
    obj->ThrowAway(GetThrowDirection());
    if (player) {
        player->HandleThrow(obj->gameObject());
    }
    obj->transform()->SetParent(Hooks().cardboxSpawner ? Hooks().cardboxSpawner() : nullptr, true);
    // Raised while the object still counts as carried; OnHandsEmptied follows from EmptyHands.
    // PlaceGrabbed keeps the same order.
    OnGrabbedThrowed.Raise(obj);
    obj->gameObject()->SetLayer(LayerNamed("interactable", InteractionLayer));
    EmptyHands();
    if (Hooks().resetCardbox) {
        Hooks().resetCardbox();
    }
    HideInteractionInfo();
    ClearAvailableActions();
    PlaySound(static_cast<int>(PlayerEffect::THROW));
}

bool InteractionSystem::FurniturePlacementAllowed(GrabbedObject* furniture) const {
    if (!Hooks().hotelRoomContains) {
        return true;
    }
    const engine::Transform* t = furniture->transform();
    // The measured bounds are already in world axes: the box is not turned by the piece again.
    const glm::vec3 centre = t->position() + furniture->boundsInfo.center;
    const std::vector<engine::Collider*> touching =
        engine::Physics::OverlapBox(centre, furniture->boundsInfo.extents, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                    engine::Physics::AllLayers,
                                    engine::QueryTriggerInteraction::Collide);
    for (engine::Collider* c : touching) {
        // No value means this collider carries no hotel room, so the search goes on. The first
        // collider that gives an answer decides, and a piece touching no room is allowed.
        if (const std::optional<bool> contains = Hooks().hotelRoomContains(c, furniture)) {
            return *contains;
        }
    }
    return true;
}

void InteractionSystem::PlaceGrabbed(GrabbedObject* obj) {
    // A refused piece stays in the hands, with its buttons and message unchanged.
    if (!FurniturePlacementAllowed(obj)) {
        engine::Log::Warning("todo");
        return;
    }
    if (Hooks().setOnPlace) {
        Hooks().setOnPlace(obj);
    }
    OnGrabbedThrowed.Raise(obj);
    EmptyHands();
    HideInteractionInfo();
    ClearAvailableActions();
    PlaySound(static_cast<int>(PlayerEffect::DROP));
}

void InteractionSystem::HandleLongClicked(Interactable* interactable) {
    if (!interactable) {
        return;
    }
    // Tested first, so an object with its own long-click handling gets the call whether or not it
    // is furniture and whatever is carried.
    if (auto* handler = dynamic_cast<ILongClickHandler*>(interactable)) {
        handler->LongClickCompleted();
        return;
    }
    if (!Test(Hooks().isFurniture, interactable)) {
        return;
    }
    const InteractionHooks& hooks = Hooks();
    // Decorations and working chairs have already passed the furniture test, so they must be
    // caught here or they would fall through to OnInteraction below. Both react only with empty
    // hands.
    if (Test(hooks.isDecoration, interactable)) {
        if (!CurrentGrabbedObject && hooks.startMoving) {
            hooks.startMoving(interactable);
        }
        return;
    }
    if (Test(hooks.isWorkingChair, interactable)) {
        if (!CurrentGrabbedObject && hooks.workingChairLongClick) {
            hooks.workingChairLongClick(interactable);
        }
        return;
    }
    engine::Log::Info("Checking grabbed...");
    if (GrabbedObject* held = CurrentGrabbedObject.Get()) {
        engine::Log::Info("Checking grabbed: " + held->name());
        return;
    }
    engine::Log::Info("Checking grabbed ok");
    interactable->OnInteraction(this);
    // Read after OnInteraction, which may have changed or destroyed the focus. Clearing it lets
    // the next CheckFocus evaluate the aimed object anew.
    if (Interactable* focus = toInteract.Get()) {
        focus->FocusChanged.Raise(false);
    }
    toInteract = nullptr;
    toInteractCollider = nullptr;
}

} // namespace shopfloor
