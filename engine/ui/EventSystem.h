#pragma once
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"

namespace engine::ui {

class Graphic;

// One widget under a screen point.
struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    int sortingOrder = 0;
    // Position in draw order among all hits of that raycast: higher is on top.
    int depth = 0;
    glm::vec2 screenPosition{0.0f};
};

// What a pointer is doing: positions in screen pixels, the objects it pressed and drags.
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};
    // Movement since the previous event of this pointer.
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object that took the press (gets the release and the click).
    Handle<GameObject> pointerPress;
    // The object hit when the press began.
    Handle<GameObject> rawPointerPress;
    // The object that takes the drag.
    Handle<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool pressed = false;
    int clickCount = 0;
};

// Event receivers. Events go to the components of the target object that implement the
// interface and are enabled (when they are behaviours).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Sending events straight to an object, as the event system does.
namespace ExecuteEvents {

bool IsLiveReceiver(const Component* c);

// Calls fn on every live receiver of H on the target; true when there was one.
template <class H>
bool Execute(GameObject* target, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (!target || !IsLive(target)) {
        return false;
    }
    // Collected first: a receiver may add components while it runs.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : target->Components()) {
        if (dynamic_cast<H*>(c.get()) && IsLiveReceiver(c.get())) {
            receivers.emplace_back(c.get());
        }
    }
    for (const Handle<Component>& h : receivers) {
        if (Component* c = h.Get(); c && IsLiveReceiver(c)) {
            (dynamic_cast<H*>(c)->*fn)(data);
        }
    }
    return !receivers.empty();
}

template <class H>
bool CanHandle(const GameObject* go) {
    for (const auto& c : go->Components()) {
        if (dynamic_cast<H*>(c.get()) && IsLiveReceiver(c.get())) {
            return true;
        }
    }
    return false;
}

// The object itself or its nearest ancestor that receives H, or null.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (; go; go = go->Parent()) {
        if (IsLive(go) && go->activeInHierarchy() && CanHandle<H>(go)) {
            return go;
        }
    }
    return nullptr;
}

// Sends the event to the nearest receiver up from go; returns that receiver or null.
template <class H>
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) {
        Execute(target, data, fn);
    }
    return target;
}

} // namespace ExecuteEvents

// Turns the host's pointer input into widget events. The host (tests, the input module) injects
// presses, moves and releases; they are processed in order at the start of the next frame
// (EarlyUpdate). A press goes to the topmost widget under the pointer and bubbles up to the
// nearest receiver; moving beyond the drag threshold starts a drag, which takes the click away.
class EventSystem : public WorldService {
public:
    // Widgets on this layer take events but do not count as the pointer being over the interface.
    static constexpr int kNonBlockingLayer = 13;

    ~EventSystem() override;
    static EventSystem& Current();
    static EventSystem& For(World& world);

    // Pixels a pressed pointer moves before a drag begins.
    float pixelDragThreshold = 10.0f;

    void InjectPointerDown(const glm::vec2& position, int pointerId = 0);
    void InjectPointerMove(const glm::vec2& position, int pointerId = 0);
    void InjectPointerUp(const glm::vec2& position, int pointerId = 0);
    // A press and release at one point.
    void InjectTap(const glm::vec2& position, int pointerId = 0);
    // A tap at the centre of the object's rectangle on screen (hit-tested as any tap).
    void InjectTapOn(const GameObject* target, int pointerId = 0);
    // Handles what has been injected now (the frame hook calls this).
    void ProcessInjected();

    // Every widget under the point, topmost first.
    void RaycastAll(const glm::vec2& screenPosition, std::vector<RaycastResult>& out) const;
    std::vector<RaycastResult> RaycastAll(const glm::vec2& screenPosition) const;
    // The topmost widget under the point, or null.
    GameObject* RaycastTop(const glm::vec2& screenPosition) const;

    // True when a widget not on the non-blocking layer is under the pointer's last position.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    bool IsPointerOverGameObjectAt(const glm::vec2& screenPosition) const;

    bool IsPointerPressed(int pointerId = 0) const;
    // The pointer's last position; false when the pointer is unknown.
    bool PointerPosition(int pointerId, glm::vec2& out) const;
    const PointerEventData* PointerData(int pointerId = 0) const;

private:
    enum class Kind { Down, Move, Up };
    struct Sample {
        Kind kind;
        glm::vec2 position;
        int pointerId;
    };
    void Bind(World& world);
    void Process(const Sample& s);
    void ProcessMove(PointerEventData& p);
    void Release(PointerEventData& p);

    World* world_ = nullptr;
    int hook_ = 0;
    std::vector<Sample> queue_;
    std::map<int, PointerEventData> pointers_;
    mutable std::vector<RaycastResult> scratch_;
};

} // namespace engine::ui
