/*
 * Collects buttons by object name into the inherited ButtonsToCheck, then hands over to
 * PressButtonObjective for listening, the hand and completion.
 */
#include "tutorial/objectives/PressNamedButtonsObjective.h"

#include "engine/content/Registration.h"
#include "engine/ui/Selectable.h"

namespace shopfloor::tutorial {

namespace {
const auto registration = engine::RegisterComponent<PressNamedButtonsObjective>("PressNamedButtonsObjective")
                              .Base<PressButtonObjective>()
                              .Field("parent", &PressNamedButtonsObjective::parent)
                              .Field("ButtonsName", &PressNamedButtonsObjective::ButtonsName);
} // namespace

void PressNamedButtonsObjective::SetActive() {
    ButtonsToCheck.clear();
    if (parent) {
        for (engine::ui::Button* button : parent->gameObject()->GetComponentsInChildren<engine::ui::Button>()) {
            // A prefix match, so the default name also accepts an object called AddToCartButton3.
            if (button->gameObject()->name.starts_with(ButtonsName)) {
                ButtonsToCheck.emplace_back(button);
            }
        }
    }
    // Runs after the list is filled because the base subscribes from it; with no match or no
    // parent, the base finishes the step itself.
    PressButtonObjective::SetActive();
}

void PressNamedButtonsObjective::CheckAuthored(std::vector<std::string>& problems) const {
    if (!parent) {
        problems.push_back("parent is missing");
    }
}

} // namespace shopfloor::tutorial
