/*
 * Connects an entry to its button's tap and to language changes, and disconnects it again. Both
 * calls are guarded by initialised_, so repeating either does nothing, and an entry can start
 * again after it stopped.
 */
#include "designer/DesignerShopEntryUI.h"

#include "engine/localization/Localization.h"
#include "engine/ui/Selectable.h"

namespace shopfloor {

bool DesignerShopEntryUI::StartListening() {
    if (initialised_) {
        return false;
    }
    initialised_ = true;
    if (engine::ui::Button* button = Button.Get()) {
        clickToken_ = button->onClick.Add(this, &DesignerShopEntryUI::OnClick);
    }
    localization_ = &engine::Localization::Current();
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale&) { UpdateData(); });
    return true;
}

void DesignerShopEntryUI::StopListening() {
    if (!initialised_) {
        return;
    }
    if (engine::ui::Button* button = Button.Get(); button && clickToken_ != 0) {
        button->onClick.Remove(clickToken_);
    }
    // localization_ is a raw pointer; the expired life token tells that its object is gone and
    // must not be touched.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
    clickToken_ = 0;
    initialised_ = false;
}

void DesignerShopEntryUI::SetShown(engine::Component* part, bool shown) {
    if (part) {
        part->gameObject()->SetActive(shown);
    }
}

} // namespace shopfloor
