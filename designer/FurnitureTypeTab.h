#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "designer/DesignerJobTypes.h"
#include "engine/content/Color.h"
#include "engine/core/GameObject.h"

namespace engine {
class Localization;
}
namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace shopfloor {

// One filter tab of the designing tab's furniture page: a furniture type, or none for all types.
class FurnitureTypeTab : public engine::Behaviour {
public:
    // ---- Authored ---------------------------------------------------------------------------
    engine::Handle<engine::ui::Text> text;
    engine::Handle<engine::ui::Image> background;
    engine::Color selectedTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color notSelectedTextColor{0.2f, 0.2f, 0.2f, 1.0f};
    engine::Color selectedBackgroundColor{0.2f, 0.5f, 0.9f, 1.0f};
    engine::Color notSelectedBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};

    // ---- State ------------------------------------------------------------------------------
    std::optional<DesignerJobFurnitureTypes> FurnitureType;
    std::function<void(FurnitureTypeTab*)> onClick;
    bool selected = false;

    void Init(std::optional<DesignerJobFurnitureTypes> type, std::function<void(FurnitureTypeTab*)> action, bool isSelected);
    void Render();
    void SetSelectedAndRender(bool isSelected);
    // Bound to the tab's button.
    void OnClick();

    ~FurnitureTypeTab() override;
    void OnDestroy() override;

    // "FURNITURE_TYPE_<name>" for a type, "UI_ALL" for none.
    static std::string LocalizationKeyFor(std::optional<DesignerJobFurnitureTypes> type);

private:
    void Leave();

    engine::Localization* localization_ = nullptr;
    std::weak_ptr<void> localizationLife_;
    uint64_t localeToken_ = 0;
};

} // namespace shopfloor
