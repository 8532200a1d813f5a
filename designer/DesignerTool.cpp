#include "designer/DesignerTool.h"

#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"
#include "store/Interactable.h"

namespace shopfloor {

namespace {
const auto registration =
    engine::RegisterComponent<DesignerTool>("DesignerTool")
        // "id" is the scene format's own key, so the tool number is authored as "toolId".
        .Field("toolId", &DesignerTool::id)
        .Field("container", &DesignerTool::container)
        .Field("icon", &DesignerTool::icon)
        .Field("localizationKey", &DesignerTool::localizationKey)
        .Field("canGrabObjects", &DesignerTool::canGrabObjects)
        .Field("extraButtonIcon", &DesignerTool::extraButtonIcon)
        .Field("extraButtonTextKey", &DesignerTool::extraButtonTextKey)
        .Field("overrideInteractionDuration", &DesignerTool::overrideInteractionDuration)
        .Field("overrideInteractionDurationValue", &DesignerTool::overrideInteractionDurationValue);
} // namespace

void DesignerTool::ShowTool() {
    if (overrideInteractionDuration) {
        Interactable::SetLongClickTime(overrideInteractionDurationValue);
    } else {
        Interactable::ResetLongClickTime();
    }
    // The player activates the tool's own object; a model authored apart from it comes back too.
    if (engine::GameObject* model = container.Get(); model && model != gameObject()) {
        model->SetActive(true);
    }
}

// Hides what showing activated: the tool's own object, and the model when authored apart.
void DesignerTool::HideTool() {
    if (engine::GameObject* model = container.Get(); model && model != gameObject()) {
        model->SetActive(false);
    }
    gameObject()->SetActive(false);
}

} // namespace shopfloor
