/*
 * Lets a wall or floor piece be worked on by a long press while its tool is ready. The start,
 * early end and completion of the press go out as events, and the work itself is left to the
 * listeners, which get the part's index. Whether a part is interactable is kept nowhere but in the
 * layer of its object, which the floor and wall setters write as well.
 */
#include "designer/DesignerJobInteractablePart.h"

#include "designer/DesignerTool.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/InteractionSystem.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerJobInteractablePart>("DesignerJobInteractablePart")
                              .Base<Interactable>()
                              .Field("index", &DesignerJobInteractablePart::index)
                              .Method("SetInteractable", &DesignerJobInteractablePart::SetInteractable);

const char* TrueFalse(bool v) { return v ? "True" : "False"; }
} // namespace

// Parts begin on layer 0 and have to be switched on afterwards; a layer set before Start is lost
// here.
void DesignerJobInteractablePart::Start() { SetInteractable(false); }

void DesignerJobInteractablePart::SetLayer(int layer) {
    if (engine::GameObject* go = gameObject()) {
        go->SetLayer(layer);
    }
}

// The three setters exclude each other: SetWallLayer(true) after SetInteractable(true) moves the
// part from 6 to 12, and IsInteractableLayer turns false. With false, each of them goes to 0,
// whatever layer another one had set.
void DesignerJobInteractablePart::SetInteractable(bool value) { SetLayer(value ? InteractableLayer : DefaultLayer); }
void DesignerJobInteractablePart::SetFloorLayer(bool value) { SetLayer(value ? FloorLayer : DefaultLayer); }
void DesignerJobInteractablePart::SetWallLayer(bool value) { SetLayer(value ? WallLayer : DefaultLayer); }

bool DesignerJobInteractablePart::IsInteractableLayer() const {
    return gameObject() && gameObject()->layer() == InteractableLayer;
}

bool DesignerJobInteractablePart::ToolCanWork() const {
    // The type needs its namespace because the member of the same name hides it. A part without a
    // tool counts as one whose tool can't work.
    shopfloor::DesignerTool* tool = DesignerTool.Get();
    return tool && tool->CanWork();
}

void DesignerJobInteractablePart::OnInteractionAction(InteractionSystem*) {
    engine::Log::Info("OnInteractionAction");
    if (SupportsLongClick()) {
        StartLongClickCheck();
    }
}

bool DesignerJobInteractablePart::SupportsLongClick() {
    InteractionSystem* system = InteractionSystem::Instance();
    const bool handsEmpty = !system || system->GetGrabbedObject() == nullptr;
    return CanInteract && handsEmpty;
}

bool DesignerJobInteractablePart::IsReadyForInteraction(InteractionSystem* source) {
    const bool ready = Interactable::IsReadyForInteraction(source) && ToolCanWork();
    engine::Log::Info(std::string("IsReadyForInteraction: ") + TrueFalse(ready));
    return ready;
}

void DesignerJobInteractablePart::HandleLongClick() {
    engine::Log::Info("HandleLongClick");
    if (InteractionSystem* system = InteractionSystem::Instance()) {
        system->HandleLongClicked(this);
    } else {
        // Without the player's interaction system (a house seen on its own) the press completes here.
        LongClickCompleted();
    }
}

void DesignerJobInteractablePart::OnStartLongClickCheck() {
    engine::Log::Info("OnStartLongClickCheck");
    OnLongClickStartEvent.Raise();
}

void DesignerJobInteractablePart::LongClickEndBeforeFire(float heldSeconds) {
    Interactable::LongClickEndBeforeFire(heldSeconds);
    engine::Log::Info("LongClickEndBeforeFire");
    OnLongClickEndEvent.Raise();
}

void DesignerJobInteractablePart::OnCanNotInteract() {
    InteractionSystem* system = InteractionSystem::Instance();
    // Read before the event is raised, so the log line tells the state that led to the refusal,
    // even if a listener changes the tool.
    const bool toolCanWork = ToolCanWork();
    // A refusal for another reason leaves only the log line.
    if (!toolCanWork) {
        OnCantNotInteractBecauseOfTool.Raise();
    }
    const bool canBe = CanBeInteracted(system);
    const bool ready = IsReadyForInteraction(system);
    engine::Log::Info(name() + " can not interact, canBeInteracted: " + TrueFalse(canBe) +
                      ", isReadyForInteraction: " + TrueFalse(ready) + ", toolCanWork: " + TrueFalse(toolCanWork));
}

void DesignerJobInteractablePart::LongClickCompleted() {
    engine::Log::Info("LongClickCompleted");
    // The index tells a listener that serves several parts which one was finished.
    OnInteractionEvent.Raise(index);
    OnLongClickEndEvent.Raise();
}

} // namespace shopfloor
