/*
 * Passes one world's pointer and finger events on to its widget event system and lets input
 * scripts find widgets by name. The first call of Of for a world makes both connections, later
 * calls return the same bridge, and the destructor removes the event subscription.
 */
#include "engine/input/InputUiBridge.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Gives no position when no object has the name or the object has no RectTransform.
std::optional<glm::vec2> WidgetCentre(std::string_view name) {
    const GameObject* go = GameObject::Find(name);
    const ui::RectTransform* rect = go ? ui::RectTransform::Of(go) : nullptr;
    if (!rect) {
        return std::nullopt;
    }
    return rect->ScreenRect().center();
}

} // namespace

InputUiBridge::~InputUiBridge() {
    if (World* world = world_; world && token_ != 0) {
        // The input system may not be found at this point, and then there is nothing to
        // unsubscribe from.
        if (InputSystem* input = world->FindService<InputSystem>()) {
            input->onEvent.Remove(token_);
        }
    }
}

InputUiBridge& InputUiBridge::Of(World& world) {
    InputUiBridge& bridge = world.Service<InputUiBridge>();
    if (bridge.world_) {
        return bridge;
    }
    bridge.world_ = &world;
    ui::EventSystem& events = ui::EventSystem::For(world);
    // The handler holds the event system by reference, so that must outlive the subscription.
    bridge.token_ = InputSystem::Of(world).onEvent.Add([&events](const InputEvent& e) {
        using T = InputEvent::Type;
        switch (e.type) {
        case T::PointerDown:
            events.InjectPointerDown(e.value, 0);
            break;
        case T::PointerMove:
            events.InjectPointerMove(e.value, 0);
            break;
        case T::PointerUp:
            events.InjectPointerUp(e.value, 0);
            break;
        case T::FingerDown:
            // The shift keeps finger 0 apart from the mouse, which uses pointer 0.
            events.InjectPointerDown(e.value, e.fingerId + 1);
            break;
        case T::FingerMove:
            events.InjectPointerMove(e.value, e.fingerId + 1);
            break;
        case T::FingerUp:
            events.InjectPointerUp(e.value, e.fingerId + 1);
            break;
        case T::Key:
        case T::Control:
            break;
        }
    });
    InputScriptPlayer::SetWidgetLocator(WidgetCentre);
    return bridge;
}

} // namespace engine
