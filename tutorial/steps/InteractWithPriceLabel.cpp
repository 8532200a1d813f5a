/*
 * Listens for an interaction with any price label and completes the step on it, with an optional
 * arrow as a pointer. The subscription and the arrow are set up before the base activation runs,
 * so the step is already listening by then.
 */
#include "tutorial/steps/InteractWithPriceLabel.h"

#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "store/shelves/PriceLabel.h"
#include "tutorial/steps/StepArrows.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<InteractWithPriceLabel>("InteractWithPriceLabel")
                              .Base<PlayerObjective>()
                              .Field("ShowArrow", &InteractWithPriceLabel::ShowArrow)
                              .Field("ArrowPosDiff", &InteractWithPriceLabel::ArrowPosDiff)
                              .Field("ForceUseTargetTransformPosition",
                                     &InteractWithPriceLabel::ForceUseTargetTransformPosition);
} // namespace

void InteractWithPriceLabel::SetActive() {
    Unsubscribe();
    token_ = PriceLabel::OnInteraction.Add(this, &InteractWithPriceLabel::InteractionDone);
    const auto& labels = PriceLabel::Instances();
    // front() needs a non-empty list. With no label present the step shows no arrow but still
    // listens, so a label that appears later can complete it.
    if (ShowArrow && !labels.empty()) {
        StepArrows::ShowOn(labels.front(), ForceUseTargetTransformPosition, ArrowPosDiff);
    }
    PlayerObjective::SetActive();
}

void InteractWithPriceLabel::HandleDone() {
    PlayerObjective::HandleDone();
    // Runs whether or not this step showed an arrow.
    StepArrows::HideAll();
    Unsubscribe();
}

void InteractWithPriceLabel::OnDestroy() {
    Unsubscribe();
    PlayerObjective::OnDestroy();
}

void InteractWithPriceLabel::InteractionDone() {
    engine::Log::Info("Current tutorial step interaction!");
    CompleteStep();
}

void InteractWithPriceLabel::Unsubscribe() {
    if (token_ != 0) {
        PriceLabel::OnInteraction.Remove(token_);
        token_ = 0;
    }
}

} // namespace shopfloor::tutorial
