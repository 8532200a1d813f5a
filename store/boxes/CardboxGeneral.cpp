/*
 * Holds the state that box classes share: whether the lid is closed, the scale stored at Init, the
 * persistent and trashing flags, and the path of the template the box came from. Open and Close
 * flip the closed flag and play a clip, and GetAvailableActions reads that flag to offer the
 * opposite action. TrashIt sets a flag that IsBeingTrashed reports and CanBeTrashed checks. The
 * interaction system's hooks are also filled here, so it can recognise box types through
 * callbacks.
 */
#include "store/boxes/CardboxGeneral.h"

#include <algorithm>
#include <utility>

#include "engine/content/Registration.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animation.h"
#include "engine/tween/Tween.h"
#include "store/InteractionSystem.h"
#include "store/boxes/Cardbox.h"
#include "store/boxes/CardboxFurniture.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<CardboxGeneral>("CardboxGeneral")
                              .Base<GrabbedObject>()
                              .Field("Animation", &CardboxGeneral::Animation)
                              .Field("spots", &CardboxGeneral::spots);

// The interaction system asks through its hooks for the box in the hands; filled once, when the
// program starts.
const bool hooksFilled = [] {
    InteractionHooks& hooks = InteractionSystem::Hooks();
    hooks.asCardbox = [](GrabbedObject* obj) { return dynamic_cast<Cardbox*>(obj); };
    hooks.isCardboxFurniture = [](const Interactable* obj) {
        return dynamic_cast<const CardboxFurniture*>(obj) != nullptr;
    };
    hooks.asCardboxFurniture = [](GrabbedObject* obj) { return dynamic_cast<CardboxFurniture*>(obj); };
    return true;
}();

// Both parameters are taken by value, so they live in the coroutine's own frame and survive the
// wait after the caller has returned. An empty action is simply skipped.
engine::Routine RunAfter(float delay, std::function<void()> action) {
    co_await engine::WaitForSeconds(delay);
    if (action) {
        action();
    }
}

} // namespace

void CardboxGeneral::Init(GeneralProduct*, int, bool persistent) {
    StoreScale();
    SetPersistent(persistent);
}

ProductType CardboxGeneral::GetProductType() { return ProductType::StoreProduct; }

GeneralProduct* CardboxGeneral::GetProductData() { return nullptr; }

int CardboxGeneral::GetProductsNumber() { return 0; }

// The base box counts as empty, so CanBeTrashed passes its content check unless a derived class
// overrides this.
bool CardboxGeneral::HasProducts() { return false; }

void CardboxGeneral::PlayClip(const char* name) {
    if (engine::Animation* animation = Animation.Get()) {
        animation->Play(name);
    }
}

void CardboxGeneral::Open() {
    if (!closed) {
        return;
    }
    PlayClip("Open");
    closed = false;
}

void CardboxGeneral::Close() {
    if (closed) {
        return;
    }
    PlayClip("Close");
    closed = true;
}

bool CardboxGeneral::IsOpened() { return !closed; }

ActionList CardboxGeneral::GetAvailableActions(InteractionSystem* source) {
    ActionList list = GrabbedObject::GetAvailableActions(source);
    // A null source falls back to the global system. If there is no system, or it has no data for
    // the action, the carried-object list is returned unchanged.
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    if (const ActionData* action = system ? system->GetAction(closed ? ActionType::OPEN : ActionType::CLOSE) : nullptr) {
        list.insert(list.begin(), action);
    }
    return list;
}

void CardboxGeneral::StoreScale() { defaultScale = transform()->localScale(); }

void CardboxGeneral::RestoreScale() { transform()->SetLocalScale(defaultScale); }

bool CardboxGeneral::CanMoveToWarehouse() { return !grabbed; }

bool CardboxGeneral::CanBeTrashed() { return !grabbed && !HasProducts() && !IsBeingTrashed(); }

void CardboxGeneral::TrashIt(engine::Transform*) {
    if (beingTrashed_) {
        return;
    }
    beingTrashed_ = true;
    // The shrink and the delayed destruction use the same 0.2 s, so the object goes just as its
    // scale reaches zero. The colliders are destroyed without that delay, so the shrinking box
    // does not keep colliding.
    engine::Tween::Scale(transform(), 0.0f, TrashSeconds);
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        engine::Destroy(collider);
    }
    engine::Destroy(gameObject(), TrashSeconds);
}

bool CardboxGeneral::IsBeingTrashed() const {
    // The destruction checks also cover a box destroyed directly, without TrashIt.
    return beingTrashed_ || IsDestroying() || (gameObject() && gameObject()->IsDestroying());
}

void CardboxGeneral::SetTemplate(const engine::Template* madeFrom) {
    templateId_ = madeFrom ? madeFrom->Path() : std::string();
}

bool CardboxGeneral::IsMadeFrom(const engine::Template* boxTemplate) const {
    // The empty check keeps a box without a template from matching by comparing two empty paths.
    return boxTemplate && !templateId_.empty() && templateId_ == boxTemplate->Path();
}

engine::RoutineHandle CardboxGeneral::DelayedAction(float delay, std::function<void()> action) {
    return StartCoroutine(RunAfter(delay, std::move(action)));
}

} // namespace shopfloor
