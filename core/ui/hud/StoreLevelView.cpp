/*
 * Shows the store level as text and its progress as an image fill. UpdateValue stores the level
 * and WriteLabels builds both labels from that stored number, so a change of language can rewrite
 * them without a new value. The locale subscription runs from Start to OnDestroy.
 */
#include "core/ui/hud/StoreLevelView.h"

#include <string>

#include "core/LocalizationManager.h"
#include "core/ui/hud/ProgressBar.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace shopfloor {

namespace {
const auto registration = engine::RegisterComponent<StoreLevelView>("StoreLevelView")
                              .Field("label", &StoreLevelView::label)
                              .Field("longerLabel", &StoreLevelView::longerLabel)
                              .Field("progress", &StoreLevelView::progress);
} // namespace

void StoreLevelView::Start() {
    localization_ = &engine::Localization::Current();
    // The token tells OnDestroy whether the localization object still exists; the raw pointer
    // alone could not.
    localizationLife_ = localization_->LifeToken();
    localeToken_ = localization_->OnSelectedLocaleChanged.Add([this](const engine::Locale& l) { OnLocaleChanged(l); });
}

void StoreLevelView::OnDestroy() {
    // If the localization went first, its event went with it and there is nothing to remove.
    // Without a Start the pointer is null.
    if (localization_ && !localizationLife_.expired()) {
        localization_->OnSelectedLocaleChanged.Remove(localeToken_);
    }
    localization_ = nullptr;
}

void StoreLevelView::WriteLabels() {
    const std::string number = std::to_string(lastLevel);
    if (engine::ui::Text* text = label.Get()) {
        text->text = number;
    }
    if (engine::ui::Text* text = longerLabel.Get()) {
        text->text = LocalizationManager::GetLocalizedString("UI_LEVEL") + " " + number;
    }
}

void StoreLevelView::UpdateValue(int level, float progressValue) {
    lastLevel = level;
    WriteLabels();
    ProgressBar* bar = progress.Get();
    // The fill is set directly on the bar's image. A missing bar and a bar without an image end in
    // the same warning, with the labels already written.
    engine::ui::Image* fill = bar ? bar->ImageFill.Get() : nullptr;
    if (fill) {
        fill->fillAmount = progressValue;
    } else {
        engine::Log::Warning("StoreLevelView: no progress bar image to show the level progress on");
    }
}

void StoreLevelView::OnLocaleChanged(const engine::Locale&) { WriteLabels(); }

} // namespace shopfloor
