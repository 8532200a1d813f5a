/*
 * Ties one tool to one button: UpdateTool stores the tool, sets label and icon and replaces the
 * click listener, while UpdateTexts refreshes only the label, which suffices after a language
 * change. The listener reads the stored handle when clicked, so it passes on the tool held at that
 * moment.
 */
#include "designer/DesignerToolButton.h"

#include <utility>

#include "core/LocalizationManager.h"
#include "designer/DesignerTool.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesignerToolButton>("DesignerToolButton")
                              .Field("uiButton", &DesignerToolButton::uiButton)
                              .Field("text", &DesignerToolButton::text)
                              .Field("icon", &DesignerToolButton::icon);
} // namespace

shopfloor::DesignerTool* DesignerToolButton::GetDesignerTool() const { return DesignerTool.Get(); }

engine::ui::RectTransform* DesignerToolButton::RectTransform() const { return engine::ui::RectTransform::Of(gameObject()); }

void DesignerToolButton::UpdateTool(shopfloor::DesignerTool* tool, std::function<void(shopfloor::DesignerTool*)> onClick) {
    DesignerTool.Reset(tool);
    UpdateTexts();
    if (icon) {
        icon->sprite = tool ? tool->Icon() : nullptr;
    }
    if (!uiButton) {
        return;
    }
    // UpdateTool runs on every refresh of the tool area. Without clearing, listeners would pile up
    // and one click would run several callbacks. This also drops the listener clickToken_ named,
    // so the token can be overwritten.
    uiButton->onClick.Clear();
    clickToken_ = uiButton->onClick.Add([this, onClick = std::move(onClick)] {
        if (onClick) {
            onClick(DesignerTool.Get());
        }
    });
}

void DesignerToolButton::UpdateTexts() {
    shopfloor::DesignerTool* tool = DesignerTool.Get();
    if (tool && text) {
        text->SetText(LocalizationManager::GetLocalizedString(tool->LocalizationKey()));
    }
}

void DesignerToolButton::OnDestroy() {
    // The listener holds this button; a button object that outlives it must not call it.
    if (uiButton && clickToken_ != 0) {
        uiButton->onClick.Remove(clickToken_);
    }
    // Zero means no listener is held, so a repeated call removes nothing.
    clickToken_ = 0;
}

} // namespace shopfloor
