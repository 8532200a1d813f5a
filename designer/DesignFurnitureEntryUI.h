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

class FurnitureData;

// One furniture piece a house can be given: name, picture, price and the button that offers it
// for purchase during a visit.
class DesignFurnitureEntryUI : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> ProductName;
    engine::Handle<engine::ui::Image> Image;
    engine::Handle<engine::ui::Button> Button;
    // Authored only; nothing writes it.
    engine::Handle<engine::ui::Text> SelectedText;
    engine::Handle<engine::ui::Text> PriceLabel;
    engine::Handle<engine::ui::Text> PriceValueLabel;

    // ---- State ------------------------------------------------------------------------------
    shopfloor::FurnitureData* FurnitureData = nullptr;

    // Heard by the designer-job manager during a visit.
    static inline engine::Event<shopfloor::FurnitureData*> OnClickEvent;
    // Every live furniture entry, in the order they were initialised.
    static inline std::vector<engine::Handle<DesignFurnitureEntryUI>> entries;
    // UpdateButtonActive on every entry.
    static void RefreshEntriesOnDesignerJobStatusChanged();

    void Init(shopfloor::FurnitureData* data);
    virtual void UpdateData();
    void UpdateButtonActive();
    void OnClick();

    ~DesignFurnitureEntryUI() override;
    void OnDestroy() override;

private:
    void Leave();

    // The entry and its button carry the record id, so a script can tap them.
    EntryNaming naming_;
    bool initialised_ = false;
    engine::Event<>::Token clickToken_ = 0;
    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
