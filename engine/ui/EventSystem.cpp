/*
 * Turns queued pointer samples into press, drag and click events on widgets. The Inject calls only
 * fill the queue; ProcessInjected empties it in the early update, and Process hit-tests each
 * sample and keeps one record per pointer id. A press fixes which objects get the later release
 * and drag events, wherever the pointer goes. An instance must come from For or Current, which
 * bind it to the world that the other methods use.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRegistry.h"

namespace engine::ui {

namespace ExecuteEvents {
// A plain component has no enabled state of its own, so its object's activity decides.
bool IsLiveReceiver(const Component* c) {
    if (!c || c->IsDestroying() || !c->IsAlive()) {
        return false;
    }
    const auto* b = dynamic_cast<const Behaviour*>(c);
    return b ? b->isActiveAndEnabled() : c->gameObject()->activeInHierarchy();
}
} // namespace ExecuteEvents

EventSystem::~EventSystem() {
    // The hook captures this object and must not outlive it.
    if (world_ && hook_) {
        world_->RemoveHook(hook_);
    }
}

EventSystem& EventSystem::Current() { return For(World::Current()); }

EventSystem& EventSystem::For(World& world) {
    EventSystem& es = world.Service<EventSystem>();
    if (!es.world_) {
        es.Bind(world);
    }
    return es;
}

void EventSystem::Bind(World& world) {
    world_ = &world;
    // After the input module's own early hooks, which may inject.
    hook_ = world.AddHook(FramePhase::EarlyUpdate, [this] { ProcessInjected(); }, 100);
}

void EventSystem::InjectPointerDown(const glm::vec2& position, int pointerId) {
    queue_.push_back({Kind::Down, position, pointerId});
}
void EventSystem::InjectPointerMove(const glm::vec2& position, int pointerId) {
    queue_.push_back({Kind::Move, position, pointerId});
}
void EventSystem::InjectPointerUp(const glm::vec2& position, int pointerId) {
    queue_.push_back({Kind::Up, position, pointerId});
}
// Both samples are handled in the same pass, so the tap is complete within one frame.
void EventSystem::InjectTap(const glm::vec2& position, int pointerId) {
    InjectPointerDown(position, pointerId);
    InjectPointerUp(position, pointerId);
}

void EventSystem::InjectTapOn(const GameObject* target, int pointerId) {
    const RectTransform* rt = target ? RectTransform::Of(target) : nullptr;
    if (!rt) {
        Log::Warning("EventSystem: tap on an object without a RectTransform ignored");
        return;
    }
    // The centre is taken now, not when the queue is processed, so a later layout does not move
    // the tap.
    InjectTap(rt->ScreenRect().center(), pointerId);
}

void EventSystem::ProcessInjected() {
    if (queue_.empty()) {
        return;
    }
    // Layout first, so that the hit test sees the widgets where they are shown.
    UiRegistry::For(*world_).RunLayouts();
    std::vector<Sample> samples;
    // Handlers may inject while the samples run. Those go into the emptied queue and wait for the
    // next pass, and the loop's vector stays untouched.
    samples.swap(queue_);
    for (const Sample& s : samples) {
        Process(s);
    }
}

void EventSystem::Process(const Sample& s) {
    // The record is made on the first sample and stays after the release, so the last position can
    // still be asked for.
    PointerEventData& p = pointers_[s.pointerId];
    p.pointerId = s.pointerId;
    p.delta = s.position - p.position;
    p.position = s.position;
    RaycastWidgets(*world_, p.position, scratch_, true);
    p.pointerCurrentRaycast = scratch_.empty() ? RaycastResult{} : scratch_.front();
    GameObject* hit = p.pointerCurrentRaycast.gameObject.Get();

    switch (s.kind) {
    case Kind::Down: {
        if (p.pressed) {
            Release(p); // a press without its release: finish the old one first
        }
        // The jump from where this pointer was last seen is not a movement of the new press.
        p.delta = glm::vec2(0.0f);
        p.pressed = true;
        p.pressPosition = p.position;
        p.pointerPressRaycast = p.pointerCurrentRaycast;
        p.eligibleForClick = true;
        p.dragging = false;
        GameObject* press = ExecuteEvents::ExecuteHierarchy(hit, p, &IPointerDownHandler::OnPointerDown);
        // If nothing takes the press itself, the object that would take the click stands in for
        // it, so that a widget handling only clicks still gets them.
        if (!press) {
            press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
        }
        p.pointerPress = press;
        p.rawPointerPress = hit;
        p.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
        break;
    }
    case Kind::Move:
        ProcessMove(p);
        break;
    case Kind::Up:
        // The release position counts as a move first, so a swipe made of just a down and an up
        // still begins its drag.
        ProcessMove(p);
        Release(p);
        break;
    }
}

void EventSystem::ProcessMove(PointerEventData& p) {
    if (!p.pressed) {
        return;
    }
    GameObject* drag = p.pointerDrag.Get();
    if (drag && !p.dragging) {
        const glm::vec2 d = p.position - p.pressPosition;
        // Squares are compared to save the root. With a threshold of 10, a move by (6, 8) gives
        // 100 and starts the drag.
        if (d.x * d.x + d.y * d.y >= pixelDragThreshold * pixelDragThreshold) {
            ExecuteEvents::Execute(drag, p, &IBeginDragHandler::OnBeginDrag);
            p.dragging = true;
            // A drag takes the press away from a widget that is not the one dragged.
            if (p.pointerPress && p.pointerPress.Get() != drag) {
                ExecuteEvents::Execute(p.pointerPress.Get(), p, &IPointerUpHandler::OnPointerUp);
                p.pointerPress = nullptr;
                p.rawPointerPress = nullptr;
            }
            // Applies even when the pressed and the dragged object are the same, so a drag never
            // ends in a click.
            p.eligibleForClick = false;
        }
    }
    if (p.dragging && (p.delta.x != 0.0f || p.delta.y != 0.0f)) {
        ExecuteEvents::Execute(p.pointerDrag.Get(), p, &IDragHandler::OnDrag);
    }
}

// Ends a press in a fixed order: pointer up, click, end of drag. The record is cleared only
// afterwards, so handlers still see the press they belong to.
void EventSystem::Release(PointerEventData& p) {
    GameObject* hit = p.pointerCurrentRaycast.gameObject.Get();
    GameObject* press = p.pointerPress.Get();
    if (press) {
        ExecuteEvents::Execute(press, p, &IPointerUpHandler::OnPointerUp);
    }
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the pointer to be over the same handler it went down on; sliding off before
    // letting go cancels it.
    if (press && press == clickHandler && p.eligibleForClick) {
        ++p.clickCount;
        ExecuteEvents::Execute(press, p, &IPointerClickHandler::OnPointerClick);
    }
    if (p.dragging && p.pointerDrag) {
        ExecuteEvents::Execute(p.pointerDrag.Get(), p, &IEndDragHandler::OnEndDrag);
    }
    p.pressed = false;
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
    p.pointerDrag = nullptr;
}

void EventSystem::RaycastAll(const glm::vec2& screenPosition, std::vector<RaycastResult>& out) const {
    RaycastWidgets(*world_, screenPosition, out, false);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const glm::vec2& screenPosition) const {
    std::vector<RaycastResult> out;
    RaycastAll(screenPosition, out);
    return out;
}

GameObject* EventSystem::RaycastTop(const glm::vec2& screenPosition) const {
    RaycastWidgets(*world_, screenPosition, scratch_, true);
    return scratch_.empty() ? nullptr : scratch_.front().gameObject.Get();
}

bool EventSystem::IsPointerOverGameObjectAt(const glm::vec2& screenPosition) const {
    // The whole list is needed, since the topmost hit may be on the non-blocking layer with a
    // blocking widget beneath it.
    RaycastWidgets(*world_, screenPosition, scratch_, false);
    for (const RaycastResult& r : scratch_) {
        if (const GameObject* go = r.gameObject.Get(); go && go->layer() != kNonBlockingLayer) {
            return true;
        }
    }
    return false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    glm::vec2 p;
    // A pointer that has never sent a sample has no position and counts as over nothing.
    return PointerPosition(pointerId, p) && IsPointerOverGameObjectAt(p);
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    const PointerEventData* p = PointerData(pointerId);
    return p && p->pressed;
}

bool EventSystem::PointerPosition(int pointerId, glm::vec2& out) const {
    const PointerEventData* p = PointerData(pointerId);
    if (!p) {
        return false;
    }
    out = p->position;
    return true;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

} // namespace engine::ui
