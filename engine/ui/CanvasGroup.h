#pragma once
#include "engine/core/GameObject.h"

namespace engine::ui {

// Fades, locks or lets touches through a whole branch of widgets. Nested groups multiply their
// alpha and combine their flags, up to a group that ignores its parents.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values of the enabled groups on the object and above it.
    static float AlphaAt(const GameObject* go);
    static bool InteractableAt(const GameObject* go);
    static bool BlocksRaycastsAt(const GameObject* go);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine::ui
