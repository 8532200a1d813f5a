#pragma once
#include <cstdint>
#include <memory>
#include <vector>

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

class DesignerTextureData;
class DesignerFloorTextureLicenseData;

// One floor texture of the computer's designing tab: name, picture, use price, the licence it
// needs while locked, the "selected" mark and the button that loads it into the floor changer.
class FloorTextureEntryUI : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> ProductName;
    engine::Handle<engine::ui::Image> Image;
    engine::Handle<engine::ui::Text> RequiredLicenseText;
    engine::Handle<engine::ui::Button> Button;
    engine::Handle<engine::ui::Text> SelectedText;
    engine::Handle<engine::ui::Text> UsePriceLabel;
    engine::Handle<engine::ui::Text> UsePriceValueLabel;

    // ---- State ------------------------------------------------------------------------------
    DesignerTextureData* textureData = nullptr;

    // Heard by the designer-job manager during a visit.
    static inline engine::Event<DesignerTextureData*> OnClickEvent;
    // Every live floor texture entry, in the order they were initialised.
    static inline std::vector<engine::Handle<FloorTextureEntryUI>> entries;
    // UpdateData on every entry.
    static void RefreshEntries();
    // Data and buttons of every entry: a visit's start clears the chosen texture, so the mark
    // must follow too, not only the buttons.
    static void RefreshEntriesOnDesignerJobStatusChanged();

    void Init(DesignerTextureData* data);
    virtual void UpdateData();
    void UpdateButtonActive();
    void OnClick();

    ~FloorTextureEntryUI() override;
    void OnDestroy() override;

private:
    // Texture is unlocked (a texture with no licence never is).
    bool Unlocked() const;
    bool Chosen() const;
    void Leave();
    // One manager subscription for the whole kind, made by the first entry.
    static void EnsureLicenseSubscription();
    static void OnLicenseBought(DesignerFloorTextureLicenseData* license);

    // The entry and its button carry the record id, so a script can tap them.
    EntryNaming naming_;
    bool initialised_ = false;
    engine::Event<>::Token clickToken_ = 0;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
