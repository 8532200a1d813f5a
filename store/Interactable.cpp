/*
 * Turns a press on an object into an interaction or a long press, and shows through its outline
 * whether it is ready. OnInteraction either fires at once or starts a measurement, which Update
 * then polls until release, pointer drift or the long-press time ends it. Objects being measured
 * are also kept in one shared list, so that locking the input can cancel them together;
 * checkingLongClick and membership of that list must change together. Subclasses supply the effect
 * through OnInteractionAction and the long-press hooks.
 */
#include "store/Interactable.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "store/GrabbedObject.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {

const auto registration = engine::RegisterComponent<Interactable>("Interactable")
                              .Field("defaultAction", &Interactable::defaultAction)
                              .Field("needOutline", &Interactable::needOutline)
                              .Field("canInteractWithoutAim", &Interactable::canInteractWithoutAim)
                              .Field("autoLoseFocusOnInteraction", &Interactable::autoLoseFocusOnInteraction)
                              .Field("interactionOnMouseUp", &Interactable::interactionOnMouseUp)
                              .Field("ToOutline", &Interactable::ToOutline)
                              .Field("DestroyOutlineEachTime", &Interactable::DestroyOutlineEachTime)
                              .Field("CanInteract", &Interactable::CanInteract)
                              .Method("ShowOutline", &Interactable::ShowOutline)
                              .Method("SetHighlightEnabled", &Interactable::SetHighlightEnabled);

// The presses being measured, so that locking the input can drop them all.
std::vector<engine::Handle<Interactable>>& Measuring() {
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static std::vector<engine::Handle<Interactable>> list;
    return list;
}

MainUIManager* Ui() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MainUIManager() : nullptr;
}

const engine::PointerState* Pointer() {
    engine::InputSystem* input = engine::InputSystem::CurrentOrNull();
    return input ? &input->pointer() : nullptr;
}

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

} // namespace

// ---- Outline --------------------------------------------------------------------------------

engine::Outline* Interactable::GetOutline() { return outline.Get(); }

void Interactable::ShowOutlineImpl(bool flag) {
    if (needOutline) {
        // An empty handle triggers a search whether showing or hiding, so an outline already
        // present on the part can also be switched off.
        if (!outline) {
            FindOutlineImpl();
        }
        if (DestroyOutlineEachTime) {
            if (flag) {
                if (engine::Outline* o = outline.Get()) {
                    o->SetEnabled(true);
                }
            } else if (engine::Outline* o = outline.Get()) {
                engine::Destroy(o);
                outline = nullptr;
                OnOutlineOff();
            }
        } else if (engine::Outline* o = outline.Get()) {
            o->SetEnabled(flag);
            if (flag) {
                OnOutlineOn();
            } else {
                OnOutlineOff();
            }
        }
    }
    // Readiness follows the flag even for objects that need no outline.
    ReadyForInteraction = flag;
}

void Interactable::FindOutlineImpl() {
    engine::Renderer* part = ToOutline.Get();
    // Without a part to outline the handle stays empty, and the callers skip their outline work.
    if (!part || !part->gameObject()) {
        return;
    }
    engine::Outline* found = part->gameObject()->GetComponent<engine::Outline>();
    // An outline that was already there keeps its own mode, colour and width; the defaults go to a
    // newly added one.
    if (!found) {
        found = part->gameObject()->AddComponent<engine::Outline>();
        found->outlineMode = engine::Outline::Mode::OutlineAll;
        found->outlineColor = OutlineColor;
        found->outlineWidth = OutlineWidth;
    }
    outline = found;
}

void Interactable::ShowOutline(bool flag) {
    // Set here as well because ShowOutlineImpl is virtual and an override need not touch the flag.
    ReadyForInteraction = flag;
    ShowOutlineImpl(flag);
}

void Interactable::SetHighlightEnabled(bool value) {
    dirtyHighlight = value;
    ShowOutlineImpl(value);
    if (engine::Outline* o = outline.Get()) {
        o->outlineColor = value ? HighlightColor : OutlineColor;
    }
    // The old subscription goes first, so enabling the highlight twice still leaves one handler. A
    // token of 0 means not subscribed.
    if (highlightToken_ != 0) {
        FocusChanged.Remove(highlightToken_);
        highlightToken_ = 0;
    }
    if (value) {
        highlightToken_ = FocusChanged.Add(this, &Interactable::OnFocusChanged);
    }
}

void Interactable::OnFocusChanged(bool focused) {
    if (!dirtyHighlight) {
        return;
    }
    // Gaining focus just recolours the outline to the ready colour; losing it shows the outline
    // again in the highlight colour, since the highlight outlasts the focus.
    if (focused) {
        if (engine::Outline* o = outline.Get()) {
            o->outlineColor = OutlineColor;
        }
        return;
    }
    ShowOutlineImpl(true);
    if (engine::Outline* o = outline.Get()) {
        o->outlineColor = HighlightColor;
    }
}

// ---- Actions and tests ----------------------------------------------------------------------

std::optional<std::string> Interactable::GetInfo(InteractionSystem*) { return std::nullopt; }

const ActionData* Interactable::GetDefaultAction(InteractionSystem* source) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    return system ? system->GetAction(defaultAction) : nullptr;
}

ActionList Interactable::GetAvailableActions(InteractionSystem* source) {
    ActionList list;
    if (const ActionData* action = GetDefaultAction(source)) {
        list.push_back(action);
    }
    return list;
}

