/*
 * Turns a list of interactables into one tutorial step that ends with the first finished
 * interaction. Activation drops old subscriptions, gathers the live entries, points the arrow at
 * the first and subscribes to them all; the callback completes the step, and HandleDone hides the
 * arrows and unsubscribes. With no live entry the step is marked completed at once and a routine
 * notifies the tutorial a frame later. joined_ records what must be unsubscribed, pendingNotify_
 * the routine still waiting. The static functions at the end derive arrow positions from render
 * boxes and use no objective state.
 */
#include "tutorial/objectives/InteractObjective.h"

#include <glm/common.hpp>

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "store/Interactable.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<InteractObjective>("InteractObjective")
                              .Base<PlayerObjective>()
                              .Field("InteractObjects", &InteractObjective::InteractObjects)
                              .Field("ArrowPosDiff", &InteractObjective::ArrowPosDiff)
                              .Field("ShowArrow", &InteractObjective::ShowArrow)
                              .Field("ForceUseTargetTransformPosition", &InteractObjective::ForceUseTargetTransformPosition);

void Encapsulate(engine::Bounds& box, const engine::Bounds& other) {
    box = engine::Bounds::FromMinMax(glm::min(box.min(), other.min()), glm::max(box.max(), other.max()));
}
} // namespace

void InteractObjective::SetActive() {
    PlayerObjective::SetActive();
    // A repeated activation would otherwise subscribe twice to the same interactables.
    Unsubscribe();
    std::vector<Interactable*> live;
    for (const auto& interactable : InteractObjects) {
        if (interactable) {
            live.push_back(interactable.Get());
        }
    }
    if (live.empty()) {
        // Nothing listed can ever be used: the step is done, and says so once the activation is over.
        engine::Log::Warning("InteractObjective " + gameObject()->name + ": nothing to interact with, the step is done");
        stepCompleted = true;
        pendingNotify_ = StartCoroutine(NotifyNextFrame());
        return;
    }
    if (ShowArrow) {
        if (TutorialManager* manager = TutorialManager::Instance()) {
            // The first live entry, which is not always the first listed: with [missing, A, B] the
            // arrow goes to A.
            Interactable* first = live.front();
            manager->ShowTutorialArrow(GetArrowPos(first, ForceUseTargetTransformPosition, ArrowPosDiff), first->transform());
        }
    }
    for (Interactable* interactable : live) {
        // The token is kept beside a handle, so Unsubscribe can skip an interactable that has gone
        // in the meantime.
        joined_.push_back({interactable, interactable->OnInteractionDone.Add(this, &InteractObjective::InteractionDone)});
    }
}

void InteractObjective::HandleDone() {
    PlayerObjective::HandleDone();
    if (TutorialManager* manager = TutorialManager::Instance()) {
        manager->HideArrows();
    }
    Unsubscribe();
    // A hand-in that comes before the next frame cancels the waiting notification, so it is not
    // sent for a step already handed in.
    if (pendingNotify_) {
        StopCoroutine(pendingNotify_);
        pendingNotify_ = {};
    }
}

void InteractObjective::OnDestroy() { Unsubscribe(); }

void InteractObjective::CheckAuthored(std::vector<std::string>& problems) const {
    // Only a list with nothing to use stops the step; a missing entry beside live ones does not.
    if (InteractObjects.empty()) {
        problems.push_back("InteractObjects is empty");
        return;
    }
    for (const auto& interactable : InteractObjects) {
        if (interactable) {
            return;
        }
    }
    for (size_t i = 0; i < InteractObjects.size(); ++i) {
        problems.push_back("InteractObjects[" + std::to_string(i) + "] is missing");
    }
}

void InteractObjective::Unsubscribe() {
    for (Joined& entry : joined_) {
        if (entry.interactable) {
            entry.interactable->OnInteractionDone.Remove(entry.token);
        }
    }
    joined_.clear();
}

void InteractObjective::InteractionDone() {
    engine::Log::Info("Current tutorial step interaction!");
    CompleteStep();
}

engine::Routine InteractObjective::NotifyNextFrame() {
    co_await engine::NextFrame();
    // Cleared first: the hand-in this notification causes must not stop the routine running it.
    pendingNotify_ = {};
    NotifyTutorial();
}

// ---- Arrow placement ----------------------------------------------------------------------------

glm::vec3 InteractObjective::GetArrowPos(Interactable* interactable, bool forceUseTargetTransformPosition,
                                         glm::vec3 arrowPosDiff) {
    return GetArrowPos(interactable ? interactable->transform() : nullptr, forceUseTargetTransformPosition, arrowPosDiff);
}

glm::vec3 InteractObjective::GetArrowPos(engine::Transform* target, bool forceUseTargetTransformPosition,
                                         glm::vec3 arrowPosDiff) {
    if (!target) {
        engine::Log::Warning("InteractObjective.GetArrowPos: there is no target to point at");
        return arrowPosDiff;
    }
    const engine::Bounds box = getBounds(target->gameObject());
    glm::vec3 position = target->position();
    // Only the x size decides whether the box is usable. With centre (2, 1, 0), extents.y 0.5 and
    // the default ArrowPosDiff, the arrow lands at (2, 1.7, 0).
    if (!forceUseTargetTransformPosition && box.size().x != 0.0f) {
        position = box.center + glm::vec3(0.0f, box.extents.y, 0.0f);
    }
    return position + arrowPosDiff;
}

engine::Bounds InteractObjective::getBounds(engine::GameObject* object) {
    engine::Bounds box = getRenderBounds(object);
    // A null object leaves here with the empty box, before the code below dereferences it.
    if (!object || box.size().x != 0.0f) {
        return box;
    }
    // A shapeless parent (a group of parts) is pointed at through the box around its parts.
    box = engine::Bounds{object->transform()->position(), glm::vec3(0.0f)};
    // The box starts as a point at the parent's position, and that point stays inside the result:
    // a parent at x 0 with one part spanning x 2 to 3 gives a box from 0 to 3.
    for (engine::Transform* child : object->transform()->children()) {
        engine::GameObject* part = child->gameObject();
        if (!part || part->IsDestroying()) {
            continue;
        }
        if (auto* renderer = part->GetComponent<engine::Renderer>()) {
            Encapsulate(box, renderer->bounds());
        } else {
            // A part without a renderer is measured through its own children, to any depth; one
            // with a renderer counts as it is, and its children are not visited. A childless part
            // without a renderer still adds its position.
            Encapsulate(box, getBounds(part));
        }
    }
    return box;
}

engine::Bounds InteractObjective::getRenderBounds(engine::GameObject* object) {
    auto* renderer = object ? object->GetComponent<engine::Renderer>() : nullptr;
    return renderer ? renderer->bounds() : engine::Bounds{};
}

} // namespace shopfloor::tutorial
