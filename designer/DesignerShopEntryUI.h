#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "store/computer/BaseProductEntry.h"

namespace engine {
class Localization;
struct Locale;
} // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
} // namespace engine::ui

namespace shopfloor {

// What every entry of the computer's designing tab has: name, picture, the button and the
// "selected" text, the tap and language hooks, and the record id on its objects.
class DesignerShopEntryUI : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> ProductName;
    engine::Handle<engine::ui::Image> Image;
    engine::Handle<engine::ui::Button> Button;
    engine::Handle<engine::ui::Text> SelectedText;

    virtual void UpdateData() = 0;
    virtual void OnClick() = 0;

protected:
    // Once per entry: the button's tap calls OnClick, a language change UpdateData. False when
    // the entry listens already.
    bool StartListening();
    void StopListening();

    static void SetShown(engine::Component* part, bool shown);

    // The entry and its button carry the record id, so a script can tap them.
    EntryNaming naming_;

private:
    bool initialised_ = false;
    engine::Event<>::Token clickToken_ = 0;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
