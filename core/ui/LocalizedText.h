#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class LocalizedString;
namespace ui {
class Text;
}
} // namespace engine

namespace shopfloor {

// An authored widget's text in the selected language: the entry `key` of the game's string table,
// written into the label while the object is enabled and again after every change of language.
class LocalizedText : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    // The text to fill; the Text on this object when not set.
    engine::Handle<engine::ui::Text> label;
    std::string key;

    LocalizedText();
    ~LocalizedText() override;

    // ---- Engine calls -----------------------------------------------------------------------
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetLabel(const std::string& text);

    std::unique_ptr<engine::LocalizedString> localized_;
};

} // namespace shopfloor