bool Interactable::CanBeInteracted(InteractionSystem* source) {
    InteractionSystem* system = source ? source : InteractionSystem::Instance();
    // With no interaction system there is nothing that could be held, so the hands count as empty.
    // A press still being measured makes the object unavailable until it ends.
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return CanInteract && !checkingLongClick && handsEmpty;
}

bool Interactable::IsReadyForInteraction(InteractionSystem*) { return ReadyForInteraction; }

void Interactable::OnCanNotInteract() {
    InteractionSystem* system = InteractionSystem::Instance();
    // Both tests are virtual, so the log shows the answers of the actual subclass.
    const bool canBe = CanBeInteracted(system);
    const bool ready = IsReadyForInteraction(system);
    engine::Log::Info(name() + " can not interact, canBeInteracted: " + TrueFalse(canBe) +
                      ", isReadyForInteraction: " + TrueFalse(ready));
}

// ---- Interaction and press measuring ----------------------------------------------------------

void Interactable::OnInteraction(InteractionSystem* source) {
    if (!interactionOnMouseUp) {
        Interaction(source);
        return;
    }
    // Dropping readiness keeps the object from counting as ready while the press is measured; the
    // interaction itself waits for the release in CheckLongClick.
    ReadyForInteraction = false;
    StartLongClickCheck();
}

void Interactable::Interaction(InteractionSystem* source) {
    engine::Log::Info("Interaction " + name());
    // Listeners run before the action, so they see the state from before it: for a GrabbedObject
    // being picked up, grabbed is still false at this point.
    OnInteractionDone.Raise();
    OnInteractionDoneStatic.Raise(this);
    OnInteractionAction(source);
}

void Interactable::StartLongClickCheck() {
    clickTime = 0.0f;
    // A restart during a running press resets the clock and start position but must not add a
    // second list entry.
    if (!checkingLongClick) {
        Measuring().emplace_back(this);
    }
    checkingLongClick = true;
    if (SupportsLongClick()) {
        if (MainUIManager* ui = Ui()) {
            ui->StartLongClick();
        }
        OnStartLongClickCheck();
    }
    const engine::PointerState* pointer = Pointer();
    startClickPos = pointer ? pointer->position : glm::vec2(0.0f);
}

void Interactable::Update() {
    // While CanInteract is false a started press is not polled: its time stands still and its
    // release goes unnoticed here until the flag returns or the check is cancelled.
    if (CanInteract) {
        CheckLongClick();
    }
}

void Interactable::CheckLongClick() {
    // A press ends in one of three ways, tested in this order: released, moved too far, or held
    // long enough. The order matters, because a release in the frame that would have reached the
    // limit still counts as a release.
    if (!checkingLongClick) {
        return;
    }
    const engine::PointerState* pointer = Pointer();
    // A missing pointer counts as a release, and testing pressed as well ends a press whose
    // release frame was not polled.
    if (!pointer || pointer->wasReleasedThisFrame || !pointer->pressed) {
        // Stop first: the interaction may start measuring a new press.
        const float held = clickTime;
        StopMeasuring();
        if (interactionOnMouseUp) {
            Interaction(InteractionSystem::Instance());
        } else if (held > 0.0f && held < longClickTime) {
            LongClickEndBeforeFire(held);
        }
        return;
    }
    // The distance is measured from the start of the press, not from the last frame, so slow drift
    // adds up and cancels it too.
    if (glm::distance(pointer->position, startClickPos) > InteractionSystem::PressScope) {
        const float held = clickTime;
        StopMeasuring();
        if (MainUIManager* ui = Ui()) {
            ui->EndLongClick();
        }
        LongClickEndBeforeFire(held);
        return;
    }
    clickTime += engine::Time::deltaTime;
    // With the limit at 1.5 seconds, a hold of 0.6 sets the bar to 0.4. A limit of zero completes
    // on the first held poll and so does not reach the division.
    if (clickTime < longClickTime) {
        if (MainUIManager* ui = Ui()) {
            ui->UpdateLongClick(clickTime / longClickTime);
        }
        return;
    }
    // Measuring stops before the handler, so a handler that calls CanBeInteracted is not blocked
    // by its own press. It also means that the later release fires no interaction: a release-mode
    // object held past the limit gets HandleLongClick instead.
    StopMeasuring();
    if (MainUIManager* ui = Ui()) {
        ui->EndLongClick();
    }
    HandleLongClick();
}

void Interactable::LongClickEndBeforeFire(float) {}

void Interactable::CancelLongClickCheck() {
    // Without this test an idle object would end the HUD bar of another object's press.
    if (!checkingLongClick) {
        return;
    }
    StopMeasuring();
    if (MainUIManager* ui = Ui()) {
        ui->EndLongClick();
    }
}

void Interactable::CancelAllLongClickChecks() {
    // Copy: cancelling edits the list.
    const std::vector<engine::Handle<Interactable>> pending = Measuring();
    for (const auto& handle : pending) {
        if (Interactable* i = handle.Get()) {
            i->CancelLongClickCheck();
        }
    }
    // Handles whose object is gone were skipped above, so the leftovers are dropped here.
    Measuring().clear();
}

void Interactable::StopMeasuring() {
    checkingLongClick = false;
    auto& list = Measuring();
    // Empty handles are swept out along with this object's own entry, which keeps the shared list
    // from collecting dead ones.
    std::erase_if(list, [this](const engine::Handle<Interactable>& h) { return !h || h.Get() == this; });
}

void Interactable::OnDestroy() {
    // Overrides must call this base version, as GrabbedObject does, so that a destroyed object
    // leaves the shared list.
    if (checkingLongClick) {
        StopMeasuring();
    }
}

} // namespace shopfloor
