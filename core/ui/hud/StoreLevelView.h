#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
struct Locale;
class Localization;
namespace ui {
class Text;
}
} // namespace engine

namespace shopfloor {

class ProgressBar;

// The store level on the HUD: the number, the localized "level" word with the number, and the
// progress towards the next level.
class StoreLevelView : public engine::Behaviour {
public:
    // The level number alone.
    engine::Handle<engine::ui::Text> label;
    // The localized word for level, a blank and the number.
    engine::Handle<engine::ui::Text> longerLabel;
    engine::Handle<ProgressBar> progress;
    // The level last shown.
    int lastLevel = 1;

    // Relabels on every change of language from here on.
    void Start() override;
    void OnDestroy() override;

    void UpdateValue(int level, float progressValue);

private:
    void WriteLabels();
    void OnLocaleChanged(const engine::Locale& locale);

    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
