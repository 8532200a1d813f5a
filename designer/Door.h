#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "store/Interactable.h"

namespace shopfloor {

// A hinged inner door of a job house. A tap swings it open or shut; while it swings it cannot be
// used, and it becomes usable again however the swing ends (finished, cut short or the door put
// away), so a door is never left stuck.
class Door : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::Transform> pivot;
    glm::vec3 openLocalEulerAngles{0.0f};
    glm::vec3 closedLocalEulerAngles{0.0f};
    float animDuration = 0.3f;

    // ---- State ------------------------------------------------------------------------------
    bool open = false;

    // Toggles the door: sound when asked, then the pivot turns over animDuration.
    void SwitchOpen(bool withSound);
    // SwitchOpen when open; nothing when closed.
    void Close(bool withSound);
    bool IsOpen() const { return open; }
    // The pivot is turning.
    bool IsSwinging() const;

    // ---- Interactable -----------------------------------------------------------------------
    void OnInteractionAction(InteractionSystem* source) override;
    // CLOSE while open, OPEN while closed.
    const ActionData* GetDefaultAction(InteractionSystem* source) override;

    void OnDisable() override;

private:
    // Ends a running swing and gives the door back to the player.
    void StopSwing();
    engine::Tween swing_;
};

} // namespace shopfloor
