/*
 * Shows one job task and passes on taps. UpdateText sets label, status, mark, background and
 * action together, so a line reused for another task keeps nothing of the former one in the parts
 * that are assigned. OnPointerClick later runs the stored action.
 */
#include "designer/DesigningJobTaskEntryUI.h"

#include <utility>

#include "designer/DesignerJobManager.h"
#include "engine/content/Registration.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningJobTaskEntryUI>("DesigningJobTaskEntryUI")
                              .Field("text", &DesigningJobTaskEntryUI::text)
                              .Field("status", &DesigningJobTaskEntryUI::status)
                              .Field("completedMark", &DesigningJobTaskEntryUI::completedMark)
                              .Field("background", &DesigningJobTaskEntryUI::background)
                              .Field("interactable", &DesigningJobTaskEntryUI::interactable)
                              .Field("defaultBackgroundSprite", &DesigningJobTaskEntryUI::defaultBackgroundSprite)
                              .Field("completedBackgroundSprite", &DesigningJobTaskEntryUI::completedBackgroundSprite)
                              .Field("defaultTextColor", &DesigningJobTaskEntryUI::defaultTextColor)
                              .Field("completedTextColor", &DesigningJobTaskEntryUI::completedTextColor)
                              .Field("addToolIcon", &DesigningJobTaskEntryUI::addToolIcon);
} // namespace

void DesigningJobTaskEntryUI::UpdateText(const std::string& mainText, const std::string& statusText, bool completed,
                                         DesignerTaskTypes type, std::function<void()> onClickAction) {
    if (engine::ui::Text* label = text.Get()) {
        std::string value = mainText;
        // The icon is appended before the strike-through tags are added, so on a completed task it
        // sits inside them.
        if (addToolIcon) {
            value += " " + DesignerJobManager::GetToolIcon(type);
        }
        label->SetText(completed ? "<s>" + value + "</s>" : value);
        label->color = completed ? completedTextColor : defaultTextColor;
    }
    if (engine::ui::Text* label = status.Get()) {
        label->SetText(statusText);
        // A completed task hides its progress text; refilling the line with an open task brings it
        // back.
        label->gameObject()->SetActive(!completed);
    }
    if (completedMark) {
        completedMark->SetActive(completed);
    }
    if (background) {
        background->sprite = completed ? completedBackgroundSprite : defaultBackgroundSprite;
    }
    // Replaced on every update: an empty function leaves the line without a tap action.
    onClick = std::move(onClickAction);
}

void DesigningJobTaskEntryUI::OnPointerClick(engine::ui::PointerEventData&) {
    // Completion is not checked here, so a finished line still answers taps if it is interactable
    // and was given an action.
    if (interactable && onClick) {
        // The action may refill this line; run a copy.
        const std::function<void()> action = onClick;
        action();
    }
}

} // namespace shopfloor
