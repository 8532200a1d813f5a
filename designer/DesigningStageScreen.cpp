/*
 * Drives the widgets of the designing stage, passing over a handle that is empty so the rest of
 * the screen still works. Callers hand in the options and a click action; the option buttons
 * receive both, and the screen keeps neither. The header text follows from the options, while the
 * cloud and the client's picture are set by calls of their own. Show hides the options and the
 * cloud, so the calls that bring them up belong after it.
 */
#include "designer/DesigningStageScreen.h"

#include <utility>

#include "core/LocalizationManager.h"
#include "core/catalogue/FurnitureData.h"
#include "designer/DesignerColorData.h"
#include "designer/DesignerTextureData.h"
#include "designer/GeneralProductButton.h"
#include "engine/content/Registration.h"
#include "engine/ui/AnimatedView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<DesigningStageScreen>("DesigningStageScreen")
                              .Base<BaseUIScreen>()
                              .Field("header", &DesigningStageScreen::header)
                              .Field("optionsButtons", &DesigningStageScreen::optionsButtons)
                              .Field("optionsButtonsGroup", &DesigningStageScreen::optionsButtonsGroup)
                              .Field("wantedCloud", &DesigningStageScreen::wantedCloud)
                              .Field("wantedCloudWantedThing", &DesigningStageScreen::wantedCloudWantedThing)
                              .Field("clientImage", &DesigningStageScreen::clientImage);

void SetButtonActive(const engine::Handle<GeneralProductButton>& button, bool value) {
    if (button) {
        button->gameObject()->SetActive(value);
    }
}
} // namespace

void DesigningStageScreen::Show() {
    BaseUIScreen::Show();
    if (optionsButtonsGroup) {
        optionsButtonsGroup->InstantHide();
    }
    if (wantedCloud) {
        wantedCloud->InstantHide();
    }
    // Also switches off the button objects one by one, so none from an earlier choice is active
    // when the group next shows.
    HideOptionsButtons();
}

void DesigningStageScreen::HideOptionsButtons() {
    if (optionsButtonsGroup) {
        optionsButtonsGroup->Hide();
    }
    for (const auto& button : optionsButtons) {
        SetButtonActive(button, false);
    }
}

void DesigningStageScreen::ShowOptionsButtons(const std::vector<GeneralProduct*>& options,
                                              std::function<void(GeneralProduct*)> onOptionClick) {
    if (optionsButtonsGroup) {
        optionsButtonsGroup->Show();
    }
    // Walks the buttons, not the options: with 4 buttons and 6 options the last 2 options get no
    // button. An empty handle still uses up its index, so the option at that place is not shown.
    for (size_t i = 0; i < optionsButtons.size(); ++i) {
        GeneralProductButton* button = optionsButtons[i].Get();
        if (!button) {
            continue;
        }
        // A short list leaves the buttons past it hidden rather than reading past its end.
        const bool hasOption = i < options.size();
        button->gameObject()->SetActive(hasOption);
        if (hasOption) {
            button->SetProduct(options[i]);
            button->SetOnClick(onOptionClick);
        }
    }
    if (options.empty() || !header) {
        return;
    }
    // Only the first option decides the header, so a list should hold one kind. A null first
    // option fails all three casts and leaves the old text.
    GeneralProduct* first = options.front();
    if (dynamic_cast<DesignerColorData*>(first)) {
        header->SetText(LocalizationManager::GetLocalizedString("UI_CHOOSE_PROPER_PAINT_COLOR"));
    } else if (dynamic_cast<DesignerTextureData*>(first)) {
        header->SetText(LocalizationManager::GetLocalizedString("UI_CHOOSE_PROPER_FLOOR"));
    } else if (dynamic_cast<FurnitureData*>(first)) {
        header->SetText(LocalizationManager::GetLocalizedString("UI_CHOOSE_PROPER_FURNITURE"));
    }
}

void DesigningStageScreen::ShowWantedCloud(const engine::Sprite* wantedThingSprite) {
    if (wantedCloudWantedThing) {
        // The picture changes before the cloud is shown, so the cloud does not open on the
        // previous one. A null sprite is stored as it is, and the cloud still opens.
        wantedCloudWantedThing->sprite = wantedThingSprite;
        wantedCloudWantedThing->color = engine::ui::Colors::white;
    }
    if (wantedCloud) {
        wantedCloud->Show();
    }
}

void DesigningStageScreen::ShowWantedCloud(DesignerColorData* targetWallColorData) {
    // The conditional gives a sprite pointer even for null data, so the sprite overload is chosen;
    // a bare nullptr would fit all three overloads equally and not compile.
    ShowWantedCloud(targetWallColorData ? targetWallColorData->ProductSprite() : nullptr);
}

void DesigningStageScreen::ShowWantedCloud(DesignerTextureData* targetFloorTextureData) {
    ShowWantedCloud(targetFloorTextureData ? targetFloorTextureData->ProductSprite() : nullptr);
}

void DesigningStageScreen::HideWantedCloud() {
    if (wantedCloud) {
        wantedCloud->Hide();
    }
}

void DesigningStageScreen::SetClientImage(const engine::Sprite* clientSprite) {
    if (clientImage) {
        clientImage->sprite = clientSprite;
    }
}

GeneralProductButton* DesigningStageScreen::GetOptionButton(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= optionsButtons.size()) {
        return nullptr;
    }
    // Still null inside the row when the handle is empty; a button that is switched off is
    // returned like the others.
    return optionsButtons[static_cast<size_t>(index)].Get();
}

} // namespace shopfloor
