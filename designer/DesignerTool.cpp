#include "designer/DesignerTool.h"

#include "engine/content/Registration.h"
#include "engine/content/Sprite.h"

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

// The shared hold time of the interactables follows the tool once the interaction system of the
// store floor carries it.
void DesignerTool::ShowTool() {}

void DesignerTool::HideTool() {
    if (container) {
        container->SetActive(false);
    }
}

} // namespace shopfloor
