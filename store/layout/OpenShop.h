#pragma once
#include <glm/vec3.hpp>

#include "engine/content/CallbackList.h"
#include "engine/core/GameObject.h"
#include "store/Interactable.h"

namespace engine {
class Renderer;
}

namespace shopfloor {

// One of the open sign's two plates.
class PlateModel : public engine::Behaviour {
public:
    static constexpr float TweenSeconds = 0.3f;
    engine::Handle<engine::Renderer> toOutline;

    // Grows to full size.
    void Show();
    // Flattens to nothing sideways and in depth, keeping its height.
    void Hide();
};

// The store's open/closed sign: a tap toggles the store.
class OpenShop : public Interactable {
public:
    // ---- Authored ---------------------------------------------------------------------------
    bool shopOpen = false;
    // Not read.
    glm::vec3 closedRotation{0.0f, 0.0f, 0.0f};
    glm::vec3 openRotation{0.0f, 180.0f, 0.0f};
    engine::Handle<PlateModel> innerModelOpened;
    engine::Handle<PlateModel> innerModelClosed;
    const ActionData* closeAction = nullptr;
    engine::CallbackList OnOpen;
    engine::CallbackList OnClose;

    // While the store is open the close action, else the default action.
    const ActionData* GetDefaultAction(InteractionSystem* source) override;
    // Toggles the store.
    void OnInteractionAction(InteractionSystem* source) override;
    // Shows the plate of the state, stores it through the environment and invokes its event.
    void ShowOpened(bool flag);
    void SetCanInteract(bool value) { CanInteract = value; }
};

} // namespace shopfloor
