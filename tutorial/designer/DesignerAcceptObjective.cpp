/*
 * Adds a pointing hand to an event-driven designer step. Listening and completing stay in the
 * DesignerEventObjective base, and WatchedEvent is left for a derived class to define. The hand
 * goes up after the base has activated and comes down at completion, hand-in or destruction,
 * whichever is first.
 */
#include "tutorial/designer/DesignerAcceptObjective.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/TutorialManager.h"

namespace shopfloor::tutorial {

namespace {
using Step = DesignerAcceptObjective;
const auto registration = engine::RegisterComponent<Step>("DesignerAcceptObjective")
                              .Base<DesignerEventObjective>()
                              .Field("showArrow", &Step::showArrow)
                              .Field("arrowParent", &Step::arrowParent)
                              .Field("HandShift", &Step::HandShift)
                              .Field("HandRotation", &Step::HandRotation);
} // namespace

void DesignerAcceptObjective::SetActive() {
    DesignerEventObjective::SetActive();
    if (!showArrow) {
        return;
    }
    TutorialManager* tutorial = TutorialManager::Instance();
    engine::ui::RectTransform* parent = arrowParent.Get();
    if (!tutorial || !parent) {
        // When both are missing, the message names arrowParent only.
        engine::Log::Warning("DesignerAcceptObjective: no hand shown, " + std::string(parent ? "no TutorialManager" : "arrowParent is not set"));
        return;
    }
    tutorial->ShowGuiHand(parent, HandShift, HandRotation, false);
    handShown_ = true;
}

void DesignerAcceptObjective::HandleDone() {
    DesignerEventObjective::HandleDone();
    HideHand();
}

void DesignerAcceptObjective::OnDestroy() {
    HideHand();
    DesignerEventObjective::OnDestroy();
}

void DesignerAcceptObjective::OnComplete() {
    // Hidden before the base completes the step, so a hand shown as a result of completion is left
    // alone.
    HideHand();
    DesignerEventObjective::OnComplete();
}

void DesignerAcceptObjective::HideHand() {
    // Completion, hand-in and destruction may all arrive here; after the first call the flag is
    // false and the rest do nothing.
    if (!handShown_) {
        return;
    }
    handShown_ = false;
    if (TutorialManager* tutorial = TutorialManager::Instance()) {
        tutorial->HideGuiHand();
    }
}

} // namespace shopfloor::tutorial
