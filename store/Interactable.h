#pragma once
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "core/catalogue/ActionData.h"
#include "engine/content/Color.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
class Outline;
class Renderer;
} // namespace engine

namespace shopfloor {

class InteractionSystem;

// The base of everything the player can aim at and use. It carries the default action, the
// readiness and outline while it is the focus, the tap and long-press measuring and the events
// tutorial steps listen to; the interaction system decides which object is focused and calls in.
class Interactable : public engine::Behaviour {
public:
    // Outline colours: ready focus, and the guidance highlight.
    static constexpr engine::Color OutlineColor{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr engine::Color HighlightColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr float OutlineWidth = 5.0f;

    // ---- Authored ---------------------------------------------------------------------------
    shopfloor::ActionType defaultAction = shopfloor::ActionType::PICK_UP;
    bool needOutline = true;
    // A tap acts on the object even when it is not the focus.
    bool canInteractWithoutAim = false;
    // The focus is dropped after a tap acted.
    bool autoLoseFocusOnInteraction = true;
    // The interaction fires on release (and presses are measured) instead of on press.
    bool interactionOnMouseUp = false;
    // The part that gets the outline.
    engine::Handle<engine::Renderer> ToOutline;
    // The outline is removed when hidden and made again when shown.
    bool DestroyOutlineEachTime = false;

    // ---- State ------------------------------------------------------------------------------
    // A press is being measured.
    bool checkingLongClick = false;
    // Seconds the current press has been held.
    float clickTime = 0.0f;
    // Long-press duration shared by every interactable; designer tools change it.
    static inline float longClickTime = 1.5f;
    static inline float defaultLongClickTime = 1.5f;
    engine::Handle<engine::Outline> outline;
    // The object is the ready focus.
    bool ReadyForInteraction = false;
    // The object takes part in interaction at all.
    bool CanInteract = true;
    // Pointer position in pixels when the current press started.
    glm::vec2 startClickPos{0.0f};
    // The guidance highlight is on.
    bool dirtyHighlight = false;

    // ---- Events -----------------------------------------------------------------------------
    // This object's interaction fired.
    engine::Event<> OnInteractionDone;
    // Any object's interaction fired.
    static inline engine::Event<Interactable*> OnInteractionDoneStatic;
    // True when the object becomes the ready focus, false when it loses it.
    engine::Event<bool> FocusChanged;

    // ---- Properties -------------------------------------------------------------------------
    shopfloor::ActionType DefaultAction() const { return defaultAction; }
    void SetDefaultAction(shopfloor::ActionType type) { defaultAction = type; }
    bool NeedOutline() const { return needOutline; }
    void SetNeedOutline(bool value) { needOutline = value; }
    bool CanInteractWithoutAim() const { return canInteractWithoutAim; }
    bool AutoLoseFocusOnInteraction() const { return autoLoseFocusOnInteraction; }
    bool InteractionOnMouseUp() const { return interactionOnMouseUp; }
    void SetInteractionOnMouseUp(bool value) { interactionOnMouseUp = value; }

    // ---- Overridable, in the order subclasses expect ----------------------------------------
    virtual engine::Outline* GetOutline();
    virtual void OnOutlineOn() {}
    virtual void OnOutlineOff() {}
    virtual void ShowOutlineImpl(bool flag);
    // Takes the outline on ToOutline's object, or adds one there.
    virtual void FindOutlineImpl();
    // The bottom info text while carried; none in the base.
    virtual std::optional<std::string> GetInfo(InteractionSystem* source);
    // A tap (or a release, for release-mode objects) on the object.
    virtual void OnInteraction(InteractionSystem* source);
    // What the object does when its interaction fires.
    virtual void OnInteractionAction(InteractionSystem* source) = 0;
    // The ActionData of defaultAction; null when the action has no entry.
    virtual const ActionData* GetDefaultAction(InteractionSystem* source);
    virtual bool SupportsLongClick() { return false; }
    // The HUD buttons the object offers; the base offers its default action.
    virtual ActionList GetAvailableActions(InteractionSystem* source);
    // CanInteract, no press being measured and empty hands.
    virtual bool CanBeInteracted(InteractionSystem* source);
    virtual bool IsReadyForInteraction(InteractionSystem* source);
    // A long press completed.
    virtual void HandleLongClick() {}
    // While CanInteract, polls the press.
    void Update() override;
    virtual void OnStartLongClickCheck() {}
    // True: the action name shows even while the object cannot be interacted with.
    virtual bool ShouldDisplayLongClickInteractionHint() { return false; }
    // A press ended before the long-press time.
    virtual void LongClickEndBeforeFire(float heldSeconds);
    // Logs why a tap did nothing.
    virtual void OnCanNotInteract();

    // ---- Operations -------------------------------------------------------------------------
    // Fires the interaction: the events, then OnInteractionAction.
    void Interaction(InteractionSystem* source);
    void StartLongClickCheck();
    void CheckLongClick();
    // Stops a press being measured without firing anything and ends the HUD bar (the input lock).
    void CancelLongClickCheck();
    // Every press being measured is dropped (the interaction input was locked).
    static void CancelAllLongClickChecks();
    void ShowOutline(bool flag);
    static void ResetLongClickTime() { longClickTime = defaultLongClickTime; }
    static void SetLongClickTime(float value) { longClickTime = value; }
    // The guidance highlight: yellow outline that turns green while aimed at.
    void SetHighlightEnabled(bool value);
    void OnFocusChanged(bool focused);

    void OnDestroy() override;

private:
    void StopMeasuring();
    engine::Event<bool>::Token highlightToken_ = 0;
};

} // namespace shopfloor
