#pragma once
#include <vector>

#include "designer/ILongClickHandler.h"
#include "engine/content/Color.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Renderer;
} // namespace engine

namespace shopfloor {

class DesignerDestructibleWallPart;

// The target room's breakable internal wall. Holding the hammer on it shows cracks with each hit
// and breaks it when the hold completes; the rubble is tappable only after a tool change and only
// until the whole wall is put away 3 s after the break (or before the after picture).
class DesignerDestructibleWall : public Interactable, public ILongClickHandler {
public:
    static constexpr int InteractableLayer = 6;
    static constexpr int DefaultLayer = 0;
    static constexpr float DeactivateDelay = 3.0f;

    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::GameObject> fullContainer;
    // Holds the rubble pieces as direct children.
    engine::Handle<engine::GameObject> partsContainer;
    engine::Handle<engine::Renderer> fullContainerRenderer;
    std::vector<engine::Handle<DesignerDestructibleWallPart>> parts;
    // Crack overlays by level; the first two are used.
    std::vector<engine::Handle<engine::GameObject>> cracks;

    // ---- State ------------------------------------------------------------------------------
    bool destroyed = false;

    // ---- Events -----------------------------------------------------------------------------
    engine::Event<> OnLongClickStartEvent;
    engine::Event<> OnLongClickEndEvent;
    // The wall broke.
    engine::Event<> OnInteractionEvent;
    engine::Event<> OnCantNotInteractBecauseOfTool;
    static inline engine::Event<> OnWallDestroyEvent;
    static inline engine::Event<> OnWallCleanUpEvent;

    // Intact again, the rubble hidden; listens to its parts and to the hammer.
    void Init();
    // Own material copies for the wall and every part, material 0 in the colour.
    void SetWallColor(const engine::Color& color);
    // The wall on layer 6 or 0, the rubble too; a broken wall's rubble stays tappable.
    void SetInteractable(bool value);
    // Every direct child of the rubble container on layer 6 or 0.
    void SetPartsInteractable(bool value);
    // 1: first crack, 2: second crack, anything else: none.
    void ShowCracks(int level);
    // The hammer's hit number within the current hold.
    void OnHit(int hitNumber);
    // Breaks the wall (the object itself stays until it is put away).
    void DestroyWall();
    bool IsDestroyed() const { return destroyed; }
    void OnInteractionPart(DesignerDestructibleWallPart* part);
    // Puts the broken wall away so no rubble is in the after picture.
    void InstanceOnExitDesignerOrderBeforePicture();

    // ---- Interactable -----------------------------------------------------------------------
    void OnInteractionAction(InteractionSystem* source) override;
    bool SupportsLongClick() override;
    bool IsReadyForInteraction(InteractionSystem* source) override;
    void HandleLongClick() override;
    void OnStartLongClickCheck() override;
    void LongClickEndBeforeFire(float heldSeconds) override;
    void OnCanNotInteract() override;
    void LongClickCompleted() override;

    void OnDestroy() override;

private:
    bool ToolCanWork() const;
    void StopToolUse();
    void SubscribeParts();
    void UnsubscribeParts();
    void SubscribeHits();
    void UnsubscribeHits();
    void UnsubscribeBeforePicture();
    // Deactivates the wall's object unless it has been reset since the break.
    void PutAway(int generation);

    // The parts listened to, so they are left even when the authored list changed since.
    std::vector<engine::Handle<DesignerDestructibleWallPart>> subscribedParts_;
    bool hitsSubscribed_ = false;
    engine::Handle<engine::Behaviour> beforePictureSource_;
    bool cleanedUp_ = false;
    // Bumped by every Init, so a put-away due from an earlier break does nothing.
    int breakGeneration_ = 0;
};

} // namespace shopfloor
